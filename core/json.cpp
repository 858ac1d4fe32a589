/*
 * Reads JSON values whose type is uncertain, giving nothing or a fallback when it does not fit,
 * and writes JSON as compact or indented text. Strings take a quick path in poner_cadena when
 * tal_cual finds nothing to change, and go through the library otherwise, with the same bytes
 * either way.
 */
#include "core/json.h"

#include <cmath>
#include <limits>

namespace json {

std::optional<long long> entero_escrito(const Json& valor) {
  if (valor.is_number_integer()) {
    // The library keeps large positive numbers as unsigned; converted directly,
    // 9223372036854775808 would turn negative.
    if (valor.is_number_unsigned() &&
        valor.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
      return std::nullopt;
    return valor.get<long long>();
  }
  return std::nullopt;
}

std::optional<long long> entero_truncado(const Json& valor) {
  if (valor.is_number_integer()) {
    if (valor.is_number_unsigned() &&
        valor.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
      return std::numeric_limits<long long>::max();
    return valor.get<long long>();
  }
  if (valor.is_number_float()) {
    // Cuts -2.7 to -2. Infinities pass through and meet the limits below, but NaN fails both
    // comparisons, so it is refused first.
    const double d = std::trunc(valor.get<double>());
    if (std::isnan(d)) return std::nullopt;
    // 2^63 is exactly representable; anything at or past it would overflow the conversion.
    if (d >= 9223372036854775808.0) return std::numeric_limits<long long>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<long long>::min();
    return static_cast<long long>(d);
  }
  return std::nullopt;
}

bool verdadero(const Json& valor) {
  if (valor.is_null()) return false;
  if (valor.is_boolean()) return valor.get<bool>();
  if (valor.is_number()) return valor.get<double>() != 0.0;
  if (valor.is_string()) return !valor.get_ref<const std::string&>().empty();
  if (valor.is_array() || valor.is_object()) return !valor.empty();
  return true;
}

std::string texto(const Json& objeto, const char* clave, const std::string& si_no) {
  if (!objeto.is_object()) return si_no;
  const auto it = objeto.find(clave);
  if (it == objeto.end() || !it->is_string()) return si_no;
  return it->get<std::string>();
}

std::string compacto(const Json& valor) { return valor.dump(-1, ' ', false, Json::error_handler_t::replace); }

namespace {

// Valid UTF-8 (no overlong forms, surrogates or code points past U+10FFFF, as the library checks)
// with no control character, quote or backslash: what the library writes as it is.
bool tal_cual(std::string_view texto) {
  const auto* p = reinterpret_cast<const unsigned char*>(texto.data());
  const auto* const fin = p + texto.size();
  while (p < fin) {
    const unsigned c = *p;
    if (c < 0x80) {
      if (c < 0x20 || c == '"' || c == '\\') return false;
      ++p;
      continue;
    }
    // The first byte tells how many must follow: C3 asks for one, while C0, C1 and F5 upward can
    // begin nothing and give 0.
    const int siguen = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    // Also refuses a character cut off at the end, before p[1] is read.
    if (siguen == 0 || fin - p <= siguen) return false;
    const unsigned segundo = p[1];
    // These first bytes narrow the second: E0 and F0 against overlong forms, ED against
    // surrogates, F4 against going past U+10FFFF.
    if ((c == 0xE0 && segundo < 0xA0) || (c == 0xED && segundo > 0x9F) || (c == 0xF0 && segundo < 0x90) ||
        (c == 0xF4 && segundo > 0x8F))
      return false;
    for (int i = 1; i <= siguen; ++i)
      if ((p[i] & 0xC0) != 0x80) return false;
    p += siguen + 1;
  }
  return true;
}

}  // namespace

void poner_cadena(std::string& destino, std::string_view texto) {
  if (!tal_cual(texto)) {
    destino += compacto(Json(std::string(texto)));
    return;
  }
  destino += '"';
  destino.append(texto) += '"';
}

// `objeto` must end in its closing brace, with nothing after it. An empty object leaves just the
// opening brace, so no comma is put. The key is not looked for among the existing members.
std::string con_miembro(std::string objeto, std::string_view clave, std::string_view valor_escrito) {
  objeto.pop_back();  // its closing brace
  if (objeto.size() > 1) objeto += ',';
  poner_cadena(objeto, clave);
  return objeto.append(":").append(valor_escrito).append("}");
}

std::string legible(const Json& valor) { return valor.dump(2, ' ', false, Json::error_handler_t::replace); }

}  // namespace json
