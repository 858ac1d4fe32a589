// The tablet service under load on loopback, always side by side in one run with a bare server of
// the same stack, since on a small machine a new connection alone costs hundreds of microseconds:
//   real load  two registered tablets, each polling /estado every 1.2 s and posting a numbered mark
//              every 200 ms, for 30 s on both servers at once; POST /golpe p99 under 5 ms and
//              within 1.5 × the bare server's;
//   stress     the same while 200 more clients ask /estado without pause, a new connection each:
//              at least 70 % of the bare server's requests per second, the tablets' p99 within
//              1.5 ×, no failed request, every mark counted once;
//   idle       1,000 connections that send nothing: the tablets are never delayed past 100 ms and
//              the read time limit closes the idle ones.
// The stress runs in short alternating turns on each server, the idle connections on one server
// after the other, with pauses between runs for the closed connections to settle. Runs on demand
// (build/bin/bench_servicio), about two minutes; prints one table and exits 1 when a target is missed.
#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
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

constexpr auto CARGA_REAL = 30s;
// The stress lasts this long on each server, in turns with a pause between them.
constexpr auto ESTRES = 12s;
constexpr int TURNOS_DE_ESTRES = 4;
constexpr auto ENTRE_TURNOS = 2s;
constexpr auto ENTRE_GOLPES = 200ms;
constexpr auto ENTRE_ESTADOS = 1200ms;
constexpr int CLIENTES_DE_ESTRES = 200;
constexpr int CONEXIONES_QUIETAS = 1000;
// The idle connections are watched this long past the service's read time limit.
constexpr auto MARGEN_DEL_PLAZO = 2s;
// Between runs, so that one run's closing connections do not weigh on the next.
constexpr auto PAUSA = 5s;
// A mark that fails is sent again with the same number, as the judge page does.
constexpr int INTENTOS = 3;
const char* const ZONAS[] = {"cabeza", "pecho", "muslo_izq", "abdomen", "salir"};

// On POSIX every connection is a descriptor: both ends of 1,000 idle connections live in this process.
void pedir_descriptores() {
#ifndef _WIN32
  rlimit limite{};
  if (getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur < limite.rlim_max) {
    limite.rlim_cur = limite.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limite);
  }
#endif
}

double segundos(Reloj::duration d) { return std::chrono::duration<double>(d).count(); }

struct Medidas {
  std::vector<double> golpes_ms;
  double peor_ms = 0;  // the slowest request of any kind
  long fallos = 0;

  void anotar(const Respuesta& r, bool es_golpe) {
    if (r.estado != 200) {
      ++fallos;
      return;
    }
    if (es_golpe) golpes_ms.push_back(r.ms);
    peor_ms = std::max(peor_ms, r.ms);
  }
  void sumar(const Medidas& otra) {
    golpes_ms.insert(golpes_ms.end(), otra.golpes_ms.begin(), otra.golpes_ms.end());
    peor_ms = std::max(peor_ms, otra.peor_ms);
    fallos += otra.fallos;
  }
};

// A judge's device: a mark every 200 ms with a number of its own, a look at /estado every 1.2 s.
class Tablet {
 public:
  Tablet(std::string prefijo, std::string token, Reloj::duration desfase)
      : prefijo_(std::move(prefijo)), token_(std::move(token)), desfase_(desfase) {}

  const std::string& token() const { return token_; }
  // Marks the server acknowledged, each number once however often it was sent.
  long long reconocidos() const { return reconocidos_; }

