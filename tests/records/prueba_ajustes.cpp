/*
 * Checks how settings are read from a file or a JSON object, which values are replaced and
 * reported, and how they are written back. The two tables of cases drive the loading tests: each
 * row gives the input, the values expected and the keys that must be noted. For whole files the
 * expectation is the factory settings with a few changes laid over them, compared as text. The
 * remaining tests save into a temporary folder and read back the result, or make the save fail and
 * look at what was there before.
 */
#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "core/apartados.h"
#include "records/ajustes.h"
#include "tests/comun/archivos_de_prueba.h"

namespace {

// The tables hold names relative to this folder, joined to it inside the test bodies;
// "../vacio.json" climbs out to the folder above.
const std::filesystem::path FIXTURAS = std::filesystem::path(DATOS) / "ajustes";

// Lays the changes over a full set of factory settings, so a row lists only what differs and "{}"
// means the factory settings untouched. A misspelt key would be added as an extra member and make
// the text comparison fail.
Json de_fabrica_con(const Json& cambios) {
  // The variable hides the namespace of the same name, but a name before `::` is looked up without
  // regard to variables, so both can be used here.
  Json ajustes = ajustes::a_dict(ajustes::Ajustes{});
  for (const auto& [clave, valor] : cambios.items()) ajustes[clave] = valor;
  return ajustes;
}

// "a,b" as the keys it lists.
std::vector<std::string> claves(const std::string& lista) {
  // An empty list never enters the loop and gives no keys, which is how a row says that nothing
  // was noted.
  std::vector<std::string> todas;
  for (std::size_t desde = 0; desde < lista.size();) {
    // With no comma left, find gives npos, the largest value, and min brings it down to the end of
    // the text. For "a,b" the first turn takes "a" with the comma at 1; the second starts at 2,
    // takes "b" up to 3 and moves to 4, which ends the loop.
    const std::size_t coma = std::min(lista.find(',', desde), lista.size());
    todas.push_back(lista.substr(desde, coma - desde));
    desde = coma + 1;
  }
  return todas;
}

// Holds every default and its position, so a setting added, moved or given another default needs
// this text changed as well.
TEST(Ajustes, LosValoresDeFabricaEnSuOrden) {
  // Compared as text: member order is the order of the written file.
  EXPECT_EQ(
      json::compacto(ajustes::a_dict(ajustes::Ajustes{})),
      R"({"asaltos":1,"segundos_por_asalto":120,"faltas_para_amonestacion":3,"puntos_de_amonestacion":1,)"
      R"("puerto":45480,"tablets_encendidas":true,"pantalla_del_marcador":null,"marcador_completo":true,)"
      R"("marcador_automatico":true,"tema_oscuro":true,"segundos_de_descanso":60,"segundos_de_tiempo_medico":120,)"
      R"("marcador_publico":true,"compartido_host":"","compartido_puerto":5432,"compartido_base":"",)"
      R"("compartido_usuario":"","mesa":""})");
}

// In the rows below, a value out of range does not by itself cause a copy; a wrong type does, and
// so does a file that cannot be read as an object of settings.
struct CasoArchivo {
  const char* archivo;
  const char* cambios;     // what differs from the factory after loading, as JSON
  const char* corregidos;  // the keys brought into range, in the file's order
  const char* ilegibles;   // the keys of the wrong type
  bool apartado;           // whether the file was copied aside
};

class CargaDeArchivo : public ::testing::TestWithParam<CasoArchivo> {};

// Loads one file and checks the settings, both lists of keys and the copy set aside. The lists are
// compared as vectors, so their order counts too.
TEST_P(CargaDeArchivo, DaLaFabricaConLoQueValeDelArchivoYDiceLoQueNoValio) {
  const CasoArchivo& caso = GetParam();
  const prueba::Fixtura fixtura(FIXTURAS / caso.archivo);
  // The result is dropped on purpose: it clears out what earlier loads left, so that the count
  // further down belongs to this load alone.
  apartados::tomar();
  // Declared outside the assertion so that it is still in scope afterwards; a throw ends the test
  // there, as there would be nothing to compare.
  ajustes::Carga cargados;
  ASSERT_NO_THROW(cargados = ajustes::cargar(fixtura.ruta()));
  // As text, so the order of the keys is checked too: always the factory order.
  EXPECT_EQ(json::compacto(ajustes::a_dict(cargados.ajustes)),
            json::compacto(de_fabrica_con(Json::parse(caso.cambios))));
  EXPECT_EQ(cargados.corregidos, claves(caso.corregidos));
  EXPECT_EQ(cargados.ilegibles, claves(caso.ilegibles));
  const auto apartados = apartados::tomar();
  EXPECT_EQ(apartados.size(), caso.apartado ? 1u : 0u);
  // A failed EXPECT does not stop the test, so the emptiness check is what keeps the next line
  // from reading a missing element.
  if (caso.apartado && !apartados.empty()) {
    EXPECT_EQ(prueba::bytes_de(apartados[0].copia), prueba::bytes_de(FIXTURAS / caso.archivo))
        << "what the operator wrote is kept whole";
  }
}

// A key can be corrected and still match the factory: in fuera_de_rango.json "asaltos" ends at 1,
// its default, and only the second list shows it was touched. Each test is named after the file
// without folder or extension, so those names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Ajustes, CargaDeArchivo,
    ::testing::Values(
        CasoArchivo{"no_existe.json", "{}", "", "", false}, CasoArchivo{"../vacio.json", "{}", "", "", true},
        CasoArchivo{"no_es_json.json", "{}", "", "", true}, CasoArchivo{"cortado_a_medias.json", "{}", "", "", true},
        CasoArchivo{"utf8_invalido.json", "{}", "", "", true}, CasoArchivo{"lista_arriba.json", "{}", "", "", true},
        CasoArchivo{"tipos_equivocados.json", "{}", "",
                    "asaltos,segundos_por_asalto,faltas_para_amonestacion,puntos_de_amonestacion,puerto,"
                    "tablets_encendidas,marcador_completo,marcador_automatico,tema_oscuro,segundos_de_descanso,"
                    "segundos_de_tiempo_medico",
                    true},
        // Beyond 64 bits a whole number is out of every range; one too long for any integer reads as a fraction.
        CasoArchivo{"numero_de_mas_de_64_bits.json", R"({"segundos_por_asalto": 1800, "faltas_para_amonestacion": 4})",
                    "segundos_por_asalto,puerto", "asaltos", true},
        // The port goes back to the factory one: the nearer end would be some other service's address.
        CasoArchivo{"fuera_de_rango.json",
                    R"({"asaltos": 1, "segundos_por_asalto": 10, "faltas_para_amonestacion": 5,
                        "puntos_de_amonestacion": 0, "tema_oscuro": false, "segundos_de_descanso": 600,
                        "segundos_de_tiempo_medico": 1})",
                    "asaltos,segundos_por_asalto,faltas_para_amonestacion,puntos_de_amonestacion,puerto,"
                    "segundos_de_descanso,segundos_de_tiempo_medico",
                    "", false},
        // Never "on" by a guess: the factory value, and the member named.
        CasoArchivo{"marcador_publico_como_texto.json", R"({"asaltos": 2})", "", "tema_oscuro,marcador_publico", true},
        CasoArchivo{"clave_desconocida.json", R"({"asaltos": 3})", "", "", false},
        CasoArchivo{"pantalla_como_texto.json", R"({"pantalla_del_marcador": "HDMI-2"})", "", "", false},
        // A shared tournament's setting written by hand: a port out of range goes back to PostgreSQL's own.
        CasoArchivo{"torneo_compartido_mal_escrito.json", R"({"compartido_base": "Regional 2027", "mesa": "Tatami 2"})",
                    "compartido_puerto", "compartido_host,compartido_usuario", true},
        CasoArchivo{"todo_cambiado.json",
                    R"({"asaltos": 3, "segundos_por_asalto": 90, "faltas_para_amonestacion": 5,
                        "puntos_de_amonestacion": 0, "puerto": 50000, "tablets_encendidas": false,
                        "pantalla_del_marcador": 1, "marcador_completo": false,
                        "marcador_automatico": false, "tema_oscuro": false,
                        "segundos_de_descanso": 0, "segundos_de_tiempo_medico": 180,
                        "marcador_publico": false})",
                    "", "", false}),
    [](const auto& info) { return std::filesystem::path(info.param.archivo).stem().string(); });

