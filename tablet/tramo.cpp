/*
 * Reads an HTTP Range value over string views: the unit, then the dash, then the numbers on either
 * side of it, clamped to the body's last byte.
 */
#include "tablet/tramo.h"

#include <algorithm>
#include <charconv>

#include "tablet/cabeceras.h"

namespace servidor {
namespace {

std::optional<std::size_t> cifras(std::string_view texto) {
  std::size_t valor = 0;
  const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // from_chars stops at the first non-digit, so the "1,5-6" left by "bytes=0-1,5-6" fails here, as
  // does a number too big for size_t.
  if (texto.empty() || error != std::errc() || fin != texto.data() + texto.size()) return std::nullopt;
  return valor;
}

}  // namespace

Pedido tramo_pedido(std::string_view valor, std::size_t largo) {
  constexpr std::string_view unidad = "bytes=";
  if (!sin_mayusculas_iguales(valor.substr(0, unidad.size()), unidad)) return {};
  valor.remove_prefix(unidad.size());
  const auto guion = valor.find('-');
  if (guion == std::string_view::npos) return {};
  const std::string_view primero = valor.substr(0, guion);
  const std::string_view ultimo = valor.substr(guion + 1);
  if (primero.empty()) {
    // The last n bytes.
    const auto cuantos = cifras(ultimo);
    if (!cuantos) return {};
    if (*cuantos == 0 || largo == 0) return FueraDelCuerpo{};
    // With largo 300, "-100" gives 200 to 299 and "-500" gives 0 to 299.
    return Tramo{largo - std::min(*cuantos, largo), largo - 1};
  }
  const auto desde = cifras(primero);
  if (!desde) return {};
  std::optional<std::size_t> hasta;
  if (!ultimo.empty()) {
    hasta = cifras(ultimo);
    // Tested before the length, so "9-5" on a 3-byte body is malformed, not outside it.
    if (!hasta || *hasta < *desde) return {};
  }
  if (*desde >= largo) return FueraDelCuerpo{};
  return Tramo{*desde, std::min(hasta.value_or(largo - 1), largo - 1)};
}

}  // namespace servidor
