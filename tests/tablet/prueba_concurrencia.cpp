// Many requests at once: every mark counted exactly once, a repeated number once, a registration
// code used once, saves that never interleave, and snapshots of one instant.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include "core/archivo_json.h"
#include "core/json.h"
#include "tablet/servidor.h"
#include "tests/comun/archivos_de_prueba.h"
#include "tests/comun/cliente_http.h"

namespace {

using namespace std::chrono_literals;

// Each token is registered for one corner in `SetUp`, so the token a mark is sent with decides who
// scores.
const char* const TOKEN_ROJO = "token-del-rojo-0123456789abcdefghijklmnopq";
const char* const TOKEN_AZUL = "token-del-azul-0123456789abcdefghijklmnopq";

// Runs `cuantos` threads that all start `paso` at the same moment.
template <class Paso>
void a_la_vez(int cuantos, Paso paso) {
  // Each thread stops at the latch until all `cuantos` have arrived, so none runs `paso` while
  // others are still being created.
  std::latch salida(cuantos);
  std::vector<std::thread> hilos;
  // `i` is copied because the loop goes on changing it; the latch and `paso` are taken by
  // reference, which holds because every thread is joined before this function returns.
  for (int i = 0; i < cuantos; ++i)
    hilos.emplace_back([&, i] {
      salida.arrive_and_wait();
      paso(i);
    });
  for (auto& hilo : hilos) hilo.join();
}

// Asks the service directly, without a socket, so the tests that use it need not call `encender`.
// An empty token leaves the Authorization header out, as a device that is not registered yet
// would.
servidor::Respuesta post(servidor::Servidor& servicio, const std::string& ruta, const std::string& token,
                         const Json& datos) {
  const std::string cuerpo = datos.dump();
  servidor::Cabeceras cabeceras = {{"Content-Length", std::to_string(cuerpo.size())}};
  if (!token.empty()) cabeceras.emplace_back("Authorization", "Bearer " + std::string(token));
  return servicio.responder("POST", ruta, cabeceras, cuerpo);
}

class Concurrencia : public ::testing::Test {
 protected:
  void SetUp() override {
    registro->anadir("Ana", TOKEN_ROJO, "rojo");
    registro->anadir("Beto", TOKEN_AZUL, "azul");
    la_mesa->arrancar();
  }

  // Members are built in this order and destroyed in reverse: the folder must exist before the
  // register takes its path, and the table and the register before the service that shares them.
  prueba::CarpetaTemporal carpeta;
  std::shared_ptr<mesa::Mesa> la_mesa = std::make_shared<mesa::Mesa>();
  std::shared_ptr<jueces::Jueces> registro =
      std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta / "tablets.json");
  servidor::Servidor servicio{la_mesa, registro, 0, "127.0.0.1"};
};

// Eight threads send 25 marks each, 200 in all. Numbers never collide between threads: thread 3
// sends 3000 to 3024.
TEST_F(Concurrencia, MarcasNumeradasDistintasPorLaRedCuentanCadaUnaUnaVez) {
  servicio.encender();
  constexpr int HILOS = 8, POR_HILO = 25;
  std::atomic<int> bien{0};
  // One list per thread, made beforehand, so each thread appends to its own without a lock.
  std::vector<std::vector<long long>> ids(HILOS);
  a_la_vez(HILOS, [&](int hilo) {
    const char* token = hilo % 2 ? TOKEN_AZUL : TOKEN_ROJO;
    for (int n = 0; n < POR_HILO; ++n) {
      const Json datos = {{"zona", "cabeza"}, {"id", hilo * 1000 + n}};
      const auto r = cliente::pedir(servicio.puerto(), "POST", "/golpe", token, datos.dump());
      // A failed answer is left out here and shows afterwards as a count below 200.
      if (r.estado != 200) continue;
      const Json respuesta = Json::parse(r.cuerpo);
      if (!respuesta.contains("repetido")) ++bien;
      ids[hilo].push_back(respuesta["golpe"]);
    }
  });
  EXPECT_EQ(bien, HILOS * POR_HILO);
  std::set<long long> distintos;
  for (const auto& suyos : ids) distintos.insert(suyos.begin(), suyos.end());
  EXPECT_EQ(distintos.size(), static_cast<std::size_t>(HILOS * POR_HILO));
  const Json estado = la_mesa->estado();
  EXPECT_EQ(estado["golpes"], HILOS * POR_HILO);
  // Even threads mark for red and odd ones for blue, 100 marks each at 3 points: 3 * 8 * 25 / 2 =
  // 300.
  EXPECT_EQ(estado["marcador"]["rojo"]["puntos"], 3 * HILOS * POR_HILO / 2);
  EXPECT_EQ(estado["marcador"]["azul"]["puntos"], 3 * HILOS * POR_HILO / 2);
}

