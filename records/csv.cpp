#include "records/csv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

#include "core/archivo_json.h"
#include "records/unicode.h"

namespace csv {

namespace {

constexpr std::string_view MARCA_UTF8 = "\xEF\xBB\xBF";
constexpr char32_t MARCA = 0xFEFF;
constexpr char COMILLA = '"';
// Records looked at to find the separator.
constexpr std::size_t FILAS_DE_MUESTRA = 50;
constexpr char32_t SUSTITUTO = 0xFFFD;

// Windows-1252's 0x80-0x9F; the five bytes it leaves undefined keep their Latin-1 meaning.
constexpr std::array<char32_t, 32> DE_WINDOWS_1252 = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Counts the file's lines as the bytes go by: LF, CRLF and a bare CR each end one.
class Renglones {
 public:
  void pasa(char c, char siguiente) {
    if (c == '\n' || (c == '\r' && siguiente != '\n')) ++linea_;
  }
  std::size_t linea() const { return linea_; }

 private:
  std::size_t linea_ = 1;
};

char siguiente_de(std::string_view texto, std::size_t i) { return i + 1 < texto.size() ? texto[i + 1] : '\0'; }

void anadir_salvo_marca(std::string& texto, char32_t punto) {
  if (punto != MARCA) unicode::anadir(texto, static_cast<std::int32_t>(punto));
}

// How much of what is not ASCII reads as UTF-8.
struct Recuento {
  std::size_t secuencias = 0;  // multi-byte UTF-8 sequences
  std::size_t malos = 0;       // bytes that start none
  std::size_t altos = 0;       // bytes 0x80 and above
  std::size_t visibles = 0;    // bytes that are not white space
};

Recuento contar(std::string_view bytes) {
  Recuento recuento;
  for (std::size_t i = 0; i < bytes.size();) {
    std::int32_t punto;
    const std::size_t n = unicode::punto_en(bytes, i, punto);
    if (punto < 0) ++recuento.malos;
    if (n > 1) ++recuento.secuencias;
    for (std::size_t k = i; k < i + n; ++k) {
      const auto byte = static_cast<unsigned char>(bytes[k]);
      if (byte >= 0x80) ++recuento.altos;
      if (byte > ' ') ++recuento.visibles;
    }
    i += n;
  }
  return recuento;
}

// UTF-8 as it is, each byte that is not UTF-8 as U+FFFD, noting its line once.
std::string de_utf8(std::string_view bytes, std::vector<std::size_t>& lineas_malas) {
  std::string texto;
  texto.reserve(bytes.size());
  Renglones renglones;
  for (std::size_t i = 0; i < bytes.size();) {
    std::int32_t punto;
    const std::size_t n = unicode::punto_en(bytes, i, punto);
    if (punto < 0) {
      unicode::anadir(texto, SUSTITUTO);
      if (lineas_malas.empty() || lineas_malas.back() != renglones.linea()) lineas_malas.push_back(renglones.linea());
    } else if (static_cast<char32_t>(punto) != MARCA) {
      texto.append(bytes.substr(i, n));
    }
    renglones.pasa(bytes[i], siguiente_de(bytes, i));
    i += n;
  }
  return texto;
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
      punto = 0x10000 + ((punto - 0xD800) << 10) + (unidad(i + 2) - 0xDC00);
      i += 2;
    } else if (punto >= 0xD800 && punto < 0xE000) {
      punto = SUSTITUTO;
    }
    anadir_salvo_marca(texto, punto);
  }
  if (i < bytes.size()) unicode::anadir(texto, SUSTITUTO);
  return texto;
}

// The text in UTF-8, or absent when most of the file is bytes that no list of names is made of.
std::optional<std::string> como_utf8(std::string_view bytes, Leido& leido) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    leido.codificacion = Codificacion::utf16;
    return de_utf16(bytes.substr(2), bytes[0] == '\xFF');
  }
  if (bytes.starts_with(MARCA_UTF8)) bytes.remove_prefix(MARCA_UTF8.size());
  const Recuento recuento = contar(bytes);
  if (recuento.malos <= recuento.secuencias) {
    leido.codificacion = Codificacion::utf8;
    return de_utf8(bytes, leido.lineas_con_bytes_malos);
  }
  // Windows-1252 names have a few accented letters among plain ones; a file mostly of high bytes is no list.
  if (recuento.altos * 2 > recuento.visibles) return std::nullopt;
  leido.codificacion = Codificacion::windows_1252;
  return de_windows_1252(bytes);
}

