#include "tablet/conexion.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <system_error>

#include "tablet/red.h"

namespace servidor {

bool EnCurso::empezar() {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  if (cerrado_) return false;
  ++trabajos_;
  return true;
}

void EnCurso::terminar() {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  if (--trabajos_ == 0) libre_.notify_all();
}

void EnCurso::cerrar_y_esperar(std::chrono::steady_clock::time_point hasta) {
  std::unique_lock<std::mutex> guarda(cerrojo_);
  cerrado_ = true;
  libre_.wait_until(guarda, hasta, [&] { return trabajos_ == 0; });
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
// Connections opened together, as a crowd opens them, must not all run out at one instant and all
// come back at the next: each one's request is given up to this much more.
constexpr auto HOLGURA_DEL_PLAZO = 1000ms;
// How long a closing connection keeps draining what the client still sends.
constexpr auto PLAZO_DE_CIERRE = 1s;
constexpr std::size_t TROZO_DE_DESCARTE = 4096;

// The time a new connection gets for its request: PLAZO and a share of HOLGURA_DEL_PLAZO.
Reloj::duration plazo_de_la_peticion() {
  thread_local std::minstd_rand azar{std::random_device{}()};
  return PLAZO + std::chrono::milliseconds(azar() % HOLGURA_DEL_PLAZO.count());
}

bool es_fallo_del_mensaje(const beast::error_code& error) {
  // A malformed request gets an answer; a client that went away or stalled does not.
  return error.category() == http::make_error_code(http::error::bad_target).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

// An answer as the service sends it: HTTP/1.0.
std::string en_bytes(const Respuesta& respuesta) {
  const auto razon = http::obsolete_reason(static_cast<http::status>(respuesta.estado));
  std::string bytes = "HTTP/1.0 " + std::to_string(respuesta.estado) + " ";
  bytes.append(razon.data(), razon.size()).append("\r\n");
  for (const auto& [nombre, valor] : respuesta.cabeceras)
    bytes.append(nombre).append(": ").append(valor).append("\r\n");
  bytes.append("\r\n");
  bytes.append(respuesta.cuerpo);
  return bytes;
}

// An answer on its way out: the bytes, how many have gone, and whether our side was shut after them.
struct Envio {
  std::string bytes;
  std::size_t hechos = 0;
  bool cerrado = false;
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
    beast::error_code error;
    // So that the answer can be handed to the socket at once, as much of it as it takes.
    socket_.non_blocking(true, error);
    if (error) return cerrar();
    hasta_ = Reloj::now() + plazo_de_la_peticion();
    // What has come already is taken at once, on this thread; only the rest is waited for.
    http::read_header(socket_, entrada_, lector_, error);
    if (!falta_que_llegue(error)) return con_cabecera(error);
    vigilar();
    http::async_read_header(
        socket_, entrada_, lector_,
        [yo = shared_from_this()](beast::error_code error, std::size_t) { yo->con_cabecera(error); });
  }

 private:
  static bool falta_que_llegue(const beast::error_code& error) {
    return error == asio::error::would_block || error == asio::error::try_again;
  }

  // The request's time limit is watched only once something of it has to be waited for: most
  // requests arrive whole with their connection.
  void vigilar() {
    if (!std::exchange(vigilado_, true)) dar_plazo(hasta_);
  }

  // A client has until `hasta` for what comes next; past it, the connection is closed at once.
  // Nothing is owed to a client that took too long, and a crowd of them must cost as little as can be.
  void dar_plazo(Reloj::time_point hasta) {
    vencido_ = false;
    plazo_.expires_at(hasta);
    plazo_.async_wait([yo = shared_from_this()](beast::error_code error) {
      // Cancelled, or set again since this wait began.
      if (error || yo->plazo_.expiry() > Reloj::now()) return;
      yo->vencido_ = true;
      beast::error_code ignorado;
      yo->socket_.close(ignorado);
    });
  }

  void con_cabecera(const beast::error_code& error) {
    if (error) {
      if (es_fallo_del_mensaje(error)) return enviar(Envio{en_bytes(peticion_ilegible())});
      if (vencido_) return cerrar();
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
      vigilar();
      http::async_write(socket_, sigue_, [yo = shared_from_this()](beast::error_code error, std::size_t) {
        if (error || yo->vencido_) return yo->cerrar();
        yo->leer_cuerpo();
      });
      return;
    }
    leer_cuerpo();
  }

  void leer_cuerpo() {
    beast::error_code error;
    http::read(socket_, entrada_, lector_, error);
    if (!falta_que_llegue(error)) return con_cuerpo(error);
    vigilar();
    http::async_read(socket_, entrada_, lector_,
                     [yo = shared_from_this()](beast::error_code error, std::size_t) { yo->con_cuerpo(error); });
  }

  void con_cuerpo(const beast::error_code& error) {
    // The client ended before its declared length: it waits for the protocol's answer to that.
    if (error == http::error::partial_message) return enviar(Envio{en_bytes(peticion_ilegible())});
    if (error) return cerrar();  // stalled or gone: nobody to answer
    responder();
  }

  // The request is whole: this loop thread computes its answer, and writes as much as the socket takes.
  void responder() {
    plazo_.cancel();
    if (!bucle_.en_curso->empezar()) return cerrar();  // switching off: nothing new is served
    en_curso_ = true;
    Envio envio;
    try {
      const HilosDelBucle::Ocupado ocupado(*bucle_.hilos);
      const auto& peticion = lector_.get();
      const auto texto = [](beast::string_view v) { return std::string_view(v.data(), v.size()); };
      Cabeceras cabeceras;
      for (const auto& campo : peticion) cabeceras.emplace_back(texto(campo.name_string()), texto(campo.value()));
      envio.bytes = en_bytes(bucle_.estado->responder(texto(peticion.method_string()), texto(peticion.target()),
                                                      cabeceras, con_cuerpo_ ? peticion.body() : std::string_view()));
    } catch (...) {
      // Out of memory: nothing can be told to this client.
      return enviado();
    }
    enviar_ya(envio);
    {
      const HilosDelBucle::Ocupado ocupado(*bucle_.hilos);
      bucle_.estado->tras_contestar();
    }
    enviar(std::move(envio));
  }

  // As much of the answer as the socket takes now, and the end of sending when it took it all.
  void enviar_ya(Envio& envio) {
    beast::error_code error;
    while (!error && envio.hechos < envio.bytes.size())
      envio.hechos += socket_.send(asio::buffer(envio.bytes.data() + envio.hechos, envio.bytes.size() - envio.hechos),
                                   red::ANTES_DEL_CIERRE, error);
    if (error == asio::error::would_block || error == asio::error::try_again) return;
    envio.hechos = envio.bytes.size();  // all of it, or the client is gone
    if (!error) socket_.shutdown(tcp::socket::shutdown_send, error);
    envio.cerrado = !error;
  }

  // The rest of the answer, then the closing.
  void enviar(Envio envio) {
    envio_ = std::move(envio);
    if (envio_.hechos == envio_.bytes.size()) return enviado();
    dar_plazo(Reloj::now() + PLAZO);
    asio::async_write(socket_, asio::buffer(envio_.bytes.data() + envio_.hechos, envio_.bytes.size() - envio_.hechos),
                      [yo = shared_from_this()](beast::error_code, std::size_t) { yo->enviado(); });
  }

  void enviado() {
    if (en_curso_) {
      en_curso_ = false;
      bucle_.en_curso->terminar();
    }
    if (!envio_.cerrado) return cerrar_con_calma();
    dar_plazo(Reloj::now() + PLAZO_DE_CIERRE);
    descartar();
  }

  // Bytes the client still sends are read and dropped for a moment: closing with unread bytes
  // would reset the connection and could destroy the answer before the client reads it.
  void cerrar_con_calma() {
    beast::error_code error;
    socket_.shutdown(tcp::socket::shutdown_send, error);
    if (error) return cerrar();
    dar_plazo(Reloj::now() + PLAZO_DE_CIERRE);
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
  Reloj::time_point hasta_;  // the request's time limit
  bool vigilado_ = false;    // its timer is armed
  bool vencido_ = false;
  Bucle bucle_;
  beast::flat_buffer entrada_;
  http::request_parser<http::string_body> lector_;
  bool con_cuerpo_ = false;
  bool en_curso_ = false;  // its answer is counted as work in progress until written
  http::response<http::empty_body> sigue_{http::status::continue_, 11};
  Envio envio_;
};

}  // namespace

void atender(tcp::socket socket, const Bucle& bucle) {
  std::make_shared<Conexion>(std::move(socket), bucle)->empezar();
}

}  // namespace servidor
