/*
 * Mixes the sounds being played into the samples an audio device asks for. sumar() leaves a voice
 * stamped with its moment, and the next llenar() places it within the chunk, adds it to the others
 * and drops it once it has ended. One mutex guards the voices and the time of the last read.
 */
#include "qt_ui/mezcla.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace mezcla {

double monotono() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void Mezcla::sumar(std::shared_ptr<const Muestras> muestras, double volumen) {
  if (!muestras || muestras->empty()) return;
  // Taken before the lock, so waiting for it does not delay the sound. The moment may then fall
  // before the last read, which the clamp in llenar() turns into 0.
  const double ahora = reloj_();
  const std::lock_guard cerrado(cerrojo_);
  voces_.push_back({std::move(muestras), volumen, ahora});
}

void Mezcla::llenar(std::int16_t* salida, std::size_t cuantas) {
  std::vector<double> suma(cuantas, 0.0);
  {
    const std::lock_guard cerrado(cerrojo_);
    const double ahora = reloj_();
    const auto largo = static_cast<std::ptrdiff_t>(cuantas);
    for (Voz& voz : voces_) {
      if (voz.cuando) {
        // The same fraction of this chunk as of the time since the last read; the first read has no before.
        if (ultima_lectura_ && ahora > *ultima_lectura_) {
          // Reads at 10.0 and 10.5 with a play at 10.125 give 0.25: in a chunk of 400 the voice
          // gets -100, so 100 samples of silence come first.
          const double parte = std::clamp((*voz.cuando - *ultima_lectura_) / (ahora - *ultima_lectura_), 0.0, 1.0);
          voz.siguiente = -std::min(static_cast<std::ptrdiff_t>(parte * largo), std::max<std::ptrdiff_t>(largo - 1, 0));
        }
        voz.cuando.reset();
      }
      const auto total = static_cast<std::ptrdiff_t>(voz.muestras->size());
      for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, -voz.siguiente); i < largo && voz.siguiente + i < total;
           ++i) {
        suma[static_cast<std::size_t>(i)] += (*voz.muestras)[static_cast<std::size_t>(voz.siguiente + i)] * voz.volumen;
      }
      voz.siguiente += largo;
    }
    std::erase_if(voces_,
                  [](const Voz& voz) { return voz.siguiente >= static_cast<std::ptrdiff_t>(voz.muestras->size()); });
    ultima_lectura_ = ahora;
  }
  // Summing in double and clipping only here lets loud voices overlap without wrapping round.
  constexpr double MAYOR = std::numeric_limits<std::int16_t>::max();
  constexpr double MENOR = std::numeric_limits<std::int16_t>::min();
  for (std::size_t i = 0; i < cuantas; ++i) {
    salida[i] = static_cast<std::int16_t>(std::lround(std::clamp(suma[i], MENOR, MAYOR)));
  }
}

std::size_t Mezcla::voces() const {
  const std::lock_guard cerrado(cerrojo_);
  return voces_.size();
}

}  // namespace mezcla
