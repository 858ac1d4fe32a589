/*
 * Finds a header's value by name, ignoring case; the first match wins.
 */
#include "tablet/cabeceras.h"

#include <algorithm>
#include <cctype>

namespace servidor {

bool sin_mayusculas_iguales(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative values, which a plain char may hold.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The result points into `cabeceras`, so it must not outlive that entry.
const std::string* cabecera(const Cabeceras& cabeceras, std::string_view nombre) {
  for (const auto& [clave, valor] : cabeceras)
    if (sin_mayusculas_iguales(clave, nombre)) return &valor;
  return nullptr;
}

}  // namespace servidor
