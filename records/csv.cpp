/*
 * Turns the bytes of a CSV file into records, and records back into CSV text. Reading is a chain
 * whose steps rely on the earlier ones: size limit, conversion to UTF-8, search for control
 * characters, check for blank text, choice of separator, split. The first step that fails sets the
 * fault and ends the chain. The separator is found by trial, with the same splitter run on a
 * sample for each candidate and then on the whole text with the winner.
 */
#include "records/csv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>

#include "core/archivo_json.h"
#include "records/unicode.h"

namespace csv {

namespace {

constexpr std::string_view MARCA_UTF8 = "\xEF\xBB\xBF";
constexpr char COMILLA = '"';
// Tried in this order; on a tie the earlier wins (`;` is what spreadsheets write where the comma is the
// decimal mark, as in Spain).
constexpr std::array<char, 3> SEPARADORES = {';', '\t', ','};
// Records looked at to find the separator.
constexpr std::size_t FILAS_DE_MUESTRA = 50;
constexpr char32_t SUSTITUTO = 0xFFFD;

// Windows-1252's 0x80-0x9F; the five bytes it leaves undefined keep their Latin-1 meaning.
constexpr std::array<char32_t, 32> DE_WINDOWS_1252 = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A negative code point marks bytes that do not decode, and one such place is enough to have the
// whole text read as Windows-1252.
bool es_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::int32_t punto;
    i += unicode::punto_en(bytes, i, punto);
    if (punto < 0) return false;
  }
  return true;
}

std::string de_windows_1252(std::string_view bytes) {
  std::string texto;
  texto.reserve(bytes.size() + bytes.size() / 8);
  for (const unsigned char byte : bytes) {
    // Outside 0x80-0x9F the byte is its own code point: 0xF1 becomes U+00F1, while 0x80 takes
    // entry 0 of the table, U+20AC.
    const char32_t punto = byte >= 0x80 && byte < 0xA0 ? DE_WINDOWS_1252[byte - 0x80] : byte;
    unicode::anadir(texto, static_cast<std::int32_t>(punto));
  }
  return texto;
}

// UTF-16 after its mark; a lone surrogate or an odd last byte reads as U+FFFD.
std::string de_utf16(std::string_view bytes, bool little_endian) {
  // Reads two bytes from `i`, so the caller must have checked that `i + 1` is inside the text.
  const auto unidad = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(little_endian ? a | (b << 8) : (a << 8) | b);
  };
  std::string texto;
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t punto = unidad(i);
    if (punto >= 0xD800 && punto < 0xDC00 && i + 3 < bytes.size() && unidad(i + 2) >= 0xDC00 &&
        unidad(i + 2) < 0xE000) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step over the
      // low half keeps it from being read again as a lone surrogate.
      punto = 0x10000 + ((punto - 0xD800) << 10) + (unidad(i + 2) - 0xDC00);
      i += 2;
    } else if (punto >= 0xD800 && punto < 0xE000) {
      punto = SUSTITUTO;
    }
    unicode::anadir(texto, static_cast<std::int32_t>(punto));
  }
  if (i < bytes.size()) unicode::anadir(texto, SUSTITUTO);
  return texto;
}

std::string como_utf8(std::string_view bytes, Codificacion& codificacion) {
  // The UTF-16 marks are tested first because 0xFF and 0xFE never occur in UTF-8: left to the
  // later test, such a file would be read as Windows-1252. The mark itself is cut off so that it
  // does not stick to the first field.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    codificacion = Codificacion::utf16;
    return de_utf16(bytes.substr(2), bytes[0] == '\xFF');
  }
  if (bytes.starts_with(MARCA_UTF8)) bytes.remove_prefix(MARCA_UTF8.size());
  if (es_utf8(bytes)) {
    codificacion = Codificacion::utf8;
    return std::string(bytes);
  }
  codificacion = Codificacion::windows_1252;
  return de_windows_1252(bytes);
}

