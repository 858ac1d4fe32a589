#pragma once
// The mat's link to the shared tournament, for a window: every call here returns at once. The network work
// (connecting, claiming, sending, replaying the outbox, reading the event for the desk) runs on a thread of
// its own, which keeps a snapshot (`Vista`) the window reads on its timer. The only thing done on the
// caller's thread is writing a result into the outbox, a local file, before it is sent.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "compartido/buzon.h"
#include "compartido/tienda.h"

namespace compartido {

// How often the thread reads again when nothing is asked, and how soon it tries a lost server again.
inline constexpr int MS_ENTRE_LECTURAS = 1000;

// What the window shows; a copy taken under a short lock.
struct Vista {
  bool con_servidor = false;            // the last try reached the store
  std::string error;                    // why not, when not (never a password)
  std::size_t pendientes = 0;           // results in the outbox
  std::vector<Pelea> listas;            // the fights this mat may take
  std::optional<Tomada> tomada;         // the fight this mat holds, when it took one
  std::vector<std::string> avisos;      // what the store said that the operator must read (a result not counted…)
  std::vector<Pelea> peleas;            // the whole event, only when `vigilar_evento(true)` (the desk)
  std::vector<MesaDelEvento> mesas;     // the same
  std::vector<torneo::Torneo> torneos;  // the same: each category as the engine's tournament (brackets, exports)
  long long cambios = 0;                // rises whenever anything above changes
};

class Enlace {
 public:
  // Starts the thread; it connects on its own and keeps trying. `buzon` is the mat's outbox.
  explicit Enlace(Conexion conexion, Buzon buzon = Buzon());
  // Stops the thread. It may be in the middle of a call to the server: it is left to end on its own
  // (bounded by the connection's time-outs) and never keeps the program waiting.
  ~Enlace();
  Enlace(const Enlace&) = delete;
  Enlace& operator=(const Enlace&) = delete;

  Vista vista() const;
  // The text for the mat's status line: «Sin servidor — N resultados pendientes» without the server, else "".
  std::string aviso_de_estado() const;

  // Claims the next ready fight (or `numero`); the answer lands in `Vista::tomada`, or an aviso.
  void tomar(std::optional<long long> numero = std::nullopt);
  // Writes the result into the outbox now and sends it on the thread; `Vista::tomada` is cleared.
  // Throws std::system_error when the outbox cannot be written: nothing was kept.
  void anotar(const Resultado& resultado);
  // The desk's calls; their refusals land in `Vista::avisos`.
  void devolver(long long numero);
  void corregir(long long numero, const std::string& ganador, const Json& puntos = Json::object());
  // Sends the categories in one step (Tienda::subir_torneos).
  void subir(const std::vector<torneo::Torneo>& torneos);
  // Reads the whole event on each pass (the desk), or not (a mat).
  void vigilar_evento(bool si);
  // Takes the avisos shown, so each is shown once.
  std::vector<std::string> tomar_avisos();

  // Runs `trabajo` on the thread with its store; for the headless table and the tests, which may wait.
  // The future holds SinServidor when the store cannot be reached (the work is then dropped, not run later),
  // or whatever else `trabajo` threw. Every call above is dropped so too, with an aviso.
  std::future<Json> pedir(std::function<Json(Tienda&)> trabajo);

  struct Compartido;

 private:
  std::shared_ptr<Compartido> compartido_;
  std::thread hilo_;
};

}  // namespace compartido
