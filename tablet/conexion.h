#pragma once
// One connection of the tablet service. It is read and written on the service's loop and holds no
// thread while it waits for its client; only a request read whole gets a thread of its own, for
// the time its answer takes to compute.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>  // g++ 12 needs it before Asio's headers

#include "tablet/protocolo.h"

namespace servidor {

// The work switching off waits for: request threads still computing and answers still being written.
class EnCurso {
 public:
  // False once closed: nothing new is begun.
  bool empezar(int cuantos);
  void terminar();
  // Refuses new work, then waits at most `plazo` for the work begun to end.
  void cerrar_y_esperar(std::chrono::steady_clock::duration plazo);

 private:
  std::mutex cerrojo_;
  std::condition_variable libre_;
  int trabajos_ = 0;
  bool cerrado_ = false;
};

// What every connection of one listening run shares.
struct Bucle {
  // The loop the answers go back to; a request thread keeps it alive until it has handed its answer over.
  std::weak_ptr<boost::asio::io_context> contexto;
  std::shared_ptr<Servidor::Estado> estado;
  std::shared_ptr<EnCurso> en_curso;
};

// Serves a connection just accepted, whose socket runs on a strand of its own.
void atender(boost::asio::ip::tcp::socket socket, const Bucle& bucle);

}  // namespace servidor
