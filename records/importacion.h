#pragma once
// People brought in from a spreadsheet's list (CSV): what the file holds, read as the registry will take
// it, before anything is written; then the additions, through the registry's own rules.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "records/csv.h"
#include "records/personas.h"

namespace importacion {

enum class Rechazo {
  ilegible,               // the file could not be opened or read
  demasiado_grande,       // over csv::MAXIMO_DE_BYTES
  vacio,                  // no row with anything in it
  no_es_csv,              // a binary file, or a quoted field that never closes
  sin_columna_de_nombre,  // the first row names columns, and none of them is the name
};

struct Fila {
  ::personas::Persona persona;  // as the registry will hold it: `apellidos` after `nombre`, all trimmed
  ::personas::Registro::Alta alta;
};

struct Plan {
  std::vector<Fila> filas;  // every row with something in it, in file order; a header row is not one
  std::size_t entran = 0;
  std::size_t ya_estaban = 0;  // in the registry already, or earlier in the file
  std::size_t sin_nombre = 0;
  bool con_cabecera = false;
  char separador = ';';
  ::csv::Codificacion codificacion = ::csv::Codificacion::utf8;
};

struct Preparada {
  std::optional<Rechazo> rechazo;  // when set, the plan is empty
  Plan plan;
};

// The file's rows against `registro`. The first row is a header when one of its cells names a column:
// `nombre`, `apellidos` (or `apellido`), `club`, `categoría` (or `categoria`), in any case; other columns
// are left aside. Without a header the columns are name, club and category, in that order. Without
// categories (the judges) every category is left empty.
Preparada preparar(const ::personas::Registro& registro, const ::csv::Leido& leido, bool con_categoria);
Preparada preparar(const ::personas::Registro& registro, const std::filesystem::path& ruta, bool con_categoria);

// Adds the plan's people that may enter, through the registry (`agregar_todos`): the people added.
std::vector<::personas::Alguien> importar(::personas::Registro& registro, const Plan& plan);

}  // namespace importacion
