// The tablet service under load on loopback, always side by side in one run with a bare server of
// the same stack, since on a small machine a new connection alone costs hundreds of microseconds:
//   real load  two registered tablets for each server, each polling /estado every 1.2 s and posting
//              a numbered mark every 200 ms (in its server's slices, see below): POST /golpe p99
//              under 5 ms and within 1.1 × the bare server's;
//   stress     the same while 200 more clients ask /estado without pause, a new connection each:
//              at least 90 % of the bare server's requests per second, the tablets' p99 within
//              1.5 ×, no failed request, every mark counted once;
//   crowd      the service alone, with and without 4,000 idle connections and 800 slow ones (a byte
//              a second), each opened again as soon as the read time limit closes it, in three turns
//              that alternate which half comes first: the tablets' median p99 within 2 × the one
//              without, the program under 100 threads.
// Real load and stress run in five turns each; within a turn the two servers take short slices
// in turn, so that what else the machine does weighs on both alike, and the median turn is
// reported. Pauses between runs let closed connections settle. Runs on demand
// (build/bin/bench_servicio), about four minutes; prints one table and exits 1 when a target is missed.
#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>  // g++ 12 needs it before Asio's headers
#include <vector>

#include "bench/cliente_de_carga.h"
#include "bench/servidor_desnudo.h"
#include "core/json.h"
#include "tablet/jueces.h"
#include "tablet/mesa.h"
#include "tablet/servidor.h"
#include "tests/comun/carpeta_temporal.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

using namespace carga;

constexpr int TURNOS = 5;
// Within a turn the two servers take slices this long in turn, so that whatever else the machine
// does in the meantime weighs on both alike.
constexpr auto REBANADA = 250ms;
constexpr auto CARGA_REAL_POR_TURNO = 20s;
constexpr auto ESTRES_POR_TURNO = 4s;
constexpr auto ENTRE_TURNOS = 2s;
constexpr auto ENTRE_GOLPES = 200ms;
constexpr auto ENTRE_ESTADOS = 1200ms;
constexpr int CLIENTES_DE_ESTRES = 200;
constexpr int CONEXIONES_QUIETAS = 4000;
constexpr int CONEXIONES_LENTAS = 800;
// Long enough for the read time limit to close the whole crowd, and the crowd to come back, twice.
constexpr auto CON_LA_MULTITUD = 12s;
// Turns of the crowd case, each one half with the crowd and one without, in alternating order.
constexpr int TURNOS_DE_MULTITUD = 3;
// A connection closed this long after the read time limit was closed late.
constexpr auto MARGEN_DEL_PLAZO = 2s;
// Between runs, so that one run's closing connections do not weigh on the next.
constexpr auto PAUSA = 5s;
// A mark that fails is sent again with the same number, as the judge page does.
constexpr int INTENTOS = 3;
const char* const ZONAS[] = {"cabeza", "pecho", "muslo_izq", "abdomen", "salir"};

// On POSIX every connection is a descriptor: both ends of the crowd's connections live in this process.
void pedir_descriptores() {
#ifndef _WIN32
  rlimit limite{};
  if (getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur < limite.rlim_max) {
    limite.rlim_cur = limite.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limite);
  }
#endif
}

// Threads of this process now; 0 where the system does not tell.
int hilos_del_proceso() {
  std::error_code error;
  int cuantos = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), fin; !error && it != fin; it.increment(error))
    ++cuantos;
  return cuantos;
}

double segundos(Reloj::duration d) { return std::chrono::duration<double>(d).count(); }

double mediana(std::vector<double> valores) {
  if (valores.empty()) return 0;
  std::sort(valores.begin(), valores.end());
  return valores[valores.size() / 2];
}

struct Medidas {
  std::vector<double> golpes_ms;
  long fallos = 0;

  void anotar(const Respuesta& r, bool es_golpe) {
    if (r.estado != 200) {
      ++fallos;
      return;
    }
    if (es_golpe) golpes_ms.push_back(r.ms);
  }
  void sumar(const Medidas& otra) {
    golpes_ms.insert(golpes_ms.end(), otra.golpes_ms.begin(), otra.golpes_ms.end());
    fallos += otra.fallos;
  }
  double p99() const { return percentil(golpes_ms, 99); }
};

