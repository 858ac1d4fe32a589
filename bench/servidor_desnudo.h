#pragma once
// The yardstick of the load benchmark: the tablet service's stack (Asio, Beast, HTTP/1.0 answers
// that close) in its plainest form, a thread per connection, with nothing of the service in it.
// Each connection's request is read whole and answered with one fixed small JSON object; no lock
// is taken.
#include <array>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <thread>
#include <utility>  // g++ 12 needs it before Asio's headers

namespace carga {

class ServidorDesnudo {
 public:
  ServidorDesnudo() : comun_(std::make_shared<Comun>()) {
    auto& aceptador = comun_->aceptador;
    aceptador.open(tcp::v4());
    aceptador.bind({boost::asio::ip::address_v4::loopback(), 0});
    aceptador.listen(boost::asio::socket_base::max_listen_connections);
    puerto_ = aceptador.local_endpoint().port();
    hilo_ = std::thread([comun = comun_] { aceptar(comun); });
  }
  ~ServidorDesnudo() {
    comun_->parar = true;
    // One connection of its own wakes the blocking accept.
    boost::system::error_code ignorado;
    tcp::socket despertador(comun_->contexto);
    despertador.connect({boost::asio::ip::address_v4::loopback(), static_cast<unsigned short>(puerto_)}, ignorado);
    hilo_.join();
  }
  ServidorDesnudo(const ServidorDesnudo&) = delete;
  ServidorDesnudo& operator=(const ServidorDesnudo&) = delete;

  int puerto() const { return puerto_; }

 private:
  using tcp = boost::asio::ip::tcp;

  // Shared with the connection threads, which may outlive this object.
  struct Comun {
    boost::asio::io_context contexto{1};
    tcp::acceptor aceptador{contexto};
    std::atomic<bool> parar{false};
  };

  static void aceptar(const std::shared_ptr<Comun>& comun) {
    while (!comun->parar) {
      auto socket = std::make_shared<tcp::socket>(comun->contexto);
      boost::system::error_code error;
      comun->aceptador.accept(*socket, error);
      if (error || comun->parar) continue;
      std::thread([comun, socket] { atender(*socket); }).detach();
    }
  }

  static void atender(tcp::socket& socket) {
    namespace http = boost::beast::http;
    boost::system::error_code error;
    boost::beast::flat_buffer entrada;
    http::request<http::string_body> peticion;
    http::read(socket, entrada, peticion, error);
    if (!error) {
      http::response<http::string_body> respuesta{http::status::ok, 10};
      respuesta.set(http::field::content_type, "application/json; charset=utf-8");
      respuesta.body() = R"({"ok":true})";
      respuesta.prepare_payload();
      http::write(socket, respuesta, error);
    }
    // Closed as the service closes: our end first, then whatever the client still sends is drained.
    socket.shutdown(tcp::socket::shutdown_send, error);
    std::array<char, 4096> descarte;
    while (!error) socket.read_some(boost::asio::buffer(descarte), error);
    socket.close(error);
  }

  std::shared_ptr<Comun> comun_;
  int puerto_ = 0;
  std::thread hilo_;
};

}  // namespace carga
