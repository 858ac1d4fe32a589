#pragma once
// Lists as spreadsheets save them (CSV): read whatever a spreadsheet may have written, and written so that
// a spreadsheet opens them directly. RFC 4180, plus what spreadsheets do beyond it: the separator `;`, `,`
// or a tab, found by looking; UTF-8 with or without its mark, UTF-16 with its mark, or Windows-1252
// (which covers Latin-1) when the bytes are not UTF-8; and the old Mac's bare CR as a line end.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

using Fila = std::vector<std::string>;
using Filas = std::vector<Fila>;

// Nobody keeps a list of people this big: past it a file is refused before it is read.
inline constexpr std::size_t MAXIMO_DE_BYTES = 16 * 1024 * 1024;

enum class Fallo {
  ilegible,             // the file could not be opened or read
  demasiado_grande,     // over MAXIMO_DE_BYTES
  vacio,                // nothing but white space
  no_es_texto,          // control characters or NUL bytes: a binary file (a workbook, a picture…)
  comillas_sin_cerrar,  // a quoted field runs to the end of the file
};

enum class Codificacion { utf8, utf16, windows_1252 };

struct Leido {
  Filas filas;  // every record in file order, in UTF-8; blank lines are left out
  char separador = ';';
  Codificacion codificacion = Codificacion::utf8;
  std::optional<Fallo> fallo;  // when set, `filas` is empty
};

Leido leer(std::string_view bytes);
Leido leer_archivo(const std::filesystem::path& ruta);

// UTF-8 with its mark, `;` between fields, CRLF after each record; a field is quoted when it holds the
// separator, a quote, a line break or white space at either end.
std::string escribir(const Filas& filas, char separador = ';');
// `escribir` to a file in one atomic step; throws std::system_error with the operating system's error.
void guardar(const std::filesystem::path& ruta, const Filas& filas);

// A text cell that a spreadsheet must not take for a formula: one that starts with =, +, -, @, a tab or a
// carriage return gets a leading apostrophe, which spreadsheets show as plain text.
std::string texto(const std::string& valor);

}  // namespace csv
