#pragma once
// Damaged data files set aside: a file that exists but cannot be used is kept beside itself under a name of
// its own before any save can replace it, and the interface learns which ones were set aside.
//
// The copy of "ajustes.json" is "ajustes.dañado.json"; when that name is taken by other bytes,
// "ajustes.dañado.2.json", "ajustes.dañado.3.json" … A copy is never overwritten, and the same damage read
// again finds its copy instead of making another. Copies are readable by their owner only, as the registry of
// tablets they may hold is.
#include <filesystem>
#include <string>
#include <vector>

namespace apartados {

// A damaged file and the copy of it beside it.
struct Apartado {
  std::filesystem::path danado;
  std::filesystem::path copia;
};

// The name of the `n`-th copy of `ruta` (n from 1).
std::filesystem::path nombre_de_copia(const std::filesystem::path& ruta, int n);

// Keeps `bytes`, read from `ruta`, as its copy. Throws std::system_error when no copy can be written.
void copiar(const std::filesystem::path& ruta, const std::string& bytes);

// Moves `ruta`, which cannot even be read, to its copy's name. Throws std::system_error when it cannot be moved.
void mover(const std::filesystem::path& ruta);

// The files set aside since the last call, in the order they were found, each once per run of the program;
// the note is emptied. Safe from any thread.
std::vector<Apartado> tomar();

}  // namespace apartados
