/*
 * Runs the command-line reader over tables of cases: lines it must accept, with the fields they
 * set, and lines it must refuse, with the exact message. Both tables go through leer_de, which
 * hands leer the arguments without a program name. Plain tests then check the help text and the
 * version, and a last table settles which folder wins when the option and the environment both
 * give one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/linea_de_ordenes.h"

namespace {

using linea_de_ordenes::leer;
using linea_de_ordenes::NoSeEntiende;
using linea_de_ordenes::Pedido;

// Taken by value because leer gets writable char pointers, as in argv: they point into these
// strings, which live until the call is over. The folder comes back as a path, which holds its own
// text.
Pedido leer_de(std::vector<std::string> argumentos) {
  std::vector<char*> punteros;
  for (std::string& argumento : argumentos) punteros.push_back(argumento.data());
  return leer(punteros);
}

struct CasoBueno {
  const char* nombre;
  std::vector<std::string> argumentos;
  bool ayuda;
  bool version;
  // Absent means that no folder was asked for, which is not the same as an empty path.
  std::optional<std::filesystem::path> carpeta;
};

class LineaBuena : public ::testing::TestWithParam<CasoBueno> {};

TEST_P(LineaBuena, DaLoPedido) {
  const Pedido pedido = leer_de(GetParam().argumentos);
  EXPECT_EQ(pedido.ayuda, GetParam().ayuda);
  EXPECT_EQ(pedido.version, GetParam().version);
  EXPECT_EQ(pedido.carpeta, GetParam().carpeta);
}

// The closing lambda names the cases from nombre. GoogleTest wants those names unique in the suite
// and made of plain letters, digits and underscores, hence no accents or spaces.
INSTANTIATE_TEST_SUITE_P(
    Linea, LineaBuena,
    ::testing::Values(CasoBueno{"nada", {}, false, false, std::nullopt},
                      CasoBueno{"version", {"--version"}, false, true, std::nullopt},
                      CasoBueno{"ayuda", {"--help"}, true, false, std::nullopt},
                      CasoBueno{
                          "carpeta_aparte", {"--carpeta", "/media/usb/velkaro"}, false, false, "/media/usb/velkaro"},
                      CasoBueno{"carpeta_con_igual", {"--carpeta=/media/usb"}, false, false, "/media/usb"},
                      // A folder whose name looks like an option is still the folder asked for.
                      CasoBueno{"carpeta_que_parece_opcion", {"--carpeta", "--help"}, false, false, "--help"},
                      CasoBueno{"carpeta_con_espacios_y_acentos",
                                {"--carpeta", "/home/ana/Torneo de Peñalolén"},
                                false,
                                false,
                                "/home/ana/Torneo de Peñalolén"},
                      CasoBueno{"la_ultima_carpeta_vale", {"--carpeta", "a", "--carpeta=b"}, false, false, "b"},
                      CasoBueno{"varias", {"--carpeta", "x", "--version", "--help"}, true, true, "x"}),
    [](const auto& info) { return std::string(info.param.nombre); });

struct CasoMalo {
  const char* nombre;
  std::vector<std::string> argumentos;
  const char* mensaje;
};

class LineaMala : public ::testing::TestWithParam<CasoMalo> {};

TEST_P(LineaMala, DiceQueNoSeEntiende) {
  try {
    leer_de(GetParam().argumentos);
    // Reached only when nothing was thrown; an exception of another type gets past the catch and
    // fails the test as well.
    FAIL() << "se entendió";
  } catch (const NoSeEntiende& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().mensaje);
  }
}

// A folder left out and an empty one have different messages, while "--carpeta=" and "--carpeta"
// followed by "" must share theirs.
INSTANTIATE_TEST_SUITE_P(
    Linea, LineaMala,
    ::testing::Values(CasoMalo{"desconocida", {"--exportar", "x.csv"}, "opción desconocida «--exportar»"},
                      CasoMalo{"corta", {"-x"}, "opción desconocida «-x»"},
                      CasoMalo{"suelta", {"combate.json"}, "no se esperaba «combate.json»"},
                      CasoMalo{"carpeta_sin_valor", {"--carpeta"}, "falta CARPETA después de «--carpeta»"},
                      CasoMalo{"carpeta_vacia", {"--carpeta="}, "«--carpeta» necesita CARPETA"},
                      CasoMalo{"carpeta_vacia_aparte", {"--carpeta", ""}, "«--carpeta» necesita CARPETA"},
                      CasoMalo{"version_con_valor", {"--version=2"}, "«--version» no lleva valor"},
                      CasoMalo{"parecida", {"--versión"}, "opción desconocida «--versión»"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(Linea, LaAyudaNombraCadaOpcionYDondeVanLosDatos) {
  const std::string texto = linea_de_ordenes::ayuda("velkaro", "/home/ana/.local/share/velkaro");
  EXPECT_NE(texto.find("Uso: velkaro [OPCIÓN]..."), std::string::npos) << texto;
  // Walks the option table itself, so an option added there without its line in the help fails
  // here.
  for (const auto& opcion : linea_de_ordenes::OPCIONES()) {
    // The line break and two spaces tie the name to the start of a line: a mention inside another
    // option's text does not count.
    EXPECT_NE(texto.find("\n  " + std::string(opcion.nombre)), std::string::npos) << opcion.nombre;
    EXPECT_NE(texto.find(std::string(opcion.ayuda)), std::string::npos) << opcion.nombre;
  }
  EXPECT_NE(texto.find("--carpeta CARPETA"), std::string::npos);
  EXPECT_NE(texto.find(linea_de_ordenes::VARIABLE_DE_LA_CARPETA), std::string::npos);
  EXPECT_NE(texto.find("/home/ana/.local/share/velkaro"), std::string::npos);
}

// The number is written out, so raising the version means changing this line too.
TEST(Linea, LaVersionEsLaDelProducto) { EXPECT_EQ(linea_de_ordenes::version(), "Velkaro 1.3.0"); }

struct CasoCarpeta {
  const char* nombre;
  std::optional<std::filesystem::path> dada;
  // Null stands for a variable that is not set, as getenv reports it.
  const char* entorno;
  std::optional<std::filesystem::path> esperada;
};

class CarpetaPedida : public ::testing::TestWithParam<CasoCarpeta> {};

TEST_P(CarpetaPedida, LaOpcionAntesQueElEntorno) {
  Pedido pedido;
  pedido.carpeta = GetParam().dada;
  EXPECT_EQ(linea_de_ordenes::carpeta_pedida(pedido, GetParam().entorno), GetParam().esperada);
}

// An unset variable and an empty one both count as no folder given.
INSTANTIATE_TEST_SUITE_P(Linea, CarpetaPedida,
                         ::testing::Values(CasoCarpeta{"ninguna", std::nullopt, nullptr, std::nullopt},
                                           CasoCarpeta{"entorno_vacio", std::nullopt, "", std::nullopt},
                                           CasoCarpeta{"del_entorno", std::nullopt, "/media/usb", "/media/usb"},
                                           CasoCarpeta{"opcion_gana", "/mnt/otra", "/media/usb", "/mnt/otra"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