// Both values are JSON text, so a string carries its own quotes: "\"90\"" is a string and "90" a
// number.
struct CasoValor {
  const char* clave;
  const char* escrito;  // the value as written in the file
  const char* cargado;  // the value loaded
  const char* nota;     // "", "corregido" or "ilegible"
};

class ClaseDelValor : public ::testing::TestWithParam<CasoValor> {};

// Reads an object with a single member, so any note can only come from that key, and the absent
// ones must give none. For "1801" the value becomes 1800 and the key appears among the corrected
// ones, with the unreadable list empty.
TEST_P(ClaseDelValor, SeTomaSiEsDeSuClaseYDentroDeSuRango) {
  const CasoValor& caso = GetParam();
  const ajustes::Carga carga = ajustes::de_dict({{caso.clave, Json::parse(caso.escrito)}});
  EXPECT_EQ(ajustes::a_dict(carga.ajustes)[caso.clave], Json::parse(caso.cargado)) << caso.escrito;
  // Any other word here counts as "", expecting both lists to be empty.
  const std::string nota = caso.nota;
  EXPECT_EQ(carga.corregidos, nota == "corregido" ? claves(caso.clave) : claves("")) << caso.escrito;
  EXPECT_EQ(carga.ilegibles, nota == "ilegible" ? claves(caso.clave) : claves("")) << caso.escrito;
}

