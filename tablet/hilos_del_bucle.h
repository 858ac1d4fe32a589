#pragma once
// The threads that run the tablet service's loop. A request read whole is answered on the loop
// thread that read it, with no thread started on its way. Should every loop thread stay busy
// answering for a while with none of them done (the table's lock held by a long save, say), a
// watch starts one more, so a slow answer never holds up the other connections for long; one
// beyond the fixed ones ends once it has had nothing to do for a while. Few threads serve best:
// past a few, they spend more time waiting for each other in the loop than they gain.
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>  // g++ 12 needs it before Asio's headers

namespace servidor {

class HilosDelBucle : public std::enable_shared_from_this<HilosDelBucle> {
 public:
  // `fijos` threads run the loop always, never more than `tope` at once. One more is started once
  // all have been busy for `paciencia` with none done, and it ends once idle for `ocioso`.
  HilosDelBucle(const std::shared_ptr<boost::asio::io_context>& contexto, int fijos, int tope,
                std::chrono::milliseconds paciencia = std::chrono::milliseconds(5),
                std::chrono::milliseconds ocioso = std::chrono::seconds(1));

  // Starts the fixed threads and the watch; throws std::system_error when none can be started.
  void arrancar();
  // Stops the loop and the watch.
  void parar();
  // After `parar`: waits until `hasta` at most for every thread to leave. One still answering then
  // ends on its own and keeps the loop alive until it does.
  void esperar(std::chrono::steady_clock::time_point hasta);

  // Threads running the loop now.
  int corriendo();

  // For as long as one lives, the loop thread that made it is busy answering a request.
  class Ocupado {
   public:
    explicit Ocupado(HilosDelBucle& hilos);
    ~Ocupado();
    Ocupado(const Ocupado&) = delete;
    Ocupado& operator=(const Ocupado&) = delete;

   private:
    HilosDelBucle& hilos_;
  };

 private:
  // Starts a thread already counted in `hilos_`; false when the system has none to give.
  bool lanzar();
  static void correr(std::shared_ptr<HilosDelBucle> hilos, std::shared_ptr<boost::asio::io_context> contexto);
  static void vigilar(std::shared_ptr<HilosDelBucle> hilos);
  // Whether a thread that found nothing to do should leave the loop; counted out if so.
  bool sobra();
  // Under the lock: every thread busy, and room for one more.
  bool todos_ocupados() const { return ocupados_ >= hilos_ && hilos_ < tope_; }
  void salir();

  std::weak_ptr<boost::asio::io_context> contexto_;
  const int fijos_, tope_;
  const std::chrono::milliseconds paciencia_, ocioso_;
  std::mutex cerrojo_;
  std::condition_variable mirar_, sin_hilos_;
  int hilos_ = 0;             // running the loop, the busy ones included
  int ocupados_ = 0;          // answering a request
  long long terminados_ = 0;  // answers done so far
  int vivos_ = 0;             // threads not yet ended, the watch included
  bool parado_ = false;
  bool dormido_ = false;  // the watch waits to be told that every thread is busy
};

}  // namespace servidor
