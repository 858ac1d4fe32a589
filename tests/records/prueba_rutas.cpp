/*
 * Checks that the locations handed out by rutas hang from one base folder, that naming them
 * creates nothing on disk, and that asegurar makes folders without throwing. The base is state
 * shared by the whole process: usar_carpeta replaces it for later calls. Tests that rely on a
 * given base therefore set it first, and the default base is checked in a process of its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "records/rutas.h"
#include "tests/comun/archivos_de_prueba.h"

namespace {

TEST(Rutas, SinCarpetaDadaEsLaDelEjecutable) {
  // Run in a fresh process, so no other test has pointed the locations elsewhere yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code: 0 if the three conditions hold, 1 otherwise, since
  // expectations that failed in the child would not reach the parent.
  EXPECT_EXIT(
      {
        const auto base = rutas::BASE_DIR();
        const bool bien = base.is_absolute() && std::filesystem::exists(base / "pruebas_rutas") &&
                          rutas::AJUSTES_PATH() == base / "ajustes.json";
        std::exit(bien ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

struct CasoRuta {
  std::filesystem::path (*ruta)();
  const char* nombre;
};

class Ubicaciones : public ::testing::TestWithParam<CasoRuta> {};

TEST_P(Ubicaciones, TodoViveEnLaCarpetaDelPrograma) {
  prueba::CarpetaTemporal carpeta;
  rutas::usar_carpeta(carpeta.ruta());
  EXPECT_EQ(GetParam().ruta(), carpeta / GetParam().nombre);
  EXPECT_FALSE(std::filesystem::exists(GetParam().ruta())) << "naming a location creates nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Rutas, Ubicaciones,
    ::testing::Values(CasoRuta{rutas::COMBATES_DIR, "combates"}, CasoRuta{rutas::AJUSTES_PATH, "ajustes.json"},
                      CasoRuta{rutas::TABLETS_PATH, "tablets.json"}, CasoRuta{rutas::LOGO_PATH, "logo.png"},
                      CasoRuta{rutas::ICONO_PATH, "icono.ico"}, CasoRuta{rutas::ZONAS_PATH, "zonas.json"},
                      CasoRuta{rutas::COMPETIDORES_PATH, "competidores.json"},
                      CasoRuta{rutas::JUECES_PATH, "jueces_dados_de_alta.json"},
                      CasoRuta{rutas::TORNEO_PATH, "torneo.json"}, CasoRuta{rutas::TORNEOS_DIR, "torneos"}),
    [](const auto& info) {
      std::string nombre = info.param.nombre;
      // GoogleTest accepts only letters, digits and underscores in these names, so "ajustes.json"
      // becomes "ajustes_json".
      for (char& c : nombre)
        if (c == '.') c = '_';
      return nombre;
    });

TEST(Rutas, UnaCarpetaRelativaSeVuelveAbsoluta) {
  rutas::usar_carpeta("relativa");
  EXPECT_TRUE(rutas::BASE_DIR().is_absolute());
  EXPECT_EQ(rutas::BASE_DIR(), std::filesystem::current_path() / "relativa");
  // The base was turned into a full path without creating the folder.
  EXPECT_FALSE(std::filesystem::exists("relativa"));
}

TEST(Rutas, AsegurarCreaLaCarpetaConSusPadres) {
  prueba::CarpetaTemporal carpeta;
  const auto honda = carpeta / "a" / "b" / "c";
  EXPECT_EQ(rutas::asegurar(honda), honda);
  EXPECT_TRUE(std::filesystem::is_directory(honda));
  EXPECT_EQ(rutas::asegurar(honda), honda) << "an existing folder is fine";
}

TEST(Rutas, AsegurarNoSeQuejaCuandoNoPuede) {
  prueba::CarpetaTemporal carpeta;
  prueba::poner_bytes(carpeta / "archivo", "x");
  // The parent is a regular file, so no folder can be made below it; asegurar must still return
  // the path it was given.
  const auto imposible = carpeta / "archivo" / "dentro";
  std::filesystem::path devuelta;
  ASSERT_NO_THROW(devuelta = rutas::asegurar(imposible));
  EXPECT_EQ(devuelta, imposible);
  EXPECT_FALSE(std::filesystem::exists(imposible));
  EXPECT_EQ(prueba::bytes_de(carpeta / "archivo"), "x");
}

}  // namespace