// Limits are tried on both sides: 10 and 1800 stay, while -5 becomes 10 and 1801 becomes 1800. The
// port instead returns to 45480 from either side. How a number is written decides its type, so
// 90.0 and 9e1 are refused although they equal 90, and 0 does not pass for false.
INSTANTIATE_TEST_SUITE_P(
    Ajustes, ClaseDelValor,
    ::testing::Values(
        CasoValor{"segundos_por_asalto", "90", "90", ""}, CasoValor{"segundos_por_asalto", "\"90\"", "120", "ilegible"},
        CasoValor{"segundos_por_asalto", "90.5", "120", "ilegible"},
        CasoValor{"segundos_por_asalto", "90.0", "120", "ilegible"},
        CasoValor{"segundos_por_asalto", "9e1", "120", "ilegible"},
        CasoValor{"segundos_por_asalto", "true", "120", "ilegible"},
        CasoValor{"segundos_por_asalto", "null", "120", "ilegible"},
        CasoValor{"segundos_por_asalto", "-5", "10", "corregido"}, CasoValor{"segundos_por_asalto", "10", "10", ""},
        CasoValor{"segundos_por_asalto", "1800", "1800", ""},
        CasoValor{"segundos_por_asalto", "1801", "1800", "corregido"}, CasoValor{"asaltos", "16", "15", "corregido"},
        CasoValor{"puntos_de_amonestacion", "9", "5", "corregido"}, CasoValor{"puerto", "0", "0", ""},
        CasoValor{"puerto", "65535", "65535", ""}, CasoValor{"puerto", "65536", "45480", "corregido"},
        CasoValor{"puerto", "-1", "45480", "corregido"}, CasoValor{"segundos_de_descanso", "0", "0", ""},
        CasoValor{"segundos_de_tiempo_medico", "0", "1", "corregido"},
        CasoValor{"tema_oscuro", "0", "true", "ilegible"}, CasoValor{"tema_oscuro", "false", "false", ""},
        CasoValor{"tema_oscuro", "\"false\"", "true", "ilegible"},
        CasoValor{"marcador_publico", "0", "true", "ilegible"},
        CasoValor{"marcador_publico", "\"no\"", "true", "ilegible"},
        CasoValor{"marcador_publico", "false", "false", ""}, CasoValor{"pantalla_del_marcador", "1", "1", ""},
        CasoValor{"pantalla_del_marcador", "\"Proyector\"", "\"Proyector\"", ""},
        CasoValor{"pantalla_del_marcador", "[0, 1]", "[0, 1]", ""}));

