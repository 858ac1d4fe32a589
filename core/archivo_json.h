#pragma once
// The one way every data file of the system is written and read.
#include <filesystem>
#include <optional>

#include "core/json.h"

namespace archivo_json {

// Writes `datos` to `ruta` + ".tmp", flushes it to the disk and moves it over `ruta` in one step,
// so a crash or power cut leaves either the earlier file or the new one.
// Throws std::system_error with the operating system's error; the earlier file is then untouched.
void escribir(const std::filesystem::path& ruta, const Json& datos);

// The parsed file, or absent when it is missing, unreadable, not UTF-8 or not JSON. Never throws.
std::optional<Json> leer(const std::filesystem::path& ruta);

// The same atomic write for a text that is already formed (used by `escribir`).
void escribir_texto(const std::filesystem::path& ruta, const std::string& texto);

}  // namespace archivo_json
