// What only real sockets show: binding, switching off and on, methods the server refuses,
// clients that stall, bodies over the limit, the exact bytes sent, and what a waiting connection costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "core/json.h"
#include "tablet/servidor.h"
#include "tests/comun/archivos_de_prueba.h"
#include "tests/comun/cliente_http.h"

namespace {

using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

const char* const TOKEN = "token-de-la-tablet-roja-0123456789abcdefgh";

void reemplazar(std::string& texto, const std::string& marca, const std::string& por) {
  for (auto en = texto.find(marca); en != std::string::npos; en = texto.find(marca, en + por.size()))
    texto.replace(en, marca.size(), por);
}

class Red : public ::testing::Test {
 protected:
  void SetUp() override {
    registro->anadir("Ana", TOKEN, "rojo");
    servicio.encender();
    puerto = servicio.puerto();
  }

  prueba::CarpetaTemporal carpeta;
  std::shared_ptr<mesa::Mesa> la_mesa = std::make_shared<mesa::Mesa>();
  std::shared_ptr<jueces::Jueces> registro =
      std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta / "tablets.json");
  servidor::Servidor servicio{la_mesa, registro, 0, "127.0.0.1"};
  int puerto = 0;
};

TEST_F(Red, EnElPuertoCeroSeAnunciaElPuertoDeVerdadYCadaRespuestaCierra) {
  EXPECT_TRUE(servicio.encendido());
  EXPECT_GT(puerto, 0);
  cliente::Conexion conexion(puerto);
  conexion.enviar(cliente::peticion("GET", "/quien"));
  bool cerrada = false;
  const auto r = cliente::analizar(conexion.leer_hasta_el_cierre(3s, &cerrada));
  EXPECT_TRUE(cerrada) << "HTTP/1.0: the answer closes its connection";
  EXPECT_EQ(r.linea, "HTTP/1.0 200 OK");
  EXPECT_EQ(r.cabecera("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(r.cabecera("Content-Length"), std::to_string(r.cuerpo.size()));
  EXPECT_EQ(Json::parse(r.cuerpo)["tipo"], "combate_orvenda");
}

TEST_F(Red, LaPaginaLlegaEnteraYUnaRecargaSinCambiosNoTraeCuerpo) {
  const auto r = cliente::pedir(puerto, "GET", "/?c=ABC234");
  EXPECT_EQ(r.estado, 200);
  EXPECT_EQ(r.cabecera("Cache-Control"), "no-cache");
  EXPECT_EQ(r.cabecera("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(r.cuerpo, servicio.pagina());
  cliente::Conexion recarga(puerto);
  recarga.enviar("GET / HTTP/1.1\r\nHost: mesa\r\nIf-None-Match: " + r.cabecera("ETag") + "\r\n\r\n");
  bool cerrada = false;
  const std::string crudo = recarga.leer_hasta_el_cierre(3s, &cerrada);
  EXPECT_TRUE(cerrada);
  EXPECT_TRUE(crudo.starts_with("HTTP/1.0 304 Not Modified\r\n")) << crudo;
  EXPECT_TRUE(crudo.ends_with("\r\n\r\n")) << "not a byte of body: " << crudo;
}

TEST_F(Red, UnSegundoServicioEnElPuertoOcupadoNoArranca) {
  for (const char* host : {"127.0.0.1", "0.0.0.0"}) {
    servidor::Servidor segundo(la_mesa, registro, puerto, host);
    EXPECT_THROW(segundo.encender(), std::system_error) << host;
    EXPECT_FALSE(segundo.encendido());
  }
  EXPECT_EQ(cliente::pedir(puerto, "GET", "/quien").estado, 200) << "the first one goes on serving";
}

TEST_F(Red, ApagarYEncenderEnseguidaEnElMismoPuertoTrasServir) {
  for (int i = 0; i < 20; ++i) ASSERT_EQ(cliente::pedir(puerto, "GET", "/estado", TOKEN).estado, 200);
  const auto antes = Reloj::now();
  servicio.apagar();
  EXPECT_LT(Reloj::now() - antes, 500ms) << "the accept loop stops within a fraction of a second";
  EXPECT_FALSE(servicio.encendido());
  EXPECT_THROW(cliente::Conexion{puerto}, boost::system::system_error) << "nobody listens any more";

  // The closed connections linger in TIME_WAIT on this side: the port must be taken again at once.
  servicio.encender();
  EXPECT_EQ(servicio.puerto(), puerto);
  EXPECT_EQ(cliente::pedir(puerto, "GET", "/estado", TOKEN).estado, 200);
  servicio.apagar();
  servidor::Servidor otro(la_mesa, registro, puerto, "127.0.0.1");
  EXPECT_NO_THROW(otro.encender()) << "a restarted program gets its port back";
  EXPECT_EQ(cliente::pedir(puerto, "GET", "/quien").estado, 200);
}

TEST_F(Red, ApagarDosVecesOEncenderDosVecesNoHaceNada) {
  servicio.encender();
  EXPECT_EQ(servicio.puerto(), puerto);
  servicio.apagar();
  servicio.apagar();
  EXPECT_FALSE(servicio.encendido());
}

TEST_F(Red, OtrosMetodosReciben501YHeadLasCabecerasDelGetSinCuerpo) {
  const auto put = cliente::pedir(puerto, "PUT", "/golpe", TOKEN, "{}");
  EXPECT_EQ(put.estado, 501);
  for (const char* ruta : {"/", "/despierta.mp4", "/marcador"}) {
    cliente::Conexion conexion(puerto);
    conexion.enviar(cliente::peticion("HEAD", ruta));
    const auto head = conexion.respuesta();
    EXPECT_EQ(head.estado, 200) << ruta;
    EXPECT_TRUE(head.cuerpo.empty()) << head.cuerpo;
    EXPECT_EQ(head.cabecera("Content-Length"), std::to_string(cliente::pedir(puerto, "GET", ruta).cuerpo.size()))
        << ruta;
  }
}

TEST_F(Red, UnaPeticionMalFormadaRecibeElErrorDelProtocolo) {
  cliente::Conexion conexion(puerto);
  conexion.enviar("ESTO NO ES HTTP\r\n\r\n");
  const auto r = conexion.respuesta();
  EXPECT_EQ(r.estado, 400);
  EXPECT_EQ(Json::parse(r.cuerpo)["error"], "La petición no se entiende.");
}

TEST_F(Red, UnCuerpoDeMasSeRechazaSinLeerloYLaRespuestaLlega) {
  // Declared too long and sent: the server does not take it in, yet the client reads the answer.
  const std::string enorme(40000, ' ');
  const auto r = cliente::pedir(puerto, "POST", "/golpe", TOKEN, enorme);
  EXPECT_EQ(r.estado, 400);
  EXPECT_EQ(Json::parse(r.cuerpo)["error"], "La petición no se entiende.");

  // Declared huge and never sent: the answer comes at once, without waiting for the body.
  cliente::Conexion conexion(puerto);
  conexion.enviar("POST /golpe HTTP/1.1\r\nAuthorization: Bearer " + std::string(TOKEN) +
                  "\r\nContent-Length: 99999999\r\n\r\n{\"zona\":");
  const auto antes = Reloj::now();
  EXPECT_EQ(conexion.respuesta().estado, 400);
  EXPECT_LT(Reloj::now() - antes, 2s);
}

TEST_F(Red, UnCuerpoQueTerminaAntesDeSuLargoRecibeElErrorDelProtocolo) {
  la_mesa->arrancar();
  const std::string cabecera =
      "POST /golpe HTTP/1.1\r\nAuthorization: Bearer " + std::string(TOKEN) + "\r\nContent-Length: ";
  // The client has sent everything it will send: it waits for an answer, and that answer is the 400.
  for (const std::string& enviado : {cabecera + "40\r\n\r\n{\"zona\":\"cabeza\"}", cabecera + "17\r\n\r\n"}) {
    cliente::Conexion conexion(puerto);
    conexion.enviar(enviado);
    conexion.terminar_de_enviar();
    const auto antes = Reloj::now();
    const auto r = conexion.respuesta();
    ASSERT_EQ(r.estado, 400) << enviado;
    EXPECT_EQ(Json::parse(r.cuerpo)["error"], "La petición no se entiende.");
    EXPECT_LT(Reloj::now() - antes, 2s) << "answered when the client ended, not at the deadline";
  }
  EXPECT_EQ(la_mesa->estado()["golpes"], 0);
}

TEST_F(Red, UnCuerpoDelLimiteExactoSeLeeEnteroAunqueLlegueEnTrozos) {
  la_mesa->arrancar();
  const std::string cuerpo = R"({"zona":"cabeza","id":1)" + std::string(32768 - 24, ' ') + "}";
  ASSERT_EQ(cuerpo.size(), 32768u);
  const std::string texto = cliente::peticion("POST", "/golpe", TOKEN, cuerpo);
  cliente::Conexion conexion(puerto);
  const std::size_t mitad = texto.size() / 2;
  conexion.enviar(texto.substr(0, mitad));
  std::this_thread::sleep_for(200ms);
  conexion.enviar(texto.substr(mitad));
  const auto r = conexion.respuesta();
  ASSERT_EQ(r.estado, 200) << r.cuerpo;
  EXPECT_EQ(Json::parse(r.cuerpo)["puntos"], 3);
}

TEST_F(Red, QuienEsperaPermisoParaMandarElCuerpoLoRecibe) {
  const std::string cuerpo = R"({"zona":"cabeza","id":1})";
  cliente::Conexion conexion(puerto);
  conexion.enviar("POST /golpe HTTP/1.1\r\nAuthorization: Bearer " + std::string(TOKEN) +
                  "\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(cuerpo.size()) + "\r\n\r\n");
  EXPECT_EQ(conexion.leer_hasta_el_cierre(500ms), "HTTP/1.1 100 Continue\r\n\r\n");
  conexion.enviar(cuerpo);
  const auto r = conexion.respuesta();
  EXPECT_EQ(r.estado, 409) << r.cuerpo;
}

// Clients that send nothing, half a header or half a body hold up nobody, get nothing, and are let go
// when their time is up: not before the read time limit, and not all at the same instant, since a
// crowd opened at once would otherwise come back at once, again and again.
TEST_F(Red, LosCalladosNoDetienenAOtrosYSeCierranAlVencerSuPlazo) {
  const char* const A_MEDIAS[] = {"", "GET /estado HTTP/1.1\r\nAuthorization: Bear",
                                  "POST /golpe HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"zona\":"};
  std::vector<std::unique_ptr<cliente::Conexion>> callados;
  for (int i = 0; i < 30; ++i) {
    callados.push_back(std::make_unique<cliente::Conexion>(puerto));
    if (*A_MEDIAS[i % 3]) callados.back()->enviar(A_MEDIAS[i % 3]);
  }
  const auto inicio = Reloj::now();

  for (int i = 0; i < 10; ++i) {
    const auto antes = Reloj::now();
    EXPECT_EQ(cliente::pedir(puerto, "GET", "/estado", TOKEN).estado, 200);
    EXPECT_LT(Reloj::now() - antes, 1s);
  }

  const auto plazo = std::chrono::seconds(servidor::SEGUNDOS_POR_PETICION);
  std::vector<Reloj::duration> cierres(callados.size());
  std::vector<std::thread> lectores;
  std::atomic<int> cerradas{0}, contestadas{0};
  for (std::size_t i = 0; i < callados.size(); ++i)
    lectores.emplace_back([&, i] {
      bool cerrada = false;
      const std::string llegado = callados[i]->leer_hasta_el_cierre(plazo + 4s, &cerrada);
      cierres[i] = Reloj::now() - inicio;
      cerradas += cerrada;
      contestadas += !llegado.empty();  // nobody to answer: nothing complete was asked
    });
  for (auto& lector : lectores) lector.join();
  EXPECT_EQ(cerradas, 30) << "a stalled client is let go";
  EXPECT_EQ(contestadas, 0);
  const auto [primero, ultimo] = std::minmax_element(cierres.begin(), cierres.end());
  EXPECT_GE(*primero, plazo - 500ms) << "closed by the deadline, not before";
  EXPECT_GE(*ultimo - *primero, 300ms) << "all of them ran out at one instant";
}

// Requests of every kind the socket layer itself handles, with the bytes that come back recorded
// once: status line, headers and body, the interim 100 Continue, and nothing at all where there is
// nobody to answer. In the requests, {TOKEN} stands for the registered tablet's token and
// {RELLENO} for 9,000 bytes of header value.
TEST_F(Red, CadaPeticionRecibeExactamenteLosBytesGrabados) {
  const Json casos =
      Json::parse(prueba::bytes_de(std::filesystem::path(DATOS) / "servicio" / "respuestas_en_bruto.json"));
  ASSERT_GE(casos.size(), 20u);
  for (const Json& caso : casos) {
    SCOPED_TRACE(caso.at("nombre").get<std::string>());
    std::string pedido = caso.at("pedido");
    reemplazar(pedido, "{TOKEN}", TOKEN);
    reemplazar(pedido, "{RELLENO}", std::string(9000, 'x'));
    cliente::Conexion conexion(puerto);
    if (!pedido.empty()) conexion.enviar(pedido);
    if (caso.at("termina_de_enviar")) conexion.terminar_de_enviar();
    bool cerrada = false;
    EXPECT_EQ(conexion.leer_hasta_el_cierre(3s, &cerrada), caso.at("respuesta").get<std::string>());
    EXPECT_TRUE(cerrada);
  }
}

#ifdef __linux__
std::size_t hilos_del_proceso() {
  const auto tareas = std::filesystem::directory_iterator("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tareas), end(tareas)));
}

TEST_F(Red, LasConexionesQueEsperanNoOcupanHilos) {
  const std::size_t antes = hilos_del_proceso();
  std::vector<std::unique_ptr<cliente::Conexion>> esperan;
  for (int i = 0; i < 200; ++i) {
    esperan.push_back(std::make_unique<cliente::Conexion>(puerto));
    if (i % 2) esperan.back()->enviar("GET /estado HTTP/1.0\r\nAuthorization: Bea");  // half a request
  }
  // Connections are taken in order: once a later one is answered, all of these have been taken.
  const auto antes_de_pedir = Reloj::now();
  EXPECT_EQ(cliente::pedir(puerto, "GET", "/estado", TOKEN).estado, 200);
  EXPECT_LT(Reloj::now() - antes_de_pedir, 1s);
  EXPECT_LT(hilos_del_proceso(), antes + 10) << "a thread for each waiting connection";
}

// Requests held up in their answer (the table's lock held, as a long save would hold it), more of
// them than the loop has threads, never hold up a client that does not need the table; once let
// go, each gets its answer.
TEST_F(Red, LasDetenidasEnSuRespuestaNoDetienenAOtras) {
  const std::size_t antes = hilos_del_proceso();
  auto bloqueo = la_mesa->bloquear();
  const int cuantas = static_cast<int>(std::max(2u, std::thread::hardware_concurrency())) + 2;
  std::vector<std::future<cliente::Respuesta>> detenidas;
  for (int i = 0; i < cuantas; ++i)
    detenidas.push_back(
        std::async(std::launch::async, [this] { return cliente::pedir(puerto, "GET", "/estado", TOKEN); }));
  // Each client is a thread, and with every loop thread held the loop must have started more.
  const std::size_t esperados = antes + static_cast<std::size_t>(cuantas) + 3;
  for (const auto hasta = Reloj::now() + 10s; hilos_del_proceso() < esperados && Reloj::now() < hasta;)
    std::this_thread::sleep_for(5ms);
  ASSERT_GE(hilos_del_proceso(), esperados);

  const auto desde = Reloj::now();
  EXPECT_EQ(cliente::pedir(puerto, "GET", "/despierta.mp4").estado, 200);
  EXPECT_LT(Reloj::now() - desde, 2s) << "the held requests hold the others up";
  bloqueo.unlock();
  for (auto& detenida : detenidas) EXPECT_EQ(detenida.get().estado, 200);
}

// All of 127/8 reaches the loopback interface on Linux: a second loopback address shows what the
// service is bound to.
TEST(Escucha, SoloEnLaDireccionPedida) {
  auto la_mesa = std::make_shared<mesa::Mesa>();
  prueba::CarpetaTemporal carpeta;
  auto registro = std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta / "tablets.json");
  servidor::Servidor local(la_mesa, registro, 0, "127.0.0.1");
  local.encender();
  EXPECT_THROW(cliente::Conexion(local.puerto(), "127.0.0.2"), boost::system::system_error);
  servidor::Servidor todas(la_mesa, registro, 0, "0.0.0.0");
  todas.encender();
  cliente::Conexion conexion(todas.puerto(), "127.0.0.2");
  conexion.enviar(cliente::peticion("GET", "/quien"));
  EXPECT_EQ(conexion.respuesta().estado, 200);
}
#endif

TEST(Escucha, UnaDireccionQueNoEsIPv4EsUnErrorDelSistema) {
  auto la_mesa = std::make_shared<mesa::Mesa>();
  prueba::CarpetaTemporal carpeta;
  auto registro = std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta / "tablets.json");
  servidor::Servidor servicio(la_mesa, registro, 0, "no.es.una.ip");
  if (servidor::SIN_RED) GTEST_SKIP() << "COMBATE_SIN_RED fixes the address";
  EXPECT_THROW(servicio.encender(), std::system_error);
  EXPECT_FALSE(servicio.encendido());
}

TEST(Escucha, DestruirloEncendidoLoApaga) {
  auto la_mesa = std::make_shared<mesa::Mesa>();
  prueba::CarpetaTemporal carpeta;
  auto registro = std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta / "tablets.json");
  int puerto = 0;
  {
    servidor::Servidor servicio(la_mesa, registro, 0, "127.0.0.1");
    servicio.encender();
    puerto = servicio.puerto();
    cliente::Conexion colgada(puerto);  // a request still open does not hold the shut-down up
    servicio.abrir_alta("rojo");
  }
  EXPECT_THROW(cliente::Conexion{puerto}, boost::system::system_error);
}

// A request still being answered when the service goes away: switching off waits for it, its client
// gets the answer, and afterwards nothing of the service holds the table any more.
TEST(Apagado, EsperaALaPeticionEnCursoYNoDejaNadaVivo) {
  prueba::CarpetaTemporal carpeta;
  std::atomic<bool> atrapar{false};
  std::promise<void> dentro, soltar;
  const std::shared_future<void> suelta = soltar.get_future().share();
  // The registry reads its clock while the request looks its token up: there the request is held.
  auto registro = std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta / "tablets.json", [&] {
    if (atrapar.exchange(false)) {
      dentro.set_value();
      suelta.wait();
    }
    return 0.0;
  });
  registro->anadir("Ana", TOKEN, "rojo");
  auto la_mesa = std::make_shared<mesa::Mesa>();
  la_mesa->arrancar();
  const std::weak_ptr<mesa::Mesa> testigo = la_mesa;
  auto servicio = std::make_unique<servidor::Servidor>(la_mesa, registro, 0, "127.0.0.1");
  servicio->encender();
  atrapar = true;

  cliente::Respuesta respuesta;
  std::thread tablet([&, puerto = servicio->puerto()] {
    respuesta = cliente::pedir(puerto, "POST", "/golpe", TOKEN, R"({"zona":"cabeza","id":1})");
  });
  EXPECT_EQ(dentro.get_future().wait_for(10s), std::future_status::ready) << "the request never came";
  std::atomic<bool> apagado{false};
  std::thread cierre([&] {
    servicio.reset();
    apagado = true;
  });
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(apagado) << "switching off did not wait for the request being answered";
  const auto suelto = Reloj::now();
  soltar.set_value();
  cierre.join();
  EXPECT_LT(Reloj::now() - suelto, 1s) << "switching off ends as soon as the answer is out";
  tablet.join();
  EXPECT_EQ(respuesta.estado, 200) << respuesta.cuerpo;
  EXPECT_EQ(la_mesa->estado()["golpes"], 1);
  la_mesa.reset();
  EXPECT_TRUE(testigo.expired()) << "something of the service still holds the table";
}

}  // namespace
