/*
 * Turns a Range header's value into inclusive first and last positions that always lie inside the
 * body, or into nothing.
 */
#include "tablet/tramo.h"

#include <algorithm>
#include <charconv>

namespace servidor {
namespace {

std::optional<std::size_t> cifras(std::string_view texto) {
  std::size_t valor = 0;
  const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // The digits must fill the whole text, and a number too big for size_t is refused. This also
  // rejects several ranges: in "bytes=0-1,5-6" the last position reads "1,5-6", which stops at the
  // comma.
  if (texto.empty() || error != std::errc() || fin != texto.data() + texto.size()) return std::nullopt;
  return valor;
}

}  // namespace

std::optional<Tramo> tramo_pedido(std::string_view valor, std::size_t largo) {
  constexpr std::string_view unidad = "bytes=";
  if (!valor.starts_with(unidad) || largo == 0) return std::nullopt;
  valor.remove_prefix(unidad.size());
  const auto guion = valor.find('-');
  if (guion == std::string_view::npos) return std::nullopt;
  const std::string_view primero = valor.substr(0, guion);
  const std::string_view ultimo = valor.substr(guion + 1);
  if (primero.empty()) {
    // The last n bytes.
    const auto cuantos = cifras(ultimo);
    if (!cuantos || *cuantos == 0) return std::nullopt;
    return Tramo{largo - std::min(*cuantos, largo), largo - 1};
  }
  const auto desde = cifras(primero);
  if (!desde || *desde >= largo) return std::nullopt;
  if (ultimo.empty()) return Tramo{*desde, largo - 1};
  const auto hasta = cifras(ultimo);
  if (!hasta || *hasta < *desde) return std::nullopt;
  // An end past the body is cut: "bytes=100-900" of 300 bytes gives 100 to 299.
  return Tramo{*desde, std::min(*hasta, largo - 1)};
}

}  // namespace servidor
