#include "records/largo_de_nombre.h"

#include "records/unicode.h"

namespace {

// Bytes of `texto` that the first LARGO_DE_NOMBRE characters take, cut back to the last boundary
// between characters as a reader sees them (grapheme clusters).
std::size_t bytes_que_caben(std::string_view texto) {
  std::size_t puntos = 0;
  std::size_t corte = 0;
  std::int32_t anterior = -1;
  utf8proc_int32_t estado = 0;
  for (std::size_t i = 0; i < texto.size();) {
    std::int32_t punto;
    const std::size_t n = unicode::punto_en(texto, i, punto);
    const bool frontera = anterior < 0 || punto < 0 || utf8proc_grapheme_break_stateful(anterior, punto, &estado);
    if (frontera) corte = i;
    // One character of marks alone longer than the limit is cut inside it rather than emptied.
    if (puntos == LARGO_DE_NOMBRE) return corte > 0 ? corte : i;
    anterior = punto;
    ++puntos;
    i += n;
  }
  return texto.size();
}

}  // namespace

std::string nombre_cortado(std::string_view texto) { return std::string(texto.substr(0, bytes_que_caben(texto))); }

bool nombre_demasiado_largo(std::string_view texto) { return bytes_que_caben(texto) < texto.size(); }
