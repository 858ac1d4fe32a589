/*
 * Covers the system-dependent socket work: options set on the listener before bind, tuning of the
 * process and its threads, and a timed wait on one socket. Listener and wait failures go back as
 * error codes, while the tuning calls ignore a refusal and change nothing. The address lookup
 * swallows its exceptions and falls back to loopback.
 */
#include "tablet/red.h"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "tablet/servidor.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>

#include <cerrno>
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

void sin_adelantarse() {
#ifdef __linux__
  // SCHED_BATCH accepts no priority but zero, and pid 0 means the calling thread.
  const sched_param sin_prioridad{};
  ::sched_setscheduler(0, SCHED_BATCH, &sin_prioridad);
#endif
}

void subir_limite_de_conexiones() {
#ifndef _WIN32
  rlimit limite{};
  if (::getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur < limite.rlim_max) {
    limite.rlim_cur = limite.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limite);
  }
#endif
}

boost::system::error_code esperar(Conector conector, Espera espera, std::chrono::milliseconds plazo) {
  // A negative timeout would make poll wait without end, so a deadline already past, say -20 ms,
  // becomes 0: check once and return.
  const int milisegundos = static_cast<int>(std::max<long long>(0, plazo.count()));
#ifdef _WIN32
  WSAPOLLFD uno{conector, static_cast<SHORT>(espera == Espera::lectura ? POLLRDNORM : POLLWRNORM), 0};
  const int listos = ::WSAPoll(&uno, 1, milisegundos);
  if (listos < 0) return {::WSAGetLastError(), boost::system::system_category()};
#else
  pollfd uno{conector, static_cast<short>(espera == Espera::lectura ? POLLIN : POLLOUT), 0};
  const int listos = ::poll(&uno, 1, milisegundos);
  if (listos < 0)
    return errno == EINTR ? boost::system::error_code()
                          : boost::system::error_code(errno, boost::system::system_category());
#endif
  // A positive count also covers an error or hang-up on the socket: it is returned as ready, and
  // the next read or write meets the failure.
  if (listos == 0) return boost::asio::error::timed_out;
  return {};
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
    if (!propia.is_unspecified()) return propia.to_string();
  } catch (const std::exception&) {
  }
  return "127.0.0.1";
}

}  // namespace servidor
