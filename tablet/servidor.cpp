#include "tablet/servidor.h"

#include <array>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdlib>
#include <future>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>  // g++ 12 needs it before Asio's headers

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

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Reloj = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t MAX_BYTES_CABECERA = 8192;
constexpr auto PLAZO = std::chrono::seconds(SEGUNDOS_POR_PETICION);
// How long a closing connection keeps draining what the client still sends.
constexpr auto PLAZO_DE_CIERRE = 1s;
constexpr auto VISTAZO = 100ms;

// A blocking-looking stream over a non-blocking socket with a deadline, so that a client that
// sends or takes nothing cannot hold a thread longer than the deadline. Beast reads and writes it
// synchronously.
class FlujoConPlazo {
 public:
  explicit FlujoConPlazo(tcp::socket& socket) : socket_(socket) {}

  void plazo(Reloj::duration cuanto) { limite_ = Reloj::now() + cuanto; }

  template <class Buffers>
  std::size_t read_some(const Buffers& buffers, beast::error_code& error) {
    return con_plazo(red::Espera::lectura, error, [&] { return socket_.read_some(buffers, error); });
  }
  template <class Buffers>
  std::size_t write_some(const Buffers& buffers, beast::error_code& error) {
    return con_plazo(red::Espera::escritura, error, [&] { return socket_.write_some(buffers, error); });
  }
  template <class Buffers>
  std::size_t read_some(const Buffers& buffers) {
    beast::error_code error;
    const std::size_t n = read_some(buffers, error);
    if (error) throw beast::system_error(error);
    return n;
  }
  template <class Buffers>
  std::size_t write_some(const Buffers& buffers) {
    beast::error_code error;
    const std::size_t n = write_some(buffers, error);
    if (error) throw beast::system_error(error);
    return n;
  }

 private:
  template <class Paso>
  std::size_t con_plazo(red::Espera espera, beast::error_code& error, Paso paso) {
    for (;;) {
      const std::size_t n = paso();
      if (error != asio::error::would_block && error != asio::error::try_again) return n;
      const auto queda = std::chrono::ceil<std::chrono::milliseconds>(limite_ - Reloj::now());
      if (queda <= 0ms) {
        error = asio::error::timed_out;
        return 0;
      }
      error = red::esperar(socket_.native_handle(), espera, queda);
      if (error && error != asio::error::timed_out) return 0;
    }
  }

  tcp::socket& socket_;
  Reloj::time_point limite_ = Reloj::now() + PLAZO;
};

bool es_fallo_del_mensaje(const beast::error_code& error) {
  // A malformed request gets an answer; a client that went away or stalled does not.
  return error.category() == http::make_error_code(http::error::bad_target).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

void enviar(FlujoConPlazo& flujo, Respuesta respuesta, bool solo_cabecera) {
  http::response<http::string_body> mensaje{static_cast<http::status>(respuesta.estado), 10};
  for (const auto& [nombre, valor] : respuesta.cabeceras) mensaje.set(nombre, valor);
  mensaje.body() = std::move(respuesta.cuerpo);
  http::response_serializer<http::string_body> serializador{mensaje};
  beast::error_code error;
  flujo.plazo(PLAZO);
  if (solo_cabecera)
    http::write_header(flujo, serializador, error);
  else
    http::write(flujo, serializador, error);
}

// Bytes the client still sends are read and dropped for a moment: closing with unread bytes
// would reset the connection and could destroy the answer before the client reads it.
void cerrar_con_calma(tcp::socket& socket, FlujoConPlazo& flujo) {
  beast::error_code error;
  socket.shutdown(tcp::socket::shutdown_send, error);
  if (error) return;
  flujo.plazo(PLAZO_DE_CIERRE);
  std::array<char, 4096> descarte;
  while (!error) flujo.read_some(asio::buffer(descarte), error);
}

void atender(Servidor::Estado& estado, tcp::socket& socket) {
  beast::error_code error;
  socket.non_blocking(true, error);
  if (error) return;
  FlujoConPlazo flujo(socket);
  // The buffer never holds more than a full header and the largest body accepted.
  beast::flat_buffer entrada(MAX_BYTES_CABECERA + MAX_BYTES_PETICION);
  http::request_parser<http::string_body> lector;
  lector.header_limit(MAX_BYTES_CABECERA);
  // The body is read below only when its declared length is acceptable.
  lector.body_limit(std::numeric_limits<std::uint64_t>::max());
  flujo.plazo(PLAZO);
  http::read_header(flujo, entrada, lector, error);
  if (error) {
    if (es_fallo_del_mensaje(error)) enviar(flujo, peticion_ilegible(), false);
    cerrar_con_calma(socket, flujo);
    return;
  }
  const auto& peticion = lector.get();
  const auto largo = lector.content_length();
  const bool con_cuerpo = peticion.method() == http::verb::post && !lector.chunked() && largo && *largo >= 1 &&
                          *largo <= MAX_BYTES_PETICION;
  if (con_cuerpo) {
    if (beast::iequals(peticion[http::field::expect], "100-continue")) {
      // Clients such as curl wait a second for this before sending a large body.
      http::response<http::empty_body> sigue{http::status::continue_, 11};
      http::write(flujo, sigue, error);
      if (error) return;
    }
    http::read(flujo, entrada, lector, error);
    if (error == http::error::partial_message) {
      // The client ended before its declared length: it waits for the protocol's answer to that.
      enviar(flujo, peticion_ilegible(), false);
      cerrar_con_calma(socket, flujo);
      return;
    }
    if (error) return;  // stalled or gone: nobody to answer
  }
  const auto texto = [](beast::string_view v) { return std::string_view(v.data(), v.size()); };
  Cabeceras cabeceras;
  for (const auto& campo : peticion) cabeceras.emplace_back(texto(campo.name_string()), texto(campo.value()));
  const std::string_view cuerpo = con_cuerpo ? std::string_view(peticion.body()) : std::string_view();
  enviar(flujo, estado.responder(texto(peticion.method_string()), texto(peticion.target()), cabeceras, cuerpo),
         peticion.method() == http::verb::head);
  cerrar_con_calma(socket, flujo);
}

}  // namespace

