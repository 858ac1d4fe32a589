#pragma once
// The threads that run the tablet service's loop. A request read whole is answered on the loop
// thread that read it, with no thread started on its way; while it is answered that thread is
// busy, and when no other is left free to run the loop another is started first, so a slow answer
// never holds up the other connections. A thread beyond the fixed ones ends once it has had
// nothing to do for a while.
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>  // g++ 12 needs it before Asio's headers

namespace servidor {

class HilosDelBucle : public std::enable_shared_from_this<HilosDelBucle> {
 public:
  // `fijos` threads run the loop always, never more than `tope` at once; one more ends once it has
  // found nothing to do for `ocioso`.
  HilosDelBucle(const std::shared_ptr<boost::asio::io_context>& contexto, int fijos, int tope,
                std::chrono::milliseconds ocioso = std::chrono::seconds(1));

  // Starts the fixed threads; throws std::system_error when none can be started.
  void arrancar();
  // After the loop is stopped: waits until `hasta` at most for every thread to leave it. One
  // still answering then ends on its own and keeps the loop alive until it does.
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
  // Starts one more thread; false when the system has none to give.
  bool sumar();
  static void correr(std::shared_ptr<HilosDelBucle> hilos, std::shared_ptr<boost::asio::io_context> contexto);
  // Whether a thread that found nothing to do should leave the loop; counted out if so.
  bool sobra();

  std::weak_ptr<boost::asio::io_context> contexto_;
  const int fijos_, tope_;
  const std::chrono::milliseconds ocioso_;
  std::mutex cerrojo_;
  std::condition_variable sin_hilos_;
  int hilos_ = 0;     // running the loop, the busy ones included
  int ocupados_ = 0;  // answering a request
  int vivos_ = 0;     // not yet out of the loop, including those counted out
};

}  // namespace servidor