// A judge's device: a mark every 200 ms with a number of its own, a look at /estado every 1.2 s.
class Tablet {
 public:
  Tablet(std::string prefijo, std::string token, Reloj::duration desfase)
      : prefijo_(std::move(prefijo)), token_(std::move(token)), desfase_(desfase) {}

  const std::string& token() const { return token_; }
  // Marks the server acknowledged, each number once however often it was sent.
  long long reconocidos() const { return reconocidos_; }

  // Plays from `desde` for `duracion`, sending only at the instants `le_toca` gives it.
  Medidas jugar(
      int puerto, Reloj::time_point desde, Reloj::duration duracion,
      const std::function<bool(Reloj::time_point)>& le_toca = [](Reloj::time_point) { return true; }) {
    const auto inicio = desde + desfase_;
    const auto fin = desde + duracion;
    Medidas de_estado;
    std::thread mirar([&] {
      asio::io_context contexto;
      const std::string peticion = pedido("GET", "/estado", token_);
      for (auto cuando = inicio; cuando < fin; cuando += ENTRE_ESTADOS) {
        std::this_thread::sleep_until(cuando);
        if (le_toca(cuando)) de_estado.anotar(pedir(contexto, puerto, peticion), false);
      }
    });
    Medidas medidas;
    asio::io_context contexto;
    for (auto cuando = inicio; cuando < fin; cuando += ENTRE_GOLPES) {
      std::this_thread::sleep_until(cuando);
      if (!le_toca(cuando)) continue;
      const Json golpe = {{"zona", ZONAS[siguiente_ % std::size(ZONAS)]},
                          {"id", prefijo_ + std::to_string(siguiente_)}};
      ++siguiente_;
      const std::string peticion = pedido("POST", "/golpe", token_, golpe.dump());
      for (int intento = 0; intento < INTENTOS; ++intento) {
        const Respuesta r = pedir(contexto, puerto, peticion);
        medidas.anotar(r, true);
        if (r.estado == 200) {
          ++reconocidos_;
          break;
        }
      }
    }
    mirar.join();
    medidas.sumar(de_estado);
    return medidas;
  }

 private:
  std::string prefijo_, token_;
  Reloj::duration desfase_;
  long long siguiente_ = 1;
  long long reconocidos_ = 0;
};

// The two tablets play for `duracion` while `ademas` runs on this thread.
Medidas con_tablets(
    std::array<Tablet, 2>& tablets, int puerto, Reloj::duration duracion, const std::function<void()>& ademas = [] {}) {
  const auto desde = Reloj::now();
  std::array<Medidas, 2> medidas;
  std::array<std::thread, 2> hilos;
  for (std::size_t i = 0; i < 2; ++i)
    hilos[i] = std::thread([&, i] { medidas[i] = tablets[i].jugar(puerto, desde, duracion); });
  ademas();
  for (auto& hilo : hilos) hilo.join();
  medidas[0].sumar(medidas[1]);
  return medidas[0];
}

// One server under test: its port and its two tablets.
struct Banco {
  int puerto;
  std::array<Tablet, 2>& tablets;
};
constexpr int SERVICIO = 0, DESNUDO = 1;

// Which server an instant of a turn belongs to: slices of REBANADA, one server's and the other's,
// beginning with `primero`'s.
struct Reparto {
  Reloj::time_point desde;
  int primero;
  int de(Reloj::time_point t) const { return (primero + static_cast<int>((t - desde) / REBANADA)) % 2; }
};

