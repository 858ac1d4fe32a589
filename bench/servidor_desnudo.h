#pragma once
// The yardstick of the load benchmark: the tablet service's stack (Asio, Beast, HTTP/1.0 answers
// that close) in its plainest pooled form, as the service runs it: one io_context served by two
// loop threads, each connection read and answered asynchronously on a strand of its own, with
// nothing of the service in it. Each request is read whole and answered with one fixed small JSON
// object; no lock is taken.
#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <thread>
#include <utility>  // g++ 12 needs it before Asio's headers
#include <vector>

namespace carga {

namespace http = boost::beast::http;

class ServidorDesnudo {
 public:
  // As many loop threads as the service starts with.
  static constexpr int HILOS = 2;

  ServidorDesnudo() {
    aceptador_.open(tcp::v4());
    aceptador_.bind({boost::asio::ip::address_v4::loopback(), 0});
    aceptador_.listen(boost::asio::socket_base::max_listen_connections);
    puerto_ = aceptador_.local_endpoint().port();
    aceptar();
    for (int i = 0; i < HILOS; ++i) hilos_.emplace_back([this] { contexto_.run(); });
  }
  ~ServidorDesnudo() {
    contexto_.stop();
    for (std::thread& hilo : hilos_) hilo.join();
  }
  ServidorDesnudo(const ServidorDesnudo&) = delete;
  ServidorDesnudo& operator=(const ServidorDesnudo&) = delete;

  int puerto() const { return puerto_; }

 private:
  using tcp = boost::asio::ip::tcp;

  // One connection: read the request, write the answer, close our end, drain what the client still sends.
  class Sesion : public std::enable_shared_from_this<Sesion> {
   public:
    explicit Sesion(tcp::socket socket) : socket_(std::move(socket)) {}

    void empezar() {
      http::async_read(socket_, entrada_, peticion_, [yo = shared_from_this()](auto error, std::size_t) {
        if (error) return yo->cerrar();
        yo->contestar();
      });
    }

   private:
    void contestar() {
      respuesta_.result(http::status::ok);
      respuesta_.version(10);
      respuesta_.set(http::field::content_type, "application/json; charset=utf-8");
      respuesta_.body() = R"({"ok":true})";
      respuesta_.prepare_payload();
      http::async_write(socket_, respuesta_, [yo = shared_from_this()](auto, std::size_t) { yo->cerrar(); });
    }

    void cerrar() {
      boost::system::error_code ignorado;
      socket_.shutdown(tcp::socket::shutdown_send, ignorado);
      vaciar();
    }

    void vaciar() {
      socket_.async_read_some(boost::asio::buffer(descarte_), [yo = shared_from_this()](auto error, std::size_t) {
        if (!error) return yo->vaciar();
        boost::system::error_code ignorado;
        yo->socket_.close(ignorado);
      });
    }

    tcp::socket socket_;
    boost::beast::flat_buffer entrada_;
    http::request<http::string_body> peticion_;
    http::response<http::string_body> respuesta_;
    std::array<char, 4096> descarte_{};
  };

  void aceptar() {
    aceptador_.async_accept(boost::asio::make_strand(contexto_), [this](auto error, tcp::socket socket) {
      if (!error) std::make_shared<Sesion>(std::move(socket))->empezar();
      if (error != boost::asio::error::operation_aborted) aceptar();
    });
  }

  boost::asio::io_context contexto_{HILOS};
  tcp::acceptor aceptador_{boost::asio::make_strand(contexto_)};
  int puerto_ = 0;
  std::vector<std::thread> hilos_;
};

}  // namespace carga
