// The mat's link: the window's calls never wait on the network, the outbox keeps every result until the store
// answered for it, and a replay after a lost answer counts nothing twice.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "carpeta_temporal.h"
#include "compartido/enlace.h"
#include "servidor_de_prueba.h"

using namespace compartido;
using namespace std::chrono_literals;

namespace {

torneo::Torneo de_dos(const std::string& categoria) {
  return torneo::Torneo(categoria, torneo::ELIMINACION, categoria, {categoria + " rojo", categoria + " azul"}, 1,
                        {"", ""});
}

Resultado gana_rojo(const Tomada& t) { return {t.pelea.numero, t.intento, "rojo", {{"rojo", 2}, {"azul", 0}}, {}}; }

// Waits up to `plazo` for `condicion` on the link's view.
bool hasta_que(const Enlace& enlace, const std::function<bool(const Vista&)>& condicion,
               std::chrono::milliseconds plazo = 8s) {
  const auto fin = std::chrono::steady_clock::now() + plazo;
  while (std::chrono::steady_clock::now() < fin) {
    if (condicion(enlace.vista())) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// A server that lets the connection in and then never says a word: a link that died under a mat.
class Mudo {
 public:
  Mudo() {
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof direccion;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&direccion), largo) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&direccion), &largo) != 0)
      throw std::runtime_error("no se puede escuchar");
    puerto_ = ntohs(direccion.sin_port);
  }
  ~Mudo() { ::close(fd_); }
  int puerto() const { return puerto_; }

 private:
  int fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int puerto_ = 0;
};

class ElEnlace : public ::testing::Test {
 protected:
  prueba::CarpetaTemporal carpeta;
  Conexion conexion = prueba::base_nueva("Tatami 1", carpeta.ruta());
  Buzon buzon{carpeta / "pendientes"};
};

}  // namespace

TEST_F(ElEnlace, TomaYEnviaSinQueLaVentanaEspere) {
  Tienda(conexion).subir_torneo(de_dos("Uno"));
  Enlace enlace(conexion, buzon);
  ASSERT_TRUE(hasta_que(enlace, [](const Vista& v) { return v.con_servidor && v.listas.size() == 1; }));
  EXPECT_EQ(enlace.aviso_de_estado(), "");
  enlace.tomar();
  ASSERT_TRUE(hasta_que(enlace, [](const Vista& v) { return v.tomada.has_value(); }));
  enlace.anotar(gana_rojo(*enlace.vista().tomada));
  EXPECT_FALSE(enlace.vista().tomada);
  ASSERT_TRUE(hasta_que(enlace, [](const Vista& v) { return v.pendientes == 0 && v.listas.empty(); }));
  EXPECT_EQ(Tienda(conexion).peleas()[0].ganador, "rojo");
  enlace.tomar();
  ASSERT_TRUE(hasta_que(enlace, [](const Vista& v) { return !v.avisos.empty(); }));
  EXPECT_EQ(enlace.tomar_avisos(), std::vector<std::string>{"No hay ninguna pelea lista para esta mesa."});
}

