#include "tablet/conexion.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace servidor {

bool EnCurso::empezar(int cuantos) {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  if (cerrado_) return false;
  trabajos_ += cuantos;
  return true;
}

void EnCurso::terminar() {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  if (--trabajos_ == 0) libre_.notify_all();
}

void EnCurso::cerrar_y_esperar(std::chrono::steady_clock::duration plazo) {
  std::unique_lock<std::mutex> guarda(cerrojo_);
  cerrado_ = true;
  libre_.wait_for(guarda, plazo, [&] { return trabajos_ == 0; });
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
constexpr std::size_t TROZO_DE_DESCARTE = 4096;

bool es_fallo_del_mensaje(const beast::error_code& error) {
  // A malformed request gets an answer; a client that went away or stalled does not.
  return error.category() == http::make_error_code(http::error::bad_target).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

// A request read whole, copied out of the parser for the thread that answers it.
struct Peticion {
  std::string metodo, destino;
  Cabeceras cabeceras;
  std::string cuerpo;
  bool solo_cabecera = false;  // HEAD: the answer goes without its body
};

class Conexion : public std::enable_shared_from_this<Conexion> {
 public:
  Conexion(tcp::socket socket, Bucle bucle)
      : socket_(std::move(socket)),
        plazo_(socket_.get_executor()),
        bucle_(std::move(bucle)),
        // Never more than a full header and the largest body accepted.
        entrada_(MAX_BYTES_CABECERA + MAX_BYTES_PETICION) {
    lector_.header_limit(MAX_BYTES_CABECERA);
    // The body is read only when its declared length is acceptable, which is checked apart.
    lector_.body_limit(std::numeric_limits<std::uint64_t>::max());
  }

  void empezar() {
    dar_plazo(PLAZO);
    http::async_read_header(
        socket_, entrada_, lector_,
        [yo = shared_from_this()](beast::error_code error, std::size_t) { yo->con_cabecera(error); });
  }

 private:
  // A client gets `cuanto` for what comes next; past it, the socket's pending work is cancelled.
  void dar_plazo(Reloj::duration cuanto) {
    vencido_ = false;
    plazo_.expires_after(cuanto);
    plazo_.async_wait([yo = shared_from_this()](beast::error_code error) {
      // Cancelled, or set again since this wait began.
      if (error || yo->plazo_.expiry() > Reloj::now()) return;
      yo->vencido_ = true;
      beast::error_code ignorado;
      yo->socket_.cancel(ignorado);
    });
  }

  void con_cabecera(const beast::error_code& error) {
    if (error) {
      if (es_fallo_del_mensaje(error)) return enviar(peticion_ilegible(), false);
      return cerrar_con_calma();
    }
    const auto& peticion = lector_.get();
    const auto largo = lector_.content_length();
    con_cuerpo_ = peticion.method() == http::verb::post && !lector_.chunked() && largo && *largo >= 1 &&
                  *largo <= MAX_BYTES_PETICION;
    if (!con_cuerpo_) return responder();
    if (vencido_) return cerrar();
    if (beast::iequals(peticion[http::field::expect], "100-continue")) {
      // Clients such as curl wait a second for this before sending a large body.
      http::async_write(socket_, sigue_, [yo = shared_from_this()](beast::error_code error, std::size_t) {
        if (error || yo->vencido_) return yo->cerrar();
        yo->leer_cuerpo();
      });
      return;
    }
    leer_cuerpo();
  }

  void leer_cuerpo() {
    http::async_read(socket_, entrada_, lector_, [yo = shared_from_this()](beast::error_code error, std::size_t) {
      // The client ended before its declared length: it waits for the protocol's answer to that.
      if (error == http::error::partial_message) return yo->enviar(peticion_ilegible(), false);
      if (error) return yo->cerrar();  // stalled or gone: nobody to answer
      yo->responder();
    });
  }

  // The request is whole: its answer is computed on a thread of its own and written back here.
  void responder() {
    plazo_.cancel();
    auto contexto = bucle_.contexto.lock();
    // Two pieces of work: the thread, and the answer it hands back.
    if (!contexto || !bucle_.en_curso->empezar(2)) return cerrar();  // switching off: nothing new is served
    en_curso_ = true;
    try {
      std::thread(en_su_hilo, shared_from_this(), std::move(contexto), socket_.get_executor(), sacar_peticion())
          .detach();
    } catch (const std::system_error&) {
      // No thread to spare: this one connection is closed, the service goes on.
      en_curso_ = false;
      bucle_.en_curso->terminar();
      bucle_.en_curso->terminar();
      cerrar();
    }
  }

  Peticion sacar_peticion() {
    auto& peticion = lector_.get();
    const auto texto = [](beast::string_view v) { return std::string(v.data(), v.size()); };
    Peticion sacada{texto(peticion.method_string()), texto(peticion.target()), {}, {}, false};
    for (const auto& campo : peticion) sacada.cabeceras.emplace_back(texto(campo.name_string()), texto(campo.value()));
    if (con_cuerpo_) sacada.cuerpo = std::move(peticion.body());
    sacada.solo_cabecera = peticion.method() == http::verb::head;
    return sacada;
  }

  // Holds the loop alive only until the answer is handed over; the work ends last, when this
  // thread no longer touches anything of the service.
  static void en_su_hilo(std::shared_ptr<Conexion> conexion, std::shared_ptr<asio::io_context> contexto,
                         tcp::socket::executor_type ejecutor, Peticion peticion) {
    const auto en_curso = conexion->bucle_.en_curso;
    try {
      Respuesta respuesta =
          conexion->bucle_.estado->responder(peticion.metodo, peticion.destino, peticion.cabeceras, peticion.cuerpo);
      asio::post(ejecutor, [conexion, respuesta = std::move(respuesta), solo = peticion.solo_cabecera]() mutable {
        conexion->enviar(std::move(respuesta), solo);
      });
    } catch (...) {
      // Nothing left to tell this client: the answer will never be written.
      en_curso->terminar();
    }
    conexion.reset();
    contexto.reset();
    en_curso->terminar();
  }

  void enviar(Respuesta respuesta, bool solo_cabecera) {
    respuesta_ = http::response<http::string_body>{static_cast<http::status>(respuesta.estado), 10};
    for (const auto& [nombre, valor] : respuesta.cabeceras) respuesta_.set(nombre, valor);
    respuesta_.body() = std::move(respuesta.cuerpo);
    serializador_.emplace(respuesta_);
    dar_plazo(PLAZO);
    auto enviada = [yo = shared_from_this()](beast::error_code, std::size_t) {
      if (yo->en_curso_) {
        yo->en_curso_ = false;
        yo->bucle_.en_curso->terminar();
      }
      yo->cerrar_con_calma();
    };
    if (solo_cabecera)
      http::async_write_header(socket_, *serializador_, std::move(enviada));
    else
      http::async_write(socket_, *serializador_, std::move(enviada));
  }

  // Bytes the client still sends are read and dropped for a moment: closing with unread bytes
  // would reset the connection and could destroy the answer before the client reads it.
  void cerrar_con_calma() {
    beast::error_code error;
    socket_.shutdown(tcp::socket::shutdown_send, error);
    if (error) return cerrar();
    dar_plazo(PLAZO_DE_CIERRE);
    descartar();
  }

  void descartar() {
    entrada_.clear();
    socket_.async_read_some(entrada_.prepare(TROZO_DE_DESCARTE),
                            [yo = shared_from_this()](beast::error_code error, std::size_t) {
                              if (error || yo->vencido_) return yo->cerrar();
                              yo->descartar();
                            });
  }

  void cerrar() {
    plazo_.cancel();
    beast::error_code ignorado;
    socket_.close(ignorado);
  }

  tcp::socket socket_;
  asio::steady_timer plazo_;
  bool vencido_ = false;
  Bucle bucle_;
  beast::flat_buffer entrada_;
  http::request_parser<http::string_body> lector_;
  bool con_cuerpo_ = false;
  bool en_curso_ = false;  // its answer is counted as work in progress until written
  http::response<http::empty_body> sigue_{http::status::continue_, 11};
  http::response<http::string_body> respuesta_;
  std::optional<http::response_serializer<http::string_body>> serializador_;
};

}  // namespace

void atender(tcp::socket socket, const Bucle& bucle) {
  const auto ejecutor = socket.get_executor();
  auto conexion = std::make_shared<Conexion>(std::move(socket), bucle);
  asio::post(ejecutor, [conexion] { conexion->empezar(); });
}

}  // namespace servidor
