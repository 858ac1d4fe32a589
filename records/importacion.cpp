/*
 * Turns CSV rows into a plan of people with a verdict on each, then adds that plan to a registry.
 * `preparar` settles which column holds what, builds a person from each row that isn't blank and
 * asks the registry's `altas` for verdicts, leaving the registry untouched. `importar` hands the
 * planned people to `agregar_todos`, which judges them afresh, so changes made to the registry in
 * between are respected.
 */
#include "records/importacion.h"

#include <algorithm>
#include <string>

#include "records/unicode.h"

namespace importacion {

namespace {

using ::personas::Persona;
using ::personas::Registro;

// Where each field of a row goes; absent: not in the file.
struct Columnas {
  std::optional<std::size_t> nombre;
  std::optional<std::size_t> apellidos;
  std::optional<std::size_t> club;
  std::optional<std::size_t> categoria;
};

// The header's columns, when the row names at least one; the first of each name wins.
std::optional<Columnas> cabecera(const ::csv::Fila& fila) {
  // Cells are compared trimmed and folded, so " Categoría " counts as `categoria`. `destino`
  // points at the field to fill, and a repeated column name leaves the earlier index in place.
  Columnas columnas;
  bool alguna = false;
  for (std::size_t i = 0; i < fila.size(); ++i) {
    const std::string nombre = unicode::plegado(unicode::recortado(fila[i]));
    std::optional<std::size_t>* destino = nullptr;
    if (nombre == "nombre") destino = &columnas.nombre;
    if (nombre == "apellidos" || nombre == "apellido") destino = &columnas.apellidos;
    if (nombre == "club") destino = &columnas.club;
    if (nombre == "categoria") destino = &columnas.categoria;
    if (destino == nullptr) continue;
    alguna = true;
    if (!*destino) *destino = i;
  }
  return alguna ? std::optional(columnas) : std::nullopt;
}

// A row may be shorter than the header: a missing cell reads as empty, just like a column the file
// doesn't have.
std::string campo(const ::csv::Fila& fila, const std::optional<std::size_t>& columna) {
  return columna && *columna < fila.size() ? unicode::recortado(fila[*columna]) : std::string();
}

// A row with no cells at all is blank too, since `all_of` holds for an empty range.
bool en_blanco(const ::csv::Fila& fila) {
  return std::all_of(fila.begin(), fila.end(), [](const std::string& c) { return unicode::recortado(c).empty(); });
}

Persona persona_de(const ::csv::Fila& fila, const Columnas& columnas, bool con_categoria) {
  std::string nombre = campo(fila, columnas.nombre);
  const std::string apellidos = campo(fila, columnas.apellidos);
  // "Ana" and "Gil" give "Ana Gil"; a surname alone becomes the name, with no leading space.
  if (!apellidos.empty()) nombre += nombre.empty() ? apellidos : " " + apellidos;
  // Judges never carry a category, whatever the file says.
  return Persona(nombre, campo(fila, columnas.club), con_categoria ? campo(fila, columnas.categoria) : "");
}

// The cases that break out share the final return: binary content and an unclosed quote are both
// `no_es_csv`.
Rechazo rechazo_de(::csv::Fallo fallo) {
  switch (fallo) {
    case ::csv::Fallo::ilegible:
      return Rechazo::ilegible;
    case ::csv::Fallo::demasiado_grande:
      return Rechazo::demasiado_grande;
    case ::csv::Fallo::vacio:
      return Rechazo::vacio;
    case ::csv::Fallo::no_es_texto:
    case ::csv::Fallo::comillas_sin_cerrar:
      break;
  }
  return Rechazo::no_es_csv;
}

}  // namespace

Preparada preparar(const Registro& registro, const ::csv::Leido& leido, bool con_categoria) {
  Preparada preparada;
  if (leido.fallo) {
    preparada.rechazo = rechazo_de(*leido.fallo);
    return preparada;
  }
  Plan& plan = preparada.plan;
  // Set before the later refusals, so a plan refused for its header or for having no people still
  // carries these two, with no rows.
  plan.separador = leido.separador;
  plan.codificacion = leido.codificacion;

  auto desde = leido.filas.begin();
  // The positions used without a header: name, club, category. A header replaces them as a whole,
  // so a column it doesn't name reads as empty instead of falling back to its position here.
  Columnas columnas{0, std::nullopt, 1, 2};
  if (desde != leido.filas.end()) {
    if (const auto nombradas = cabecera(*desde)) {
      if (!nombradas->nombre) {
        preparada.rechazo = Rechazo::sin_columna_de_nombre;
        return preparada;
      }
      columnas = *nombradas;
      plan.con_cabecera = true;
      ++desde;
    }
  }

  std::vector<Persona> gente;
  // A row whose only text lies in a column left aside isn't blank: it stays in the plan and is
  // counted under `sin_nombre`. A file with only a header ends as `vacio`.
  for (auto fila = desde; fila != leido.filas.end(); ++fila)
    if (!en_blanco(*fila)) gente.push_back(persona_de(*fila, columnas, con_categoria));
  if (gente.empty()) {
    preparada.rechazo = Rechazo::vacio;
    return preparada;
  }

  // One call for all rows, so repeats inside the file are noticed; verdict i belongs to person i.
  const std::vector<Registro::Alta> altas = registro.altas(gente);
  for (std::size_t i = 0; i < gente.size(); ++i) {
    plan.filas.push_back({gente[i], altas[i]});
    switch (altas[i]) {
      case Registro::Alta::entra:
        ++plan.entran;
        break;
      case Registro::Alta::repetida:
        ++plan.ya_estaban;
        break;
      case Registro::Alta::sin_nombre:
        ++plan.sin_nombre;
        break;
    }
  }
  return preparada;
}

Preparada preparar(const Registro& registro, const std::filesystem::path& ruta, bool con_categoria) {
  return preparar(registro, ::csv::leer_archivo(ruta), con_categoria);
}

// Repeated and nameless rows are passed along too, as the registry drops them itself. This changes
// the list in memory; saving it is a separate call to `guardar`.
std::vector<::personas::Alguien> importar(Registro& registro, const Plan& plan) {
  std::vector<Persona> gente;
  gente.reserve(plan.filas.size());
  for (const Fila& fila : plan.filas) gente.push_back(fila.persona);
  return registro.agregar_todos(gente);
}

}  // namespace importacion
