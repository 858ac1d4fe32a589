// Lists as spreadsheets save them: one fixture per variant (separators, encodings, quotes, line ends, broken
// and binary files), and the writer read back by Python's own csv module.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/csv.h"
#include "tests/comun/archivos_de_prueba.h"
#include "tests/comun/csv_segun_python.h"

namespace {

namespace fs = std::filesystem;
using csv::Codificacion;
using csv::Fallo;
using csv::Filas;

// The fixtures under DATOS are read and left as they are; the tests here that write use a
// CarpetaTemporal.
const fs::path FIXTURAS = fs::path(DATOS) / "csv";

// What one fixture must read as. A header is an ordinary first row of `filas`: the reader does not
// set it apart, so a list without one, as in sin_cabecera.csv, starts straight at the first
// person.
struct CasoArchivo {
  const char* archivo;
  char separador;
  Codificacion codificacion;
  Filas filas;
};

class LeerArchivo : public testing::TestWithParam<CasoArchivo> {};

TEST_P(LeerArchivo, DaLasFilasComoLasGuardoLaHoja) {
  const auto& c = GetParam();
  const csv::Leido leido = csv::leer_archivo(FIXTURAS / c.archivo);
  // The streamed text is built when the assertion fails, which is when `fallo` holds a value, so
  // reading `*leido.fallo` there is valid.
  ASSERT_FALSE(leido.fallo.has_value()) << static_cast<int>(*leido.fallo);
  EXPECT_EQ(leido.separador, c.separador);
  // latin1.csv must be reported as windows_1252 too: the accented letters it is expected to give
  // have the same bytes in both encodings.
  EXPECT_EQ(leido.codificacion, c.codificacion);
  EXPECT_EQ(leido.filas, c.filas);
}

// una_columna.csv expects `;` though no row is split: the comma of `Ruiz, Zoe` stands in one row
// of four and must not cut that name in two. In comillas.csv the line break inside quotes stays
// `\r\n`, as part of the cell, and starts no new row.
INSTANTIATE_TEST_SUITE_P(
    Variantes, LeerArchivo,
    testing::Values(
        CasoArchivo{"excel_punto_y_coma_con_bom.csv",
                    ';',
                    Codificacion::utf8,
                    {{"Nombre", "Club", "Categoría"},
                     {"Álvaro Núñez", "Dojo Águila", "-60 kg"},
                     {"Zoe Ruiz", "Leones", "+70 kg"}}},
        CasoArchivo{"coma_sin_bom.csv",
                    ',',
                    Codificacion::utf8,
                    {{"nombre", "club", "categoria"},
                     {"Álvaro Núñez", "Dojo Águila, Madrid", "-60 kg"},
                     {"Zoe Ruiz", "Leones", ""}}},
        CasoArchivo{"tabuladores.tsv",
                    '\t',
                    Codificacion::utf8,
                    {{"NOMBRE", "CLUB", "CATEGORIA"},
                     {"Álvaro Núñez", "Dojo Águila", "-60 kg"},
                     {"Zoe Ruiz", "Leones", "+70 kg"}}},
        CasoArchivo{"windows_1252.csv",
                    ';',
                    Codificacion::windows_1252,
                    {{"Nombre", "Club"}, {"Álvaro Núñez", "Peña €uro"}, {"José Muñoz", "Dojo Sur"}}},
        CasoArchivo{"latin1.csv", ';', Codificacion::windows_1252, {{"nombre", "club"}, {"María Ibáñez", "Ñandú"}}},
        CasoArchivo{
            "utf16_excel.txt", '\t', Codificacion::utf16, {{"Nombre", "Club"}, {"Álvaro Núñez", "Dojo \U0001F94B"}}},
        CasoArchivo{"comillas.csv",
                    ';',
                    Codificacion::utf8,
                    {{"nombre", "club", "categoria"},
                     {"Ruiz; Zoe", "Club \"El Toro\"", "Línea uno\r\nLínea dos"},
                     {"", "Sin nombre", ""}}},
        CasoArchivo{"sin_cabecera.csv",
                    ';',
                    Codificacion::utf8,
                    {{"Álvaro Núñez", "Dojo Águila", "-60 kg"}, {"Zoe Ruiz", "Leones", "+70 kg"}}},
        CasoArchivo{"una_columna.csv", ';', Codificacion::utf8, {{"Álvaro Núñez"}, {"Ruiz, Zoe"}, {"Beto"}, {"Carla"}}},
        CasoArchivo{"retornos_de_mac.csv",
                    ';',
                    Codificacion::utf8,
                    {{"nombre", "club"}, {"Álvaro Núñez", "Águila"}, {"Zoe Ruiz", "Leones"}}}),
    [](const auto& info) {
      // Googletest takes letters, digits and underscores in a case's name, so `tabuladores.tsv`
      // becomes `tabuladores_tsv`.
      std::string nombre = info.param.archivo;
      for (char& c : nombre)
        if (c == '.') c = '_';
      return nombre;
    });

struct CasoRoto {
  // A whole path and not a name under FIXTURAS, because one case lies directly in DATOS and
  // another is the FIXTURAS folder itself.
  fs::path archivo;
  Fallo fallo;
};

class LeerArchivoRoto : public testing::TestWithParam<CasoRoto> {};

TEST_P(LeerArchivoRoto, DiceQueFallaYNoDaFilas) {
  const auto& c = GetParam();
  const csv::Leido leido = csv::leer_archivo(c.archivo);
  ASSERT_TRUE(leido.fallo.has_value());
  EXPECT_EQ(*leido.fallo, c.fallo);
  // A failure hands over no partial rows, so a caller cannot take the part before an unclosed
  // quote for the whole list.
  EXPECT_TRUE(leido.filas.empty());
}

INSTANTIATE_TEST_SUITE_P(Rotos, LeerArchivoRoto,
                         testing::Values(CasoRoto{FIXTURAS / "comillas_sin_cerrar.csv", Fallo::comillas_sin_cerrar},
                                         CasoRoto{FIXTURAS / "libro_xlsx.csv", Fallo::no_es_texto},
                                         CasoRoto{FIXTURAS / "solo_bytes_altos.csv", Fallo::no_es_texto},
                                         CasoRoto{fs::path(DATOS) / "vacio.json", Fallo::vacio},
                                         CasoRoto{FIXTURAS / "solo_blancos.csv", Fallo::vacio},
                                         CasoRoto{FIXTURAS / "no_existe.csv", Fallo::ilegible},
                                         CasoRoto{FIXTURAS, Fallo::ilegible}));

TEST(LeerCsv, UnArchivoDemasiadoGrandeNoSeLee) {
  const prueba::CarpetaTemporal carpeta;
  const fs::path ruta = carpeta / "enorme.csv";
  // One byte over the limit, the smallest size that must be refused.
  prueba::poner_bytes(ruta, std::string(csv::MAXIMO_DE_BYTES + 1, 'a'));
  EXPECT_EQ(csv::leer_archivo(ruta).fallo, Fallo::demasiado_grande);
  const std::string fila = "Álvaro Núñez Gil;Dojo Águila\r\n";
  // The row takes 34 bytes: its four accented letters take two each, and so does the line end.
  // Rows are added while another still fits, so the list ends at most 33 bytes under the limit,
  // and its size is an exact multiple of the row's, which the count below relies on.
  std::string lista;
  while (lista.size() + fila.size() <= csv::MAXIMO_DE_BYTES) lista += fila;
  const csv::Leido leido = csv::leer(lista);
  EXPECT_FALSE(leido.fallo.has_value());
  EXPECT_EQ(leido.filas.size(), lista.size() / fila.size());
}

TEST(LeerCsv, UnaCeldaDeMegabytesNoEsUnaLista) {
  // Both sides of the limit: one `x` more than MAXIMO_POR_CELDA fails, exactly that many passes.
  // The second text has no final line break, so the end of the input closes its last record.
  const std::string bytes = "Nombre;Club\r\nAna;" + std::string(csv::MAXIMO_POR_CELDA + 1, 'x') + "\r\n";
  EXPECT_EQ(csv::leer(bytes).fallo, Fallo::celda_enorme);
  EXPECT_FALSE(csv::leer("Nombre;Club\r\nAna;" + std::string(csv::MAXIMO_POR_CELDA, 'x')).fallo.has_value());
}

// Texts that only differ in where quotes, separators and line breaks fall.
struct CasoTexto {
  const char* que;
  std::string bytes;
  Filas filas;
};

class LeerTexto : public testing::TestWithParam<CasoTexto> {};

TEST_P(LeerTexto, PartePorCamposYRegistros) {
  const auto& c = GetParam();
  const csv::Leido leido = csv::leer(c.bytes);
  ASSERT_FALSE(leido.fallo.has_value());
  EXPECT_EQ(leido.filas, c.filas);
}

// A quote opens a quoted field at the start of the field: in `Juan "Toro" Gil` the quotes are
// plain text, while `"Ana" María` loses them and keeps what follows. `Ana;;` has three fields, the
// last two empty, and a blank line gives no record. The mark in marca_en_medio is a literal of its
// own because `\xBF` would take the `Be` of `Beto` as more hex digits.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeerTexto,
    testing::Values(
        CasoTexto{"comilla_en_medio_se_toma_tal_cual", "Juan \"Toro\" Gil;Leones\n", {{"Juan \"Toro\" Gil", "Leones"}}},
        CasoTexto{"texto_tras_la_comilla_que_cierra", "\"Ana\" María;x\n", {{"Ana María", "x"}}},
        CasoTexto{"campo_final_vacio", "Ana;;\nBeto;;\n", {{"Ana", "", ""}, {"Beto", "", ""}}},
        CasoTexto{"comillas_vacias_al_final", "Ana;\"\"\n", {{"Ana", ""}}},
        CasoTexto{"lineas_en_blanco_se_saltan", "\n\nAna;x\n\n\nBeto;y\n\n", {{"Ana", "x"}, {"Beto", "y"}}},
        CasoTexto{"sin_salto_final_dentro_de_comillas", "Ana;\"x;y\"", {{"Ana", "x;y"}}},
        // Two files put one after the other: the second one's mark is no letter of a name.
        CasoTexto{"marca_en_medio",
                  "Ana;x\r\n\xEF\xBB\xBF"
                  "Beto;y\r\n",
                  {{"Ana", "x"}, {"Beto", "y"}}},
        // More records split by `;` alike than by `,`: the separator is `;` though commas are everywhere.
        CasoTexto{"gana_el_que_parte_igual",
                  "Pérez, Juan;Club A, B\nGómez, Ana;Club C\nRuiz;Club, D, E\n",
                  {{"Pérez, Juan", "Club A, B"}, {"Gómez, Ana", "Club C"}, {"Ruiz", "Club, D, E"}}}),
    [](const auto& info) { return std::string(info.param.que); });

