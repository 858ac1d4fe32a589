#pragma once
// The load benchmark's client: one HTTP/1.0 request per new loopback connection, read until the
// server closes, timed from the connect to the last byte and never waiting longer than asked.
#include <algorithm>
#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cmath>
#include <exception>
#include <string>
#include <utility>  // g++ 12 needs it before Asio's headers
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>

#include <cerrno>
#endif

namespace carga {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Reloj = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Respuesta {
  unsigned estado = 0;  // 0: no whole answer came
  std::string cuerpo;
  double ms = 0;
};

inline std::string pedido(const std::string& metodo, const std::string& ruta, const std::string& token,
                          const std::string& cuerpo = "") {
  std::string texto = metodo + " " + ruta + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
  if (!token.empty()) texto += "Authorization: Bearer " + token + "\r\n";
  // Only POST announces a length, so a body belongs with POST alone.
  if (metodo == "POST")
    texto += "Content-Type: application/json\r\nContent-Length: " + std::to_string(cuerpo.size()) + "\r\n";
  return texto + "\r\n" + cuerpo;
}

namespace detalle {

enum class Espera { lectura, escritura };

// Waits until `limite` at most for the socket to be ready. Nothing on ready (or an interrupted wait,
// which the caller simply retries), `timed_out` when the time is up, else the system's error.
inline boost::system::error_code esperar(tcp::socket& socket, Espera espera, Reloj::time_point limite) {
  const auto queda = std::chrono::ceil<std::chrono::milliseconds>(limite - Reloj::now());
  if (queda <= 0ms) return asio::error::timed_out;
  const int milisegundos = static_cast<int>(queda.count());
#ifdef _WIN32
  WSAPOLLFD uno{socket.native_handle(), static_cast<SHORT>(espera == Espera::lectura ? POLLRDNORM : POLLWRNORM), 0};
  const int listos = ::WSAPoll(&uno, 1, milisegundos);
  if (listos < 0) return {::WSAGetLastError(), boost::system::system_category()};
#else
  pollfd uno{socket.native_handle(), static_cast<short>(espera == Espera::lectura ? POLLIN : POLLOUT), 0};
  const int listos = ::poll(&uno, 1, milisegundos);
  if (listos < 0)
    return errno == EINTR ? boost::system::error_code()
                          : boost::system::error_code(errno, boost::system::system_category());
#endif
  if (listos == 0) return asio::error::timed_out;
  return {};
}

inline bool de_nuevo(const boost::system::error_code& error) {
  return error == asio::error::would_block || error == asio::error::try_again;
}

// Status and body of a whole answer; status 0 when it is cut short.
inline void analizar(const std::string& crudo, Respuesta& r) {
  const auto fin_de_cabecera = crudo.find("\r\n\r\n");
  // Twelve characters are the least that hold "HTTP/1.0 200", so the digits read at 9 to 11 exist.
  if (!crudo.starts_with("HTTP/1.") || crudo.size() < 12 || fin_de_cabecera == std::string::npos) return;
  r.cuerpo = crudo.substr(fin_de_cabecera + 4);
  const auto largo = crudo.find("Content-Length: ");
  if (largo == std::string::npos || largo > fin_de_cabecera) return;
  try {
    // The status is set only when the announced length equals the bytes received; a cut body stays
    // in r.cuerpo with status 0.
    if (std::stoul(crudo.substr(largo + 16)) == r.cuerpo.size())
      r.estado = static_cast<unsigned>(std::stoul(crudo.substr(9, 3)));
  } catch (const std::exception&) {
  }
}

}  // namespace detalle

inline Respuesta pedir(asio::io_context& contexto, int puerto, const std::string& peticion,
                       std::chrono::milliseconds plazo = 5s) {
  const auto inicio = Reloj::now();
  const auto limite = inicio + plazo;
  Respuesta r;
  boost::system::error_code error;
  tcp::socket socket(contexto);
  socket.connect({asio::ip::address_v4::loopback(), static_cast<unsigned short>(puerto)}, error);
  if (!error) socket.non_blocking(true, error);
  for (std::size_t enviado = 0; !error && enviado < peticion.size();) {
    enviado += socket.write_some(asio::buffer(peticion.data() + enviado, peticion.size() - enviado), error);
    if (detalle::de_nuevo(error)) error = detalle::esperar(socket, detalle::Espera::escritura, limite);
  }
  std::string crudo;
  std::array<char, 16384> trozo;
  while (!error) {
    crudo.append(trozo.data(), socket.read_some(asio::buffer(trozo), error));
    if (detalle::de_nuevo(error)) error = detalle::esperar(socket, detalle::Espera::lectura, limite);
  }
  if (error == asio::error::eof) detalle::analizar(crudo, r);
  r.ms = std::chrono::duration<double, std::milli>(Reloj::now() - inicio).count();
  return r;
}

// Nearest-rank percentile (0 < p ≤ 100) of the samples; 0 without samples.
inline double percentil(std::vector<double> muestras, double p) {
  if (muestras.empty()) return 0;
  std::sort(muestras.begin(), muestras.end());
  // With 10 samples, p = 95 gives ceil(9.5) = 10, the largest, at index 9; the clamp keeps the
  // rank between 1 and the sample count.
  const auto rango = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(muestras.size())));
  return muestras[std::clamp<std::size_t>(rango, 1, muestras.size()) - 1];
}

}  // namespace carga
