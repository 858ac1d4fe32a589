#pragma once
// One connection of the tablet service. It is read and written on the service's loop and holds no
// thread while it waits for its client; a request read whole is answered by the loop thread that
// read it (see HilosDelBucle).
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>  // g++ 12 needs it before Asio's headers

#include "tablet/hilos_del_bucle.h"
#include "tablet/protocolo.h"

namespace servidor {

// The work switching off waits for: answers still being computed or written.
class EnCurso {
 public:
  // False once closed: nothing new is begun.
  bool empezar();
  void terminar();
  // Refuses new work, then waits until `hasta` at most for the work begun to end.
  void cerrar_y_esperar(std::chrono::steady_clock::time_point hasta);

 private:
  std::mutex cerrojo_;
  std::condition_variable libre_;
  int trabajos_ = 0;
  bool cerrado_ = false;
};

// What every connection of one listening run shares.
struct Bucle {
  std::shared_ptr<HilosDelBucle> hilos;
  std::shared_ptr<Servidor::Estado> estado;
  std::shared_ptr<EnCurso> en_curso;
};

// Serves a connection just accepted, whose socket runs on a strand of its own; called on that strand.
void atender(boost::asio::ip::tcp::socket socket, const Bucle& bucle);

}  // namespace servidor