  Medidas jugar(int puerto, Reloj::time_point desde, Reloj::duration duracion) {
    const auto inicio = desde + desfase_;
    const auto fin = desde + duracion;
    Medidas de_estado;
    std::thread mirar([&] {
      asio::io_context contexto;
      const std::string peticion = pedido("GET", "/estado", token_);
      for (auto cuando = inicio; cuando < fin; cuando += ENTRE_ESTADOS) {
        std::this_thread::sleep_until(cuando);
        de_estado.anotar(pedir(contexto, puerto, peticion), false);
      }
    });
    Medidas medidas;
    asio::io_context contexto;
    for (auto cuando = inicio; cuando < fin; cuando += ENTRE_GOLPES) {
      std::this_thread::sleep_until(cuando);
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

// The two tablets play for `duracion` from `desde` while `ademas` runs on this thread.
Medidas con_tablets(
    std::array<Tablet, 2>& tablets, int puerto, Reloj::duration duracion, const std::function<void()>& ademas = [] {},
    Reloj::time_point desde = Reloj::now()) {
  std::array<Medidas, 2> medidas;
  std::array<std::thread, 2> hilos;
  for (std::size_t i = 0; i < 2; ++i)
    hilos[i] = std::thread([&, i] { medidas[i] = tablets[i].jugar(puerto, desde, duracion); });
  ademas();
  for (auto& hilo : hilos) hilo.join();
  medidas[0].sumar(medidas[1]);
  return medidas[0];
}

// The real load on both servers at once, their tablets sending at the same instants: a few
// requests a second load neither, and whatever else the machine does then weighs on both alike,
// which a p99 of 300 samples would otherwise take from a handful of unlucky ones.
std::pair<Medidas, Medidas> a_la_par(std::array<Tablet, 2>& del_servicio, int puerto_del_servicio,
                                     std::array<Tablet, 2>& del_desnudo, int puerto_del_desnudo) {
  const auto desde = Reloj::now() + 100ms;
  Medidas desnudo;
  std::thread otro([&] {
    desnudo = con_tablets(
        del_desnudo, puerto_del_desnudo, CARGA_REAL, [] {}, desde);
  });
  const Medidas servicio = con_tablets(
      del_servicio, puerto_del_servicio, CARGA_REAL, [] {}, desde);
  otro.join();
  return {servicio, desnudo};
}

struct Estres {
  Medidas tablets;
  long long atendidas = 0;
  long fallos = 0;
  double segundos = 0;
  double por_segundo() const { return segundos > 0 ? static_cast<double>(atendidas) / segundos : 0; }
};

// One turn of stress on one server, added to `e`.
void estresar(std::array<Tablet, 2>& tablets, int puerto, Reloj::duration turno, Estres& e) {
  std::atomic<long long> atendidas{0};
  std::atomic<long> fallos{0};
  e.tablets.sumar(con_tablets(tablets, puerto, turno, [&] {
    const auto inicio = Reloj::now();
    const auto fin = inicio + turno;
    std::vector<std::thread> clientes;
    for (int i = 0; i < CLIENTES_DE_ESTRES; ++i)
      clientes.emplace_back([&, i] {
        asio::io_context contexto;
        const std::string peticion = pedido("GET", "/estado", tablets[i % 2].token());
        while (Reloj::now() < fin) {
          if (pedir(contexto, puerto, peticion).estado == 200)
            ++atendidas;
          else
            ++fallos;
        }
      });
    for (auto& cliente : clientes) cliente.join();
    e.segundos += segundos(Reloj::now() - inicio);
  }));
  e.atendidas += atendidas;
  e.fallos += fallos;
}

// The stress in short turns on one server and the other, in alternating order, so that what
// else the machine does in the meantime weighs on both alike.
std::pair<Estres, Estres> estres_por_turnos(std::array<Tablet, 2>& del_servicio, int puerto_del_servicio,
                                            std::array<Tablet, 2>& del_desnudo, int puerto_del_desnudo) {
  Estres servicio, desnudo;
  for (int turno = 0; turno < TURNOS_DE_ESTRES; ++turno) {
    for (int cual = 0; cual < 2; ++cual) {
      if ((turno + cual) % 2 == 0)
        estresar(del_desnudo, puerto_del_desnudo, ESTRES / TURNOS_DE_ESTRES, desnudo);
      else
        estresar(del_servicio, puerto_del_servicio, ESTRES / TURNOS_DE_ESTRES, servicio);
      std::this_thread::sleep_for(ENTRE_TURNOS);
    }
  }
  return {servicio, desnudo};
}

struct Reposo {
  Medidas tablets;
  int abiertas = 0;
  int cerradas = 0;  // by the server, within its read time limit and the margin
  double primer_cierre_s = 0, ultimo_cierre_s = 0;
};

// Connections that send nothing, each watched until the server closes it.
class Quietas {
 public:
  explicit Quietas(int puerto) {
    for (int i = 0; i < CONEXIONES_QUIETAS; ++i) {
      auto q = std::make_unique<Quieta>(contexto_);
      boost::system::error_code error;
      q->socket.connect({asio::ip::address_v4::loopback(), static_cast<unsigned short>(puerto)}, error);
      if (error) continue;
      q->abierta = Reloj::now();
      vigilar(*q);
      quietas_.push_back(std::move(q));
    }
  }
  int abiertas() const { return static_cast<int>(quietas_.size()); }
  void esperar(Reloj::duration cuanto) { contexto_.run_for(cuanto); }
  std::vector<double> cierres_s() const {
    std::vector<double> cierres;
    for (const auto& q : quietas_)
      if (q->cerrada_s) cierres.push_back(*q->cerrada_s);
    return cierres;
  }

 private:
  struct Quieta {
    explicit Quieta(asio::io_context& contexto) : socket(contexto) {}
    tcp::socket socket;
    Reloj::time_point abierta;
    std::optional<double> cerrada_s;
    std::array<char, 256> trozo;
  };
  void vigilar(Quieta& q) {
    q.socket.async_read_some(asio::buffer(q.trozo), [this, &q](boost::system::error_code error, std::size_t) {
      if (!error) return vigilar(q);
      if (error == asio::error::operation_aborted) return;
      q.cerrada_s = segundos(Reloj::now() - q.abierta);
      boost::system::error_code ignorado;
      q.socket.close(ignorado);
    });
  }

  asio::io_context contexto_{1};
  std::vector<std::unique_ptr<Quieta>> quietas_;
};

// The tablets play while the idle connections are held open, until past the read time limit.
Reposo reposar(std::array<Tablet, 2>& tablets, int puerto) {
  Reposo r;
  Quietas quietas(puerto);
  r.abiertas = quietas.abiertas();
  const auto vigilancia = std::chrono::seconds(servidor::SEGUNDOS_POR_PETICION) + MARGEN_DEL_PLAZO;
  r.tablets = con_tablets(tablets, puerto, vigilancia, [&] { quietas.esperar(vigilancia); });
  const auto cierres = quietas.cierres_s();
  r.cerradas = static_cast<int>(cierres.size());
  if (!cierres.empty()) {
    r.primer_cierre_s = *std::min_element(cierres.begin(), cierres.end());
    r.ultimo_cierre_s = *std::max_element(cierres.begin(), cierres.end());
  }
  return r;
}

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
      rellenar(medida, 44) + rellenar(servicio, 20) + rellenar(desnudo, 14) + rellenar(razon, 8) + rellenar(meta, 22);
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

void descansar() { std::this_thread::sleep_for(PAUSA); }

}  // namespace

int main() {
  pedir_descriptores();
  Servicio servicio;
  ServidorDesnudo desnudo;
  std::array<Tablet, 2> del_servicio = {Tablet("r", servicio.vincular("rojo"), 0ms),
                                        Tablet("a", servicio.vincular("azul"), ENTRE_GOLPES / 2)};
  std::array<Tablet, 2> del_desnudo = {Tablet("r", "token-rojo", 0ms), Tablet("a", "token-azul", ENTRE_GOLPES / 2)};
  std::printf("Servicio de tablets frente a un servidor desnudo, en 127.0.0.1, %u hilos de máquina\n\n",
              std::thread::hardware_concurrency());
  fila("medida", "servicio", "desnudo", "razón", "meta", std::nullopt);

  const auto [real_s, real_d] = a_la_par(del_servicio, servicio.puerto(), del_desnudo, desnudo.puerto());
  const double p99_real_s = percentil(real_s.golpes_ms, 99), p99_real_d = percentil(real_d.golpes_ms, 99);
  fila("carga real: POST /golpe, muestras", std::to_string(real_s.golpes_ms.size()),
       std::to_string(real_d.golpes_ms.size()));
  fila("carga real: POST /golpe p50 (ms)", cifra(percentil(real_s.golpes_ms, 50), 3),
       cifra(percentil(real_d.golpes_ms, 50), 3),
       razon(percentil(real_s.golpes_ms, 50), percentil(real_d.golpes_ms, 50)));
  fila("carga real: POST /golpe p99 (ms)", cifra(p99_real_s, 3), cifra(p99_real_d, 3), razon(p99_real_s, p99_real_d),
       "< 5 ms y ≤ 1.5×", p99_real_s < 5.0 && p99_real_s <= 1.5 * p99_real_d);
  fila("carga real: peticiones fallidas", std::to_string(real_s.fallos), std::to_string(real_d.fallos), "", "0",
       real_s.fallos == 0);
  descansar();

  const auto [estres_s, estres_d] = estres_por_turnos(del_servicio, servicio.puerto(), del_desnudo, desnudo.puerto());
  const double p99_estres_s = percentil(estres_s.tablets.golpes_ms, 99);
  const double p99_estres_d = percentil(estres_d.tablets.golpes_ms, 99);
  fila("estrés: peticiones/s de los 200 clientes", cifra(estres_s.por_segundo(), 0), cifra(estres_d.por_segundo(), 0),
       razon(estres_s.por_segundo(), estres_d.por_segundo()), "≥ 0.70",
       estres_s.por_segundo() >= 0.7 * estres_d.por_segundo());
  fila("estrés: tablets, POST /golpe p50 (ms)", cifra(percentil(estres_s.tablets.golpes_ms, 50), 3),
       cifra(percentil(estres_d.tablets.golpes_ms, 50), 3));
  fila("estrés: tablets, POST /golpe p99 (ms)", cifra(p99_estres_s, 3), cifra(p99_estres_d, 3),
       razon(p99_estres_s, p99_estres_d), "≤ 1.5×", p99_estres_s <= 1.5 * p99_estres_d);
  const long fallos_s = estres_s.fallos + estres_s.tablets.fallos, fallos_d = estres_d.fallos + estres_d.tablets.fallos;
  fila("estrés: peticiones fallidas", std::to_string(fallos_s), std::to_string(fallos_d), "", "0", fallos_s == 0);
  const long long en_la_mesa = contados(servicio.mesa(), del_servicio), enviados = reconocidos(del_servicio);
  fila("golpes en la mesa / golpes reconocidos", std::to_string(en_la_mesa) + " / " + std::to_string(enviados), "", "",
       "cada uno una vez", en_la_mesa == enviados);
  descansar();

  const Reposo reposo_d = reposar(del_desnudo, desnudo.puerto());
  descansar();
  const Reposo reposo_s = reposar(del_servicio, servicio.puerto());
  fila("reposo: conexiones quietas abiertas", std::to_string(reposo_s.abiertas), std::to_string(reposo_d.abiertas), "",
       std::to_string(CONEXIONES_QUIETAS), reposo_s.abiertas == CONEXIONES_QUIETAS);
  fila("reposo: tablets, la petición más lenta (ms)", cifra(reposo_s.tablets.peor_ms, 3),
       cifra(reposo_d.tablets.peor_ms, 3), razon(reposo_s.tablets.peor_ms, reposo_d.tablets.peor_ms), "< 100 ms",
       reposo_s.tablets.peor_ms < 100.0 && reposo_s.tablets.fallos == 0);
  const auto cierres = [](const Reposo& r) {
    return std::to_string(r.cerradas) +
           (r.cerradas ? " a " + cifra(r.primer_cierre_s, 1) + "-" + cifra(r.ultimo_cierre_s, 1) + " s" : "");
  };
  fila("reposo: cerradas por el servidor", cierres(reposo_s), cierres(reposo_d), "",
       "todas, a " + std::to_string(servidor::SEGUNDOS_POR_PETICION) + " s", reposo_s.cerradas == reposo_s.abiertas);
  const long long al_final = contados(servicio.mesa(), del_servicio);
  fila("golpes en la mesa / reconocidos, al final",
       std::to_string(al_final) + " / " + std::to_string(reconocidos(del_servicio)), "", "", "cada uno una vez",
       al_final == reconocidos(del_servicio));
  std::printf("\n%s\n", todo_bien ? "Todas las metas se cumplen." : "Alguna meta NO se cumple.");
  return todo_bien ? 0 : 1;
}
