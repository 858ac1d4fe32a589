#pragma once
// Fouls that have no place on the body drawing. Fixed in the program.
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"

namespace faltas {

struct Falta {
  std::string clave;
  std::string nombre;
  std::string nota;
};

const std::vector<Falta>& FALTAS();

std::optional<Falta> falta(const std::string& clave);
bool es_falta(const std::string& clave);

// List of {clave, nombre, nota} in table order, as sent to the tablets.
Json tabla();

}  // namespace faltas