struct Servidor::Escucha {
  asio::io_context contexto{1};
  tcp::acceptor aceptador{contexto};
  std::atomic<bool> parar{false};
  std::promise<void> terminado;
};

namespace {

void lanzar(const std::shared_ptr<Servidor::Escucha>& escucha, const std::shared_ptr<Servidor::Estado>& estado,
            std::shared_ptr<tcp::socket> socket) {
  try {
    // The thread holds what it uses, so nothing it touches goes away before it ends.
    std::thread([escucha, estado, socket] {
      try {
        atender(*estado, *socket);
      } catch (...) {
        // Nothing left to tell this client; the service goes on.
      }
      beast::error_code ignorado;
      socket->close(ignorado);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: this one connection is closed, the service goes on.
    beast::error_code ignorado;
    socket->close(ignorado);
  }
}

void bucle(const std::shared_ptr<Servidor::Escucha>& escucha, const std::shared_ptr<Servidor::Estado>& estado) {
  while (!escucha->parar) {
    beast::error_code error = red::esperar(escucha->aceptador.native_handle(), red::Espera::lectura, VISTAZO);
    if (error == asio::error::timed_out) continue;
    if (!error) {
      auto socket = std::make_shared<tcp::socket>(escucha->contexto);
      escucha->aceptador.accept(*socket, error);
      if (!error) {
        lanzar(escucha, estado, std::move(socket));
        continue;
      }
      if (error == asio::error::would_block || error == asio::error::try_again) continue;
    }
    // Out of descriptors or memory: let some connections end before trying again.
    std::this_thread::sleep_for(10ms);
  }
  beast::error_code ignorado;
  escucha->aceptador.close(ignorado);
}

[[noreturn]] void fallar(const beast::error_code& error, const std::string& donde) {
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
  auto escucha = std::make_shared<Escucha>();
  const std::string donde = estado_->host + ":" + std::to_string(estado_->puerto);
  beast::error_code error;
  const auto direccion = asio::ip::make_address_v4(estado_->host, error);
  if (error) fallar(error, donde);
  auto& aceptador = escucha->aceptador;
  aceptador.open(tcp::v4(), error);
  if (!error) red::preparar_escucha(aceptador, error);
  if (!error) aceptador.bind(tcp::endpoint(direccion, static_cast<unsigned short>(estado_->puerto)), error);
  if (!error) aceptador.listen(asio::socket_base::max_listen_connections, error);
  if (!error) aceptador.non_blocking(true, error);
  if (error) fallar(error, donde);
  const auto local = aceptador.local_endpoint(error);
  if (error) fallar(error, donde);
  estado_->puerto = local.port();
  std::thread([escucha, estado = estado_] {
    bucle(escucha, estado);
    escucha->terminado.set_value();
  }).detach();
  escucha_ = std::move(escucha);
}

void Servidor::apagar() {
  estado_->cerrar_alta();
  if (!escucha_) return;
  escucha_->parar = true;
  escucha_->terminado.get_future().wait_for(5s);
  escucha_.reset();
}

int Servidor::puerto() const { return estado_->puerto; }
const std::string& Servidor::host() const { return estado_->host; }
std::string Servidor::direccion() const { return ip_de_la_red() + ":" + std::to_string(estado_->puerto); }

std::string Servidor::pagina() { return estado_->pagina(); }

void Servidor::olvidar_pagina() {
  std::lock_guard<std::mutex> guarda(estado_->cerrojo);
  estado_->pagina_guardada.reset();
}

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

std::pair<unsigned, Json> Servidor::vincular(const Json& clave, const Json& nombre) {
  return estado_->vincular(clave, nombre);
}

std::optional<Json> Servidor::tablet_por_token(const std::string& token) { return estado_->jueces->por_token(token); }

std::pair<unsigned, Json> Servidor::golpe(const Json& tablet, const Json& datos) {
  return estado_->golpe(tablet, datos);
}

std::pair<unsigned, Json> Servidor::quitar(const Json& tablet) { return estado_->quitar(tablet); }

Respuesta Servidor::responder(std::string_view metodo, std::string_view destino, const Cabeceras& cabeceras,
                              std::string_view cuerpo) {
  return estado_->responder(metodo, destino, cabeceras, cuerpo);
}

mesa::Mesa& Servidor::mesa() const { return *estado_->mesa; }
jueces::Jueces& Servidor::jueces() const { return *estado_->jueces; }

}  // namespace servidor
