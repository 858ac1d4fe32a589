/*
 * Checks what por_que_no answers about a folder that may not take files, and how
 * archivo_json::escribir passes that answer on as a NoEscribible exception. An empty answer means
 * nothing stands in the way; otherwise it tells whether the folder exists, gives an error code and
 * words the message. The obstacles are built in a temporary folder, from a plain file in the path,
 * a removed write permission or the cases in prueba::ESTORBOS.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/archivo_json.h"
#include "core/carpeta_escribible.h"
#include "tests/comun/archivos_de_prueba.h"

namespace {

namespace fs = std::filesystem;
using carpeta_escribible::por_que_no;

TEST(CarpetaEscribible, UnaCarpetaQueExisteOQueSePuedeCrearNoTieneEstorbo) {
  prueba::CarpetaTemporal carpeta;
  EXPECT_FALSE(por_que_no(carpeta.ruta()));
  // Two levels are missing here, so the answer has to come from an ancestor that does exist.
  EXPECT_FALSE(por_que_no(carpeta / "combates" / "2025"));
  EXPECT_FALSE(fs::exists(carpeta / "combates")) << "looking creates nothing";
}

struct CasoDeArchivo {
  const char* nombre;
  const char* carpeta;  // below the temporary folder, where "archivo" is a plain file
  // Expected estorbo->existe: true when something stands at the path itself, even a plain file. It
  // also picks the opening words of the message.
  bool existe;
};

class UnArchivoEnElCamino : public ::testing::TestWithParam<CasoDeArchivo> {};

// Works also as root, whom no permission stops.
TEST_P(UnArchivoEnElCamino, LoNombraComoArchivo) {
  prueba::CarpetaTemporal base;
  prueba::poner_bytes(base / "archivo", "x");
  const fs::path carpeta = base / GetParam().carpeta;
  const auto estorbo = por_que_no(carpeta);
  // A fatal check, since the lines below dereference the optional.
  ASSERT_TRUE(estorbo);
  EXPECT_EQ(estorbo->existe, GetParam().existe);
  EXPECT_EQ(estorbo->razon, std::errc::not_a_directory);
  // The message names two paths: for "archivo/a/b" the folder that cannot be created is the full
  // path, while the culprit is the "archivo" above it.
  EXPECT_EQ(estorbo->mensaje(),
            std::string(GetParam().existe ? "No se puede escribir en la carpeta " : "No se puede crear la carpeta ") +
                carpeta.string() + ": " + (base / "archivo").string() + " es un archivo, no una carpeta");
}

INSTANTIATE_TEST_SUITE_P(CarpetaEscribible, UnArchivoEnElCamino,
                         ::testing::Values(CasoDeArchivo{"la_carpeta_es_un_archivo", "archivo", true},
                                           CasoDeArchivo{"debajo_de_un_archivo", "archivo/combates", false},
                                           CasoDeArchivo{"muy_debajo", "archivo/a/b", false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The package's first fault: a folder that cannot be made beside /usr/bin was told as "No such file" of a ".tmp".
class SinPermiso : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mode bits do not stop root, so the refusals expected below would not come. Skipping in SetUp
    // keeps the test body from running, but TearDown still runs.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    ::chmod(base_.ruta().c_str(), 0555);
  }
  // The write permission comes back while base_ is still alive, because members are destroyed
  // after TearDown and a 0555 folder lets nobody but root remove its entries.
  void TearDown() override { ::chmod(base_.ruta().c_str(), 0755); }
  prueba::CarpetaTemporal base_;
};

TEST_F(SinPermiso, UnaCarpetaQueNoSePuedeCrearDiceQueFaltaPermiso) {
  const auto estorbo = por_que_no(base_ / "combates");
  ASSERT_TRUE(estorbo);
  EXPECT_FALSE(estorbo->existe);
  EXPECT_EQ(estorbo->razon, std::errc::permission_denied);
  EXPECT_EQ(estorbo->mensaje(), "No se puede crear la carpeta " + (base_ / "combates").string() +
                                    ": no hay permiso para escribir en " + base_.ruta().string());
  // Same cause, but this folder exists, so the message opens with "escribir" and names the one
  // path twice.
  EXPECT_EQ(por_que_no(base_.ruta())->mensaje(), "No se puede escribir en la carpeta " + base_.ruta().string() +
                                                     ": no hay permiso para escribir en " + base_.ruta().string());
}

TEST_F(SinPermiso, LaEscrituraNombraLaCarpetaYNoElTemporal) {
  try {
    archivo_json::escribir(base_ / "combates" / "combate.json", Json::object());
    FAIL() << "se escribió";
  } catch (const carpeta_escribible::NoEscribible& error) {
    EXPECT_EQ(error.code(), std::errc::permission_denied);
    // The folder reported is the one that holds the file, not the path given to escribir.
    EXPECT_EQ(error.estorbo().carpeta, base_ / "combates");
    EXPECT_EQ(std::string(error.what()).find(".tmp"), std::string::npos) << error.what();
  }
}

class EscrituraEstorbada : public ::testing::TestWithParam<prueba::Estorbo> {};

// Handlers are tried in order, so a NoEscribible is judged by the first and other system errors by
// the second. Each accepts a single obstacle, and FAIL covers a write that goes through; a value
// added to ESTORBOS therefore fails until a handler here expects it.
TEST_P(EscrituraEstorbada, SoloLaCarpetaEsCulpaDeLaCarpeta) {
  prueba::CarpetaTemporal carpeta;
  const fs::path destino = prueba::preparar_estorbo(carpeta, GetParam(), "datos.json", "antes");
  try {
    archivo_json::escribir(destino, Json::object());
    FAIL() << "se escribió";
  } catch (const carpeta_escribible::NoEscribible& error) {
    EXPECT_EQ(GetParam(), prueba::Estorbo::padre_es_un_archivo) << error.what();
    EXPECT_EQ(error.estorbo().carpeta, destino.parent_path());
    EXPECT_EQ(error.code(), std::errc::not_a_directory);
  } catch (const std::system_error& error) {
    // A ".tmp" taken by a folder is no fault of the folder, which takes files: the system's error goes on.
    EXPECT_EQ(GetParam(), prueba::Estorbo::temporal_es_una_carpeta) << error.what();
  }
  // Whatever the obstacle, the failed write must leave the earlier content as it was.
  EXPECT_EQ(prueba::bytes_de(prueba::lo_que_no_debe_cambiar(carpeta, GetParam(), "datos.json")), "antes");
}

INSTANTIATE_TEST_SUITE_P(CarpetaEscribible, EscrituraEstorbada, ::testing::ValuesIn(prueba::ESTORBOS),
                         [](const auto& info) { return std::string(prueba::nombre_de(info.param)); });

}  // namespace