// One turn of `duracion`: each server's tablets play in that server's slices while `ademas` runs;
// then a pause. Each server has had half the turn.
std::array<Medidas, 2> un_turno(
    std::array<Banco, 2>& bancos, const Reparto& reparto, Reloj::duration duracion,
    const std::function<void()>& ademas = [] {}) {
  std::array<std::array<Medidas, 2>, 2> medidas;
  std::vector<std::thread> hilos;
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 2; ++i)
      hilos.emplace_back([&, s, i] {
        medidas[s][i] = bancos[s].tablets[i].jugar(bancos[s].puerto, reparto.desde, duracion,
                                                   [&reparto, s](Reloj::time_point t) { return reparto.de(t) == s; });
      });
  ademas();
  for (auto& hilo : hilos) hilo.join();
  std::this_thread::sleep_for(ENTRE_TURNOS);
  for (auto& de_uno : medidas) de_uno[0].sumar(de_uno[1]);
  return {medidas[SERVICIO][0], medidas[DESNUDO][0]};
}

// TURNOS turns, the server of the first slice alternating from one turn to the next: the
// service's results and the bare server's, turn by turn.
template <class Turno>
auto por_turnos(Turno turno) {
  using Resultado = typename decltype(turno(Reparto{}))::value_type;
  std::pair<std::vector<Resultado>, std::vector<Resultado>> de_cada;
  for (int vuelta = 0; vuelta < TURNOS; ++vuelta) {
    const auto uno = turno(Reparto{Reloj::now() + 50ms, vuelta % 2});
    de_cada.first.push_back(uno[SERVICIO]);
    de_cada.second.push_back(uno[DESNUDO]);
  }
  return de_cada;
}

struct Estres {
  Medidas tablets;
  long long atendidas = 0;
  long fallos = 0;
  double segundos = 0;
  double por_segundo() const { return segundos > 0 ? static_cast<double>(atendidas) / segundos : 0; }
};

// One turn of stress: the 200 clients ask the server of the slice they are in.
std::array<Estres, 2> estresar(std::array<Banco, 2>& bancos, const Reparto& reparto) {
  std::array<std::atomic<long long>, 2> atendidas{0, 0};
  std::array<std::atomic<long>, 2> fallos{0, 0};
  const auto tablets = un_turno(bancos, reparto, ESTRES_POR_TURNO, [&] {
    const auto fin = reparto.desde + ESTRES_POR_TURNO;
    std::this_thread::sleep_until(reparto.desde);
    std::vector<std::thread> clientes;
    for (int i = 0; i < CLIENTES_DE_ESTRES; ++i)
      clientes.emplace_back([&, i] {
        asio::io_context contexto;
        const std::array<std::string, 2> peticiones = {pedido("GET", "/estado", bancos[0].tablets[i % 2].token()),
                                                       pedido("GET", "/estado", bancos[1].tablets[i % 2].token())};
        for (auto ahora = Reloj::now(); ahora < fin; ahora = Reloj::now()) {
          const int s = reparto.de(ahora);
          if (pedir(contexto, bancos[s].puerto, peticiones[s]).estado == 200)
            ++atendidas[s];
          else
            ++fallos[s];
        }
      });
    for (auto& cliente : clientes) cliente.join();
  });
  std::array<Estres, 2> e;
  for (int s = 0; s < 2; ++s) e[s] = Estres{tablets[s], atendidas[s], fallos[s], segundos(ESTRES_POR_TURNO) / 2};
  return e;
}

// Connections that hold the service's door open as an attacker would: the idle ones send nothing,
// the slow ones one byte of a request a second; each one the server closes is opened again at once.
// Runs on the thread that calls `sostener`.
class Multitud {
 public:
  Multitud(int puerto, int quietas, int lentas) : destino_(asio::ip::address_v4::loopback(), puerto) {
    for (int i = 0; i < quietas + lentas; ++i) {
      miembros_.push_back(std::make_unique<Miembro>(contexto_, i >= quietas));
      Miembro& m = *miembros_.back();
      m.desde = Reloj::now();
      boost::system::error_code error;
      m.socket.connect(destino_, error);
      if (!error) abierta(m);
    }
  }
  ~Multitud() {
    sostenida_ = false;
    for (auto& m : miembros_) {
      boost::system::error_code ignorado;
      m->socket.close(ignorado);
    }
    contexto_.restart();
    contexto_.poll();
  }

