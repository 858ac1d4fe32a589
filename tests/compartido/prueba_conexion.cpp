// The command line's connection text, and what a status line may show of it: never a password.
#include <gtest/gtest.h>

#include "compartido/conexion.h"

using namespace compartido;

// The defaults let a refused text give just itself and false; the parts are then never looked at.
struct CasoConexion {
  const char* texto;
  bool vale;
  const char* usuario = "";
  const char* host = "";
  int puerto = 0;
  const char* base = "";
  const char* se_lee = "";  // what a status line shows
};

class LeerConexion : public ::testing::TestWithParam<CasoConexion> {};

TEST_P(LeerConexion, TomaLasPartesORechazaElTexto) {
  const auto& caso = GetParam();
  const auto leida = leer(caso.texto);
  // ASSERT leaves the test on a mismatch, so the lines below never read the parts of an absent
  // connection.
  ASSERT_EQ(leida.has_value(), caso.vale);
  if (!caso.vale) return;
  EXPECT_EQ(leida->usuario, caso.usuario);
  EXPECT_EQ(leida->host, caso.host);
  EXPECT_EQ(leida->puerto, caso.puerto);
  EXPECT_EQ(leida->base, caso.base);
  EXPECT_EQ(como_se_lee(*leida), caso.se_lee);
}

// Without a port the reading must give 5432, and the status line writes it out for a host but not
// for a socket folder. Ports 0 and 70000 fall outside 1 to 65535, and "54x" must not pass as 54.
// Cases are named by index because the texts hold characters GoogleTest does not take in a name.
INSTANTIATE_TEST_SUITE_P(
    Textos, LeerConexion,
    ::testing::Values(CasoConexion{"velkaro@sala.local:5433/regional", true, "velkaro", "sala.local", 5433, "regional",
                                   "velkaro@sala.local:5433/regional"},
                      CasoConexion{"10.0.0.5/regional", true, "", "10.0.0.5", 5432, "regional",
                                   "10.0.0.5:5432/regional"},
                      // A socket folder: whatever it holds is part of the path, and it takes no port.
                      CasoConexion{"/run/post:gres/regional", true, "", "/run/post:gres", 5432, "regional",
                                   "/run/post:gres/regional"},
                      CasoConexion{"velkaro@sala:0/regional", false},
                      CasoConexion{"velkaro@sala:70000/regional", false},
                      CasoConexion{"velkaro@sala:54x/regional", false}, CasoConexion{"sala", false},
                      CasoConexion{"sala/", false}, CasoConexion{"/regional", false}),
    [](const auto& info) { return "caso_" + std::to_string(info.index); });

// Compares the whole line, so neither the key file's path nor anything else can slip in unnoticed.
// The port is never set here: 5432 is the default of Conexion.
TEST(ComoSeLee, NuncaLlevaLaClave) {
  Conexion c;
  c.host = "sala";
  c.base = "regional";
  c.usuario = "velkaro";
  c.archivo_de_clave = "/tmp/clave";
  EXPECT_EQ(como_se_lee(c), "velkaro@sala:5432/regional");
}
