#include "tablet/hilos_del_bucle.h"

#include <system_error>
#include <thread>

namespace servidor {

HilosDelBucle::HilosDelBucle(const std::shared_ptr<boost::asio::io_context>& contexto, int fijos, int tope,
                             std::chrono::milliseconds paciencia, std::chrono::milliseconds ocioso)
    : contexto_(contexto), fijos_(fijos), tope_(tope), paciencia_(paciencia), ocioso_(ocioso) {}

void HilosDelBucle::arrancar() {
  int lanzados = 0;
  for (int i = 0; i < fijos_; ++i) {
    {
      std::lock_guard<std::mutex> guarda(cerrojo_);
      ++hilos_;
    }
    lanzados += lanzar();
  }
  if (lanzados == 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  {
    std::lock_guard<std::mutex> guarda(cerrojo_);
    ++vivos_;
  }
  try {
    std::thread(vigilar, shared_from_this()).detach();
  } catch (const std::system_error&) {
    // Without the watch the loop runs on its fixed threads only.
    salir();
  }
}

bool HilosDelBucle::lanzar() {
  if (auto contexto = contexto_.lock()) {
    {
      std::lock_guard<std::mutex> guarda(cerrojo_);
      ++vivos_;
    }
    try {
      std::thread(correr, shared_from_this(), std::move(contexto)).detach();
      return true;
    } catch (const std::system_error&) {
      salir();
    }
  }
  std::lock_guard<std::mutex> guarda(cerrojo_);
  --hilos_;
  return false;
}

void HilosDelBucle::salir() {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  if (--vivos_ == 0) sin_hilos_.notify_all();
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
  hilos->salir();
}

void HilosDelBucle::vigilar(std::shared_ptr<HilosDelBucle> hilos) {
  std::unique_lock<std::mutex> guarda(hilos->cerrojo_);
  while (!hilos->parado_) {
    if (!hilos->todos_ocupados()) {
      hilos->dormido_ = true;
      hilos->mirar_.wait(guarda);
      hilos->dormido_ = false;
      continue;
    }
    // Answers are short: only when none of the busy ones ends for a while is one more needed.
    const long long hechos = hilos->terminados_;
    hilos->mirar_.wait_for(guarda, hilos->paciencia_);
    if (hilos->parado_ || !hilos->todos_ocupados() || hilos->terminados_ != hechos) continue;
    ++hilos->hilos_;
    guarda.unlock();
    hilos->lanzar();
    guarda.lock();
  }
  guarda.unlock();
  hilos->salir();
}

bool HilosDelBucle::sobra() {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  // Another must stay free to run the loop.
  if (hilos_ <= fijos_ || hilos_ - 1 - ocupados_ < 1) return false;
  --hilos_;
  return true;
}

void HilosDelBucle::parar() {
  {
    std::lock_guard<std::mutex> guarda(cerrojo_);
    parado_ = true;
  }
  mirar_.notify_all();
  if (auto contexto = contexto_.lock()) contexto->stop();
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
  std::lock_guard<std::mutex> guarda(hilos_.cerrojo_);
  ++hilos_.ocupados_;
  if (hilos_.dormido_ && hilos_.todos_ocupados()) hilos_.mirar_.notify_one();
}

HilosDelBucle::Ocupado::~Ocupado() {
  std::lock_guard<std::mutex> guarda(hilos_.cerrojo_);
  --hilos_.ocupados_;
  ++hilos_.terminados_;
}

}  // namespace servidor
