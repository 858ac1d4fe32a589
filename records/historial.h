#pragma once
// Finished bouts, one self-contained JSON file each in the bout folder: the whole mark-by-mark
// record, which settles a later dispute about a point, plus a summary a list can show as it is.
// Files are never changed once written.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/combate.h"
#include "core/json.h"
#include "records/rutas.h"

namespace historial {

// A competitor's name made safe for a file name: no <>:"/\|?* nor control characters, white space
// runs as one space, at most 24 characters, trimmed; "sin nombre" when nothing is left.
std::string limpio(const std::string& nombre);

// "%Y-%m-%d %H-%M <rojo> vs <azul>.json" at the local time of `cuando` (seconds since the epoch; now
// when absent).
std::string nombre_de_archivo(const combate::Combate& el_combate, std::optional<double> cuando = std::nullopt);

// Winner, tie, difference, both corners' score and how many marks stand, for the whole bout.
Json resumen(const combate::Combate& el_combate);

// The bout record made with the caller's judge naming, followed by `cuando`, `fecha`, `resumen`, `notas`,
// `pausas` (every rest and medical time, in order), `combate` (the bout's identity), `tardios` (every
// mark that came late, counted, discarded or undecided) and `reglas` (the rules it was scored and timed by).
Json a_dict(const combate::Combate& el_combate, const combate::NombreDelJuez& nombre_del_juez,
            std::optional<double> cuando = std::nullopt, const std::string& notas = "");

// Writes the bout as a new file and returns its full path. A name already taken gets " (2)",
// " (3)" …; an existing file is never overwritten, even by another save racing for the same name.
// Throws std::system_error; no partial file is left under a final name. Staging files that earlier saves cut off
// by a crash left in the folder, older than a minute, are removed first.
std::filesystem::path guardar(const combate::Combate& el_combate, const combate::NombreDelJuez& nombre_del_juez,
                              const std::filesystem::path& carpeta = rutas::COMBATES_DIR(),
                              std::optional<double> cuando = std::nullopt, const std::string& notas = "");

// The stored object exactly as it is; absent for anything that is not a readable JSON object.
std::optional<Json> leer(const std::filesystem::path& ruta);
// What a list of bouts shows: every file as `leer` gives it but without its marks (`golpes`), each at its
// path's place. The files are read on up to `hilos` threads at once (0: as many as the machine runs; 1:
// one after the other on the calling thread).
std::vector<std::optional<Json>> leer_sin_golpes(const std::vector<std::filesystem::path>& rutas, unsigned hilos = 0);

// Every "*.json" of the folder, newest first (same time: greater name first); empty when the folder
// is missing or cannot be listed.
std::vector<std::filesystem::path> listar(const std::filesystem::path& carpeta = rutas::COMBATES_DIR());

}  // namespace historial
