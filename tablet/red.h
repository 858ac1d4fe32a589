#pragma once
// The few socket calls that differ between operating systems.
#include <boost/asio/ip/tcp.hpp>
#include <utility>  // g++ 12 needs it before Asio's headers

namespace red {

// Before bind: a second live listener on the port must fail, while a restart on the same port
// must not wait for the closed connections' TIME_WAIT. POSIX gets that from SO_REUSEADDR;
// on Windows SO_REUSEADDR would let another program steal the port, so SO_EXCLUSIVEADDRUSE.
void preparar_escucha(boost::asio::ip::tcp::acceptor& escucha, boost::system::error_code& error);

// One descriptor per open connection: the soft limit (often 1024) is raised to the hard one, so
// a crowd of idle connections cannot starve the tablets of sockets. Nothing to do on Windows.
void subir_limite_de_conexiones();

// Flags for the send of an answer's last bytes, which the closing follows at once: on Linux the
// bytes are held back (MSG_MORE) so that the closing goes out with them, one segment and one
// wake-up of the client instead of two. Nothing elsewhere.
extern const int ANTES_DEL_CIERRE;

}  // namespace red
