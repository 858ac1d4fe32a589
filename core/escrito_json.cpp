/*
 * Builds a JSON object by appending directly to one string, with no tree behind it. The caller
 * opens an object, alternates key and value, closes it, and takes the text last, because taking it
 * moves it out. A depth counter and one bit per open object decide where commas go.
 */
#include "core/escrito_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/json.h"

namespace json {

Escrito::Escrito(std::size_t previsto) { texto_.reserve(previsto); }

Escrito& Escrito::abrir() {
  // The mask has 64 bits, one per level, so a 65th level would have no bit.
  if (hondo_ == 64) throw std::length_error("JSON anidado de más");
  texto_ += '{';
  sin_miembros_ |= std::uint64_t{1} << hondo_++;
  return *this;
}

void Escrito::cerrar() {
  texto_ += '}';
  --hondo_;
}

Escrito& Escrito::miembro(std::string_view clave) {
  // Depth was already advanced by abrir, so the innermost object's bit is one lower: with one
  // object open, hondo_ is 1 and the bit is 0.
  const std::uint64_t este = std::uint64_t{1} << (hondo_ - 1);
  if (!(sin_miembros_ & este)) texto_ += ',';
  sin_miembros_ &= ~este;
  const std::size_t antes = texto_.size();
  texto_.resize(antes + clave.size() + 3);
  char* p = texto_.data() + antes;
  *p++ = '"';
  p = std::copy(clave.begin(), clave.end(), p);
  *p++ = '"';
  *p = ':';
  return *this;
}

void Escrito::entero(long long n) {
  std::array<char, 24> cifras;
  const auto fin = std::to_chars(cifras.data(), cifras.data() + cifras.size(), n).ptr;
  texto_.append(cifras.data(), static_cast<std::size_t>(fin - cifras.data()));
}

void Escrito::logico(bool b) { texto_ += b ? "true" : "false"; }

void Escrito::nada() { texto_ += "null"; }

void Escrito::real(double x) {
  if (!std::isfinite(x)) return nada();
  // The library's own digits, through its public writer: the bytes are those of json::compacto.
  texto_ += Json(x).dump();
}

void Escrito::cadena(std::string_view texto) { poner_cadena(texto_, texto); }

void Escrito::cadena_o_nada(const std::optional<std::string>& texto) { texto ? cadena(*texto) : nada(); }

void Escrito::escrito(std::string_view valor) { texto_.append(valor); }

std::string Escrito::tomar() { return std::move(texto_); }

}  // namespace json
