#pragma once
// Unicode white space and lower case for names typed by people, shared by the records so that
// trimming, matching and ordering agree everywhere. Only records' own sources include it.
#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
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

namespace detalle {

// Each code point of `texto` after utf8proc's mapping with `opciones`, handed to `cada`; false when
// `texto` is not valid UTF-8.
template <class Cada>
bool mapeado(std::string_view texto, int opciones, Cada&& cada) {
  utf8proc_uint8_t* salida = nullptr;
  const auto n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(texto.data()), static_cast<utf8proc_ssize_t>(texto.size()),
                   &salida, static_cast<utf8proc_option_t>(opciones));
  if (n < 0) return false;
  const std::string_view hecho(reinterpret_cast<const char*>(salida), static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < hecho.size();) {
    std::int32_t punto;
    i += punto_en(hecho, i, punto);
    cada(punto);
  }
  std::free(salida);
  return true;
}

inline bool es_marca(std::int32_t punto) {
  const auto categoria = utf8proc_get_property(punto)->category;
  return categoria == UTF8PROC_CATEGORY_MN || categoria == UTF8PROC_CATEGORY_MC || categoria == UTF8PROC_CATEGORY_ME;
}

constexpr std::int32_t TILDE = 0x0303;  // the combining tilde that makes ñ of n

}  // namespace detalle

// What a search compares: case folded and accents (ñ's tilde too) dropped, so "nunez" finds "Núñez".
// Text that is not UTF-8 is only lower-cased.
inline std::string plegado(std::string_view texto) {
  std::string resultado;
  const bool bien =
      detalle::mapeado(texto, UTF8PROC_STABLE | UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK,
                       [&](std::int32_t punto) { anadir(resultado, punto); });
  return bien ? resultado : minusculas(texto);
}

// A key whose order is the alphabetical order a Spanish reader expects: case and accents do not count,
// and ñ is a letter of its own right after n (n < ñ < o). Equal keys are left to a finer tie-break.
inline std::u32string clave_alfabetica(std::string_view texto) {
  // Every code point weighs twice its value, so that ñ fits between n and o.
  std::u32string clave;
  const bool bien =
      detalle::mapeado(texto, UTF8PROC_STABLE | UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD, [&](std::int32_t punto) {
        if (!detalle::es_marca(punto)) {
          clave += static_cast<char32_t>(2 * punto);
        } else if (punto == detalle::TILDE && !clave.empty() && clave.back() == 2 * U'n') {
          clave.back() = 2 * U'n' + 1;
        }
      });
  if (!bien) {
    clave.clear();
    for (const unsigned char byte : minusculas(texto)) clave += static_cast<char32_t>(2 * byte);
  }
  return clave;
}

}  // namespace unicode
