#pragma once
// The sounds that are playing, summed into one endless stream of 16-bit samples. Each play is a voice of its
// own from the first sample to the last: a sound played again while it still rings is heard twice, and none
// is cut short. Between sounds the stream is silence, so the device it feeds never runs dry and never has a
// reason to drop what it was given. Plays come from the GUI thread; the audio system may read from another.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace mezcla {

using Muestras = std::vector<std::int16_t>;

// Seconds on a monotonic clock.
using Reloj = std::function<double()>;
double monotono();

class Mezcla {
 public:
  explicit Mezcla(Reloj reloj = monotono) : reloj_(std::move(reloj)) {}

  // Starts a voice in the next samples read; `volumen` scales it (0 … 1).
  void sumar(std::shared_ptr<const Muestras> muestras, double volumen);

  // Fills `cuantas` samples: every voice's next samples summed and clipped to 16 bits, silence where none
  // plays. A voice that reaches its end is dropped. The device reads in chunks that it plays one after the
  // other, so a voice starts as far into the chunk as its play came after the previous read: sounds keep the
  // spacing of their plays instead of each waiting for the start of a chunk.
  void llenar(std::int16_t* salida, std::size_t cuantas);

  std::size_t voces() const;

 private:
  struct Voz {
    std::shared_ptr<const Muestras> muestras;
    double volumen;
    std::optional<double> cuando;  // the play's moment, until the voice is placed in a chunk
    std::ptrdiff_t siguiente = 0;  // the voice's sample for the next output sample; negative: not begun yet
  };
  Reloj reloj_;
  mutable std::mutex cerrojo_;
  std::vector<Voz> voces_;
  std::optional<double> ultima_lectura_;
};

}  // namespace mezcla