// The server stops answering: every call of the window still comes back at once, and the result waits. Writing
// the result into the outbox is a flushed local file, as saving the bout is: timed, but not against the network.
TEST_F(ElEnlace, ConElServidorMudoNingunaLlamadaTardaMasDe50Ms) {
  Mudo mudo;
  Conexion muda = conexion;
  muda.puerto = mudo.puerto();
  Enlace enlace(muda, buzon);
  auto peor = std::chrono::nanoseconds(0);
  const auto medir = [&](auto&& llamada) {
    const auto antes = std::chrono::steady_clock::now();
    llamada();
    peor = std::max(peor, std::chrono::steady_clock::now() - antes);
  };
  const auto fin = std::chrono::steady_clock::now() + 4s;
  int vueltas = 0;
  while (std::chrono::steady_clock::now() < fin) {
    medir([&] { enlace.vista(); });
    medir([&] { enlace.aviso_de_estado(); });
    if (vueltas == 10) {
      const auto antes = std::chrono::steady_clock::now();
      enlace.anotar({7, "00000000-0000-0000-0000-000000000007", "azul", {}, {}});
      RecordProperty(
          "ms_para_anotar",
          std::to_string(
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - antes).count()));
    }
    if (vueltas % 50 == 0) medir([&] { enlace.tomar(); });
    ++vueltas;
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_LT(peor, 50ms);
  // Connecting gives up within its time-out (3 s), and says so.
  EXPECT_FALSE(enlace.vista().con_servidor);
  EXPECT_EQ(enlace.aviso_de_estado(), "Sin servidor — 1 resultados pendientes");
  EXPECT_EQ(buzon.cuantos(), 1u);
  const auto avisos = enlace.tomar_avisos();
  EXPECT_NE(std::find(avisos.begin(), avisos.end(), "Sin servidor: no se tomó ninguna pelea."), avisos.end());
}

// A result whose answer was lost after the commit is sent again from the outbox: counted once, and the outbox
// empties; a result the desk took back is answered «not yours», leaves the outbox and is told.
TEST_F(ElEnlace, LaReposicionDelBuzonNoCuentaDosVeces) {
  Tienda tienda(conexion);
  tienda.subir_torneo(de_dos("Dudosa"));
  tienda.subir_torneo(de_dos("Devuelta"));
  const auto dudosa = tienda.tomar();
  ASSERT_EQ(tienda.enviar(gana_rojo(*dudosa)), Respuesta::ACEPTADO);  // the answer that "got lost"
  const auto devuelta = tienda.tomar();
  ASSERT_TRUE(tienda.devolver(devuelta->pelea.numero));
  buzon.poner(gana_rojo(*dudosa));
  buzon.poner(gana_rojo(*devuelta));
  ASSERT_EQ(buzon.cuantos(), 2u);
  Enlace enlace(conexion, buzon);
  ASSERT_TRUE(hasta_que(enlace, [](const Vista& v) { return v.con_servidor && v.pendientes == 0; }));
  EXPECT_EQ(buzon.cuantos(), 0u);
  const auto peleas = tienda.peleas();
  EXPECT_EQ(peleas[0].estado, TERMINADA);
  EXPECT_EQ(peleas[1].estado, LISTA);
  const auto avisos = enlace.tomar_avisos();
  ASSERT_EQ(avisos.size(), 1u);
  EXPECT_NE(avisos[0].find("ya no era de esta mesa"), std::string::npos);
}

TEST(Buzon, GuardaEnOrdenYApartaLoIlegible) {
  prueba::CarpetaTemporal carpeta;
  Buzon buzon(carpeta / "pendientes");
  for (long long n : {5, 3, 9}) buzon.poner({n, "intento-" + std::to_string(n), "rojo", {}, {{"n", n}}});
  std::ofstream(carpeta / "pendientes" / "00000000000000000000-roto.json") << "{ no";
  std::ofstream(carpeta / "pendientes" / "a_medias.json.tmp") << "{";
  const auto pendientes = buzon.pendientes();
  ASSERT_EQ(pendientes.size(), 3u);
  EXPECT_EQ(pendientes[0].second.numero, 5);
  EXPECT_EQ(pendientes[1].second.numero, 3);
  EXPECT_EQ(pendientes[2].second.combate, (Json{{"n", 9}}));
  EXPECT_TRUE(std::filesystem::exists(carpeta / "pendientes" / "ilegibles" / "00000000000000000000-roto.json"));
  buzon.quitar(pendientes[0].first, Respuesta::RECHAZADO);
  buzon.quitar(pendientes[1].first, Respuesta::NO_ES_TUYO);
  EXPECT_EQ(buzon.cuantos(), 1u);
  EXPECT_TRUE(std::filesystem::exists(carpeta / "pendientes" / "rechazados" / pendientes[0].first.filename()));
}
