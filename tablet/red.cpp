/*
 * Sets up the tablet service's listening socket and descriptor limit, and finds the address this
 * computer shows to the network.
 */
#include "tablet/red.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "tablet/servidor.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/resource.h>
#endif

namespace red {

void preparar_escucha(boost::asio::ip::tcp::acceptor& escucha, boost::system::error_code& error) {
#ifdef _WIN32
  using exclusivo = boost::asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  escucha.set_option(exclusivo(true), error);
#else
  escucha.set_option(boost::asio::socket_base::reuse_address(true), error);
#endif
}

#ifdef MSG_MORE
const int ANTES_DEL_CIERRE = MSG_MORE;
#else
const int ANTES_DEL_CIERRE = 0;
#endif

void subir_limite_de_conexiones() {
#ifndef _WIN32
  rlimit limite{};
  // Raising the soft limit up to the hard one needs no privilege; if either call fails, the
  // service carries on with the limit it had.
  if (::getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur < limite.rlim_max) {
    limite.rlim_cur = limite.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limite);
  }
#endif
}

}  // namespace red

namespace servidor {

std::string ip_de_la_red() {
  // A UDP connect sends nothing: it only makes the system pick the outward interface.
  try {
    boost::asio::io_context contexto;
    boost::asio::ip::udp::socket sonda(contexto);
    sonda.connect({boost::asio::ip::make_address_v4("1.1.1.1"), 80});
    const auto propia = sonda.local_endpoint().address();
    // An unspecified address, or an exception such as having no route out, falls through to the
    // loopback address, so the caller gets an address either way.
    if (!propia.is_unspecified()) return propia.to_string();
  } catch (const std::exception&) {
  }
  return "127.0.0.1";
}

}  // namespace servidor
