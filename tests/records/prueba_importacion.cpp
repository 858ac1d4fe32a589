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

const fs::path FIXTURAS = fs::path(DATOS) / "csv";

// One row of a plan flattened to its texts and verdict, so that a whole plan compares with a
// single EXPECT_EQ on vectors.
struct Leida {
  std::string nombre, club, categoria;
  Alta alta;
  bool operator==(const Leida&) const = default;
};

void PrintTo(const Leida& l, std::ostream* os) {
  *os << "{" << l.nombre << " | " << l.club << " | " << l.categoria << " | " << static_cast<int>(l.alta) << "}";
}

// Keeps the rows in the order of the plan, the repeated and the nameless included, so an expected
// list has to name those too.
std::vector<Leida> leidas(const importacion::Plan& plan) {
  std::vector<Leida> todas;
  for (const auto& fila : plan.filas)
    todas.push_back({fila.persona.nombre, fila.persona.club, fila.persona.categoria, fila.alta});
  return todas;
}

// Already registered: the second row of several fixtures, in another case.
Registro con_zoe() { return Registro({Persona("ZOE RUIZ", "leones", "")}); }

// Only the rows are written down in a case; the three counts are worked out from them, so the two
// cannot disagree.
struct CasoPlan {
  const char* archivo;
  bool con_categoria;
  bool con_cabecera;
  std::vector<Leida> filas;
};

class PrepararImportacion : public testing::TestWithParam<CasoPlan> {};

// The registry already holds "ZOE RUIZ" of "leones", so a row "Zoe Ruiz" of "Leones" comes out
// repetida whatever its category, while "Zoe" of the same club, or "Ruiz, Zoe" with no club,
// enters.
TEST_P(PrepararImportacion, LeeComoLoTomaraElRegistroYNoCambiaNada) {
  const auto& c = GetParam();
  const Registro registro = con_zoe();
  const importacion::Preparada preparada = importacion::preparar(registro, FIXTURAS / c.archivo, c.con_categoria);
  // The dereference in the message runs only when the assertion fails, which is exactly when a
  // value is present.
  ASSERT_FALSE(preparada.rechazo.has_value()) << static_cast<int>(*preparada.rechazo);
  EXPECT_EQ(preparada.plan.con_cabecera, c.con_cabecera);
  EXPECT_EQ(leidas(preparada.plan), c.filas);
  std::size_t entran = 0, ya = 0, sin = 0;
  // The chained conditional yields the counter itself, so the increment lands on the chosen one;
  // what is neither entra nor repetida goes to sin. For comillas.csv that gives entran 1, ya 0 and
  // sin 1.
  for (const Leida& l : c.filas) (l.alta == Alta::entra ? entran : l.alta == Alta::repetida ? ya : sin)++;
  EXPECT_EQ(preparada.plan.entran, entran);
  EXPECT_EQ(preparada.plan.ya_estaban, ya);
  EXPECT_EQ(preparada.plan.sin_nombre, sin);
  EXPECT_EQ(registro.size(), 1u);
}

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
                 {{"Ruiz; Zoe", "Club \"El Toro\"", "Línea uno\r\nLínea dos", Alta::entra},
                  {"", "Sin nombre", "", Alta::sin_nombre}}},
        // Columns found by name in any order, other columns aside, the surname after the name.
        CasoPlan{"cabecera_con_apellidos.csv",
                 true,
                 true,
                 {{"Álvaro Núñez Gil", "Águila", "-60 kg", Alta::entra},
                  {"Zoe", "Leones", "", Alta::entra},
                  {"Ruiz", "", "", Alta::entra}}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, and must differ within the
      // suite: dots are replaced, and the suffix keeps the two runs over tabuladores.tsv apart, as
      // tabuladores_tsv and tabuladores_tsv_jueces.
      std::string nombre = info.param.archivo;
      for (char& c : nombre)
        if (c == '.') c = '_';
      return nombre + (info.param.con_categoria ? "" : "_jueces");
    });

// Holds a full path and not just a name, since one of the files lies outside the csv folder.
struct CasoRechazo {
  fs::path archivo;
  Rechazo rechazo;
};

