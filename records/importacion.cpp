/*
 * Turns a table of people into a plan of who would enter a registry, and later carries that plan
 * out. The rows come from a file or already read; a header, when there is one, decides which
 * column feeds which field, and otherwise a fixed order does. Each row that is not blank becomes a
 * Fila, the registry judges them all in one batch, and contar turns its verdicts into totals. A
 * table that cannot be used ends in a Rechazo with no rows. Planning takes the registry as const;
 * only importar adds people to it.
 */
#include "records/importacion.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "records/largo_de_nombre.h"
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

// `ninguno` is a known heading with no use here, which differs from papel_de giving nothing: a
// lone "Peso" still proves that its row is a header.
enum class Papel { nombre, apellidos, club, categoria, ninguno };

struct Titulo {
  // Compared as it stands with the folded cell, so an entry has to be written already folded:
  // "arbitro", not "Árbitro".
  std::string_view plegado;
  Papel papel;
};

// Headings as lists name their columns, folded (case and accents aside); `ninguno` are columns a list of
// people often has and the program does not use.
constexpr std::array<Titulo, 42> TITULOS{{
    {"nombre", Papel::nombre},
    {"nombres", Papel::nombre},
    {"nombre completo", Papel::nombre},
    {"nombre y apellidos", Papel::nombre},
    {"nombre y apellido", Papel::nombre},
    {"apellidos y nombre", Papel::nombre},
    {"apellidos, nombre", Papel::nombre},
    {"competidor", Papel::nombre},
    {"competidora", Papel::nombre},
    {"deportista", Papel::nombre},
    {"participante", Papel::nombre},
    {"atleta", Papel::nombre},
    {"juez", Papel::nombre},
    {"jueza", Papel::nombre},
    {"arbitro", Papel::nombre},
    {"persona", Papel::nombre},
    {"apellidos", Papel::apellidos},
    {"apellido", Papel::apellidos},
    {"club", Papel::club},
    {"equipo", Papel::club},
    {"escuela", Papel::club},
    {"gimnasio", Papel::club},
    {"dojo", Papel::club},
    {"asociacion", Papel::club},
    {"categoria", Papel::categoria},
    {"division", Papel::categoria},
    {"peso", Papel::ninguno},
    {"edad", Papel::ninguno},
    {"fecha de nacimiento", Papel::ninguno},
    {"nacimiento", Papel::ninguno},
    {"sexo", Papel::ninguno},
    {"genero", Papel::ninguno},
    {"dni", Papel::ninguno},
    {"cinturon", Papel::ninguno},
    {"grado", Papel::ninguno},
    {"telefono", Papel::ninguno},
    {"email", Papel::ninguno},
    {"correo", Papel::ninguno},
    {"licencia", Papel::ninguno},
    {"pais", Papel::ninguno},
    {"ciudad", Papel::ninguno},
    {"n.º", Papel::ninguno},
}};

std::optional<Papel> papel_de(const std::string& celda) {
  const std::string plegada = unicode::plegado(unicode::recortado(celda));
  for (const Titulo& titulo : TITULOS)
    if (plegada == titulo.plegado) return titulo.papel;
  return std::nullopt;
}

// The loop runs one step past the end, where `punto` keeps its initial space; that closes the last
// word without a second push after the loop.
std::vector<std::string> palabras(std::string_view texto) {
  std::vector<std::string> todas;
  std::string una;
  for (std::size_t i = 0; i <= texto.size();) {
    std::int32_t punto = ' ';
    const std::size_t n = i < texto.size() ? unicode::punto_en(texto, i, punto) : 1;
    if (unicode::es_espacio(punto)) {
      if (!una.empty()) todas.push_back(std::move(una));
      una.clear();
    } else {
      una.append(texto.substr(i, n));
    }
    i += n;
  }
  return todas;
}

