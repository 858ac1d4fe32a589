#pragma once
// The one way every data file of the system is written and read.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace archivo_json {

// Who may read a written file. `privado`: its owner only (0600), for files that hold credentials; on Windows the
// program folder's default access (its user only) serves.
enum class Acceso { comun, privado };

// Writes `datos` to `ruta` + ".tmp", flushes it to the disk and moves it over `ruta` in one step,
// so a crash or power cut leaves either the earlier file or the new one. A common file keeps the mode of a
// staging file it finds; a private one is made 0600 before anything is written into it.
// Throws std::system_error with the operating system's error; the earlier file is then untouched.
void escribir(const std::filesystem::path& ruta, const Json& datos, Acceso acceso = Acceso::comun);

// The parsed file, or absent when it is missing, unreadable, not UTF-8 or not JSON. Never throws.
std::optional<Json> leer(const std::filesystem::path& ruta);
// The two halves of `leer`, for a reader that looks at the text before parsing it: the file's bytes
// (absent when it cannot be read), and a text parsed as `leer` parses it (absent when not JSON).
std::optional<std::string> leer_texto(const std::filesystem::path& ruta);
std::optional<Json> de_texto(std::string_view texto);

// A data file the program writes back, read for use: the parsed file, or absent. Missing, it gives absent
// silently. Existing but unusable (unreadable, not UTF-8 JSON, or of a shape `sirve` refuses), it is first set
// aside (see core/apartados.h), so that the next save cannot lose what it held. Never throws.
std::optional<Json> leer_dato(const std::filesystem::path& ruta, const std::function<bool(const Json&)>& sirve = {});

// The same atomic write for a text that is already formed (used by `escribir`).
void escribir_texto(const std::filesystem::path& ruta, const std::string& texto, Acceso acceso = Acceso::comun);

// Writes `texto` as a new file readable by its owner only, flushed to the disk; false when `ruta` exists,
// which is never replaced. Throws std::system_error for any other failure.
bool escribir_nuevo(const std::filesystem::path& ruta, const std::string& texto);

// Moves `desde` to `hacia` in one step unless `hacia` exists; false when it exists. Throws std::system_error.
bool mover_sin_pisar(const std::filesystem::path& desde, const std::filesystem::path& hacia);

}  // namespace archivo_json