  int abiertas() const { return abiertas_; }
  // Keeps the crowd for `cuanto`, noting every 100 ms how many connections are open and the threads.
  void sostener(Reloj::duration cuanto) {
    sostenida_ = true;
    gotear();
    mirar();
    contexto_.restart();
    contexto_.run_for(cuanto);
    sostenida_ = false;
    goteo_.cancel();
    vistazo_.cancel();
    contexto_.restart();
    contexto_.poll();
  }
  int menos_abiertas() const {
    return abiertas_vistas_.empty() ? 0 : *std::min_element(abiertas_vistas_.begin(), abiertas_vistas_.end());
  }
  double abiertas_de_media() const {
    if (abiertas_vistas_.empty()) return 0;
    double suma = 0;
    for (const int n : abiertas_vistas_) suma += n;
    return suma / static_cast<double>(abiertas_vistas_.size());
  }
  int mas_hilos() const { return mas_hilos_; }
  // How long each connection the server closed had lived, in seconds.
  const std::vector<double>& vidas_s() const { return vidas_s_; }

 private:
  struct Miembro {
    Miembro(asio::io_context& contexto, bool es_lenta) : socket(contexto), lenta(es_lenta) {}
    tcp::socket socket;
    bool lenta;
    bool abierta = false;
    Reloj::time_point desde;  // when its connect began
    std::size_t enviados = 0;
    std::array<char, 256> trozo;
  };

  void abierta(Miembro& m) {
    m.abierta = true;
    m.enviados = 0;
    ++abiertas_;
    vigilar(m);
  }

  void vigilar(Miembro& m) {
    m.socket.async_read_some(asio::buffer(m.trozo), [this, &m](boost::system::error_code error, std::size_t) {
      if (error == asio::error::operation_aborted) return;
      if (!error) return vigilar(m);
      cerrada(m);
    });
  }

  void cerrada(Miembro& m) {
    m.abierta = false;
    --abiertas_;
    vidas_s_.push_back(segundos(Reloj::now() - m.desde));
    boost::system::error_code ignorado;
    m.socket.close(ignorado);
    if (!sostenida_) return;
    // Its life is counted from before the connect: never shorter than what the server gave it.
    m.desde = Reloj::now();
    m.socket.async_connect(destino_, [this, &m](boost::system::error_code error) {
      if (!error) abierta(m);
    });
  }

  // A slow connection sends its next byte once a second; the crowd's slow ones take turns over the second.
  void gotear() {
    static const std::string PETICION = "GET /estado HTTP/1.0\r\nHost: 127.0.0.1\r\nAuthorization: Bearer ";
    constexpr int PASOS = 100;
    goteo_.expires_after(1000ms / PASOS);
    goteo_.async_wait([this](boost::system::error_code error) {
      if (error || !sostenida_) return;
      for (std::size_t i = paso_ % PASOS; i < miembros_.size(); i += PASOS) {
        Miembro& m = *miembros_[i];
        if (!m.lenta || !m.abierta) continue;
        boost::system::error_code ignorado;
        m.socket.write_some(asio::buffer(&PETICION[m.enviados++ % PETICION.size()], 1), ignorado);
      }
      ++paso_;
      gotear();
    });
  }

  void mirar() {
    vistazo_.expires_after(100ms);
    vistazo_.async_wait([this](boost::system::error_code error) {
      if (error || !sostenida_) return;
      abiertas_vistas_.push_back(abiertas_);
      mas_hilos_ = std::max(mas_hilos_, hilos_del_proceso());
      mirar();
    });
  }

  asio::io_context contexto_{1};
  tcp::endpoint destino_;
  std::vector<std::unique_ptr<Miembro>> miembros_;
  asio::steady_timer goteo_{contexto_}, vistazo_{contexto_};
  std::size_t paso_ = 0;
  bool sostenida_ = false;
  int abiertas_ = 0;
  std::vector<int> abiertas_vistas_;
  int mas_hilos_ = 0;
  std::vector<double> vidas_s_;
};

