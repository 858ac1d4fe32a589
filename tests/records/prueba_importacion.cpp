// People brought in from spreadsheet lists: headers in any case and accent, surnames joined to the name, the
// columns in order without a header, what the registry refuses counted before anything is added, and the
// refusals of files that hold no list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/importacion.h"
#include "records/personas.h"

namespace {

namespace fs = std::filesystem;
using importacion::Rechazo;
using personas::Persona;
using personas::Registro;
using Alta = personas::Registro::Alta;

// The build supplies DATOS as the root of the test data. The list fixtures sit in its csv folder,
// while vacio.json lies one level up and is reached through DATOS directly.
const fs::path FIXTURAS = fs::path(DATOS) / "csv";

// The part of a plan row that the tables spell out. The line number and the row it repeats are
// left out, so tests that care about those check them on the plan itself.
struct Leida {
  std::string nombre, club, categoria;
  Alta alta;
  // Equality is exact on all four fields, so "ANA" and "Ana" differ here even where the registry
  // takes them for one person. That lets the tables pin down the spelling kept in the plan.
  bool operator==(const Leida&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Leida.
// Without it a failed comparison would not show the fields in this form. The Alta appears as its
// number.
void PrintTo(const Leida& l, std::ostream* os) {
  *os << "{" << l.nombre << " | " << l.club << " | " << l.categoria << " | " << static_cast<int>(l.alta) << "}";
}

// Keeps the order of the plan, so comparing against a table also checks that the rows come in the
// expected order.
std::vector<Leida> leidas(const importacion::Plan& plan) {
  std::vector<Leida> todas;
  for (const auto& fila : plan.filas)
    todas.push_back({fila.persona.nombre, fila.persona.club, fila.persona.categoria, fila.alta});
  return todas;
}

// Already registered: the second row of several fixtures, in another case.
Registro con_zoe() { return Registro({Persona("ZOE RUIZ", "leones", "")}); }

// The file and con_categoria go into the call; con_cabecera and filas are what must come out. The
// expected totals are not listed, since the test counts them from filas.
struct CasoPlan {
  const char* archivo;
  bool con_categoria;
  bool con_cabecera;
  std::vector<Leida> filas;
};

class PrepararImportacion : public testing::TestWithParam<CasoPlan> {};

TEST_P(PrepararImportacion, LeeComoLoTomaraElRegistroYNoCambiaNada) {
  const auto& c = GetParam();
  const Registro registro = con_zoe();
  const importacion::Preparada preparada = importacion::preparar(registro, FIXTURAS / c.archivo, c.con_categoria);
  // The streamed message is evaluated only when the assertion fails, which is exactly when rechazo
  // holds a value, so the dereference never meets an empty optional.
  ASSERT_FALSE(preparada.rechazo.has_value()) << static_cast<int>(*preparada.rechazo);
  EXPECT_EQ(preparada.plan.con_cabecera, c.con_cabecera);
  EXPECT_EQ(leidas(preparada.plan), c.filas);
  std::size_t entran = 0, ya = 0, sin = 0;
  // The conditional picks one of the three counters and the increment acts on it. For
  // comillas.csv, one row entra and one sin_nombre give 1, 0 and 1.
  for (const Leida& l : c.filas) (l.alta == Alta::entra ? entran : l.alta == Alta::repetida ? ya : sin)++;
  EXPECT_EQ(preparada.plan.entran, entran);
  // Holds because the repeated rows in this table match the person already registered. A fixture
  // that repeats a row within itself belongs in the other table, as the plan counts those in
  // repetidas instead.
  EXPECT_EQ(preparada.plan.ya_estaban, ya);
  EXPECT_EQ(preparada.plan.sin_nombre, sin);
  // Preparing only looks: Zoe is still the one person registered, whatever the rows say.
  EXPECT_EQ(registro.size(), 1u);
}

// "Zoe Ruiz" of "Leones" is a repetition of the registered "ZOE RUIZ" of "leones" even with "+70
// kg" against no category: name and club decide, without regard to case. In una_columna.csv "Ruiz,
// Zoe" stays as written and has no club, so it comes in as someone new.
INSTANTIATE_TEST_SUITE_P(
    Archivos, PrepararImportacion,
    testing::Values(
        CasoPlan{
            "excel_punto_y_coma_con_bom.csv",
            true,
            true,
            {{"Álvaro Núñez", "Dojo Águila", "-60 kg", Alta::entra}, {"Zoe Ruiz", "Leones", "+70 kg", Alta::repetida}}},
        CasoPlan{
            "tabuladores.tsv",
            true,
            true,
            {{"Álvaro Núñez", "Dojo Águila", "-60 kg", Alta::entra}, {"Zoe Ruiz", "Leones", "+70 kg", Alta::repetida}}},
        // Judges: the same file, every category left out.
        CasoPlan{"tabuladores.tsv",
                 false,
                 true,
                 {{"Álvaro Núñez", "Dojo Águila", "", Alta::entra}, {"Zoe Ruiz", "Leones", "", Alta::repetida}}},
        CasoPlan{
            "sin_cabecera.csv",
            true,
            false,
            {{"Álvaro Núñez", "Dojo Águila", "-60 kg", Alta::entra}, {"Zoe Ruiz", "Leones", "+70 kg", Alta::repetida}}},
        CasoPlan{"una_columna.csv",
                 true,
                 false,
                 {{"Álvaro Núñez", "", "", Alta::entra},
                  {"Ruiz, Zoe", "", "", Alta::entra},
                  {"Beto", "", "", Alta::entra},
                  {"Carla", "", "", Alta::entra}}},
        CasoPlan{"windows_1252.csv",
                 true,
                 true,
                 {{"Álvaro Núñez", "Peña €uro", "", Alta::entra}, {"José Muñoz", "Dojo Sur", "", Alta::entra}}},
        // Separators and line breaks inside quotes stay in their field; an empty name is counted, not added.
        CasoPlan{"comillas.csv",
                 true,
                 true,
                 {{"Ruiz; Zoe", "Club \"El Toro\"", "Línea uno Línea dos", Alta::entra},
                  {"", "Sin nombre", "", Alta::sin_nombre}}},
        // Columns found by name in any order, other columns aside, the surname after the name.
        CasoPlan{"cabecera_con_apellidos.csv",
                 true,
                 true,
                 {{"Álvaro Núñez Gil", "Águila", "-60 kg", Alta::entra},
                  {"Zoe", "Leones", "", Alta::entra},
                  {"Ruiz", "", "", Alta::entra}}}),
    [](const auto& info) {
      // Test names may not contain dots and must be unique within the suite. tabuladores.tsv is
      // used twice, so it becomes tabuladores_tsv with categories and tabuladores_tsv_jueces
      // without.
      std::string nombre = info.param.archivo;
      for (char& c : nombre)
        if (c == '.') c = '_';
      return nombre + (info.param.con_categoria ? "" : "_jueces");
    });

// Holds a whole path, not a file name, because one of the cases lies outside the csv folder.
struct CasoRechazo {
  fs::path archivo;
  Rechazo rechazo;
};

class RechazarImportacion : public testing::TestWithParam<CasoRechazo> {};

TEST_P(RechazarImportacion, SinPlan) {
  const auto& c = GetParam();
  const importacion::Preparada preparada = importacion::preparar(con_zoe(), c.archivo, true);
  ASSERT_TRUE(preparada.rechazo.has_value());
  EXPECT_EQ(*preparada.rechazo, c.rechazo);
  // A refusal comes with no rows, so nothing could be imported from it by mistake.
  EXPECT_TRUE(preparada.plan.filas.empty());
}

// The extension settles nothing: three of these .csv files are refused as no_es_csv. A file with
// only blanks gets the same answer as an empty one, and one that does not exist is ilegible.
INSTANTIATE_TEST_SUITE_P(Archivos, RechazarImportacion,
                         testing::Values(CasoRechazo{FIXTURAS / "libro_xlsx.csv", Rechazo::no_es_csv},
                                         CasoRechazo{FIXTURAS / "comillas_sin_cerrar.csv", Rechazo::no_es_csv},
                                         CasoRechazo{fs::path(DATOS) / "vacio.json", Rechazo::vacio},
                                         CasoRechazo{FIXTURAS / "solo_blancos.csv", Rechazo::vacio},
                                         CasoRechazo{FIXTURAS / "cabecera_sin_nombre.csv",
                                                     Rechazo::sin_columna_de_nombre},
                                         CasoRechazo{FIXTURAS / "no_existe.csv", Rechazo::ilegible},
                                         CasoRechazo{FIXTURAS / "solo_bytes_altos.csv", Rechazo::no_es_csv}));

// Repeats a text rather than a char because "Á" takes two bytes in UTF-8: 80 copies are 80 letters
// but 160 bytes. Zero copies give an empty string.
std::string veces(const char* texto, int cuantas) {
  std::string todo;
  for (int i = 0; i < cuantas; ++i) todo += texto;
  return todo;
}

// What a tournament desk meets on the day: each fixture shows one fault, and the preview has to tell it.
struct CasoAviso {
  const char* archivo;
  char separador;
  bool dudoso;
  std::vector<std::string> ignoradas;
  // Line numbers of the file, counted from 1 with the header included. In un_byte_malo.csv the bad
  // byte is in the second person, hence 3.
  std::vector<std::size_t> lineas_con_bytes_malos;
  std::vector<Leida> filas;
  // Runs parallel to filas: one starting line for each expected row, in the same order.
  std::vector<std::size_t> lineas;
  // This and cortadas default to zero, so a case writes them only when it expects some.
  std::size_t repetidas = 0;
  std::size_t cortadas = 0;
};

class AvisosDeLaImportacion : public testing::TestWithParam<CasoAviso> {};

TEST_P(AvisosDeLaImportacion, LoQueElArchivoTieneDeRaroSeDiceEnElPlan) {
  const auto& c = GetParam();
  // The registry is empty, so a row marked repetida can only repeat another row of the same file.
  const importacion::Preparada preparada = importacion::preparar(Registro(), FIXTURAS / c.archivo, true);
  ASSERT_FALSE(preparada.rechazo.has_value()) << static_cast<int>(*preparada.rechazo);
  const importacion::Plan& plan = preparada.plan;
  EXPECT_EQ(plan.separador, c.separador);
  EXPECT_EQ(plan.separador_dudoso, c.dudoso);
  // Expected of every case, un_byte_malo.csv included: a single stray byte must not turn the whole
  // file into Windows-1252, which would garble the accents that were right.
  EXPECT_EQ(plan.codificacion, csv::Codificacion::utf8);
  EXPECT_EQ(plan.ignoradas, c.ignoradas);
  EXPECT_EQ(plan.lineas_con_bytes_malos, c.lineas_con_bytes_malos);
  EXPECT_EQ(leidas(plan), c.filas);
  std::vector<std::size_t> lineas;
  for (const auto& fila : plan.filas) lineas.push_back(fila.linea);
  EXPECT_EQ(lineas, c.lineas);
  EXPECT_EQ(plan.repetidas, c.repetidas);
  EXPECT_EQ(plan.cortadas, c.cortadas);
}

INSTANTIATE_TEST_SUITE_P(
    Fallos, AvisosDeLaImportacion,
    testing::Values(
        // One Windows-1252 byte in a UTF-8 file: the rest stays right and only that byte is replaced.
        CasoAviso{"un_byte_malo.csv",
                  ';',
                  false,
                  {},
                  {3},
                  {{"José Núñez", "Dojo Águila", "", Alta::entra},
                   {"Ana P\uFFFDrez", "Leones", "", Alta::entra},
                   {"Íñigo Peña", "Sur", "", Alta::entra}},
                  {2, 3, 4}},
        // One column of «Apellidos, Nombre»: the header has no comma, so the comma is no separator.
        CasoAviso{"una_columna_con_comas.csv",
                  ';',
                  true,
                  {},
                  {},
                  {{"Ruiz, Zoe", "", "", Alta::entra}, {"Pérez, Ana", "", "", Alta::entra}},
                  {2, 3}},
        // The spreadsheet's own hint is obeyed and is no row.
        CasoAviso{"sep_indicado.csv", ',', false, {}, {}, {{"Ana;Pérez", "Leones", "", Alta::entra}}, {3}},
        CasoAviso{"cabecera_con_columnas_ignoradas.csv",
                  ';',
                  false,
                  {"Peso", "Fecha de nacimiento"},
                  {},
                  {{"Ana Pérez", "Leones", "", Alta::entra}},
                  {2}},
        // Line breaks and tabs inside a cell are one space; the line numbers are the file's.
        CasoAviso{"saltos_en_celdas.csv",
                  ';',
                  false,
                  {},
                  {},
                  {{"Ana Pérez", "Dojo Sur", "", Alta::entra},
                   {"Beto", "Norte Este", "", Alta::entra},
                   {"Carla", "Oeste", "", Alta::entra}},
                  {2, 4, 7}},
        // Two people of one name and different clubs are two; the same one twice is a repetition.
        CasoAviso{"dos_jose_garcia.csv",
                  ';',
                  false,
                  {},
                  {},
                  {{"José García", "Leones", "", Alta::entra},
                   {"José García", "Tigres", "", Alta::entra},
                   {"josé garcía", "leones", "", Alta::repetida},
                   {"", "Sin nombre", "", Alta::sin_nombre}},
                  {2, 3, 4, 5},
                  1},
        CasoAviso{"nombre_demasiado_largo.csv",
                  ';',
                  false,
                  {},
                  {},
                  {{veces("Á", 80), "Leones", "", Alta::entra}, {"Beto", "Sur", "", Alta::entra}},
                  {2, 3},
                  0,
                  1}),
    [](const auto& info) {
      // Cutting at the first dot is enough for a unique name here, since no fixture appears twice
      // in this table.
      std::string nombre = info.param.archivo;
      return nombre.substr(0, nombre.find('.'));
    });

// The parameterised tests run under the prefix Archivos/, so this plain suite of the same name
// stays apart from them and does not use their fixture class.
TEST(PrepararImportacion, UnaCabeceraQueNoSeEntiendePreguntaPorLaColumnaDelNombre) {
  const fs::path archivo = FIXTURAS / "cabecera_desconocida.csv";
  const auto sin_elegir = importacion::preparar(Registro(), archivo, true);
  EXPECT_EQ(sin_elegir.rechazo, Rechazo::sin_columna_de_nombre);
  // This refusal still hands over the header cells, so that the user can be asked which one holds
  // the names.
  EXPECT_EQ(sin_elegir.plan.cabecera, (std::vector<std::string>{"Luchador", "Escuadra", "Kilos"}));

  importacion::Opciones opciones;
  // Columns count from 0, so this is "Luchador". Choosing it settles the name alone: "Escuadra" is
  // not taken for the club, which stays empty, and is listed as ignored.
  opciones.columna_del_nombre = 0;
  const auto elegida = importacion::preparar(Registro(), archivo, true, opciones);
  ASSERT_FALSE(elegida.rechazo.has_value());
  EXPECT_EQ(leidas(elegida.plan), (std::vector<Leida>{{"Ana Pérez", "", "", Alta::entra}}));
  EXPECT_EQ(elegida.plan.ignoradas, (std::vector<std::string>{"Escuadra", "Kilos"}));

  // Or the first row was people after all.
  importacion::Opciones sin_cabecera;
  // The first row now counts as a person, so the file gives two rows where the chosen column gave
  // one.
  sin_cabecera.sin_cabecera = true;
  const auto todas = importacion::preparar(Registro(), archivo, true, sin_cabecera);
  ASSERT_FALSE(todas.rechazo.has_value());
  EXPECT_EQ(todas.plan.filas.size(), 2u);
}

TEST(PrepararImportacion, ElSeparadorElegidoPorElUsuarioManda) {
  importacion::Opciones opciones;
  // Left to itself the same file is read with ';' and keeps "Ruiz, Zoe" whole. With the comma
  // imposed, the cell splits and only "Ruiz" falls under the single heading.
  opciones.separador = ',';
  const auto preparada = importacion::preparar(Registro(), FIXTURAS / "una_columna_con_comas.csv", true, opciones);
  ASSERT_FALSE(preparada.rechazo.has_value());
  EXPECT_EQ(preparada.plan.separador, ',');
  // The header names one column: what the comma cut off is nobody's name.
  EXPECT_EQ(leidas(preparada.plan),
            (std::vector<Leida>{{"Ruiz", "", "", Alta::entra}, {"Pérez", "", "", Alta::entra}}));
}

TEST(PrepararImportacion, UnaCabeceraSolaOFilasEnBlancoNoSonNadie) {
  // std::pair deduces const char* for each literal, so texts of different lengths share one type
  // and fit in one list. A header with nothing but blank rows is solo_cabecera; blank cells
  // without a header are vacio.
  for (const auto& [texto, rechazo] :
       {std::pair{"Nombre;Club\r\n", Rechazo::solo_cabecera},
        std::pair{"Nombre;Club\r\n;\r\n ; \r\n", Rechazo::solo_cabecera}, std::pair{";;\r\n", Rechazo::vacio}}) {
    const auto preparada = importacion::preparar(Registro(), csv::leer(texto), true);
    EXPECT_EQ(preparada.rechazo, rechazo) << texto;
  }
}

TEST(PrepararImportacion, UnaFilaRepetidaEnElMismoArchivoSeCuentaAparteDeLasQueYaEstaban) {
  // " ANA ;tigres" loses its outer spaces and then matches the first Ana, ignoring case.
  // "Ana;Leones" has another club and is a different person.
  const auto preparada = importacion::preparar(
      con_zoe(), csv::leer("nombre;club\nAna;Tigres\n ANA ;tigres\nAna;Leones\nZoe Ruiz;Leones\n"), true);
  ASSERT_FALSE(preparada.rechazo.has_value());
  EXPECT_EQ(leidas(preparada.plan), (std::vector<Leida>{{"Ana", "Tigres", "", Alta::entra},
                                                        {"ANA", "tigres", "", Alta::repetida},
                                                        {"Ana", "Leones", "", Alta::entra},
                                                        {"Zoe Ruiz", "Leones", "", Alta::repetida}}));
  // Both kinds carry Alta::repetida in their rows; only the two counters and repite tell them
  // apart.
  EXPECT_EQ(preparada.plan.repetidas, 1u);
  EXPECT_EQ(preparada.plan.ya_estaban, 1u);
  EXPECT_EQ(preparada.plan.filas[1].repite, 2u);
  EXPECT_EQ(preparada.plan.filas[3].repite, 0u);
}

TEST(Importar, AnadePorLasReglasDelRegistroYOrdenaUnaVez) {
  Registro registro = con_zoe();
  const auto preparada = importacion::preparar(registro, FIXTURAS / "cabecera_con_apellidos.csv", true);
  ASSERT_FALSE(preparada.rechazo.has_value());
  const auto nuevas = importacion::importar(registro, preparada.plan);
  ASSERT_EQ(nuevas.size(), 3u);
  // The new people come back in the order of the plan, not of the registry: Álvaro is first here
  // and last in the sorted names below.
  EXPECT_EQ(nuevas[0]->nombre, "Álvaro Núñez Gil");
  // The standard order: no category first, alphabetically; then the category.
  EXPECT_EQ(registro.nombres(), (std::vector<std::string>{"Ruiz", "Zoe", "ZOE RUIZ", "Álvaro Núñez Gil"}));
  // The same plan again adds nobody: everyone is there now.
  EXPECT_TRUE(importacion::importar(registro, preparada.plan).empty());
  // One person from before plus the three new ones. The plan still marks its rows as entra the
  // second time, so importar has to ask the registry again instead of relying on that mark.
  EXPECT_EQ(registro.size(), 4u);
}

}  // namespace
