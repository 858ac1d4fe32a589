// The loop's threads: busy ones never stop the loop for long, more are started only while all are
// held up and never beyond the bound, the extra ones end once idle, short answers start none, and
// switching off never waits for ever.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "tablet/hilos_del_bucle.h"

namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;
using servidor::HilosDelBucle;

// A loop with its threads, and handlers that stay busy until the test lets them go.
struct Bucle {
  explicit Bucle(int fijos, int tope, std::chrono::milliseconds paciencia = 5ms)
      : hilos(std::make_shared<HilosDelBucle>(contexto, fijos, tope, paciencia, 50ms)) {
    hilos->arrancar();
  }
  ~Bucle() {
    soltar();
    hilos->parar();
    hilos->esperar(Reloj::now() + 5s);
  }

  // A handler that is busy answering until `soltar`.
  void ocupar() {
    asio::post(*contexto, [this] {
      const HilosDelBucle::Ocupado ocupado(*hilos);
      const int ahora = ++a_la_vez;
      for (int antes = mas_a_la_vez; antes < ahora && !mas_a_la_vez.compare_exchange_weak(antes, ahora);) {
      }
      suelto.wait();
      --a_la_vez;
      ++hechos;
    });
  }
  void soltar() {
    if (!soltado.exchange(true)) liberar.set_value();
  }
  // Whether a handler posted now runs within `plazo`.
  bool atiende(std::chrono::milliseconds plazo) {
    auto hecho = std::make_shared<std::promise<void>>();
    auto llegada = hecho->get_future();
    asio::post(*contexto, [hecho] { hecho->set_value(); });
    return llegada.wait_for(plazo) == std::future_status::ready;
  }
  // Waits (bounded) until the loop runs on `cuantos` threads.
  bool llega_a(int cuantos) {
    for (const auto hasta = Reloj::now() + 5s; Reloj::now() < hasta; std::this_thread::sleep_for(5ms))
      if (hilos->corriendo() == cuantos) return true;
    return false;
  }

  std::shared_ptr<asio::io_context> contexto = std::make_shared<asio::io_context>();
  asio::executor_work_guard<asio::io_context::executor_type> sin_parar{contexto->get_executor()};
  std::shared_ptr<HilosDelBucle> hilos;
  std::promise<void> liberar;
  std::shared_future<void> suelto = liberar.get_future().share();
  std::atomic<bool> soltado{false};
  std::atomic<int> a_la_vez{0}, mas_a_la_vez{0}, hechos{0};
};

TEST(HilosDelBucle, UnoOcupadoNoDetieneElBucleYElDeMasSeVaAlQuedarOcioso) {
  Bucle bucle(1, 4);
  EXPECT_EQ(bucle.hilos->corriendo(), 1);
  bucle.ocupar();
  EXPECT_TRUE(bucle.atiende(2s)) << "the only thread is busy and nobody else runs the loop";
  EXPECT_TRUE(bucle.llega_a(2));
  bucle.ocupar();
  EXPECT_TRUE(bucle.atiende(2s));
  EXPECT_TRUE(bucle.llega_a(3));
  bucle.soltar();
  EXPECT_TRUE(bucle.llega_a(1)) << "the extra threads stay on after they are idle";
  EXPECT_EQ(bucle.hechos, 2);
  EXPECT_TRUE(bucle.atiende(2s));
}

TEST(HilosDelBucle, NuncaMasQueElTopeYLoQueEsperaSeHaceLuego) {
  Bucle bucle(1, 3);
  for (int i = 0; i < 6; ++i) bucle.ocupar();
  EXPECT_TRUE(bucle.llega_a(3));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(bucle.hilos->corriendo(), 3);
  EXPECT_EQ(bucle.mas_a_la_vez, 3);
  bucle.soltar();
  for (const auto hasta = Reloj::now() + 5s; bucle.hechos < 6 && Reloj::now() < hasta;)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(bucle.hechos, 6);
  EXPECT_TRUE(bucle.llega_a(1));
}

TEST(HilosDelBucle, LasRespuestasCortasNoEmpiezanHilos) {
  // Patient enough that a loaded machine pausing both threads at once is not taken for a hold-up.
  Bucle bucle(2, 8, 100ms);
  std::atomic<int> hechas{0};
  // Far more short answers at once than threads, for a good while: some always finishes in time.
  for (int i = 0; i < 20000; ++i)
    boost::asio::post(*bucle.contexto, [&] {
      const HilosDelBucle::Ocupado ocupado(*bucle.hilos);
      std::this_thread::sleep_for(std::chrono::microseconds(20));
      ++hechas;
    });
  for (const auto hasta = Reloj::now() + 20s; hechas < 20000 && Reloj::now() < hasta;) {
    EXPECT_EQ(bucle.hilos->corriendo(), 2);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(hechas, 20000);
}

// Switching off gives up on a thread still busy past its bound; that thread ends later on its own
// and keeps the loop alive until then, though everybody else has let it go.
TEST(HilosDelBucle, EsperarTieneSuPlazoYElQueSigueOcupadoTerminaSolo) {
  auto contexto = std::make_shared<asio::io_context>();
  auto hilos = std::make_shared<HilosDelBucle>(contexto, 2, 4, 5ms, 50ms);
  auto sin_parar = asio::make_work_guard(*contexto);
  hilos->arrancar();
  std::promise<void> dentro, liberar;
  asio::post(*contexto, [&dentro, hilos, suelto = liberar.get_future().share()] {
    const HilosDelBucle::Ocupado ocupado(*hilos);
    dentro.set_value();
    suelto.wait();
  });
  ASSERT_EQ(dentro.get_future().wait_for(5s), std::future_status::ready);
  hilos->parar();
  const auto antes = Reloj::now();
  hilos->esperar(antes + 200ms);
  EXPECT_LT(Reloj::now() - antes, 2s);
  EXPECT_GE(Reloj::now() - antes, 150ms) << "it did not wait for the busy one";
  const std::weak_ptr<asio::io_context> testigo = contexto;
  sin_parar.reset();
  contexto.reset();
  EXPECT_FALSE(testigo.expired()) << "the busy thread's loop went away under it";
  liberar.set_value();
  hilos->esperar(Reloj::now() + 5s);
  EXPECT_TRUE(testigo.expired());
}

}  // namespace