// ---------------------------------------------------------------- writing

TEST(EscribirCsv, MarcaUtf8PuntoYComaYComillasSoloDondeHacenFalta) {
  const std::string escrito =
      csv::escribir({{"Fecha", "Rojo", "Puntos"}, {"2025-03-07", "Ruiz; \"Zoe\"", "9"}, {" con blancos ", "a\nb", ""}});
  // Quotes go round a cell with a separator, a quote, a line break or blanks at its ends, and
  // inner quotes are doubled. A line break in a cell stays `\n` although records end in `\r\n`.
  // The last record ends in `;` because its third cell is empty.
  EXPECT_EQ(escrito,
            "\xEF\xBB\xBF"
            "Fecha;Rojo;Puntos\r\n"
            "2025-03-07;\"Ruiz; \"\"Zoe\"\"\";9\r\n"
            "\" con blancos \";\"a\nb\";\r\n");
}

TEST(EscribirCsv, IdaYVueltaConElLectorPropio) {
  const Filas filas = {{"Nombre", "Club"}, {"Álvaro Núñez", "Dojo \"Águila\"; Madrid"}, {"Línea\r\ndos", ""}};
  const csv::Leido leido = csv::leer(csv::escribir(filas));
  ASSERT_FALSE(leido.fallo.has_value());
  EXPECT_EQ(leido.filas, filas);
  EXPECT_EQ(leido.separador, ';');
}

