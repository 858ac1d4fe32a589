#pragma once
// The settings that outlive a run, kept as one JSON file in the program's folder.
// Reading never fails: whatever cannot be read, or no longer applies, falls back to its factory value.
#include <filesystem>

#include "core/json.h"
#include "records/rutas.h"

namespace ajustes {

// The factory values, in the order of the written file. Every load hands out a copy of its own.
const Json& POR_OMISION();

// The settings map: the file merged over the factory values. Never fails.
Json cargar(const std::filesystem::path& ruta = rutas::AJUSTES_PATH());

// Writes the map in one step (".tmp" then a move over the file). Throws std::system_error.
std::filesystem::path guardar(const Json& ajustes, const std::filesystem::path& ruta = rutas::AJUSTES_PATH());

// `leido` laid over a copy of `por_omision`: unknown keys are dropped, objects merge member by member, and a
// value replaces its default only when the default is null or the value is of the default's kind (a whole
// number written without fraction or exponent, or true/false).
Json fundir(const Json& leido, const Json& por_omision);

}  // namespace ajustes
