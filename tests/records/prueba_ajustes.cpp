/*
 * Pins down how settings are read from JSON, laid over the factory values and written back. The
 * load tests build the expected result from POR_OMISION plus the few members each fixture changes.
 * The merge tests hand fundir values held in memory, and the save tests write into a temporary
 * folder and look at the raw bytes. Many expectations start from the factory values, so the first
 * test fixes those as literal text.
 */
#include <gtest/gtest.h>

#include <system_error>

#include "records/ajustes.h"
#include "tests/comun/archivos_de_prueba.h"

namespace {

const std::filesystem::path FIXTURAS = std::filesystem::path(DATOS) / "ajustes";

// Assigning to a key that exists keeps its place, so the result stays in factory order whatever
// order `cambios` uses.
Json de_fabrica_con(const Json& cambios) {
  Json ajustes = ajustes::POR_OMISION();
  for (const auto& [clave, valor] : cambios.items()) ajustes[clave] = valor;
  return ajustes;
}

TEST(Ajustes, LosValoresDeFabricaEnSuOrden) {
  // Compared as text: member order is the order of the written file.
  EXPECT_EQ(
      json::compacto(ajustes::POR_OMISION()),
      R"({"asaltos":1,"segundos_por_asalto":120,"faltas_para_amonestacion":3,"puntos_de_amonestacion":1,)"
      R"("puerto":45480,"tablets_encendidas":true,"pantalla_del_marcador":null,"marcador_completo":true,)"
      R"("marcador_automatico":true,"tema_oscuro":true,"segundos_de_descanso":60,"segundos_de_tiempo_medico":120,)"
      R"("marcador_publico":true})");
}

struct CasoArchivo {
  const char* archivo;
  const char* cambios;  // what differs from the factory after loading, as JSON
};

class CargaDeArchivo : public ::testing::TestWithParam<CasoArchivo> {};

TEST_P(CargaDeArchivo, DaLaFabricaConLoQueValeDelArchivo) {
  Json cargados;
  // The Fixtura temporary lives until the end of the whole expression, so it outlasts the call to
  // cargar. `cargados` is declared outside because the macro puts its statement in a block.
  ASSERT_NO_THROW(cargados = ajustes::cargar(prueba::Fixtura(FIXTURAS / GetParam().archivo).ruta()));
  // As text, so the order of the keys is checked too: always the factory order.
  EXPECT_EQ(json::compacto(cargados), json::compacto(de_fabrica_con(Json::parse(GetParam().cambios))));
}

// A case with {} expects the plain factory settings and no exception. The test name is the stem of
// the path, so "../vacio.json" becomes "vacio"; stems must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ajustes, CargaDeArchivo,
    ::testing::Values(CasoArchivo{"no_existe.json", "{}"}, CasoArchivo{"../vacio.json", "{}"},
                      CasoArchivo{"no_es_json.json", "{}"}, CasoArchivo{"cortado_a_medias.json", "{}"},
                      CasoArchivo{"utf8_invalido.json", "{}"}, CasoArchivo{"lista_arriba.json", "{}"},
                      CasoArchivo{"tipos_equivocados.json", "{}"},
                      CasoArchivo{"numero_de_mas_de_64_bits.json", R"({"faltas_para_amonestacion": 4})"},
                      CasoArchivo{"clave_desconocida.json", R"({"asaltos": 3})"},
                      CasoArchivo{"pantalla_como_texto.json", R"({"pantalla_del_marcador": "HDMI-2"})"},
                      CasoArchivo{"todo_cambiado.json",
                                  R"({"asaltos": 3, "segundos_por_asalto": 90, "faltas_para_amonestacion": 5,
                                      "puntos_de_amonestacion": 0, "puerto": 50000, "tablets_encendidas": false,
                                      "pantalla_del_marcador": 1, "marcador_completo": false,
                                      "marcador_automatico": false, "tema_oscuro": false,
                                      "segundos_de_descanso": 0, "segundos_de_tiempo_medico": 180,
                                      "marcador_publico": false})"}),
    [](const auto& info) { return std::filesystem::path(info.param.archivo).stem().string(); });

struct CasoValor {
  const char* clave;
  const char* escrito;  // the value as written in the file
  const char* cargado;  // the value loaded
};

class ClaseDelValor : public ::testing::TestWithParam<CasoValor> {};

TEST_P(ClaseDelValor, SoloSeTomaSiEsDeLaClaseDeFabrica) {
  // The double braces build an object with one member, not an array, because the inner pair starts
  // with a string.
  const Json leido = {{GetParam().clave, Json::parse(GetParam().escrito)}};
  const Json fundido = ajustes::fundir(leido, ajustes::POR_OMISION());
  // The constant `fundido` cannot create a missing member on access, so each case must name a
  // factory key.
  EXPECT_EQ(fundido[GetParam().clave], Json::parse(GetParam().cargado)) << GetParam().escrito;
  EXPECT_EQ(fundido.size(), ajustes::POR_OMISION().size());
}

