#include "tablet/servidor.h"

#include <algorithm>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>  // g++ 12 needs it before Asio's headers

#include "tablet/conexion.h"
#include "tablet/protocolo.h"
#include "tablet/red.h"

namespace servidor {

extern const bool SIN_RED = [] {
  const char* valor = std::getenv("COMBATE_SIN_RED");
  return valor != nullptr && std::string_view(valor) == "1";
}();

std::string host_por_omision() { return SIN_RED ? "127.0.0.1" : "0.0.0.0"; }

std::string direccion_de_alta(const std::string& clave, const std::string& ip, int puerto) {
  return "http://" + ip + ":" + std::to_string(puerto) + "/?c=" + clave;
}

std::string direccion_del_marcador(const std::string& ip, int puerto) {
  return "http://" + ip + ":" + std::to_string(puerto) + "/marcador";
}

namespace {

namespace asio = boost::asio;
using boost::system::error_code;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// Threads that accept, read, answer and write for every connection at once; more join them only
// while these are all held up answering, up to a bound.
constexpr int HILOS_DE_LA_RED = 2;
constexpr int MAS_HILOS_DE_LA_RED = 32;
// How long switching off waits for the requests being answered.
constexpr auto PLAZO_DE_APAGADO = 2s;
constexpr auto PLAZO_PARA_SALIR = 100ms;
constexpr auto PAUSA_SIN_DESCRIPTORES = 10ms;

}  // namespace

struct Servidor::Escucha {
  explicit Escucha(std::shared_ptr<Estado> estado)
      : bucle{std::make_shared<HilosDelBucle>(contexto, HILOS_DE_LA_RED, HILOS_DE_LA_RED + MAS_HILOS_DE_LA_RED),
              std::move(estado), std::make_shared<EnCurso>()} {}

  // Shared with the loop's threads: one still answering when switching off gives up on it keeps it.
  std::shared_ptr<asio::io_context> contexto = std::make_shared<asio::io_context>();
  // The loop runs until it is stopped, also while it has nothing to do.
  asio::executor_work_guard<asio::io_context::executor_type> sin_parar{contexto->get_executor()};
  // The acceptor is used by whichever thread accepted last and by switching off: under this lock.
  std::mutex cerrojo_del_aceptador;
  tcp::acceptor aceptador{*contexto};
  asio::steady_timer pausa{*contexto};
  Bucle bucle;

  // Each connection is accepted on a strand of its own and served there at once, by the thread
  // that accepted it, once it has asked for the next. Under the acceptor's lock.
  void aceptar() {
    const auto hebra = asio::make_strand(*contexto);
    aceptador.async_accept(hebra, asio::bind_executor(hebra, [this](error_code error, tcp::socket socket) {
                             if (error == asio::error::operation_aborted) return;
                             seguir(error);
                             if (!error) atender(std::move(socket), bucle);
                           }));
  }

  void seguir(const error_code& error) {
    std::lock_guard<std::mutex> guarda(cerrojo_del_aceptador);
    if (!aceptador.is_open()) return;
    if (!error) return aceptar();
    // Out of descriptors or memory: let some connections end before trying again.
    pausa.expires_after(PAUSA_SIN_DESCRIPTORES);
    pausa.async_wait([this](error_code espera) {
      std::lock_guard<std::mutex> guarda(cerrojo_del_aceptador);
      if (!espera && aceptador.is_open()) aceptar();
    });
  }

