#include <gtest/gtest.h>

#include <system_error>

#include "core/archivo_json.h"
#include "tests/comun/archivos_de_prueba.h"

namespace {

const std::filesystem::path FIXTURAS = std::filesystem::path(DATOS) / "archivo_json";

struct CasoLeido {
  const char* archivo;
  std::optional<std::string> se_espera;  // the value read, compact; absent when the reader gives up
};

class LecturaDeArchivos : public ::testing::TestWithParam<CasoLeido> {};

TEST_P(LecturaDeArchivos, DaElValorOAusenteSinLanzar) {
  std::optional<Json> leido;
  ASSERT_NO_THROW(leido = archivo_json::leer(FIXTURAS / GetParam().archivo));
  ASSERT_EQ(leido.has_value(), GetParam().se_espera.has_value()) << GetParam().archivo;
  if (leido) {
    EXPECT_EQ(json::compacto(*leido), *GetParam().se_espera);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ArchivoJson, LecturaDeArchivos,
    ::testing::Values(CasoLeido{"no_existe.json", std::nullopt}, CasoLeido{"../vacio.json", std::nullopt},
                      CasoLeido{"solo_espacios.json", std::nullopt}, CasoLeido{"no_es_json.json", std::nullopt},
                      CasoLeido{"cortado_a_medias.json", std::nullopt}, CasoLeido{"utf8_invalido.json", std::nullopt},
                      CasoLeido{"numero_fuera_de_rango.json", std::nullopt},
                      CasoLeido{"dos_documentos.json", std::nullopt},
                      CasoLeido{"con_marca_de_orden.json", "{\"asaltos\":3}"},
                      // The shape is the caller's business: the reader hands these on as they are.
                      CasoLeido{"lista_arriba.json", "[1,2]"},
                      CasoLeido{"numero_de_mas_de_64_bits.json", "{\"asaltos\":1.8446744073709552e+19}"}),
    [](const auto& info) { return std::filesystem::path(info.param.archivo).stem().string(); });

TEST(ArchivoJson, UnaCarpetaNoSeLeeComoArchivo) { EXPECT_FALSE(archivo_json::leer(FIXTURAS).has_value()); }

TEST(ArchivoJson, EscribirReemplazaElArchivoYNoDejaElTemporal) {
  prueba::CarpetaTemporal carpeta;
  const auto destino = carpeta / "datos.json";
  prueba::poner_bytes(destino, "viejo contenido mucho más largo que el nuevo");
  archivo_json::escribir(destino, Json{{"clave", "Peña"}});
  EXPECT_EQ(prueba::bytes_de(destino), "{\n  \"clave\": \"Peña\"\n}");
  EXPECT_FALSE(std::filesystem::exists(carpeta / "datos.json.tmp"));
  EXPECT_EQ(archivo_json::leer(destino), (Json{{"clave", "Peña"}}));
}

class EscrituraQueFalla : public ::testing::TestWithParam<prueba::Estorbo> {};

TEST_P(EscrituraQueFalla, LanzaElErrorYDejaElArchivoAnteriorIntacto) {
  prueba::CarpetaTemporal carpeta;
  const std::string anterior = "{\n  \"antes\": true\n}";
  const auto destino = prueba::preparar_estorbo(carpeta, GetParam(), "datos.json", anterior);
  EXPECT_THROW(archivo_json::escribir(destino, Json{{"despues", true}}), std::system_error);
  EXPECT_EQ(prueba::bytes_de(prueba::lo_que_no_debe_cambiar(carpeta, GetParam(), "datos.json")), anterior);
}

INSTANTIATE_TEST_SUITE_P(ArchivoJson, EscrituraQueFalla, ::testing::ValuesIn(prueba::ESTORBOS),
                         [](const auto& info) { return std::string(prueba::nombre_de(info.param)); });

}  // namespace
