#include "tablet/hilos_del_bucle.h"

#include <system_error>
#include <thread>

namespace servidor {

HilosDelBucle::HilosDelBucle(const std::shared_ptr<boost::asio::io_context>& contexto, int fijos, int tope,
                             std::chrono::milliseconds ocioso)
    : contexto_(contexto), fijos_(fijos), tope_(tope), ocioso_(ocioso) {}

void HilosDelBucle::arrancar() {
  for (int i = 0; i < fijos_; ++i) {
    {
      std::lock_guard<std::mutex> guarda(cerrojo_);
      ++hilos_;
    }
    if (!sumar() && i == 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
}

bool HilosDelBucle::sumar() {
  // Counted before it starts, so that two busy threads at once do not both start one.
  auto contexto = contexto_.lock();
  if (contexto) {
    try {
      {
        std::lock_guard<std::mutex> guarda(cerrojo_);
        ++vivos_;
      }
      std::thread(correr, shared_from_this(), std::move(contexto)).detach();
      return true;
    } catch (const std::system_error&) {
      std::lock_guard<std::mutex> guarda(cerrojo_);
      --vivos_;
    }
  }
  std::lock_guard<std::mutex> guarda(cerrojo_);
  --hilos_;
  return false;
}

void HilosDelBucle::correr(std::shared_ptr<HilosDelBucle> hilos, std::shared_ptr<boost::asio::io_context> contexto) {
  for (;;) {
    try {
      while (contexto->run_one_for(hilos->ocioso_) > 0 || (!contexto->stopped() && !hilos->sobra())) {
      }
      break;
    } catch (...) {
      // One connection failed beyond its own handling (out of memory): the others go on.
    }
  }
  // The loop is let go first: once the last thread is out, switching off may destroy it.
  contexto.reset();
  std::lock_guard<std::mutex> guarda(hilos->cerrojo_);
  if (--hilos->vivos_ == 0) hilos->sin_hilos_.notify_all();
}

bool HilosDelBucle::sobra() {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  // Another must stay free to run the loop.
  if (hilos_ <= fijos_ || hilos_ - 1 - ocupados_ < 1) return false;
  --hilos_;
  return true;
}

void HilosDelBucle::esperar(std::chrono::steady_clock::time_point hasta) {
  std::unique_lock<std::mutex> guarda(cerrojo_);
  sin_hilos_.wait_until(guarda, hasta, [this] { return vivos_ == 0; });
}

int HilosDelBucle::corriendo() {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  return hilos_;
}

HilosDelBucle::Ocupado::Ocupado(HilosDelBucle& hilos) : hilos_(hilos) {
  bool otro = false;
  {
    std::lock_guard<std::mutex> guarda(hilos_.cerrojo_);
    ++hilos_.ocupados_;
    otro = hilos_.ocupados_ >= hilos_.hilos_ && hilos_.hilos_ < hilos_.tope_;
    if (otro) ++hilos_.hilos_;
  }
  // No thread to spare: the answer is computed all the same, and the loop waits for it.
  if (otro) hilos_.sumar();
}

HilosDelBucle::Ocupado::~Ocupado() {
  std::lock_guard<std::mutex> guarda(hilos_.cerrojo_);
  --hilos_.ocupados_;
}

}  // namespace servidor