  void cerrar() {
    std::lock_guard<std::mutex> guarda(cerrojo_del_aceptador);
    error_code ignorado;
    aceptador.close(ignorado);
    pausa.cancel();
  }
};

namespace {

[[noreturn]] void fallar(const error_code& error, const std::string& donde) {
  throw std::system_error(std::error_code(error.value(), std::system_category()), donde);
}

}  // namespace

Servidor::Servidor(std::shared_ptr<mesa::Mesa> la_mesa, std::shared_ptr<jueces::Jueces> los_jueces, int puerto,
                   const std::string& host)
    : estado_(std::make_shared<Estado>(std::move(la_mesa), std::move(los_jueces), puerto, host)) {}

Servidor::~Servidor() { apagar(); }

bool Servidor::encendido() const { return escucha_ != nullptr; }

void Servidor::encender() {
  if (escucha_) return;
  static std::once_flag una_vez;
  std::call_once(una_vez, red::subir_limite_de_conexiones);
  auto escucha = std::make_unique<Escucha>(estado_);
  const std::string donde = estado_->host + ":" + std::to_string(estado_->puerto);
  error_code error;
  const auto direccion = asio::ip::make_address_v4(estado_->host, error);
  if (error) fallar(error, donde);
  auto& aceptador = escucha->aceptador;
  aceptador.open(tcp::v4(), error);
  if (!error) red::preparar_escucha(aceptador, error);
  if (!error) aceptador.bind(tcp::endpoint(direccion, static_cast<unsigned short>(estado_->puerto)), error);
  if (!error) aceptador.listen(asio::socket_base::max_listen_connections, error);
  if (error) fallar(error, donde);
  const auto local = aceptador.local_endpoint(error);
  if (error) fallar(error, donde);
  estado_->puerto = local.port();
  {
    std::lock_guard<std::mutex> guarda(escucha->cerrojo_del_aceptador);
    escucha->aceptar();
  }
  escucha->bucle.hilos->arrancar();
  escucha_ = std::move(escucha);
}

void Servidor::apagar() {
  estado_->cerrar_alta();
  if (!escucha_) return;
  auto& escucha = *escucha_;
  escucha.cerrar();
  // Answers being computed or written are let finish; connections still being read are dropped.
  const auto hasta = std::chrono::steady_clock::now() + PLAZO_DE_APAGADO;
  escucha.bucle.en_curso->cerrar_y_esperar(hasta);
  escucha.bucle.hilos->parar();
  // Threads with nothing in hand leave at once.
  escucha.bucle.hilos->esperar(std::max(hasta, std::chrono::steady_clock::now() + PLAZO_PARA_SALIR));
  escucha_.reset();
}

int Servidor::puerto() const { return estado_->puerto; }
const std::string& Servidor::host() const { return estado_->host; }
std::string Servidor::direccion() const { return ip_de_la_red() + ":" + std::to_string(estado_->puerto); }

void Servidor::poner_marcador_publico(bool servido) { estado_->marcador_publico = servido; }
bool Servidor::marcador_publico() const { return estado_->marcador_publico; }

std::string Servidor::pagina() { return estado_->pagina(); }

std::pair<std::string, std::string> Servidor::abrir_alta(const std::string& rincon, const std::string& nombre) {
  return estado_->abrir_alta(rincon, nombre);
}

void Servidor::cerrar_alta() { estado_->cerrar_alta(); }

bool Servidor::alta_abierta() const {
  std::lock_guard<std::mutex> guarda(estado_->cerrojo);
  return estado_->clave_abierta.has_value();
}

std::string Servidor::rincon_del_alta() const {
  std::lock_guard<std::mutex> guarda(estado_->cerrojo);
  return estado_->rincon_del_alta;
}

std::optional<Json> Servidor::tomar_recien_vinculada() {
  std::lock_guard<std::mutex> guarda(estado_->cerrojo);
  return std::exchange(estado_->recien_vinculada, std::nullopt);
}

Respuesta Servidor::responder(std::string_view metodo, std::string_view destino, const Cabeceras& cabeceras,
                              std::string_view cuerpo) {
  return estado_->responder(metodo, destino, cabeceras, cuerpo);
}

mesa::Mesa& Servidor::mesa() const { return *estado_->mesa; }
jueces::Jueces& Servidor::jueces() const { return *estado_->jueces; }

}  // namespace servidor