// In each round 16 threads send the same new number with the same token. One answer must come
// without `repetido`, and all must carry the id of that one mark.
TEST_F(Concurrencia, ElMismoNumeroDesdeMuchosHilosCuentaUnaVez) {
  constexpr int HILOS = 16, RONDAS = 30;
  for (int ronda = 0; ronda < RONDAS; ++ronda) {
    std::atomic<int> nuevos{0};
    std::vector<long long> ids(HILOS);
    a_la_vez(HILOS, [&](int hilo) {
      const Json respuesta =
          Json::parse(post(servicio, "/golpe", TOKEN_ROJO, {{"zona", "pecho"}, {"id", ronda + 1}}).cuerpo);
      if (!respuesta.contains("repetido")) ++nuevos;
      ids[hilo] = respuesta["golpe"];
    });
    ASSERT_EQ(nuevos, 1) << "ronda " << ronda;
    EXPECT_EQ(std::set<long long>(ids.begin(), ids.end()).size(), 1u) << "every answer names the one mark";
  }
  // 480 requests were sent, but only one mark per round counts: 30.
  EXPECT_EQ(la_mesa->estado()["golpes"], RONDAS);
}

// The same rule through real connections, and with a text as the number: 12 requests give one mark
// of 3 points and 11 repeats.
TEST_F(Concurrencia, ElMismoNumeroPorLaRedCuentaUnaVez) {
  servicio.encender();
  std::atomic<int> nuevos{0}, repetidos{0};
  a_la_vez(12, [&](int) {
    const auto r = cliente::pedir(servicio.puerto(), "POST", "/golpe", TOKEN_AZUL, R"({"zona":"cabeza","id":"x-1"})");
    const Json respuesta = Json::parse(r.cuerpo);
    ++(respuesta.contains("repetido") ? repetidos : nuevos);
  });
  EXPECT_EQ(nuevos, 1);
  EXPECT_EQ(repetidos, 11);
  EXPECT_EQ(la_mesa->estado()["marcador"]["azul"]["puntos"], 3);
}

// Two devices race for a code that serves once: one gets 200, the other 403. Fifty rounds, each
// with a fresh code, give the race many chances to go wrong.
TEST_F(Concurrencia, DosDispositivosConUnCodigoDanUnaSolaAlta) {
  for (int ronda = 0; ronda < 50; ++ronda) {
    const std::string clave = servicio.abrir_alta("azul").first;
    std::atomic<int> altas{0}, rechazos{0};
    a_la_vez(2, [&](int) {
      const unsigned estado = post(servicio, "/vincular", "", {{"clave", clave}}).estado;
      // An unexpected status is added to `altas`, so a 200 together with a 500 gives 2 and fails
      // the round.
      ++(estado == 200 ? altas : estado == 403 ? rechazos : altas);
    });
    ASSERT_EQ(altas, 1) << "ronda " << ronda;
    ASSERT_EQ(rechazos, 1);
    ASSERT_TRUE(servicio.tomar_recien_vinculada());
  }
  // Each new blue tablet throws out the one before, so fifty registrations leave Ana and the last
  // blue.
  EXPECT_EQ(registro->cuantas(), 2u);
}

TEST_F(Concurrencia, LosGuardadosNoSeMezclanYElUltimoEsElDeVerdad) {
  // Every lookup is a minute after the one before, so every one of them saves.
  std::atomic<long long> minutos{0};
  prueba::CarpetaTemporal otra;
  jueces::Jueces tablets({{{"nombre", "Ana"}, {"token", "a"}, {"rincon", "rojo"}},
                          {{"nombre", "Beto"}, {"token", "b"}, {"rincon", "azul"}}},
                         otra / "tablets.json", [&] { return 61.0 * static_cast<double>(++minutos); });
  a_la_vez(8, [&](int hilo) {
    for (int i = 0; i < 40; ++i) {
      // Thread 0 keeps moving one tablet or the other to blue, which swaps the two, while seven
      // threads look them up.
      if (hilo == 0)
        tablets.asignar(i % 2 ? "a" : "b", "azul");
      else
        tablets.por_token(hilo % 2 ? "a" : "b");
    }
  });
  const auto guardado = archivo_json::leer(otra / "tablets.json");
  ASSERT_TRUE(guardado);
  // With all threads joined, the file must hold what memory holds; a save that landed after a
  // newer one would leave an older state here.
  EXPECT_EQ((*guardado)["tablets"], Json(tablets.lista()));
  EXPECT_EQ(tablets.por_rincon("rojo").size(), 1u);
  EXPECT_EQ(tablets.por_rincon("azul").size(), 1u);
}

