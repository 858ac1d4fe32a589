#include "tablet/comprimido.h"

#include <zlib.h>

#include <new>
#include <stdexcept>

namespace servidor {
namespace {

// zlib's window bits, plus 16 for a gzip header and trailer instead of zlib's own.
constexpr int VENTANA_GZIP = 15 + 16;
constexpr int MEMORIA = 9;

}  // namespace

std::string en_gzip(std::string_view texto) {
  z_stream flujo{};
  if (deflateInit2(&flujo, Z_BEST_COMPRESSION, Z_DEFLATED, VENTANA_GZIP, MEMORIA, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
  std::string salida(deflateBound(&flujo, static_cast<uLong>(texto.size())), '\0');
  flujo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
  flujo.avail_in = static_cast<uInt>(texto.size());
  flujo.next_out = reinterpret_cast<Bytef*>(salida.data());
  flujo.avail_out = static_cast<uInt>(salida.size());
  // The bound holds the whole output, so one call ends the stream.
  const int hecho = deflate(&flujo, Z_FINISH);
  salida.resize(flujo.total_out);
  deflateEnd(&flujo);
  if (hecho != Z_STREAM_END) throw std::runtime_error("no se pudo comprimir la página");
  return salida;
}

}  // namespace servidor
