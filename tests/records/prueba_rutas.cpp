/*
 * Checks where the program keeps its data, settings and resources, and how those folders are
 * chosen and created. The locations are functions that build on one process-wide base folder,
 * which `usar_carpeta` replaces, so the tests that depend on it point it at a temporary folder
 * before asking for a path. The default base is checked in a child process, because an earlier
 * test may have moved it. The per-user folder is derived from environment variables instead, and
 * its fixture puts those back after each case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "records/rutas.h"
#include "tests/comun/archivos_de_prueba.h"

namespace {

TEST(Rutas, SinCarpetaDadaEsLaDelEjecutable) {
  // Run in a fresh process, so no other test has pointed the locations elsewhere yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in a child process, where a failed expectation would not be counted by the
  // parent, so the verdict travels back as the exit code: 0 if every condition held, 1 otherwise.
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
  // A function rather than a finished path: the cases are built before the test body runs, so the
  // location has to be asked for after `usar_carpeta` has set the base.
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
                      CasoRuta{rutas::ZONAS_PATH, "zonas.json"},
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

// This build is the portable one: the program's own files are beside it, and the icon drawn for it is there.
TEST(Rutas, ElIconoDelProgramaSirveCuandoLosDatosNoTraenUnoPropio) {
  prueba::CarpetaTemporal carpeta;
  rutas::usar_carpeta(carpeta.ruta());
  EXPECT_TRUE(std::filesystem::exists(rutas::RECURSOS_DIR() / "pruebas_rutas")) << rutas::RECURSOS_DIR();
  EXPECT_EQ(rutas::ICONO_PATH(), rutas::RECURSOS_DIR() / "velkaro.svg");
  EXPECT_TRUE(std::filesystem::exists(rutas::ICONO_PATH()));
  // The same call gave the bundled icon a moment ago, so the choice depends on what is on disk at
  // the time of the call, not on a value kept from the first one.
  prueba::poner_bytes(carpeta / "icono.ico", "propio");
  EXPECT_EQ(rutas::ICONO_PATH(), carpeta / "icono.ico");
}

TEST(Rutas, ElLogoDeLaCarpetaDeDatos) {
  prueba::CarpetaTemporal carpeta;
  rutas::usar_carpeta(carpeta.ruta());
  prueba::poner_bytes(carpeta / "logo.png", "propio");
  EXPECT_EQ(rutas::LOGO_PATH(), carpeta / "logo.png");
}

struct CasoUsuario {
  const char* nombre;
  const char* xdg_data_home;  // null: unset
  const char* home;
  const char* esperada;  // null: the executable's folder
};

class CarpetaDelUsuario : public ::testing::TestWithParam<CasoUsuario> {
 protected:
  void SetUp() override {
    for (const char* variable : {"XDG_DATA_HOME", "HOME"}) {
      // A variable that is not set gets no entry, which is how TearDown knows to leave it unset.
      // The value is copied into a string because a later setenv or unsetenv may invalidate the
      // pointer from getenv.
      if (const char* valor = std::getenv(variable)) antes_.emplace_back(variable, valor);
    }
  }
  void TearDown() override {
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    for (const auto& [variable, valor] : antes_) ::setenv(variable.c_str(), valor.c_str(), 1);
  }
  // Null and "" are different inputs here: null removes the variable, while "" leaves it set but
  // empty, as in the case "xdg_vacio".
  static void poner(const char* variable, const char* valor) {
    if (valor != nullptr)
      ::setenv(variable, valor, 1);
    else
      ::unsetenv(variable);
  }

 private:
  std::vector<std::pair<std::string, std::string>> antes_;
};

TEST_P(CarpetaDelUsuario, SigueElEstandarDeEscritorio) {
  poner("XDG_DATA_HOME", GetParam().xdg_data_home);
  poner("HOME", GetParam().home);
  const auto carpeta = rutas::CARPETA_DEL_USUARIO();
  if (GetParam().esperada != nullptr)
    EXPECT_EQ(carpeta, std::filesystem::path(GetParam().esperada));
  else
    EXPECT_TRUE(std::filesystem::exists(carpeta / "pruebas_rutas")) << carpeta;
}

INSTANTIATE_TEST_SUITE_P(
    Rutas, CarpetaDelUsuario,
    ::testing::Values(CasoUsuario{"xdg", "/datos/ana", "/home/ana", "/datos/ana/velkaro"},
                      CasoUsuario{"sin_xdg", nullptr, "/home/ana", "/home/ana/.local/share/velkaro"},
                      CasoUsuario{"xdg_vacio", "", "/home/ana", "/home/ana/.local/share/velkaro"},
                      // The standard says a relative one is to be ignored.
                      CasoUsuario{"xdg_relativo", "datos", "/home/ana", "/home/ana/.local/share/velkaro"},
                      CasoUsuario{"sin_casa", nullptr, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(Rutas, UnaCarpetaRelativaSeVuelveAbsoluta) {
  rutas::usar_carpeta("relativa");
  EXPECT_TRUE(rutas::BASE_DIR().is_absolute());
  EXPECT_EQ(rutas::BASE_DIR(), std::filesystem::current_path() / "relativa");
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
  // A regular file stands where a parent folder would be needed, so creating this path must fail
  // whatever the permissions.
  const auto imposible = carpeta / "archivo" / "dentro";
  std::filesystem::path devuelta;
  ASSERT_NO_THROW(devuelta = rutas::asegurar(imposible));
  EXPECT_EQ(devuelta, imposible);
  EXPECT_FALSE(std::filesystem::exists(imposible));
  EXPECT_EQ(prueba::bytes_de(carpeta / "archivo"), "x");
}

}  // namespace
