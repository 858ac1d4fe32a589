#pragma once
// A table whose round clock runs on a time the test moves by hand.
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "tablet/mesa.h"

namespace prueba {

struct MesaDePrueba {
  double ahora = 1000.0;
  mesa::Mesa mesa;
  explicit MesaDePrueba(long long asaltos = 1, long long segundos = 120)
      : mesa(combate::Combate(std::nullopt, std::nullopt, asaltos),
             reloj::Cronometro(segundos, [this] { return ahora; })) {}
};

inline std::vector<std::string> claves_de(const Json& objeto) {
  std::vector<std::string> claves;
  for (const auto& [clave, valor] : objeto.items()) claves.push_back(clave);
  return claves;
}

}  // namespace prueba
