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
// No cell of a list is this long: a file with one is something else read as text.
inline constexpr std::size_t MAXIMO_POR_CELDA = 64 * 1024;
// The separators a list may use, in the order they are preferred on a tie.
inline constexpr char SEPARADORES[] = {';', '\t', ','};

enum class Fallo {
  ilegible,             // the file could not be opened or read
  demasiado_grande,     // over MAXIMO_DE_BYTES
  vacio,                // nothing but white space
  no_es_texto,          // control characters or NUL bytes, or mostly bytes of no text: a workbook, a picture…
  comillas_sin_cerrar,  // a quoted field runs to the end of the file
  celda_enorme,         // a field longer than MAXIMO_POR_CELDA
};

enum class Codificacion { utf8, utf16, windows_1252 };

struct Leido {
  Filas filas;  // every record in file order, in UTF-8; blank lines are left out
  char separador = ';';
  Codificacion codificacion = Codificacion::utf8;
  std::optional<Fallo> fallo;       // when set, `filas` is empty
  std::vector<std::size_t> lineas;  // the file's line (from 1) where each record of `filas` begins
  // Lines holding bytes that were not UTF-8 in a file that otherwise is: each byte reads as U+FFFD.
  std::vector<std::size_t> lineas_con_bytes_malos;
  // Another separator would have split the file too, or this one splits it unevenly: worth a look.
  bool separador_dudoso = false;
  bool separador_indicado = false;  // a first line `sep=X`, as spreadsheets write, named it (and is skipped)
};

// The encoding is what most of the file is: UTF-8 when its multi-byte sequences outnumber the bytes that
// are not, so a few stray bytes do not turn the whole list into Windows-1252. A mark U+FEFF anywhere is
// dropped. `separador`, when given, is taken instead of the one the file suggests.
Leido leer(std::string_view bytes, std::optional<char> separador = std::nullopt);
Leido leer_archivo(const std::filesystem::path& ruta, std::optional<char> separador = std::nullopt);

// UTF-8 with its mark, `;` between fields, CRLF after each record; a field is quoted when it holds the
// separator, a quote, a line break or white space at either end.
std::string escribir(const Filas& filas, char separador = ';');
// `escribir` to a file in one atomic step; throws std::system_error with the operating system's error.
void guardar(const std::filesystem::path& ruta, const Filas& filas);

// A text cell that a spreadsheet must not take for a formula: one that starts with =, +, -, @, a tab or a
// carriage return gets a leading zero-width space (GUARDA), which spreadsheets neither run nor show.
inline constexpr std::string_view GUARDA = "\u200B";
std::string texto(const std::string& valor);

}  // namespace csv