// Testing single bytes works on UTF-8 because the bytes of a multi-byte character are all 0x80 or
// above.
bool es_de_binario(unsigned char byte) { return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r'; }

struct Partido {
  Filas filas;
  std::vector<std::size_t> lineas;
  std::optional<Fallo> fallo;
};

// The records of `texto` split by `separador`, the first on line `primera`. A quote opens a quoted field
// only at a field's start; elsewhere, and after a closing quote, it is taken as written.
Partido partir(std::string_view texto, char separador, std::size_t primera = 1, std::size_t hasta = SIZE_MAX) {
  Partido partido;
  Fila fila;
  std::string campo;
  bool al_empezar_campo = true;
  bool entre_comillas = false;
  Renglones renglones;
  std::size_t empieza = 1;
  const auto cerrar_campo = [&] {
    fila.push_back(std::move(campo));
    campo.clear();
    al_empezar_campo = true;
  };
  const auto cerrar_fila = [&] {
    cerrar_campo();
    // A blank line is no record.
    if (!(fila.size() == 1 && fila[0].empty())) {
      partido.filas.push_back(std::move(fila));
      partido.lineas.push_back(primera - 1 + empieza);
    }
    fila.clear();
  };
  for (std::size_t i = 0; i < texto.size() && partido.filas.size() < hasta; ++i) {
    const char c = texto[i];
    if (fila.empty() && campo.empty() && al_empezar_campo && !entre_comillas) empieza = renglones.linea();
    renglones.pasa(c, siguiente_de(texto, i));
    if (campo.size() > MAXIMO_POR_CELDA) {
      partido.fallo = Fallo::celda_enorme;
      return partido;
    }
    if (entre_comillas) {
      if (c != COMILLA) {
        campo += c;
      } else if (siguiente_de(texto, i) == COMILLA) {
        campo += COMILLA;
        ++i;
      } else {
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
      if (c == '\r' && siguiente_de(texto, i) == '\n') {
        ++i;
        renglones.pasa('\n', siguiente_de(texto, i));
      }
      cerrar_fila();
    } else {
      campo += c;
      al_empezar_campo = false;
    }
  }
  if (entre_comillas) {
    partido.fallo = Fallo::comillas_sin_cerrar;
  } else if (partido.filas.size() < hasta && (!campo.empty() || !fila.empty())) {
    cerrar_fila();
  }
  return partido;
}

// How many of the first records split as the first one does, when it splits at all: a true separator
// agrees with the header (or the first row) on how many fields a record has.
struct Acuerdo {
  std::size_t con_la_primera = 0;
  std::size_t partidas = 0;  // records of two fields or more
  std::size_t muestra = 0;
};

Acuerdo acuerdo(std::string_view texto, char separador) {
  const Partido muestra = partir(texto, separador, 1, FILAS_DE_MUESTRA);
  Acuerdo hay;
  if (muestra.fallo || muestra.filas.empty()) return hay;
  hay.muestra = muestra.filas.size();
  const std::size_t campos = muestra.filas.front().size();
  for (const Fila& fila : muestra.filas) {
    if (fila.size() > 1) ++hay.partidas;
    if (campos > 1 && fila.size() == campos) ++hay.con_la_primera;
  }
  return hay;
}

void elegir_separador(std::string_view texto, Leido& leido) {
  leido.separador = SEPARADORES[0];
  std::vector<Acuerdo> acuerdos;
  std::size_t mejor = 0;
  for (std::size_t i = 0; i < std::size(SEPARADORES); ++i) {
    acuerdos.push_back(acuerdo(texto, SEPARADORES[i]));
    if (acuerdos[i].con_la_primera > acuerdos[mejor].con_la_primera) mejor = i;
  }
  leido.separador = SEPARADORES[mejor];
  // Doubtful: it splits unevenly, another splits as evenly, or none agrees and another splits half the rows.
  const Acuerdo& elegido = acuerdos[mejor];
  bool dudoso = elegido.con_la_primera > 0 && elegido.con_la_primera < elegido.muestra;
  for (std::size_t i = 0; i < acuerdos.size(); ++i) {
    if (i == mejor) continue;
    if (acuerdos[i].con_la_primera > 0) dudoso = true;
    if (elegido.con_la_primera == 0 && acuerdos[i].partidas * 2 >= acuerdos[i].muestra) dudoso = true;
  }
  leido.separador_dudoso = dudoso;
}

// A first line `sep=X` alone: the separator it names, and the text after it.
std::optional<char> separador_indicado(std::string_view& texto) {
  if (texto.size() < 5 || unicode::minusculas(texto.substr(0, 4)) != "sep=") return std::nullopt;
  const char separador = texto[4];
  if (separador == '\r' || separador == '\n' || separador == COMILLA) return std::nullopt;
  std::size_t fin = 5;
  if (fin < texto.size() && texto[fin] == '\r') ++fin;
  if (fin < texto.size() && texto[fin] == '\n') ++fin;
  if (fin == 5 && fin < texto.size()) return std::nullopt;
  texto.remove_prefix(fin);
  return separador;
}

bool necesita_comillas(const std::string& campo, char separador) {
  if (campo.find_first_of(std::string{separador, COMILLA, '\r', '\n'}) != std::string::npos) return true;
  // Trimming is used only to detect outer white space; the field is written untrimmed, inside
  // quotes.
  return !campo.empty() && unicode::recortado(campo).size() != campo.size();
}

}  // namespace

Leido leer(std::string_view bytes, std::optional<char> separador) {
  Leido leido;
  const auto fallar = [&](Fallo fallo) {
    Leido fallido;
    fallido.codificacion = leido.codificacion;
    fallido.fallo = fallo;
    return fallido;
  };
  if (bytes.size() > MAXIMO_DE_BYTES) return fallar(Fallo::demasiado_grande);
  const std::optional<std::string> convertido = como_utf8(bytes, leido);
  if (!convertido) return fallar(Fallo::no_es_texto);
  const std::string& texto = *convertido;
  if (std::any_of(texto.begin(), texto.end(), [](char c) { return es_de_binario(static_cast<unsigned char>(c)); }))
    return fallar(Fallo::no_es_texto);
  if (unicode::recortado(texto).empty()) return fallar(Fallo::vacio);
  std::string_view resto = texto;
  const std::optional<char> indicado = separador_indicado(resto);
  if (separador) {
    leido.separador = *separador;
  } else if (indicado) {
    leido.separador = *indicado;
    leido.separador_indicado = true;
  } else {
    elegir_separador(resto, leido);
  }
  Partido partido = partir(resto, leido.separador, indicado ? 2 : 1);
  if (partido.fallo) return fallar(*partido.fallo);
  leido.filas = std::move(partido.filas);
  leido.lineas = std::move(partido.lineas);
  return leido;
}

Leido leer_archivo(const std::filesystem::path& ruta, std::optional<char> separador) {
  std::error_code error;
  const auto tamano = std::filesystem::file_size(ruta, error);
  Leido leido;
  if (error) {
    leido.fallo = Fallo::ilegible;
  } else if (tamano > MAXIMO_DE_BYTES) {
    leido.fallo = Fallo::demasiado_grande;
  } else {
    std::ifstream archivo(ruta, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(tamano), '\0');
    archivo.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(archivo.gcount()));
    if (archivo.bad() || !archivo.is_open()) {
      leido.fallo = Fallo::ilegible;
    } else {
      leido = leer(bytes, separador);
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

std::string texto(const std::string& valor) {
  if (!valor.empty() && std::string_view("=+-@\t\r").find(valor.front()) != std::string_view::npos)
    return std::string(GUARDA) + valor;
  return valor;
}

}  // namespace csv