// Marks the table holds from these tablets, void or not.
long long contados(mesa::Mesa& la_mesa, const std::array<Tablet, 2>& tablets) {
  const auto bloqueo = la_mesa.bloquear();
  const auto& golpes = la_mesa.combate().golpes();
  return std::count_if(golpes.begin(), golpes.end(), [&](const combate::Golpe& g) {
    return g.juez == tablets[0].token() || g.juez == tablets[1].token();
  });
}

long long reconocidos(const std::array<Tablet, 2>& tablets) {
  return tablets[0].reconocidos() + tablets[1].reconocidos();
}

// The service as the operator's program runs it, with both tablets registered over HTTP.
class Servicio {
 public:
  Servicio() {
    registro_ = std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta_ / "tablets.json");
    servicio_ = std::make_unique<servidor::Servidor>(mesa_, registro_, 0, "127.0.0.1");
    servicio_->encender();
    mesa_->arrancar();
  }
  ~Servicio() { servicio_->apagar(); }

  int puerto() const { return servicio_->puerto(); }
  mesa::Mesa& mesa() const { return *mesa_; }

  // Opens the registration window for the corner and registers a device with its code.
  std::string vincular(const std::string& rincon) {
    const auto [clave, direccion] = servicio_->abrir_alta(rincon);
    asio::io_context contexto;
    const Respuesta r = pedir(contexto, puerto(), pedido("POST", "/vincular", "", Json{{"clave", clave}}.dump()));
    if (r.estado != 200) throw std::runtime_error("registration failed: " + r.cuerpo);
    return Json::parse(r.cuerpo).at("token");
  }

 private:
  prueba::CarpetaTemporal carpeta_{"velkaro-bench-servicio-"};
  // A round long enough for the whole run: marks are taken only while the clock runs.
  std::shared_ptr<mesa::Mesa> mesa_ = std::make_shared<mesa::Mesa>(combate::Combate(), reloj::Cronometro(3600));
  std::shared_ptr<jueces::Jueces> registro_;
  std::unique_ptr<servidor::Servidor> servicio_;
};

// ---- The table ----------------------------------------------------------------------------

bool todo_bien = true;

void fila(const std::string& medida, const std::string& servicio, const std::string& desnudo,
          const std::string& razon = "", const std::string& meta = "", std::optional<bool> cumple = std::nullopt) {
  // Widths in characters, not bytes: the labels carry accents.
  const auto rellenar = [](std::string texto, std::size_t ancho) {
    std::size_t caracteres = 0;
    for (const unsigned char c : texto) caracteres += (c & 0xC0) != 0x80;
    if (caracteres < ancho) texto.append(ancho - caracteres, ' ');
    return texto;
  };
  std::string linea =
      rellenar(medida, 48) + rellenar(servicio, 20) + rellenar(desnudo, 16) + rellenar(razon, 8) + rellenar(meta, 22);
  if (cumple) {
    linea += *cumple ? "sí" : "NO";
    todo_bien = todo_bien && *cumple;
  }
  std::printf("%s\n", linea.c_str());
  std::fflush(stdout);
}

std::string cifra(double valor, int decimales = 2) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.*f", decimales, valor);
  return texto;
}

std::string razon(double servicio, double desnudo) { return desnudo > 0 ? cifra(servicio / desnudo) : "-"; }

void por_turno(const char* servidor, const std::vector<double>& valores, int decimales) {
  std::string texto = std::string("  turnos, ") + servidor + ":";
  for (const double v : valores) texto += " " + cifra(v, decimales);
  std::printf("%s\n", texto.c_str());
}

void descansar() { std::this_thread::sleep_for(PAUSA); }

}  // namespace

