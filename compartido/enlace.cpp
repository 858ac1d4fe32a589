/*
 * Runs the store work on one background thread, while the window's calls only queue a job, write
 * to the outbox or read a snapshot. Each pass of the thread empties the outbox, runs the queued
 * jobs, reads what the window needs and publishes it in one step. An exception that leaves a pass
 * drops the connection and the queued jobs, and a later pass connects again. The shared state is
 * owned by both the window's object and the thread, so the thread can outlive the object.
 */
#include "compartido/enlace.h"

#include <chrono>

namespace compartido {

// A call to run on the thread, and what to do when there is no server to run it on: it is then dropped, never
// run later, since a fight claimed minutes after the click would surprise everybody.
struct Trabajo {
  // When this throws SinServidor halfway, `sin_servidor` is called as well, so a job must not
  // report a lost server itself.
  std::function<void(Tienda&)> hacer;
  std::function<void(const std::string&)> sin_servidor;
};

// `cerrojo` guards the queue, the two flags and `vista`. `conexion` does not change after
// construction, and `buzon` is used from both threads without the lock, its shared state being the
// files themselves.
struct Enlace::Compartido {
  Compartido(Conexion c, Buzon b) : conexion(std::move(c)), buzon(std::move(b)) {}
  Conexion conexion;
  Buzon buzon;
  mutable std::mutex cerrojo;
  std::condition_variable despierta;
  std::deque<Trabajo> trabajos;
  bool parar = false;
  bool vigilar = false;
  std::promise<void> terminado;  // kept when the thread leaves its loop
  Vista vista;

  // `cambio` runs with the lock held, and the mutex is not recursive: calling `avisar`, `cambiar`
  // or `poner` from inside it would block for ever.
  void cambiar(const std::function<void(Vista&)>& cambio) {
    const std::lock_guard bloqueo(cerrojo);
    cambio(vista);
    ++vista.cambios;
  }
  void avisar(std::string aviso) {
    cambiar([&](Vista& v) { v.avisos.push_back(std::move(aviso)); });
  }
  void poner(Trabajo trabajo) {
    {
      const std::lock_guard bloqueo(cerrojo);
      trabajos.push_back(std::move(trabajo));
    }
    despierta.notify_one();
  }