class RechazarImportacion : public testing::TestWithParam<CasoRechazo> {};

TEST_P(RechazarImportacion, SinPlan) {
  const auto& c = GetParam();
  const importacion::Preparada preparada = importacion::preparar(con_zoe(), c.archivo, true);
  // Has to be an ASSERT: going on without a value would dereference an empty optional on the next
  // line.
  ASSERT_TRUE(preparada.rechazo.has_value());
  EXPECT_EQ(*preparada.rechazo, c.rechazo);
  EXPECT_TRUE(preparada.plan.filas.empty());
}

INSTANTIATE_TEST_SUITE_P(Archivos, RechazarImportacion,
                         testing::Values(CasoRechazo{FIXTURAS / "libro_xlsx.csv", Rechazo::no_es_csv},
                                         CasoRechazo{FIXTURAS / "comillas_sin_cerrar.csv", Rechazo::no_es_csv},
                                         CasoRechazo{fs::path(DATOS) / "vacio.json", Rechazo::vacio},
                                         CasoRechazo{FIXTURAS / "solo_blancos.csv", Rechazo::vacio},
                                         CasoRechazo{FIXTURAS / "cabecera_sin_nombre.csv",
                                                     Rechazo::sin_columna_de_nombre},
                                         CasoRechazo{FIXTURAS / "no_existe.csv", Rechazo::ilegible}));

// Three ways to hold nobody: a header alone, a header over rows of separators and spaces, and
// separators with no header. Each is refused as vacio instead of giving a plan without rows. A row
// with a club but no name is different: comillas.csv keeps it as sin_nombre.
TEST(PrepararImportacion, UnaCabeceraSolaOFilasEnBlancoNoSonNadie) {
  for (const char* texto : {"Nombre;Club\r\n", "Nombre;Club\r\n;\r\n ; \r\n", ";;\r\n"}) {
    const auto preparada = importacion::preparar(Registro(), csv::leer(texto), true);
    EXPECT_EQ(preparada.rechazo, Rechazo::vacio) << texto;
  }
}

// The registry is empty, so the second row can only clash with the first one of the text: both
// reduce to ana and tigres. The third has another club and enters. The repeated row keeps its own
// spelling, trimmed from " ANA " to "ANA".
TEST(PrepararImportacion, UnaFilaRepetidaEnElMismoArchivoCuentaComoQueYaEstaba) {
  const auto preparada =
      importacion::preparar(Registro(), csv::leer("nombre;club\nAna;Tigres\n ANA ;tigres\nAna;Leones\n"), true);
  ASSERT_FALSE(preparada.rechazo.has_value());
  EXPECT_EQ(leidas(preparada.plan), (std::vector<Leida>{{"Ana", "Tigres", "", Alta::entra},
                                                        {"ANA", "tigres", "", Alta::repetida},
                                                        {"Ana", "Leones", "", Alta::entra}}));
}

TEST(Importar, AnadePorLasReglasDelRegistroYOrdenaUnaVez) {
  Registro registro = con_zoe();
  const auto preparada = importacion::preparar(registro, FIXTURAS / "cabecera_con_apellidos.csv", true);
  ASSERT_FALSE(preparada.rechazo.has_value());
  const auto nuevas = importacion::importar(registro, preparada.plan);
  ASSERT_EQ(nuevas.size(), 3u);
  // People come back in the order of the file: this one is first here and last in the sorted
  // registry below.
  EXPECT_EQ(nuevas[0]->nombre, "Álvaro Núñez Gil");
  // The standard order: no category first, alphabetically; then the category.
  EXPECT_EQ(registro.nombres(), (std::vector<std::string>{"Ruiz", "Zoe", "ZOE RUIZ", "Álvaro Núñez Gil"}));
  // The same plan again adds nobody: everyone is there now.
  EXPECT_TRUE(importacion::importar(registro, preparada.plan).empty());
  // One from con_zoe and three from the plan. The rows still say entra on the second call, so
  // importar has to ask the registry again instead of going by those marks.
  EXPECT_EQ(registro.size(), 4u);
}

}  // namespace