// Four threads add 800 marks while another keeps reading the state. Each mark gives red 3 points,
// so a state whose points are not three times its marks mixes two instants.
TEST_F(Concurrencia, CadaEstadoDescribeUnSoloInstante) {
  std::atomic<bool> seguir{true};
  std::atomic<int> incoherentes{0}, vistos{0};
  // The marks start once the reader is reading: on a busy machine it could otherwise start after they end.
  std::latch leyendo(1);
  std::thread lector([&] {
    while (seguir) {
      const Json estado = la_mesa->estado(TOKEN_ROJO);
      const int golpes = estado["golpes"];
      if (estado["marcador"]["rojo"]["puntos"] != 3 * golpes) ++incoherentes;
      // Only these marks are made, so ids run 1, 2, 3 and the last id equals the count. Before the
      // first mark no `ultimo` is asked for.
      if (golpes > 0 && (!estado.contains("ultimo") || estado["ultimo"]["id"] != golpes)) ++incoherentes;
      // Only the first reading counts down: taking a latch below zero is undefined.
      if (++vistos == 1) leyendo.count_down();
    }
  });
  leyendo.wait();
  a_la_vez(4, [&](int) {
    for (int i = 0; i < 200; ++i) la_mesa->registrar("rojo", "cabeza", TOKEN_ROJO);
  });
  // Cleared only after the writers are joined, so the reader keeps checking for as long as marks
  // go in.
  seguir = false;
  lector.join();
  EXPECT_EQ(incoherentes, 0);
  EXPECT_GT(vistos, 0);
  EXPECT_EQ(la_mesa->estado()["golpes"], 800);
}

TEST_F(Concurrencia, QuienLeeBajoElCerrojoDeLaMesaNoVeCambiosAMedias) {
  std::atomic<bool> marcado{false};
  std::thread tablet;
  {
    // The lock is taken before the thread starts and let go at the end of this block, before the
    // join; joining while holding it would wait for ever on a thread that waits for the lock.
    const auto bloqueo = la_mesa->bloquear();
    tablet = std::thread([&] {
      post(servicio, "/golpe", TOKEN_AZUL, {{"zona", "cabeza"}});
      marcado = true;
    });
    // Gives the request time to reach the lock. A slow machine cannot make the next check fail,
    // since a thread that is late has not set `marcado` either.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(marcado) << "a mark went in while the bout was being read";
    EXPECT_TRUE(la_mesa->combate().golpes().empty());
  }
  tablet.join();
  EXPECT_TRUE(marcado);
  EXPECT_EQ(la_mesa->estado()["golpes"], 1);
}

TEST_F(Concurrencia, EncenderYApagarMientrasLleganPeticiones) {
  servicio.encender();
  // Read once: after each switch-on the clients go on asking at this same port.
  const int puerto = servicio.puerto();
  std::atomic<bool> seguir{true};
  std::atomic<int> contestadas{0};
  std::vector<std::thread> clientes;
  for (int i = 0; i < 4; ++i)
    clientes.emplace_back([&] {
      while (seguir) {
        // An exception that leaves a thread's function ends the whole program, so connections
        // refused or cut while the service is off are caught inside the loop.
        try {
          if (cliente::pedir(puerto, "GET", "/estado", TOKEN_ROJO).estado == 200) ++contestadas;
        } catch (const boost::system::system_error&) {
          // switched off at this moment
        }
      }
    });
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(50ms);
    servicio.apagar();
    servicio.encender();
  }
  std::this_thread::sleep_for(50ms);
  seguir = false;
  for (auto& c : clientes) c.join();
  EXPECT_GT(contestadas, 0);
  // After the last switch-on the service must still answer, on the port it had at first.
  EXPECT_EQ(cliente::pedir(puerto, "GET", "/quien").estado, 200);
}

}  // namespace