  void correr();
  void sin_servidor(const std::string& por_que) {
    std::deque<Trabajo> dejados;
    {
      const std::lock_guard bloqueo(cerrojo);
      // The queue is taken under the lock but its handlers run after it is released, because they
      // call `avisar`, which takes the same lock.
      dejados.swap(trabajos);
    }
    for (auto& trabajo : dejados) trabajo.sin_servidor(por_que);
  }
  void una_pasada(Tienda& tienda);
};

namespace {

// Meant for the two refusals only: whatever is not NO_ES_TUYO gets the second text, so the caller
// filters first.
std::string aviso_de(const Resultado& r, Respuesta respuesta) {
  if (respuesta == Respuesta::NO_ES_TUYO)
    return "La pelea " + std::to_string(r.numero) +
           " ya no era de esta mesa (la mesa de resultados la devolvió): su resultado no cuenta.";
  return "El torneo compartido no aceptó el resultado de la pelea " + std::to_string(r.numero) +
         "; queda guardado en «pendientes/rechazados».";
}

}  // namespace

void Enlace::Compartido::una_pasada(Tienda& tienda) {
  // Results first, oldest first: a mat's next claim must never overtake the result it still owes.
  for (const auto& [resultado, respuesta] : buzon.enviar(tienda))
    if (respuesta == Respuesta::NO_ES_TUYO || respuesta == Respuesta::RECHAZADO) avisar(aviso_de(resultado, respuesta));
  for (;;) {
    // The lock covers only taking the job out. The job itself runs without it, so the window can
    // go on reading and queueing during a slow call, and a job queued meanwhile is still run in
    // this pass.
    Trabajo trabajo;
    {
      const std::lock_guard bloqueo(cerrojo);
      if (trabajos.empty()) break;
      trabajo = std::move(trabajos.front());
      trabajos.pop_front();
    }
    try {
      trabajo.hacer(tienda);
    } catch (const SinServidor& e) {
      // This job has already left the queue, so the clean-up in `correr` cannot reach it; it is
      // told here, before the exception goes on.
      trabajo.sin_servidor(e.what());
      throw;
    } catch (const Rechazo& rechazo) {
      // A refusal does not end the pass: the connection is kept and the next job runs.
      avisar(rechazo.what());
    }
  }
  std::vector<Pelea> listas, peleas;
  std::vector<MesaDelEvento> mesas;
  std::vector<torneo::Torneo> torneos;
  bool todo;
  {
    const std::lock_guard bloqueo(cerrojo);
    // Copied once, so one pass reads either the whole event or none of it. When it is off, the
    // empty vectors below replace what an earlier pass had published.
    todo = vigilar;
  }
  if (!conexion.mesa.empty() || todo) listas = tienda.listas();
  if (todo) {
    peleas = tienda.peleas();
    mesas = tienda.mesas();
    torneos = tienda.torneos();
  }
  const std::size_t pendientes = buzon.cuantos();
  // Everything read is swapped in under one lock, so a reader does not see half a pass. `tomada`
  // and `avisos` are left alone, since the jobs set them.
  cambiar([&](Vista& v) {
    v.con_servidor = true;
    v.error.clear();
    v.pendientes = pendientes;
    v.listas = std::move(listas);
    v.peleas = std::move(peleas);
    v.mesas = std::move(mesas);
    v.torneos = std::move(torneos);
  });
}

void Enlace::Compartido::correr() {
  std::unique_ptr<Tienda> tienda;
  std::unique_lock bloqueo(cerrojo);
  while (!parar) {
    bloqueo.unlock();
    try {
      // Connecting happens inside the try, so a failed connection takes the same path as a link
      // lost later.
      if (!tienda) tienda = std::make_unique<Tienda>(conexion);
      una_pasada(*tienda);
    } catch (const std::exception& e) {
      // Lost server or link (or a store this program cannot use): the connection is made again next pass.
      tienda.reset();
      const std::size_t pendientes = buzon.cuantos();
      const std::string por_que = e.what();
      cambiar([&](Vista& v) {
        v.con_servidor = false;
        v.error = por_que;
        v.pendientes = pendientes;
      });
      sin_servidor(por_que);
    }
    bloqueo.lock();
    // Only a stop or a queued job ends the wait early; otherwise it lasts MS_ENTRE_LECTURAS, which
    // also paces reconnection. A job queued during the pass makes the condition true at once, so
    // there is no wait.
    despierta.wait_for(bloqueo, std::chrono::milliseconds(MS_ENTRE_LECTURAS),
                       [&] { return parar || !trabajos.empty(); });
  }
  terminado.set_value();
}

Enlace::Enlace(Conexion conexion, Buzon buzon)
    : compartido_(std::make_shared<Compartido>(std::move(conexion), std::move(buzon))) {
  // Set before the thread exists, so no lock is needed; results left from an earlier run are
  // counted from the start.
  compartido_->vista.pendientes = compartido_->buzon.cuantos();
  hilo_ = std::thread([estado = compartido_] { estado->correr(); });
}

Enlace::~Enlace() {
  {
    // Setting the flag under the lock keeps the thread from missing it between checking its
    // condition and falling asleep.
    const std::lock_guard bloqueo(compartido_->cerrojo);
    compartido_->parar = true;
  }
  compartido_->despierta.notify_one();
  // An idle thread ends at once and is joined. One in the middle of a call to a server that went away holds its
  // own share of the state and ends within the connection's time-outs, without the program waiting for it.
  if (compartido_->terminado.get_future().wait_for(std::chrono::milliseconds(200)) == std::future_status::ready)
    hilo_.join();
  else
    hilo_.detach();
}

Vista Enlace::vista() const {
  const std::lock_guard bloqueo(compartido_->cerrojo);
  return compartido_->vista;
}

std::string Enlace::aviso_de_estado() const {
  // One copy serves both tests, so the flag and the count belong to the same moment.
  const Vista v = vista();
  if (v.con_servidor) return "";
  return "Sin servidor — " + std::to_string(v.pendientes) + " resultados pendientes";
}

namespace {

// The aviso of a call dropped for want of a server.
std::function<void(const std::string&)> avisar_de(Enlace::Compartido* estado, std::string que) {
  return [estado, que = std::move(que)](const std::string&) { estado->avisar("Sin servidor: " + que); };
}

}  // namespace

void Enlace::tomar(std::optional<long long> numero) {
  // The job holds a plain pointer: the thread that runs it owns a share of the state, while a
  // shared pointer inside the state's own queue would make a cycle. An empty answer also
  // overwrites `tomada`, so a failed claim clears the earlier one.
  compartido_->poner({[estado = compartido_.get(), numero](Tienda& tienda) {
                        auto tomada = tienda.tomar(numero);
                        if (!tomada) estado->avisar("No hay ninguna pelea lista para esta mesa.");
                        estado->cambiar([&](Vista& v) { v.tomada = std::move(tomada); });
                      },
                      avisar_de(compartido_.get(), "no se tomó ninguna pelea.")});
}

void Enlace::anotar(const Resultado& resultado) {
  // The file comes first: if writing throws, the view is untouched and the fight still shows as
  // held. The count goes up by one here without reading the folder, and the next pass replaces it
  // with the real number.
  compartido_->buzon.poner(resultado);
  compartido_->cambiar([](Vista& v) {
    ++v.pendientes;
    v.tomada.reset();
  });
  compartido_->despierta.notify_one();
}

void Enlace::devolver(long long numero) {
  const std::string cual = "la pelea " + std::to_string(numero);
  compartido_->poner({[estado = compartido_.get(), numero, cual](Tienda& tienda) {
                        if (!tienda.devolver(numero)) estado->avisar("La " + cual + " no está en ninguna mesa.");
                      },
                      avisar_de(compartido_.get(), "no se devolvió " + cual + ".")});
}

void Enlace::corregir(long long numero, const std::string& ganador, const Json& puntos) {
  const std::string cual = "la pelea " + std::to_string(numero);
  // Arguments are captured by copy because the job runs after this call has returned. An empty
  // answer from the store means the correction was accepted.
  compartido_->poner({[estado = compartido_.get(), numero, ganador, puntos, cual](Tienda& tienda) {
                        if (const auto por_que = tienda.corregir(numero, ganador, puntos))
                          estado->avisar("No se corrigió " + cual + ": " + *por_que);
                      },
                      avisar_de(compartido_.get(), "no se corrigió " + cual + ".")});
}

void Enlace::subir(const std::vector<torneo::Torneo>& torneos) {
  compartido_->poner({[torneos](Tienda& tienda) { tienda.subir_torneos(torneos); },
                      avisar_de(compartido_.get(), "no se envió el torneo.")});
}

void Enlace::vigilar_evento(bool si) {
  {
    const std::lock_guard bloqueo(compartido_->cerrojo);
    compartido_->vigilar = si;
  }
  compartido_->despierta.notify_one();
}

std::vector<std::string> Enlace::tomar_avisos() {
  const std::lock_guard bloqueo(compartido_->cerrojo);
  // Reading and emptying under one lock means an aviso that arrives meanwhile is kept for the next
  // call.
  return std::exchange(compartido_->vista.avisos, {});
}

std::future<Json> Enlace::pedir(std::function<Json(Tienda&)> trabajo) {
  // std::function needs a copyable callable and a promise can only be moved, hence the shared
  // pointer, which also lets both handlers reach it. `trabajo` must not wait on another `pedir`:
  // the same thread would have to run it.
  auto promesa = std::make_shared<std::promise<Json>>();
  auto futuro = promesa->get_future();
  compartido_->poner({[promesa, trabajo = std::move(trabajo)](Tienda& tienda) {
                        try {
                          promesa->set_value(trabajo(tienda));
                        } catch (const SinServidor&) {
                          throw;  // the promise is kept by sin_servidor below
                        } catch (...) {
                          promesa->set_exception(std::current_exception());
                        }
                      },
                      [promesa](const std::string& por_que) {
                        promesa->set_exception(std::make_exception_ptr(SinServidor(por_que)));
                      }});
  return futuro;
}

}  // namespace compartido