// A cell a header would not hold: a number, a phrase, or a proper name ("Ana Pérez": every word capitalised).
bool parece_dato(const std::string& celda) {
  // Both limits are inclusive, and the length is in bytes, not characters, so accented letters use
  // it up faster. "Fecha de alta" has three words and may be a heading; a fourth word makes the
  // cell data.
  constexpr std::size_t PALABRAS_DE_UN_TITULO = 3;
  constexpr std::size_t LARGO_DE_UN_TITULO = 30;
  if (std::any_of(celda.begin(), celda.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
  const std::vector<std::string> todas = palabras(celda);
  if (todas.size() > PALABRAS_DE_UN_TITULO || celda.size() > LARGO_DE_UN_TITULO) return true;
  const auto capitalizada = [](const std::string& palabra) {
    std::int32_t punto;
    unicode::punto_en(palabra, 0, punto);
    // A negative `punto` marks bytes that are not UTF-8, which must not reach utf8proc.
    return punto >= 0 && utf8proc_isupper(punto);
  };
  // One capitalised word proves nothing, since "Nombre" is written like "Ana"; it takes two or
  // more. An empty cell has no words and so does not look like data.
  return todas.size() > 1 && std::all_of(todas.begin(), todas.end(), capitalizada);
}

// True as well for a row with no cells at all.
bool en_blanco(const ::csv::Fila& fila) {
  return std::all_of(fila.begin(), fila.end(), [](const std::string& c) { return unicode::recortado(c).empty(); });
}

bool es_cabecera(const ::csv::Fila& fila) {
  // One known heading is enough, whatever the other cells look like. Failing that, a row where no
  // cell looks like data also counts: "Peleador;Sala" is taken for a header, and preparar then
  // needs to be told which column holds the names.
  if (std::any_of(fila.begin(), fila.end(), [](const std::string& c) { return papel_de(c).has_value(); })) return true;
  return !en_blanco(fila) && std::none_of(fila.begin(), fila.end(), parece_dato);
}

// The header's columns, the first of each role winning; the cells that give nothing are left in `ignoradas`.
Columnas columnas_de(const ::csv::Fila& fila, std::vector<std::string>& ignoradas) {
  Columnas columnas;
  for (std::size_t i = 0; i < fila.size(); ++i) {
    const std::optional<Papel> papel = papel_de(fila[i]);
    std::optional<std::size_t>* destino = nullptr;
    if (papel == Papel::nombre) destino = &columnas.nombre;
    if (papel == Papel::apellidos) destino = &columnas.apellidos;
    if (papel == Papel::club) destino = &columnas.club;
    if (papel == Papel::categoria) destino = &columnas.categoria;
    // A role already taken is not overwritten: with "Club;Equipo" the club comes from column 0 and
    // "Equipo" is listed as ignored. Blank headings are not listed.
    if (destino && !*destino) {
      *destino = i;
    } else if (const std::string titulo = unicode::recortado(fila[i]); !titulo.empty()) {
      ignoradas.push_back(titulo);
    }
  }
  return columnas;
}

// Trimmed, each run of white space that holds a tab or a line break made one space.
std::string en_una_linea(std::string_view texto) {
  const auto es_de_control = [](char c) { return static_cast<unsigned char>(c) < 0x20; };
  // Without control characters there is nothing to join, so inner runs of plain spaces stay as
  // typed.
  if (std::none_of(texto.begin(), texto.end(), es_de_control)) return unicode::recortado(texto);
  std::string resultado;
  resultado.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    std::int32_t punto;
    const std::size_t n = unicode::punto_en(texto, i, punto);
    if (!unicode::es_espacio(punto)) {
      resultado.append(texto.substr(i, n));
      i += n;
      continue;
    }
    std::size_t fin = i;
    bool rompe = false;
    // `otro` is the character at `fin`, read ahead before each test, so the loop stops on the
    // first one that is not white space. In "Ana \t Pérez" the run covers three bytes, the tab
    // sets `rompe`, and one space replaces them all.
    for (std::int32_t otro = punto; fin < texto.size() && unicode::es_espacio(otro);) {
      rompe = rompe || es_de_control(texto[fin]);
      fin += unicode::punto_en(texto, fin, otro);
      if (fin < texto.size()) unicode::punto_en(texto, fin, otro);
    }
    resultado += rompe ? std::string(" ") : std::string(texto.substr(i, fin - i));
    i = fin;
  }
  return unicode::recortado(resultado);
}

// `texto` cut to LARGO_DE_NOMBRE characters; `cortado` turns true when it was longer. No name that fits in
// that many bytes can be longer in characters.
std::string a_lo_sumo(std::string texto, bool& cortado) {
  if (texto.size() <= LARGO_DE_NOMBRE || !nombre_demasiado_largo(texto)) return texto;
  cortado = true;
  return nombre_cortado(texto);
}

// Rows may be shorter than the header; a column beyond the row's end reads as an empty cell.
std::string campo(const ::csv::Fila& fila, const std::optional<std::size_t>& columna) {
  return columna && *columna < fila.size() ? en_una_linea(fila[*columna]) : std::string();
}

Fila fila_de(const ::csv::Fila& fila, const Columnas& columnas, bool con_categoria) {
  std::string nombre = campo(fila, columnas.nombre);
  const std::string apellidos = campo(fila, columnas.apellidos);
  // Joined before the cut, so the length limit applies to the full name. "Ana" and "Pérez" give
  // "Ana Pérez"; a surname alone gets no leading space.
  if (!apellidos.empty()) nombre += nombre.empty() ? apellidos : " " + apellidos;
  // Judges never carry a category, whatever the file says.
  const std::string club = campo(fila, columnas.club);
  const std::string categoria = con_categoria ? campo(fila, columnas.categoria) : "";
  // One flag serves the three fields: a_lo_sumo only ever turns it on, so a later field that fits
  // does not erase an earlier cut.
  bool cortada = false;
  // `entra` only fills the place until preparar stores the registry's verdict.
  Fila leida{Persona(a_lo_sumo(nombre, cortada), a_lo_sumo(club, cortada), a_lo_sumo(categoria, cortada)),
             Registro::Alta::entra};
  leida.cortada = cortada;
  return leida;
}

Rechazo rechazo_de(::csv::Fallo fallo) {
  switch (fallo) {
    case ::csv::Fallo::ilegible:
      return Rechazo::ilegible;
    case ::csv::Fallo::demasiado_grande:
      return Rechazo::demasiado_grande;
    case ::csv::Fallo::vacio:
      return Rechazo::vacio;
    // These share one answer. With no default label, a Fallo added later would also come out as
    // no_es_csv.
    case ::csv::Fallo::no_es_texto:
    case ::csv::Fallo::comillas_sin_cerrar:
    case ::csv::Fallo::celda_enorme:
      break;
  }
  return Rechazo::no_es_csv;
}

void contar(Plan& plan) {
  // Only the keys of refused rows are kept (a list has few), with the line where each first entered.
  std::map<std::pair<std::string, std::string>, std::size_t> primeras;
  for (const Fila& fila : plan.filas)
    if (fila.alta == Registro::Alta::repetida) primeras.emplace(fila.persona.clave(), 0);
  for (Fila& fila : plan.filas) {
    switch (fila.alta) {
      case Registro::Alta::entra:
        ++plan.entran;
        if (!primeras.empty())
          if (const auto primera = primeras.find(fila.persona.clave()); primera != primeras.end())
            primera->second = fila.linea;
        break;
      case Registro::Alta::repetida:
        // The lookup cannot miss: the first pass stored the key of every refused row.
        if (const auto primera = primeras.find(fila.persona.clave()); primera->second > 0) {
          fila.repite = primera->second;
          ++plan.repetidas;
        } else {
          ++plan.ya_estaban;
        }
        break;
      case Registro::Alta::sin_nombre:
        ++plan.sin_nombre;
        break;
    }
    // Counted whatever the verdict, so a refused row can add to this total too.
    if (fila.cortada) ++plan.cortadas;
  }
}

}  // namespace