// The factory's 120 is an integer: 90.0 and 9e1 equal 90 in value but parse as floating point, so
// 120 stays. -5 is taken, since the class is compared and not the range. The factory's null for
// pantalla_del_marcador accepts a number, a text or a list.
INSTANTIATE_TEST_SUITE_P(
    Ajustes, ClaseDelValor,
    ::testing::Values(CasoValor{"segundos_por_asalto", "90", "90"}, CasoValor{"segundos_por_asalto", "\"90\"", "120"},
                      CasoValor{"segundos_por_asalto", "90.5", "120"}, CasoValor{"segundos_por_asalto", "90.0", "120"},
                      CasoValor{"segundos_por_asalto", "9e1", "120"}, CasoValor{"segundos_por_asalto", "true", "120"},
                      CasoValor{"segundos_por_asalto", "null", "120"}, CasoValor{"segundos_por_asalto", "-5", "-5"},
                      CasoValor{"tema_oscuro", "0", "true"}, CasoValor{"tema_oscuro", "false", "false"},
                      CasoValor{"tema_oscuro", "\"false\"", "true"}, CasoValor{"marcador_publico", "0", "true"},
                      CasoValor{"marcador_publico", "false", "false"}, CasoValor{"pantalla_del_marcador", "1", "1"},
                      CasoValor{"pantalla_del_marcador", "\"Proyector\"", "\"Proyector\""},
                      CasoValor{"pantalla_del_marcador", "[0, 1]", "[0, 1]"}));

TEST(Ajustes, FundirMezclaLosObjetosMiembroAMiembro) {
  const Json por_omision = Json::parse(R"({"ventana": {"ancho": 800, "maxima": true}, "libre": null, "n": 1})");
  const Json leido = Json::parse(R"({"n": {"x": 2}, "ventana": {"maxima": 5, "ancho": 1024, "alto": 3}, "libre": {}})");
  // Inside ventana, ancho takes 1024, maxima keeps true because 5 is no boolean, and alto is
  // dropped as unknown. The null of libre gives way to {}, while n stays 1 against an object. The
  // order is that of the defaults, not of what was read.
  EXPECT_EQ(json::compacto(ajustes::fundir(leido, por_omision)),
            R"({"ventana":{"ancho":1024,"maxima":true},"libre":{},"n":1})");
  // A number cannot replace an object, so ventana stays whole; below, a list or a text at the top
  // leaves all the defaults.
  EXPECT_EQ(json::compacto(ajustes::fundir(Json::parse(R"({"ventana": 3})"), por_omision)),
            json::compacto(por_omision));
  EXPECT_EQ(ajustes::fundir(Json::parse("[1, 2]"), por_omision), por_omision);
  EXPECT_EQ(ajustes::fundir(Json::parse("\"texto\""), por_omision), por_omision);
}

TEST(Ajustes, CadaCargaEsUnaCopiaPropia) {
  auto primera = ajustes::cargar(FIXTURAS / "clave_desconocida.json");
  const auto segunda = ajustes::cargar(FIXTURAS / "clave_desconocida.json");
  // Without a file the result equals the factory settings, so changing it would show up in later
  // loads if it shared their storage.
  auto sin_archivo = ajustes::cargar(FIXTURAS / "no_existe.json");
  primera["asaltos"] = 9;
  sin_archivo["tema_oscuro"] = false;
  EXPECT_EQ(segunda["asaltos"], 3);
  EXPECT_EQ(ajustes::POR_OMISION()["asaltos"], 1);
  EXPECT_EQ(ajustes::POR_OMISION()["tema_oscuro"], true);
  EXPECT_EQ(ajustes::cargar(FIXTURAS / "no_existe.json")["tema_oscuro"], true);
}

TEST(Ajustes, GuardarYaNoLlevaLasClavesQueLaCargaDescarto) {
  prueba::CarpetaTemporal carpeta;
  const auto cargados = ajustes::cargar(FIXTURAS / "clave_desconocida.json");
  const auto ruta = ajustes::guardar(cargados, carpeta / "ajustes.json");
  EXPECT_EQ(ruta, carpeta / "ajustes.json");
  const auto escritos = prueba::bytes_de(ruta);
  EXPECT_EQ(escritos.find("volumen"), std::string::npos);
  // Finding asaltos as well keeps the check above from passing on an empty file.
  EXPECT_NE(escritos.find("\"asaltos\": 3"), std::string::npos);
}

TEST(Ajustes, GuardarEscribeByteAByteConAcentosSinEscapar) {
  prueba::CarpetaTemporal carpeta;
  // The variable does not hide the namespace of the same name: before `::` only namespaces, types
  // and templates are looked up.
  Json ajustes = ajustes::POR_OMISION();
  ajustes["pantalla_del_marcador"] = "Proyector de la sala Núñez";
  const auto ruta = ajustes::guardar(ajustes, carpeta / "ajustes.json");
  // The fixture holds the complete expected file, so a new factory setting or a change of
  // indentation must be made there too.
  EXPECT_EQ(prueba::bytes_de(ruta), prueba::bytes_de(FIXTURAS / "de_fabrica_con_acentos.json"));
  EXPECT_EQ(json::compacto(ajustes::cargar(ruta)), json::compacto(ajustes));
  EXPECT_FALSE(std::filesystem::exists(carpeta / "ajustes.json.tmp"));
}

class GuardarQueFalla : public ::testing::TestWithParam<prueba::Estorbo> {};

TEST_P(GuardarQueFalla, LanzaYDejaElArchivoAnteriorIntacto) {
  prueba::CarpetaTemporal carpeta;
  // It differs from the factory settings being saved, whose asaltos is 1, so an overwrite would be
  // noticed.
  const std::string anterior = "{\n  \"asaltos\": 2\n}";
  const auto destino = prueba::preparar_estorbo(carpeta, GetParam(), "ajustes.json", anterior);
  EXPECT_THROW(ajustes::guardar(ajustes::POR_OMISION(), destino), std::system_error);
  EXPECT_EQ(prueba::bytes_de(prueba::lo_que_no_debe_cambiar(carpeta, GetParam(), "ajustes.json")), anterior);
}

INSTANTIATE_TEST_SUITE_P(Ajustes, GuardarQueFalla, ::testing::ValuesIn(prueba::ESTORBOS),
                         [](const auto& info) { return std::string(prueba::nombre_de(info.param)); });

}  // namespace
