/*
 * Keeps a registry of people in memory, each with a cleaned name, club and category, and reads it
 * from and writes it to a JSON file. The Persona constructor does the cleaning, so the keys
 * compared later start from trimmed values. Additions go through `altas`, which judges each
 * person, and then `agregar_todos`, which stores those let in. Adding and changing sort the list
 * again, but the file changes only when the caller runs `guardar`. Handles share the stored
 * objects, so a change shows through handles already given out.
 */
#include "records/personas.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "core/archivo_json.h"
#include "records/largo_de_nombre.h"
#include "records/unicode.h"

namespace personas {
namespace {

// Trimmed again after the cut, which may leave a blank last.
std::string nombre_limpio(const std::string& texto) {
  return unicode::recortado(nombre_cortado(unicode::recortado(texto)));
}

}  // namespace

Persona::Persona(const std::string& nombre, const std::string& club, const std::string& categoria)
    : nombre(nombre_limpio(nombre)), club(nombre_limpio(club)), categoria(unicode::recortado(categoria)) {}

// The category is left out, so one person cannot be added twice under two categories. Accents
// still count: "José" and "Jose" are two people here, though a search finds both.
std::pair<std::string, std::string> Persona::clave() const {
  return {unicode::minusculas(nombre), unicode::minusculas(club)};
}

std::string Persona::como_se_lee() const {
  std::string texto = nombre;
  for (const std::string* parte : {&club, &categoria})
    if (!parte->empty()) texto += " \u00B7 " + *parte;
  return texto;
}

namespace {

// Apostrophes and hyphens that names are written with or without: "O'Brien", "OBrien", "Ó’Brien".
bool es_de_los_que_se_saltan(std::int32_t punto) {
  switch (punto) {
    case '\'':
    case '`':
    case 0x00B4:  // acute accent
    case 0x02BC:  // modifier letter apostrophe
    case 0x2018:
    case 0x2019:
      return true;
    default:
      // A negative `punto` is no code point to look up, so it is kept as it came. PD is Unicode's
      // dash punctuation, which takes in the hyphen and the longer dashes.
      return punto >= 0 && utf8proc_category(punto) == UTF8PROC_CATEGORY_PD;
  }
}

}  // namespace

std::string para_buscar(std::string_view texto) {
  const std::string plegado = unicode::plegado(texto);
  std::string sin_signos;
  sin_signos.reserve(plegado.size());
  for (std::size_t i = 0; i < plegado.size();) {
    std::int32_t punto;
    const std::size_t n = unicode::punto_en(plegado, i, punto);
    if (!es_de_los_que_se_saltan(punto)) sin_signos.append(plegado, i, n);
    i += n;
  }
  return sin_signos;
}

// A text of signs alone, such as "-", folds to nothing and so finds everyone, as an empty search
// does.
Busqueda::Busqueda(const std::string& texto) : plegada_(para_buscar(unicode::recortado(texto))) {}

bool Busqueda::encuentra(const Persona& persona) const {
  if (vacia()) return true;
  return para_buscar(persona.nombre).find(plegada_) != std::string::npos ||
         para_buscar(persona.club).find(plegada_) != std::string::npos;
}

Json Persona::a_dict() const { return Json{{"nombre", nombre}, {"club", club}, {"categoria", categoria}}; }

std::optional<Persona> Persona::de_dict(const Json& datos) {
  if (!datos.is_object()) return std::nullopt;
  Persona persona(json::texto(datos, "nombre"), json::texto(datos, "club"), json::texto(datos, "categoria"));
  if (persona.nombre.empty()) return std::nullopt;
  return persona;
}

// Takes the list as given, neither sorted nor checked for duplicates; `cargar` sorts afterwards.
Registro::Registro(const std::vector<Persona>& lista, std::filesystem::path ruta) : ruta_(std::move(ruta)) {
  lista_.reserve(lista.size());
  for (const Persona& persona : lista) lista_.push_back(std::make_shared<Persona>(persona));
}

namespace {

// The people of a file: under `gente`, under `competidores` when `gente` is missing or empty, or a
// bare array. Any other shape holds nobody.
// An empty `gente`, as an empty list is saved, holds nobody and is no damage.
const Json* gente_de(const Json& datos) {
  if (datos.is_array()) return &datos;
  if (!datos.is_object()) return nullptr;
  const auto gente = datos.find("gente");
  // With `{"gente": [], "competidores": [...]}` the second list is used; a `gente` of another
  // type, such as a text, ends the search at once with nullptr.
  const bool sin_gente = gente == datos.end() || gente->is_null() || (gente->is_array() && gente->empty());
  if (!sin_gente) return gente->is_array() ? &*gente : nullptr;
  const auto competidores = datos.find("competidores");
  if (competidores != datos.end() && competidores->is_array()) return &*competidores;
  return gente != datos.end() && gente->is_array() ? &*gente : nullptr;
}

}  // namespace

Registro Registro::cargar(const std::filesystem::path& ruta) {
  std::vector<Persona> lista;
  // The same check runs inside the read, so the loop can dereference `gente_de` without asking
  // again. The pointer it gives points into `datos`, which must outlive the loop.
  if (const auto datos = archivo_json::leer_dato(ruta, [](const Json& leido) { return gente_de(leido) != nullptr; })) {
    for (const Json& elemento : *gente_de(*datos))
      if (auto persona = Persona::de_dict(elemento)) lista.push_back(std::move(*persona));
  }
  // A file written by hand or by another program is shown in the same order as one saved here.
  Registro registro(lista, ruta);
  registro.ordenar();
  return registro;
}

std::filesystem::path Registro::guardar() const {
  Json gente = Json::array();
  for (const auto& persona : lista_) gente.push_back(persona->a_dict());
  // Whatever shape was read, a bare array or `competidores`, the list is saved under `gente`.
  archivo_json::escribir(ruta_, Json{{"gente", std::move(gente)}});
  return ruta_;
}

std::vector<std::shared_ptr<Persona>>::iterator Registro::encontrar(const Alguien& quien) {
  return std::find_if(lista_.begin(), lista_.end(), [&](const auto& persona) { return persona == quien; });
}

Alguien Registro::con_clave(const std::pair<std::string, std::string>& clave, const Alguien& salvo) const {
  for (const auto& persona : lista_)
    if (persona != salvo && persona->clave() == clave) return persona;
  return nullptr;
}

std::vector<Registro::Alta> Registro::altas(const std::vector<Persona>& gente) const {
  std::set<std::pair<std::string, std::string>> claves;
  for (const auto& persona : lista_) claves.insert(persona->clave());
  std::vector<Alta> cada_una;
  cada_una.reserve(gente.size());
  for (const Persona& persona : gente) {
    // Cleaned as every person is: a name of blanks is no name.
    const Persona limpia(persona.nombre, persona.club, persona.categoria);
    if (limpia.nombre.empty()) {
      cada_una.push_back(Alta::sin_nombre);
    } else {
      // `insert` both asks and records, so later rows are checked against earlier ones: with an
      // empty registry, "Ana", "ANA" and "Luis", all without a club, give entra, repetida, entra.
      cada_una.push_back(claves.insert(limpia.clave()).second ? Alta::entra : Alta::repetida);
    }
  }
  return cada_una;
}

std::vector<Alguien> Registro::agregar_todos(const std::vector<Persona>& gente) {
  const std::vector<Alta> cada_una = altas(gente);
  std::vector<Alguien> nuevas;
  for (std::size_t i = 0; i < gente.size(); ++i) {
    if (cada_una[i] != Alta::entra) continue;
    // Built anew from the texts, so what is stored is the cleaned value `altas` judged even if the
    // caller had altered the fields.
    auto nueva = std::make_shared<Persona>(gente[i].nombre, gente[i].club, gente[i].categoria);
    lista_.push_back(nueva);
    nuevas.push_back(std::move(nueva));
  }
  if (!nuevas.empty()) ordenar();
  return nuevas;
}

Alguien Registro::agregar(const std::string& nombre, const std::string& club, const std::string& categoria) {
  const std::vector<Alguien> nuevas = agregar_todos({Persona(nombre, club, categoria)});
  return nuevas.empty() ? nullptr : nuevas.front();
}

Alguien Registro::cambiar(const Alguien& quien, const std::string& nombre, const std::string& club,
                          const std::string& categoria) {
  const auto donde = encontrar(quien);
  if (donde == lista_.end()) return nullptr;
  // An empty club or category does replace the old one; only the name is kept when blank.
  Persona nueva(nombre, club, categoria);
  // An empty new name keeps the old one, so the duplicate check must use the name that will stay.
  if (nueva.nombre.empty()) nueva.nombre = (*donde)->nombre;
  // Leaving `quien` out lets a person change only the category, or the case of the name, without
  // clashing with their own entry.
  if (con_clave(nueva.clave(), quien)) return nullptr;
  **donde = std::move(nueva);
  ordenar();
  return quien;
}

bool Registro::quitar(const Alguien& quien) {
  const auto donde = encontrar(quien);
  if (donde == lista_.end()) return false;
  // The order holds after an erase, so no sort is needed. The person lives on while a handle is
  // held, but `cambiar` no longer finds it.
  lista_.erase(donde);
  return true;
}

Alguien Registro::buscar(const std::string& nombre, const std::string& club) const {
  // Going through Persona cleans and cuts the text as the stored one was. An empty club means a
  // person without a club, not any club.
  return con_clave(Persona(nombre, club).clave());
}

// The club is ignored: when several share the name, the first in list order is given.
Alguien Registro::por_nombre(const std::string& nombre) const {
  const std::string buscado = unicode::minusculas(unicode::recortado(nombre));
  for (const auto& persona : lista_)
    if (unicode::minusculas(persona->nombre) == buscado) return persona;
  return nullptr;
}

void Registro::ordenar() {
  // The keys are worked out once per person, not once per comparison. std::string compares bytes as
  // unsigned, which for UTF-8 is code point order.
  struct Fila {
    std::u32string categoria;
    std::string categoria_exacta;
    std::u32string nombre;
    std::string nombre_exacto;
    std::shared_ptr<Persona> persona;
  };
  std::vector<Fila> filas;
  filas.reserve(lista_.size());
  for (auto& persona : lista_)
    filas.push_back({unicode::clave_alfabetica(persona->categoria), unicode::minusculas(persona->categoria),
                     unicode::clave_alfabetica(persona->nombre), unicode::minusculas(persona->nombre), persona});
  // Two people of the same name and category but different clubs tie on all four keys, and
  // stability keeps the order they had.
  std::stable_sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) {
    return std::tie(a.categoria, a.categoria_exacta, a.nombre, a.nombre_exacto) <
           std::tie(b.categoria, b.categoria_exacta, b.nombre, b.nombre_exacto);
  });
  for (std::size_t i = 0; i < filas.size(); ++i) lista_[i] = std::move(filas[i].persona);
}

// One entry per person, so a name shared by two clubs comes twice.
std::vector<std::string> Registro::nombres() const {
  std::vector<std::string> todos;
  todos.reserve(lista_.size());
  for (const auto& persona : lista_) todos.push_back(persona->nombre);
  return todos;
}

std::vector<std::string> Registro::categorias() const {
  std::vector<std::string> vistas;
  for (const auto& persona : lista_)
    if (!persona->categoria.empty() && std::find(vistas.begin(), vistas.end(), persona->categoria) == vistas.end())
      vistas.push_back(persona->categoria);
  return vistas;
}

}  // namespace personas
