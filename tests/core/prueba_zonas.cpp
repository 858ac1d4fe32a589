/*
 * Checks the table of body zones that decides what a blow scores and whether it is a foul. The
 * tests go from the factory values to changes through cambiar, then to the seal that stands for
 * the table's current values, and last to disk and back through guardar and cargar. Comparisons of
 * the whole table back up the checks on single zones, so a stray effect on another zone shows up.
 * A saved file holds just the differences from the factory, and loading lays them over a fresh
 * factory table.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <system_error>

#include "core/zonas.h"
#include "tests/comun/archivos_de_prueba.h"

namespace {

using zonas::Valor;

const std::filesystem::path FIXTURAS = std::filesystem::path(DATOS) / "zonas";

std::vector<std::string> claves(const std::vector<zonas::Zona>& lista) {
  std::vector<std::string> c;
  for (const auto& z : lista) c.push_back(z.clave);
  return c;
}

// Every test starts from a table of its own at the factory values.
class TablaDeZonas : public ::testing::Test {
 protected:
  zonas::Tabla tabla;
};

TEST_F(TablaDeZonas, DeFabricaTieneLasVeinteZonasEnSuOrden) {
  EXPECT_EQ(claves(tabla.todas()),
            (std::vector<std::string>{"cabeza",       "cara",         "cuello",     "pecho",      "abdomen",
                                      "costado_izq",  "costado_der",  "ingle",      "brazo_izq",  "brazo_der",
                                      "muslo_izq",    "muslo_der",    "pierna_izq", "pierna_der", "nuca",
                                      "espalda_alta", "espalda_baja", "gluteos",    "corva_izq",  "corva_der"}));
  // The two views split the twenty zones 14 and 6. Twelve score and six are forbidden, which
  // leaves two that are legal yet worth nothing, such as brazo_izq.
  EXPECT_EQ(tabla.de_vista(zonas::FRENTE).size(), 14u);
  EXPECT_EQ(claves(tabla.de_vista(zonas::ESPALDA)),
            (std::vector<std::string>{"nuca", "espalda_alta", "espalda_baja", "gluteos", "corva_izq", "corva_der"}));
  EXPECT_TRUE(tabla.de_vista("lado").empty());
  EXPECT_EQ(tabla.las_que_puntuan().size(), 12u);
  EXPECT_EQ(claves(tabla.las_prohibidas()),
            (std::vector<std::string>{"cuello", "ingle", "nuca", "espalda_baja", "corva_izq", "corva_der"}));
  // Ties the descriptive list to the map from de_fabrica(): both must give the same points and
  // flag for each key, and a forbidden zone has to carry 0 points.
  for (const auto& z : tabla.todas()) {
    if (z.prohibida()) {
      EXPECT_EQ(z.puntos, 0) << z.clave;
    }
    EXPECT_EQ(zonas::de_fabrica().at(z.clave), (Valor{z.puntos, z.legal})) << z.clave;
  }
}

// The expected note depends on the kind of zone: a forbidden joint, another forbidden place, a
// legal zone worth 0, or a scoring zone, which has none.
TEST_F(TablaDeZonas, NombresYNotasConAcentos) {
  EXPECT_EQ(tabla.zona("gluteos")->nombre, "Glúteos");
  EXPECT_EQ(tabla.zona("corva_der")->nota, "Articulación: cuenta como falta de quien golpea.");
  EXPECT_EQ(tabla.zona("cuello")->nota, "Zona prohibida: cuenta como falta de quien golpea.");
  EXPECT_EQ(tabla.zona("brazo_izq")->nota, "Legal, pero no suma.");
  EXPECT_EQ(tabla.zona("cabeza")->nota, "");
  EXPECT_EQ(tabla.zona("gluteos")->vista, zonas::ESPALDA);
}

struct CasoConsulta {
  const char* clave;
  int puntos;
  bool falta;
};

class ConsultaDeFabrica : public TablaDeZonas, public ::testing::WithParamInterface<CasoConsulta> {};

TEST_P(ConsultaDeFabrica, PuntosYFalta) {
  EXPECT_EQ(tabla.puntos_de(GetParam().clave), GetParam().puntos);
  EXPECT_EQ(tabla.es_falta(GetParam().clave), GetParam().falta);
}

// The last three keys are not in the table. They must answer 0 points and no foul rather than
// fail.
INSTANTIATE_TEST_SUITE_P(Zonas, ConsultaDeFabrica,
                         ::testing::Values(CasoConsulta{"cabeza", 3, false}, CasoConsulta{"pecho", 2, false},
                                           CasoConsulta{"muslo_der", 1, false}, CasoConsulta{"brazo_izq", 0, false},
                                           CasoConsulta{"cuello", 0, true}, CasoConsulta{"corva_izq", 0, true},
                                           CasoConsulta{"salir", 0, false}, CasoConsulta{"", 0, false},
                                           CasoConsulta{"rodilla", 0, false}));

// An empty `puntos` or `legal` means that side of the zone is not asked to change; `se_espera` is
// the pair the zone must end with.
struct CasoCambio {
  const char* nombre;
  const char* clave;
  std::optional<long long> puntos;
  std::optional<bool> legal;
  Valor se_espera;
};

class Cambio : public TablaDeZonas, public ::testing::WithParamInterface<CasoCambio> {};

TEST_P(Cambio, DejaLaZonaComoDiceLaRegla) {
  const CasoCambio& caso = GetParam();
  const auto antes = tabla.valores();
  const auto cambiada = tabla.cambiar(caso.clave, caso.puntos, caso.legal);
  ASSERT_TRUE(cambiada);
  EXPECT_EQ((Valor{cambiada->puntos, cambiada->legal}), caso.se_espera);
  EXPECT_EQ(tabla.puntos_de(caso.clave), caso.se_espera.legal ? caso.se_espera.puntos : 0);
  EXPECT_EQ(tabla.es_falta(caso.clave), !caso.se_espera.legal);
  auto despues_se_espera = antes;
  despues_se_espera[caso.clave] = caso.se_espera;
  EXPECT_EQ(tabla.valores(), despues_se_espera) << "only the zone asked for changes";
}

// Points and flag are settled together. Forbidding drops the points to 0, and points given to a
// zone that stays forbidden are discarded: cuello with 4 stays {0, false}. Allowing a forbidden
// zone without giving points leaves it at 0. Points of a legal zone are clamped to 0..INT_MAX, so
// LLONG_MAX becomes INT_MAX instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Zonas, Cambio,
    ::testing::Values(CasoCambio{"puntos_negativos_quedan_en_cero", "cabeza", -2, std::nullopt, {0, true}},
                      CasoCambio{"puntos_y_prohibida_a_la_vez", "cabeza", 5, false, {0, false}},
                      CasoCambio{"prohibir_sin_puntos", "cabeza", std::nullopt, false, {0, false}},
                      CasoCambio{"permitir_sin_puntos_queda_en_cero", "cuello", std::nullopt, true, {0, true}},
                      CasoCambio{"puntos_a_una_prohibida_no_cuentan", "cuello", 4, std::nullopt, {0, false}},
                      CasoCambio{"permitir_con_puntos", "cuello", 4, true, {4, true}},
                      CasoCambio{"puntos_a_un_brazo", "brazo_izq", 1, std::nullopt, {1, true}},
                      CasoCambio{"sin_nada_no_cambia", "pecho", std::nullopt, std::nullopt, {2, true}},
                      CasoCambio{"puntos_enormes_se_acotan", "cabeza", LLONG_MAX, std::nullopt, {INT_MAX, true}},
                      CasoCambio{"puntos_minimos_quedan_en_cero", "cabeza", LLONG_MIN, std::nullopt, {0, true}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A refused change must leave no trace: the result is empty, and neither the values nor the seal
// move.
TEST_F(TablaDeZonas, CambiarUnaClaveQueNoExisteNoCambiaNada) {
  const auto sello = tabla.sello();
  EXPECT_FALSE(tabla.cambiar("rodilla", 3, false));
  EXPECT_FALSE(tabla.cambiar("salir", 3, false));
  EXPECT_EQ(tabla.valores(), zonas::de_fabrica());
  EXPECT_EQ(tabla.sello(), sello);
}

// de_fabrica() has to return a fresh map: neither changes to a table nor writes to an earlier copy
// may reach the values that new tables start from.
TEST_F(TablaDeZonas, DeFabricaEsUnaCopiaQueLosCambiosNoTocan) {
  tabla.cambiar("cabeza", 7, false);
  auto copia = zonas::de_fabrica();
  EXPECT_EQ(copia.at("cabeza"), (Valor{3, true}));
  copia["cabeza"] = Valor{9, true};
  EXPECT_EQ(zonas::de_fabrica().at("cabeza"), (Valor{3, true}));
  EXPECT_EQ(zonas::Tabla().todas()[0].puntos, 3);
}

TEST_F(TablaDeZonas, ElSelloVuelveAlDeshacerYCambiaMientrasDuraElCambio) {
  const auto de_fabrica = tabla.sello();
  EXPECT_EQ(tabla.sello(), de_fabrica);
  // Collects the seals seen; insert(...).second is false when one repeats, which would mean two
  // different tables look the same. Twenty zones with two changes each, plus the factory, make 41
  // distinct seals.
  std::set<std::int64_t> vistos{de_fabrica};
  // Every single change of points or flag of any zone gives a seal of its own.
  const auto de_fabrica_todas = tabla.todas();  // a copy: the loop changes the table
  for (const auto& z : de_fabrica_todas) {
    tabla.cambiar(z.clave, z.puntos + 1, true);
    EXPECT_TRUE(vistos.insert(tabla.sello()).second) << "points of " << z.clave;
    tabla.cambiar(z.clave, z.puntos, z.legal);
    EXPECT_EQ(tabla.sello(), de_fabrica) << z.clave;
    tabla.cambiar(z.clave, std::nullopt, !z.legal);
    EXPECT_TRUE(vistos.insert(tabla.sello()).second) << "flag of " << z.clave;
    // Points and flag are both given back, because forbidding a zone wipes its points: cabeza
    // restored by flag alone would stay at 0 instead of 3.
    tabla.cambiar(z.clave, z.puntos, z.legal);
    EXPECT_EQ(tabla.sello(), de_fabrica) << z.clave;
  }
}

TEST_F(TablaDeZonas, ElSelloNuncaEsNegativo) {
  // Half of all 64-bit hashes have the top bit set; a thousand tables find one that leaks through.
  std::mt19937 azar(20240613);
  const auto todas = tabla.todas();
  for (int vuelta = 0; vuelta < 1000; ++vuelta) {
    // Points run from 0 to 9 and about one zone in four is forbidden. The two draws may be
    // evaluated in either order, so the tables can differ between compilers; the check does not
    // depend on which ones come out.
    for (const auto& z : todas) tabla.cambiar(z.clave, azar() % 10, azar() % 4 != 0);
    EXPECT_GE(tabla.sello(), 0);
  }
}

TEST_F(TablaDeZonas, GuardarTrasRestaurarEscribeUnMapaVacio) {
  prueba::CarpetaTemporal carpeta;
  tabla.cambiar("cabeza", 5);
  // Assigning a new Tabla takes the table back to the factory. Nothing differs then, yet the file
  // is still written, with an empty `zonas`.
  tabla = zonas::Tabla();
  const auto ruta = zonas::guardar(tabla, carpeta / "zonas.json");
  EXPECT_EQ(ruta, carpeta / "zonas.json");
  EXPECT_EQ(prueba::bytes_de(ruta), "{\n  \"zonas\": {}\n}");
}

TEST_F(TablaDeZonas, GuardarEscribeSoloLasDiferenciasByteAByte) {
  prueba::CarpetaTemporal carpeta;
  tabla.cambiar("pecho", std::nullopt, false);
  tabla.cambiar("cuello", std::nullopt, true);
  tabla.cambiar("cabeza", 5);
  tabla.cambiar("cara", 9);
  tabla.cambiar("cara", 3);  // back to its factory value: not written
  const auto ruta = zonas::guardar(tabla, carpeta / "zonas.json");
  // Comparing bytes also pins the layout and the order of the entries, which comparing loaded
  // tables would not.
  EXPECT_EQ(prueba::bytes_de(ruta), prueba::bytes_de(FIXTURAS / "tras_cambios.json"));

  EXPECT_EQ(zonas::cargar(ruta), tabla);
}

class GuardarQueFalla : public TablaDeZonas, public ::testing::WithParamInterface<prueba::Estorbo> {};

// A failed save must throw std::system_error and lose nothing: the earlier file keeps its exact
// bytes and the table keeps its unsaved change. `anterior` differs from what this table would
// write, so an overwrite shows.
TEST_P(GuardarQueFalla, LanzaYDejaElArchivoYLaTablaComoEstaban) {
  prueba::CarpetaTemporal carpeta;
  const std::string anterior =
      "{\n  \"zonas\": {\n    \"cara\": {\n      \"puntos\": 1,\n      \"legal\": true\n    }\n  }\n}";
  const auto destino = prueba::preparar_estorbo(carpeta, GetParam(), "zonas.json", anterior);
  tabla.cambiar("cabeza", 6);
  const auto en_memoria = tabla.valores();
  EXPECT_THROW(zonas::guardar(tabla, destino), std::system_error);
  EXPECT_EQ(prueba::bytes_de(prueba::lo_que_no_debe_cambiar(carpeta, GetParam(), "zonas.json")), anterior);
  EXPECT_EQ(tabla.valores(), en_memoria);
}

INSTANTIATE_TEST_SUITE_P(Zonas, GuardarQueFalla, ::testing::ValuesIn(prueba::ESTORBOS),
                         [](const auto& info) { return std::string(prueba::nombre_de(info.param)); });

struct CasoCarga {
  const char* archivo;
  std::map<std::string, Valor> cambios;  // what differs from the factory after loading
};

class Carga : public TablaDeZonas, public ::testing::WithParamInterface<CasoCarga> {};

TEST_P(Carga, DejaLaFabricaConLoUtilizableDelArchivoEncima) {
  // Changes made in memory before the load never survive it.
  tabla.cambiar("cara", 9);
  tabla.cambiar("ingle", 4, true);
  // Whatever the file holds, loading may not throw: what cannot be used is passed over and the
  // rest is laid over the factory values.
  ASSERT_NO_THROW(tabla = zonas::cargar(prueba::Fixtura(FIXTURAS / GetParam().archivo).ruta()));
  auto se_espera = zonas::de_fabrica();
  for (const auto& [clave, valor] : GetParam().cambios) se_espera[clave] = valor;
  EXPECT_EQ(tabla.valores(), se_espera);
  EXPECT_EQ(claves(tabla.todas()), claves(zonas::Tabla().todas()));
  // The seal is the one of a table changed to the same values by hand.
  zonas::Tabla a_mano;
  for (const auto& [clave, valor] : GetParam().cambios) a_mano.cambiar(clave, valor.puntos, valor.legal);
  EXPECT_EQ(tabla.sello(), a_mano.sello());
}

// An empty list of changes means the load must give the plain factory table. Oversized numbers end
// at a limit, INT_MAX or 0, and zones that end up forbidden carry 0 points.
const CasoCarga CARGAS[] = {
    {"no_existe.json", {}},
    {"../vacio.json", {}},
    {"no_es_json.json", {}},
    {"utf8_invalido.json", {}},
    {"lista_arriba.json", {}},
    {"zonas_es_una_lista.json", {}},
    {"zonas_es_nulo.json", {}},
    {"sin_miembro_zonas.json", {}},
    {"solo_cabeza_a_5.json", {{"cabeza", {5, true}}}},
    {"entrada_que_no_es_objeto.json", {{"pecho", {4, true}}}},
    {"puntos_como_texto.json", {{"cabeza", {7, true}}, {"pecho", {0, true}}, {"cara", {4, true}}}},
    {"puntos_texto_no_entero.json", {}},
    {"puntos_de_tipo_equivocado.json", {{"abdomen", {4, true}}}},
    {"puntos_con_fraccion.json", {{"cabeza", {4, true}}, {"cara", {0, true}}, {"pecho", {0, true}}}},
    {"numero_de_mas_de_64_bits.json",
     {{"cabeza", {INT_MAX, true}}, {"cara", {INT_MAX, true}}, {"pecho", {INT_MAX, true}}, {"abdomen", {0, true}}}},
    {"legal_de_otros_tipos.json",
     {{"cabeza", {0, false}},
      {"cara", {0, false}},
      {"pecho", {0, false}},
      {"abdomen", {0, false}},
      {"cuello", {0, true}},
      {"ingle", {0, true}},
      {"costado_izq", {0, false}}}},
    {"clave_desconocida.json", {{"cabeza", {1, true}}}},
    {"puntos_nulos.json", {{"cabeza", {0, false}}}},
};

// The test name is the file name without folder or extension, so `../vacio.json` becomes `vacio`.
// Stems must stay unique and use only letters, digits and underscores, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(Zonas, Carga, ::testing::ValuesIn(CARGAS),
                         [](const auto& info) { return std::filesystem::path(info.param.archivo).stem().string(); });

}  // namespace
