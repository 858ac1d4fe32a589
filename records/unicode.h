#pragma once
// Unicode white space and lower case for names typed by people, shared by the records so that
// trimming, matching and ordering agree everywhere. Only records' own sources include it.
#include <utf8proc.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace unicode {

// One code point of `texto` at `desde`: its length in bytes, and the code point, or -1 for a byte
// that does not start valid UTF-8 (then the length is 1, so a walk always moves on).
inline std::size_t punto_en(std::string_view texto, std::size_t desde, std::int32_t& punto) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(texto.data()) + desde;
  const auto n = utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(texto.size() - desde), &punto);
  if (n <= 0) {
    punto = -1;
    return 1;
  }
  return static_cast<std::size_t>(n);
}

// White space as Unicode defines it: space separators, line and paragraph separators, and the
// characters whose bidirectional class is white space, segment or paragraph separator (tab, line
// breaks, U+0085 …). Zero-width characters are not white space.
inline bool es_espacio(std::int32_t punto) {
  if (punto < 0) return false;
  const auto* propiedad = utf8proc_get_property(punto);
  switch (propiedad->category) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return true;
    default:
      break;
  }
  return propiedad->bidi_class == UTF8PROC_BIDI_CLASS_WS || propiedad->bidi_class == UTF8PROC_BIDI_CLASS_B ||
         propiedad->bidi_class == UTF8PROC_BIDI_CLASS_S;
}

inline void anadir(std::string& destino, std::int32_t punto) {
  utf8proc_uint8_t bytes[4];
  const auto n = utf8proc_encode_char(punto, bytes);
  destino.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
}

// `texto` without white space at either end.
inline std::string recortado(std::string_view texto) {
  std::size_t inicio = texto.size();
  std::size_t fin = 0;
  for (std::size_t i = 0; i < texto.size();) {
    std::int32_t punto;
    const std::size_t n = punto_en(texto, i, punto);
    if (!es_espacio(punto)) {
      if (inicio == texto.size()) inicio = i;
      fin = i + n;
    }
    i += n;
  }
  return inicio < fin ? std::string(texto.substr(inicio, fin - inicio)) : std::string();
}

// Simple Unicode lower-case mapping, code point by code point; bytes that are not UTF-8 stay as they are.
inline std::string minusculas(std::string_view texto) {
  std::string resultado;
  resultado.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    std::int32_t punto;
    const std::size_t n = punto_en(texto, i, punto);
    if (punto < 0)
      resultado += texto[i];
    else
      anadir(resultado, utf8proc_tolower(punto));
    i += n;
  }
  return resultado;
}

}  // namespace unicode