Preparada preparar(const Registro& registro, ::csv::Leido leido, bool con_categoria, const Opciones& opciones) {
  Preparada preparada;
  Plan& plan = preparada.plan;
  plan.separador = leido.separador;
  plan.codificacion = leido.codificacion;
  plan.separador_dudoso = leido.separador_dudoso;
  plan.separador_indicado = leido.separador_indicado;
  plan.lineas_con_bytes_malos = leido.lineas_con_bytes_malos;
  // Drops the rows but keeps what was learnt of the file, such as its separator, encoding and
  // header.
  const auto rechazar = [&](Rechazo rechazo) {
    preparada.rechazo = rechazo;
    plan.filas.clear();
    return preparada;
  };
  if (leido.fallo) return rechazar(rechazo_de(*leido.fallo));

  std::size_t desde = 0;
  while (desde < leido.filas.size() && en_blanco(leido.filas[desde])) ++desde;
  // The order assumed without a header: name, club, category, and no separate surnames.
  Columnas columnas{0, std::nullopt, 1, 2};
  if (desde < leido.filas.size() && !opciones.sin_cabecera && es_cabecera(leido.filas[desde])) {
    const ::csv::Fila& titulos = leido.filas[desde];
    plan.con_cabecera = true;
    plan.cabecera = titulos;
    columnas = columnas_de(titulos, plan.ignoradas);
    // A chosen column outside the header is passed over, and the headings decide as usual.
    if (opciones.columna_del_nombre && *opciones.columna_del_nombre < titulos.size()) {
      columnas.nombre = opciones.columna_del_nombre;
      // The list was made for the columns found by heading; a new name column changes which ones
      // are used, so it is built again.
      plan.ignoradas.clear();
      for (std::size_t i = 0; i < titulos.size(); ++i) {
        const bool usada = i == columnas.nombre || i == columnas.apellidos || i == columnas.club ||
                           (con_categoria && i == columnas.categoria);
        if (!usada && !unicode::recortado(titulos[i]).empty()) plan.ignoradas.push_back(unicode::recortado(titulos[i]));
      }
    } else if (!columnas.nombre && titulos.size() == 1) {
      // In a table of one column the names can be nowhere else, so a heading such as "Peleador" is
      // accepted and no longer listed as ignored.
      columnas.nombre = 0;
      plan.ignoradas.clear();
    }
    if (!columnas.nombre) return rechazar(Rechazo::sin_columna_de_nombre);
    if (!con_categoria && columnas.categoria)
      plan.ignoradas.push_back(unicode::recortado(titulos[*columnas.categoria]));
    ++desde;
  }

  std::vector<Persona> gente;
  for (std::size_t i = desde; i < leido.filas.size(); ++i) {
    if (en_blanco(leido.filas[i])) continue;
    Fila fila = fila_de(leido.filas[i], columnas, con_categoria);
    // The fallback counts from one because contar reads 0 as a key that never entered.
    fila.linea = i < leido.lineas.size() ? leido.lineas[i] : i + 1;
    ::csv::Fila().swap(leido.filas[i]);
    // Both lists grow together, so an index means the same person in each. Until the loop below
    // gives it back, the row's `persona` is moved from and must not be read.
    gente.push_back(std::move(fila.persona));
    plan.filas.push_back(std::move(fila));
  }
  // Tells a header with nobody under it from a table with nothing but blank rows.
  if (plan.filas.empty()) return rechazar(plan.con_cabecera ? Rechazo::solo_cabecera : Rechazo::vacio);

  // The people are asked about apart and moved back after, so the list is never held twice.
  const std::vector<Registro::Alta> altas = registro.altas(gente);
  for (std::size_t i = 0; i < gente.size(); ++i) {
    plan.filas[i].persona = std::move(gente[i]);
    plan.filas[i].alta = altas[i];
  }
  contar(plan);
  return preparada;
}

Preparada preparar(const Registro& registro, const std::filesystem::path& ruta, bool con_categoria,
                   const Opciones& opciones) {
  // A failed read is not handled here: it travels in the result's `fallo`, which the other
  // overload turns into a Rechazo.
  return preparar(registro, ::csv::leer_archivo(ruta, opciones.separador), con_categoria, opciones);
}

std::vector<::personas::Alguien> importar(Registro& registro, const Plan& plan) {
  std::vector<Persona> gente;
  gente.reserve(plan.filas.size());
  // Refused rows go along too: the plan's verdicts are not consulted, and agregar_todos gets
  // everyone in file order. The plan is const, so the people are copied.
  for (const Fila& fila : plan.filas) gente.push_back(fila.persona);
  return registro.agregar_todos(gente);
}

}  // namespace importacion