int main() {
  pedir_descriptores();
  Servicio servicio;
  ServidorDesnudo desnudo;
  std::array<Tablet, 2> del_servicio = {Tablet("r", servicio.vincular("rojo"), 0ms),
                                        Tablet("a", servicio.vincular("azul"), ENTRE_GOLPES / 2)};
  std::array<Tablet, 2> del_desnudo = {Tablet("r", "token-rojo", 0ms), Tablet("a", "token-azul", ENTRE_GOLPES / 2)};
  std::array<Banco, 2> bancos = {Banco{servicio.puerto(), del_servicio}, Banco{desnudo.puerto(), del_desnudo}};
  std::printf("Servicio de tablets frente a un servidor desnudo, en 127.0.0.1, %u hilos de máquina\n",
              std::thread::hardware_concurrency());
  std::printf("Carga real y estrés: mediana de %d turnos; en cada turno, los dos servidores por tramos de %d ms\n\n",
              TURNOS, static_cast<int>(REBANADA.count()));
  fila("medida", "servicio", "desnudo", "razón", "meta", std::nullopt);

  const auto [real_s, real_d] =
      por_turnos([&](const Reparto& reparto) { return un_turno(bancos, reparto, CARGA_REAL_POR_TURNO); });
  const auto p99_por_turno = [](const std::vector<Medidas>& turnos) {
    std::vector<double> p99;
    for (const auto& t : turnos) p99.push_back(t.p99());
    return p99;
  };
  const double p99_real_s = mediana(p99_por_turno(real_s)), p99_real_d = mediana(p99_por_turno(real_d));
  long fallos_real_s = 0;
  for (const auto& t : real_s) fallos_real_s += t.fallos;
  fila("carga real: POST /golpe p99 (ms), mediana", cifra(p99_real_s, 3), cifra(p99_real_d, 3),
       razon(p99_real_s, p99_real_d), "< 5 ms y ≤ 1.1×", p99_real_s < 5.0 && p99_real_s <= 1.1 * p99_real_d);
  por_turno("servicio", p99_por_turno(real_s), 3);
  por_turno("desnudo", p99_por_turno(real_d), 3);
  fila("carga real: peticiones fallidas", std::to_string(fallos_real_s), "", "", "0", fallos_real_s == 0);
  descansar();

  const auto [estres_s, estres_d] = por_turnos([&](const Reparto& reparto) { return estresar(bancos, reparto); });
  const auto por_segundo = [](const std::vector<Estres>& turnos) {
    std::vector<double> valores;
    for (const auto& t : turnos) valores.push_back(t.por_segundo());
    return valores;
  };
  const double rps_s = mediana(por_segundo(estres_s)), rps_d = mediana(por_segundo(estres_d));
  fila("estrés: peticiones/s de los 200, mediana", cifra(rps_s, 0), cifra(rps_d, 0), razon(rps_s, rps_d), "≥ 0.90",
       rps_s >= 0.9 * rps_d);
  por_turno("servicio", por_segundo(estres_s), 0);
  por_turno("desnudo", por_segundo(estres_d), 0);
  Medidas tablets_s, tablets_d;
  long fallos_s = 0;
  for (const auto& t : estres_s) {
    tablets_s.sumar(t.tablets);
    fallos_s += t.fallos + t.tablets.fallos;
  }
  for (const auto& t : estres_d) tablets_d.sumar(t.tablets);
  fila("estrés: tablets, POST /golpe p99 (ms)", cifra(tablets_s.p99(), 3), cifra(tablets_d.p99(), 3),
       razon(tablets_s.p99(), tablets_d.p99()), "≤ 1.5×", tablets_s.p99() <= 1.5 * tablets_d.p99());
  fila("estrés: peticiones fallidas", std::to_string(fallos_s), "", "", "0", fallos_s == 0);
  const long long en_la_mesa = contados(servicio.mesa(), del_servicio), enviados = reconocidos(del_servicio);
  fila("golpes en la mesa / golpes reconocidos", std::to_string(en_la_mesa) + " / " + std::to_string(enviados), "", "",
       "cada uno una vez", en_la_mesa == enviados);
  descansar();

  std::printf("\nMultitud de %d conexiones quietas y %d lentas, solo en el servicio\n\n", CONEXIONES_QUIETAS,
              CONEXIONES_LENTAS);
  fila("medida", "con la multitud", "sin ella", "razón", "meta", std::nullopt);
  // Turns that alternate which comes first, so that the machine's drift weighs on both alike; each crowd is
  // opened anew and closed at the end of its half.
  const int multitud_entera = CONEXIONES_QUIETAS + CONEXIONES_LENTAS;
  std::vector<double> p99_con, p99_sin;
  long fallos_con = 0, fallos_sin = 0;
  bool todas_abiertas = true;
  double menos_de_media = multitud_entera;
  int menos_abiertas = multitud_entera, mas_hilos = 0;
  std::vector<double> vidas;
  for (int turno = 0; turno < TURNOS_DE_MULTITUD; ++turno) {
    for (const bool con : {turno % 2 == 1, turno % 2 == 0}) {
      if (!con) {
        const Medidas sin_ella = con_tablets(del_servicio, servicio.puerto(), CON_LA_MULTITUD);
        p99_sin.push_back(sin_ella.p99());
        fallos_sin += sin_ella.fallos;
      } else {
        Multitud multitud(servicio.puerto(), CONEXIONES_QUIETAS, CONEXIONES_LENTAS);
        todas_abiertas = todas_abiertas && multitud.abiertas() == multitud_entera;
        const Medidas con_ella =
            con_tablets(del_servicio, servicio.puerto(), CON_LA_MULTITUD, [&] { multitud.sostener(CON_LA_MULTITUD); });
        p99_con.push_back(con_ella.p99());
        fallos_con += con_ella.fallos;
        menos_de_media = std::min(menos_de_media, multitud.abiertas_de_media());
        menos_abiertas = std::min(menos_abiertas, multitud.menos_abiertas());
        mas_hilos = std::max(mas_hilos, multitud.mas_hilos());
        vidas.insert(vidas.end(), multitud.vidas_s().begin(), multitud.vidas_s().end());
      }
      std::this_thread::sleep_for(ENTRE_TURNOS);
    }
  }
  const double p99_con_ella = mediana(p99_con), p99_sin_ella = mediana(p99_sin);
  fila("multitud: tablets, POST /golpe p99 (ms), mediana", cifra(p99_con_ella, 3), cifra(p99_sin_ella, 3),
       razon(p99_con_ella, p99_sin_ella), "≤ 2×", p99_con_ella <= 2 * p99_sin_ella);
  por_turno("con la multitud", p99_con, 3);
  por_turno("sin ella", p99_sin, 3);
  fila("multitud: peticiones fallidas", std::to_string(fallos_con), std::to_string(fallos_sin), "", "0",
       fallos_con == 0);
  // Each time the read time limit closes the whole crowd at once, it takes a moment to come back.
  fila("multitud: abiertas de media / lo menos, el peor turno",
       cifra(menos_de_media, 0) + " / " + std::to_string(menos_abiertas), "", "",
       "≥ 95 % de " + std::to_string(multitud_entera), todas_abiertas && menos_de_media >= 0.95 * multitud_entera);
  fila("multitud: hilos del programa, lo más", std::to_string(mas_hilos), "", "", "< 100",
       mas_hilos > 0 && mas_hilos < 100);
  const double plazo_s = servidor::SEGUNDOS_POR_PETICION;
  const bool a_su_tiempo = !vidas.empty() && std::all_of(vidas.begin(), vidas.end(), [&](double vida) {
    return vida >= plazo_s && vida <= plazo_s + segundos(MARGEN_DEL_PLAZO);
  });
  fila("multitud: cerradas por el servidor",
       std::to_string(vidas.size()) + (vidas.empty()
                                           ? ""
                                           : " a " + cifra(*std::min_element(vidas.begin(), vidas.end()), 1) + "-" +
                                                 cifra(*std::max_element(vidas.begin(), vidas.end()), 1) + " s"),
       "", "", "a " + cifra(plazo_s, 0) + " s", a_su_tiempo);
  const long long al_final = contados(servicio.mesa(), del_servicio);
  fila("golpes en la mesa / reconocidos, al final",
       std::to_string(al_final) + " / " + std::to_string(reconocidos(del_servicio)), "", "", "cada uno una vez",
       al_final == reconocidos(del_servicio));
  std::printf("\n%s\n", todo_bien ? "Todas las metas se cumplen." : "Alguna meta NO se cumple.");
  return todo_bien ? 0 : 1;
}