// The guard is a zero-width space: not a formula's first character, and nothing a spreadsheet shows.
TEST(EscribirCsv, UnTextoQuePareceFormulaSeEscribeComoTexto) {
  for (const char* peligroso : {"=HYPERLINK(\"x\")", "+34 600", "-1", "@SUM(A1)", "\tTab", "\rCR"})
    EXPECT_EQ(csv::texto(peligroso), std::string(csv::GUARDA) + peligroso);
  // The first character alone decides, so the `=` inside `a=b` gets no guard, and neither does an
  // empty text.
  for (const char* inocente : {"Ana", "", "60 kg", "a=b", "Ñandú"}) EXPECT_EQ(csv::texto(inocente), inocente);
}

// Python's csv module stands for the spreadsheets: what it reads must be what was written.
TEST(EscribirCsv, LoLeeElModuloCsvDePython) {
  const prueba::CarpetaTemporal carpeta;
  const fs::path ruta = carpeta / "salida.csv";
  const Filas filas = {{"Rojo", "Club"}, {"Álvaro Núñez", "Dojo \"Águila\"; Madrid"}, {"Línea\ndos", " x "}};
  csv::guardar(ruta, filas);
  const auto leidas = prueba::csv_segun_python(ruta);
  ASSERT_TRUE(leidas.has_value());
  EXPECT_EQ(leidas->get<Filas>(), filas);
}

TEST(EscribirCsv, UnFalloLlegaAlLlamadorYNoDejaNada) {
  for (const prueba::Estorbo estorbo : prueba::ESTORBOS) {
    // A new folder for each obstacle, so that what one leaves behind cannot make the next save
    // fail.
    const prueba::CarpetaTemporal carpeta;
    const fs::path ruta = prueba::preparar_estorbo(carpeta, estorbo, "salida.csv", "antes");
    EXPECT_THROW(csv::guardar(ruta, {{"a"}}), std::system_error) << prueba::nombre_de(estorbo);
    // `antes` is the content put there before the attempt; finding it whole shows that the failed
    // save did not touch it.
    EXPECT_EQ(prueba::bytes_de(prueba::lo_que_no_debe_cambiar(carpeta, estorbo, "salida.csv")), "antes");
  }
}

}  // namespace
