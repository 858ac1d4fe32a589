#pragma once
// People brought in from a spreadsheet's list (CSV): what the file holds, read as the registry will take
// it, before anything is written; then the additions, through the registry's own rules.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "records/csv.h"
#include "records/personas.h"

namespace importacion {

enum class Rechazo {
  ilegible,               // the file could not be opened or read
  demasiado_grande,       // over csv::MAXIMO_DE_BYTES
  vacio,                  // no row with anything in it
  no_es_csv,              // a binary file, or a quoted field that never closes
  sin_columna_de_nombre,  // the first row names columns, and none is the name: `cabecera` says which there are
  solo_cabecera,          // a header and nobody under it
};

struct Fila {
  ::personas::Persona persona;  // as the registry will hold it: `apellidos` after `nombre`, all trimmed
  ::personas::Registro::Alta alta;
  std::size_t linea = 0;   // the file's line where the row begins
  std::size_t repite = 0;  // for a row repeated in the file: the line of its first occurrence; else 0
  bool cortada = false;    // a name, club or category was longer than LARGO_DE_NOMBRE and was cut
};

struct Plan {
  std::vector<Fila> filas;  // every row with something in it, in file order; a header row is not one
  std::size_t entran = 0;
  std::size_t ya_estaban = 0;  // in the registry already
  std::size_t sin_nombre = 0;
  bool con_cabecera = false;
  char separador = ';';
  ::csv::Codificacion codificacion = ::csv::Codificacion::utf8;
  std::size_t repetidas = 0;  // earlier in the file
  std::size_t cortadas = 0;
  std::vector<std::string> cabecera;   // the header's cells, as written
  std::vector<std::string> ignoradas;  // the header's columns that nothing is taken from
  std::vector<std::size_t> lineas_con_bytes_malos;
  bool separador_dudoso = false;
  bool separador_indicado = false;
};

struct Preparada {
  std::optional<Rechazo> rechazo;  // when set, the plan is empty but for how the file was read
  Plan plan;
};

// What the user chose where the file left a doubt.
struct Opciones {
  std::optional<char> separador;                  // instead of the one the file suggests
  std::optional<std::size_t> columna_del_nombre;  // in a header that names none
  bool sin_cabecera = false;                      // the first row is people, whatever it looks like
};

// The file's rows against `registro`. The first row is a header when one of its cells names a column
// (`nombre`, `apellidos`, `club`, `categoría` and their usual other names, in any case and accent, or a
// column the program does not use, such as `peso`), or when none of its cells looks like data: no digits,
// at most three short words, and not a proper name (every word capitalised). Columns other than the name,
// surnames, club and category are left aside, and named in `ignoradas`; a header of one column is the
// name. Without a header the columns are name, club and category, in that order. Without categories (the
// judges) every category is left empty. White space that breaks a line becomes one space, and a value
// longer than LARGO_DE_NOMBRE is cut.
// `leido` is taken whole: each row is let go once read, so a long list is never held twice.
Preparada preparar(const ::personas::Registro& registro, ::csv::Leido leido, bool con_categoria,
                   const Opciones& opciones = {});
Preparada preparar(const ::personas::Registro& registro, const std::filesystem::path& ruta, bool con_categoria,
                   const Opciones& opciones = {});

// Adds the plan's people that may enter, through the registry (`agregar_todos`): the people added.
std::vector<::personas::Alguien> importar(::personas::Registro& registro, const Plan& plan);

}  // namespace importacion