// Testing single bytes works on UTF-8 because the bytes of a multi-byte character are all 0x80 or
// above.
bool es_de_binario(unsigned char byte) { return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r'; }

// The records of `texto` split by `separador`, or absent when a quoted field never closes. A quote opens a
// quoted field only at a field's start; elsewhere, and after a closing quote, it is taken as written.
std::optional<Filas> partir(std::string_view texto, char separador, std::size_t hasta = SIZE_MAX) {
  Filas filas;
  Fila fila;
  std::string campo;
  bool al_empezar_campo = true;
  bool entre_comillas = false;
  // A moved-from string has no guaranteed content, hence the explicit clear before the next field;
  // cerrar_fila does the same with the record.
  const auto cerrar_campo = [&] {
    fila.push_back(std::move(campo));
    campo.clear();
    al_empezar_campo = true;
  };
  const auto cerrar_fila = [&] {
    cerrar_campo();
    // A blank line is no record.
    if (!(fila.size() == 1 && fila[0].empty())) filas.push_back(std::move(fila));
    fila.clear();
  };
  for (std::size_t i = 0; i < texto.size() && filas.size() < hasta; ++i) {
    const char c = texto[i];
    if (entre_comillas) {
      if (c != COMILLA) {
        // Separators and line breaks inside quotes land here as plain text, so one record may span
        // several lines.
        campo += c;
      } else if (i + 1 < texto.size() && texto[i + 1] == COMILLA) {
        // A doubled quote stands for one: "a""b" reads as a"b. The second is skipped, or it would
        // close the field.
        campo += COMILLA;
        ++i;
      } else {
        // al_empezar_campo stays false after the closing quote, so "a"b reads as ab and a later
        // quote in that field is literal.
        entre_comillas = false;
      }
      continue;
    }
    if (c == COMILLA && al_empezar_campo) {
      entre_comillas = true;
      al_empezar_campo = false;
    } else if (c == separador) {
      cerrar_campo();
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      cerrar_fila();
    } else {
      campo += c;
      al_empezar_campo = false;
    }
  }
  // Records close only outside quotes, so a split that stops at `hasta` never ends in here; being
  // inside quotes means the text itself ran out.
  if (entre_comillas) return std::nullopt;
  // Keeps a last record that has no line end. After "a;" the current field is empty but `fila`
  // holds one, so the record closes with two fields.
  if (filas.size() < hasta && (!campo.empty() || !fila.empty())) cerrar_fila();
  return filas;
}

// How many of the first records share the commonest number of fields, when that number is above one: a
// true separator splits every record alike.
std::size_t acuerdo(const Filas& filas) {
  std::map<std::size_t, std::size_t> por_campos;
  for (const Fila& fila : filas) ++por_campos[fila.size()];
  // The map runs from fewer fields to more and max_element keeps the first of equals, so a tie
  // goes to the smaller count. Eight records of 3 fields and two of 1 score 8; three of each score
  // 0, because 1 wins the tie and does not count as a split.
  const auto mas_comun = std::max_element(por_campos.begin(), por_campos.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
  return mas_comun == por_campos.end() || mas_comun->first < 2 ? 0 : mas_comun->second;
}

char separador_de(std::string_view texto) {
  char elegido = SEPARADORES[0];
  std::size_t mejor = 0;
  for (const char separador : SEPARADORES) {
    const auto muestra = partir(texto, separador, FILAS_DE_MUESTRA);
    // A candidate that leaves a quote open scores 0. If none splits the text, the first separator
    // stays and each record is a single field.
    const std::size_t este = muestra ? acuerdo(*muestra) : 0;
    if (este > mejor) {
      mejor = este;
      elegido = separador;
    }
  }
  return elegido;
}

bool necesita_comillas(const std::string& campo, char separador) {
  if (campo.find_first_of(std::string{separador, COMILLA, '\r', '\n'}) != std::string::npos) return true;
  // Trimming is used only to detect outer white space; the field is written untrimmed, inside
  // quotes.
  return !campo.empty() && unicode::recortado(campo).size() != campo.size();
}

}  // namespace

Leido leer(std::string_view bytes) {
  Leido leido;
  // Gives back what was found before the fault: the encoding once converted and, for an unclosed
  // quote, the separator too.
  const auto fallar = [&](Fallo fallo) {
    leido.fallo = fallo;
    return leido;
  };
  if (bytes.size() > MAXIMO_DE_BYTES) return fallar(Fallo::demasiado_grande);
  const std::string texto = como_utf8(bytes, leido.codificacion);
  // This has to follow the conversion: in UTF-16 plain Latin letters carry a zero byte each, and
  // the raw bytes would look binary.
  if (std::any_of(texto.begin(), texto.end(), [](char c) { return es_de_binario(static_cast<unsigned char>(c)); }))
    return fallar(Fallo::no_es_texto);
  if (unicode::recortado(texto).empty()) return fallar(Fallo::vacio);
  leido.separador = separador_de(texto);
  auto filas = partir(texto, leido.separador);
  if (!filas) return fallar(Fallo::comillas_sin_cerrar);
  leido.filas = std::move(*filas);
  return leido;
}

Leido leer_archivo(const std::filesystem::path& ruta) {
  std::error_code error;
  // The size is asked before opening, so an oversized file is never loaded; leer checks again the
  // bytes actually read.
  const auto tamano = std::filesystem::file_size(ruta, error);
  Leido leido;
  if (error) {
    leido.fallo = Fallo::ilegible;
  } else if (tamano > MAXIMO_DE_BYTES) {
    leido.fallo = Fallo::demasiado_grande;
  } else {
    std::ifstream archivo(ruta, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(archivo)), std::istreambuf_iterator<char>());
    // A file that did not open has failbit without eofbit, which reports it as unreadable instead
    // of empty.
    if (!archivo.good() && !archivo.eof()) {
      leido.fallo = Fallo::ilegible;
    } else {
      leido = leer(bytes);
    }
  }
  return leido;
}

std::string escribir(const Filas& filas, char separador) {
  std::string texto(MARCA_UTF8);
  for (const Fila& fila : filas) {
    for (std::size_t i = 0; i < fila.size(); ++i) {
      if (i > 0) texto += separador;
      if (!necesita_comillas(fila[i], separador)) {
        texto += fila[i];
        continue;
      }
      texto += COMILLA;
      for (const char c : fila[i]) {
        // A quote inside the field is doubled, the form partir turns back into one: a"b is written
        // as "a""b".
        if (c == COMILLA) texto += COMILLA;
        texto += c;
      }
      texto += COMILLA;
    }
    texto += "\r\n";
  }
  return texto;
}

void guardar(const std::filesystem::path& ruta, const Filas& filas) {
  archivo_json::escribir_texto(ruta, escribir(filas));
}

// escribir does not call this, so whoever builds a row applies it cell by cell. leer does not take
// the apostrophe off again: "=x" written through here reads back as "'=x".
std::string texto(const std::string& valor) {
  if (!valor.empty() && std::string_view("=+-@\t\r").find(valor.front()) != std::string_view::npos) return "'" + valor;
  return valor;
}

}  // namespace csv