// Starts from a file whose values differ from the factory ones, because a changed field lost in
// saving would come back as its default and be noticed.
TEST(Ajustes, LoEscritoSeLeeIgualYSinNotas) {
  prueba::CarpetaTemporal carpeta;
  const ajustes::Carga cambiados = ajustes::cargar(FIXTURAS / "todo_cambiado.json");
  const auto ruta = ajustes::guardar(cambiados.ajustes, carpeta / "ajustes.json");
  const ajustes::Carga leidos = ajustes::cargar(ruta);
  EXPECT_EQ(leidos.ajustes, cambiados.ajustes);
  EXPECT_TRUE(leidos.corregidos.empty());
  EXPECT_TRUE(leidos.ilegibles.empty());
}

// The unknown key is searched for in the raw bytes, since loading again would ignore it and prove
// nothing. Finding "asaltos" with its 3 shows that the known setting did survive.
TEST(Ajustes, GuardarYaNoLlevaLasClavesQueLaCargaDescarto) {
  prueba::CarpetaTemporal carpeta;
  const auto cargados = ajustes::cargar(FIXTURAS / "clave_desconocida.json");
  const auto ruta = ajustes::guardar(cargados.ajustes, carpeta / "ajustes.json");
  EXPECT_EQ(ruta, carpeta / "ajustes.json");
  const auto escritos = prueba::bytes_de(ruta);
  EXPECT_EQ(escritos.find("volumen"), std::string::npos);
  EXPECT_NE(escritos.find("\"asaltos\": 3"), std::string::npos);
}

// Compares with a stored file, so indentation, line ends and the UTF-8 of the accents all count.
// It also checks that no temporary file stays beside the saved one.
TEST(Ajustes, GuardarEscribeByteAByteConAcentosSinEscapar) {
  prueba::CarpetaTemporal carpeta;
  ajustes::Ajustes ajustes;
  ajustes.pantalla_del_marcador = "Proyector de la sala Núñez";
  const auto ruta = ajustes::guardar(ajustes, carpeta / "ajustes.json");
  EXPECT_EQ(prueba::bytes_de(ruta), prueba::bytes_de(FIXTURAS / "de_fabrica_con_acentos.json"));
  EXPECT_EQ(ajustes::cargar(ruta).ajustes, ajustes);
  EXPECT_FALSE(std::filesystem::exists(carpeta / "ajustes.json.tmp"));
}

class GuardarQueFalla : public ::testing::TestWithParam<prueba::Estorbo> {};

// Runs once for each obstacle: the save must throw, and the earlier contents must still be there
// byte for byte. The file to compare is chosen by the obstacle, not taken from the destination.
TEST_P(GuardarQueFalla, LanzaYDejaElArchivoAnteriorIntacto) {
  prueba::CarpetaTemporal carpeta;
  const std::string anterior = "{\n  \"asaltos\": 2\n}";
  const auto destino = prueba::preparar_estorbo(carpeta, GetParam(), "ajustes.json", anterior);
  EXPECT_THROW(ajustes::guardar(ajustes::Ajustes{}, destino), std::system_error);
  EXPECT_EQ(prueba::bytes_de(prueba::lo_que_no_debe_cambiar(carpeta, GetParam(), "ajustes.json")), anterior);
}

// An obstacle added to ESTORBOS is tested here with no further change, provided nombre_de gives it
// a distinct name that is valid for a test.
INSTANTIATE_TEST_SUITE_P(Ajustes, GuardarQueFalla, ::testing::ValuesIn(prueba::ESTORBOS),
                         [](const auto& info) { return std::string(prueba::nombre_de(info.param)); });

}  // namespace
