#include "core/apartados.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "core/archivo_json.h"

namespace apartados {
namespace {

namespace fs = std::filesystem;

// More copies of one file than anyone keeps by hand: past them, the folder is not ours to fill.
constexpr int MAS_COPIAS = 1000;

struct Nota {
  std::mutex cerrojo;
  std::vector<Apartado> sin_tomar;
  std::set<std::pair<fs::path, fs::path>> dichos;  // each told once per run
};

Nota& nota() {
  static Nota la_nota;
  return la_nota;
}

void anotar(const fs::path& danado, const fs::path& copia) {
  Nota& n = nota();
  std::lock_guard<std::mutex> guarda(n.cerrojo);
  if (n.dichos.insert({danado, copia}).second) n.sin_tomar.push_back({danado, copia});
}

// Whether `copia` is a file of its own holding exactly `bytes`: the same damage set aside before.
bool ya_copiado(const fs::path& copia, const std::string& bytes) {
  std::error_code error;
  if (fs::symlink_status(copia, error).type() != fs::file_type::regular) return false;
  std::ifstream entrada(copia, std::ios::binary);
  if (!entrada) return false;
  const std::string texto((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
  return !entrada.bad() && texto == bytes;
}

// Tries each copy's name in turn with `poner` until one takes it.
template <class Poner>
void apartar(const fs::path& ruta, Poner poner) {
  for (int n = 1; n <= MAS_COPIAS; ++n) {
    const fs::path copia = nombre_de_copia(ruta, n);
    if (poner(copia)) {
      anotar(ruta, copia);
      return;
    }
  }
  throw std::system_error(std::make_error_code(std::errc::file_exists), ruta.string());
}

}  // namespace

fs::path nombre_de_copia(const fs::path& ruta, int n) {
  std::u8string nombre = ruta.stem().u8string() + u8".dañado";
  if (n > 1) {
    const std::string numero = "." + std::to_string(n);
    nombre += std::u8string(numero.begin(), numero.end());
  }
  nombre += ruta.extension().u8string();
  return ruta.parent_path() / nombre;
}

void copiar(const fs::path& ruta, const std::string& bytes) {
  apartar(ruta, [&](const fs::path& copia) {
    return ya_copiado(copia, bytes) || archivo_json::escribir_nuevo(copia, bytes);
  });
}

void mover(const fs::path& ruta) {
  apartar(ruta, [&](const fs::path& copia) { return archivo_json::mover_sin_pisar(ruta, copia); });
}

std::vector<Apartado> tomar() {
  Nota& n = nota();
  std::lock_guard<std::mutex> guarda(n.cerrojo);
  return std::exchange(n.sin_tomar, {});
}

}  // namespace apartados
