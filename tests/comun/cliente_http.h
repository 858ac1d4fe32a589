/*
 * Sends hand-written HTTP/1.1 text over a fresh TCP connection and splits the bytes that come back
 * into status, headers and body. The short path is pedir: peticion builds the text, Conexion
 * connects and sends it, and analizar cuts up what was read before the close or the deadline. A
 * test that needs odd bytes or a half-closed connection drives Conexion itself, in the order
 * enviar, then read.
 */
#pragma once
// A small HTTP client for the tests that need real sockets: raw bytes out, everything the server
// sends until it closes back in, never waiting longer than asked.
#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>  // g++ 12 needs it before Asio's headers

namespace cliente {

using namespace std::chrono_literals;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct Respuesta {
  int estado = 0;  // 0: no answer came
  std::string linea;
  std::map<std::string, std::string> cabeceras;
  std::string cuerpo;

  // The name is matched exactly as the server spelled it, capitals included; an absent header
  // reads as empty text.
  std::string cabecera(const std::string& nombre) const {
    const auto it = cabeceras.find(nombre);
    return it == cabeceras.end() ? "" : it->second;
  }
};

inline Respuesta analizar(const std::string& crudo) {
  Respuesta r;
  const auto fin_de_cabecera = crudo.find("\r\n\r\n");
  if (fin_de_cabecera == std::string::npos) return r;
  std::size_t desde = crudo.find("\r\n");
  r.linea = crudo.substr(0, desde);
  // In "HTTP/1.1 200 OK" the three characters from position 9 are "200".
  if (r.linea.size() > 12) r.estado = std::stoi(r.linea.substr(9, 3));
  // desde rests on the line break before the next header. The last header ends where the blank
  // line begins, so hasta reaches fin_de_cabecera and the loop stops; with no headers it does not
  // start.
  while (desde < fin_de_cabecera) {
    const std::size_t hasta = crudo.find("\r\n", desde + 2);
    const std::string campo = crudo.substr(desde + 2, hasta - desde - 2);
    const auto dos_puntos = campo.find(':');
    if (dos_puntos != std::string::npos)
      r.cabeceras[campo.substr(0, dos_puntos)] = campo.substr(campo.find_first_not_of(' ', dos_puntos + 1));
    desde = hasta;
  }
  r.cuerpo = crudo.substr(fin_de_cabecera + 4);
  return r;
}

class Conexion {
 public:
  explicit Conexion(int puerto, const std::string& host = "127.0.0.1") : socket_(contexto_) {
    socket_.connect(tcp::endpoint(asio::ip::make_address_v4(host), static_cast<unsigned short>(puerto)));
  }

  void enviar(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
  // Tells the server nothing more will come, as a client that has sent all it meant to does.
  void terminar_de_enviar() { socket_.shutdown(tcp::socket::shutdown_send); }

  // What arrives until the server closes, or until `plazo`; `cerrada` tells which.
  std::string leer_hasta_el_cierre(std::chrono::milliseconds plazo, bool* cerrada = nullptr) {
    std::string datos;
    std::array<char, 16384> trozo;
    bool fin = false;
    // The handler captures these locals by reference, so no read may still be pending when the
    // method returns.
    std::function<void()> leer = [&] {
      socket_.async_read_some(asio::buffer(trozo), [&](boost::system::error_code error, std::size_t n) {
        datos.append(trozo.data(), n);
        if (!error) return leer();
        // An aborted read comes from the cancel below, after the deadline, and so does not count
        // as a close.
        if (error != asio::error::operation_aborted) fin = true;
      });
    };
    leer();
    // A context that ran out of work stays stopped, and a second call would return at once without
    // this.
    contexto_.restart();
    contexto_.run_for(plazo);
    // Past the deadline one read is still pending: cancel it, then run its handler while trozo and
    // datos still exist.
    if (!fin) {
      socket_.cancel();
      contexto_.restart();
      contexto_.run();
    }
    if (cerrada) *cerrada = fin;
    return datos;
  }

  Respuesta respuesta(std::chrono::milliseconds plazo = 5s) { return analizar(leer_hasta_el_cierre(plazo)); }

 private:
  asio::io_context contexto_;
  tcp::socket socket_;
};

inline std::string peticion(const std::string& metodo, const std::string& destino, const std::string& token = "",
                            std::optional<std::string> cuerpo = std::nullopt) {
  std::string texto = metodo + " " + destino + " HTTP/1.1\r\nHost: mesa\r\n";
  if (!token.empty()) texto += "Authorization: Bearer " + token + "\r\n";
  // An empty body that is present still sends Content-Length: 0; an absent one sends neither
  // header.
  if (cuerpo) texto += "Content-Type: application/json\r\nContent-Length: " + std::to_string(cuerpo->size()) + "\r\n";
  return texto + "\r\n" + cuerpo.value_or("");
}

inline Respuesta pedir(int puerto, const std::string& metodo, const std::string& destino, const std::string& token = "",
                       std::optional<std::string> cuerpo = std::nullopt) {
  Conexion conexion(puerto);
  conexion.enviar(peticion(metodo, destino, token, cuerpo));
  return conexion.respuesta();
}

}  // namespace cliente
