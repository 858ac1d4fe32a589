#pragma once
// The people registered at this computer: competitors and judges, one list and one file each.
// Saved bouts and tournaments keep names as text, so nothing here ever changes them.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "records/rutas.h"

namespace personas {

struct Persona {
  std::string nombre;
  std::string club;
  std::string categoria;  // only competitors use it

  // Every value is trimmed of white space at both ends; the name and the club are cut to LARGO_DE_NOMBRE
  // characters, so a file or a list with an endless name cannot carry it into every screen.
  explicit Persona(const std::string& nombre = "", const std::string& club = "", const std::string& categoria = "");

  // (name, club) in Unicode lower case: what makes two entries the same person.
  std::pair<std::string, std::string> clave() const;
  // "nombre · club · categoría", leaving out the empty ones.
  std::string como_se_lee() const;
  Json a_dict() const;
  // Absent unless `datos` is an object whose `nombre` is a text with something besides white space.
  static std::optional<Persona> de_dict(const Json& datos);
};

// A text as every search of people compares it: folded as unicode::plegado, without apostrophes and hyphens.
std::string para_buscar(std::string_view texto);

// What the search box asks for: found inside a person's name or club, case, accents, apostrophes and
// hyphens aside ("gomez" finds "Gómez", "nunez" finds "Núñez", "obrien" finds "Ó'Brien"). An empty search
// finds everyone.
class Busqueda {
 public:
  explicit Busqueda(const std::string& texto);
  bool vacia() const { return plegada_.empty(); }
  bool encuentra(const Persona& persona) const;

 private:
  std::string plegada_;
};

// A person inside a registry. The registry alone changes people; callers hold these handles to say
// whom they mean, so `cambiar` and `quitar` go by identity, never by equal values.
using Alguien = std::shared_ptr<const Persona>;

class Registro {
 public:
  explicit Registro(const std::vector<Persona>& lista = {}, std::filesystem::path ruta = rutas::COMPETIDORES_PATH());

  // Never fails: a missing or damaged file gives an empty registry bound to that path. In `ordenar` order.
  static Registro cargar(const std::filesystem::path& ruta = rutas::COMPETIDORES_PATH());
  // Atomic write of the whole list; throws std::system_error and leaves the list as it is.
  std::filesystem::path guardar() const;

  // Each gives the person concerned, or nullptr when refused (nothing is changed then).
  Alguien agregar(const std::string& nombre, const std::string& club = "", const std::string& categoria = "");
  // What adding each of `gente` in turn would do; refused as `repetida` is anyone whose name and club are
  // in the list already or earlier in `gente`.
  enum class Alta { entra, repetida, sin_nombre };
  std::vector<Alta> altas(const std::vector<Persona>& gente) const;
  // Adds those of `gente` that `altas` lets in, in one step: the people added, in the order given.
  std::vector<Alguien> agregar_todos(const std::vector<Persona>& gente);
  Alguien cambiar(const Alguien& quien, const std::string& nombre, const std::string& club = "",
                  const std::string& categoria = "");
  bool quitar(const Alguien& quien);

  Alguien buscar(const std::string& nombre, const std::string& club = "") const;
  Alguien por_nombre(const std::string& nombre) const;

  // Stable, by category and then name, each alphabetically as a Spanish reader expects (accents and
  // case aside, ñ after n), with the lower-case code points as the tie-break: people without a
  // category first, the rest grouped by category.
  void ordenar();
  std::vector<std::string> nombres() const;
  // Each category in use, at its first occurrence; compared exactly, case included.
  std::vector<std::string> categorias() const;

  // A copy of the list, so it can be walked while the registry changes.
  std::vector<Alguien> lista() const { return {lista_.begin(), lista_.end()}; }
  std::size_t size() const { return lista_.size(); }
  bool empty() const { return lista_.empty(); }
  const std::filesystem::path& ruta() const { return ruta_; }

 private:
  std::vector<std::shared_ptr<Persona>> lista_;
  std::filesystem::path ruta_;

  std::vector<std::shared_ptr<Persona>>::iterator encontrar(const Alguien& quien);
  Alguien con_clave(const std::pair<std::string, std::string>& clave, const Alguien& salvo = nullptr) const;
};

}  // namespace personas
