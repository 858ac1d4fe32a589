// Eight mats claiming over a few hundred categories at once, then the checker; and the checker failing when
// each guard of the claim is switched off, so that its silence means something.
#include <gtest/gtest.h>

#include "carpeta_temporal.h"
#include "mesas_a_la_vez.h"
#include "servidor_de_prueba.h"

using namespace compartido;

namespace {

struct Caso {
  const char* nombre;
  Desarmes desarmes;
  const char* se_espera;  // a piece of the fault the checker must report; null when it must report none
};

class OchoMesas : public ::testing::TestWithParam<Caso> {};

TEST_P(OchoMesas, ElComprobador) {
  prueba::CarpetaTemporal carpeta;
  const Conexion conexion = prueba::base_nueva("Mesa de resultados", carpeta.ruta());
  {
    Tienda tienda(conexion);
    for (const auto& t : prueba::categorias(300)) tienda.subir_torneo(t);
  }
  prueba::Opciones opciones;
  opciones.desarmes = GetParam().desarmes;
  opciones.devolver_cada = 7;
  const auto jugadas = prueba::jugar(conexion, opciones);
  const auto fallos = prueba::comprobar(conexion, jugadas);
  EXPECT_GT(jugadas.size(), 1000u);
  if (GetParam().se_espera) {
    EXPECT_TRUE(std::any_of(fallos.begin(), fallos.end(), [](const std::string& f) {
      return f.find(GetParam().se_espera) != std::string::npos;
    })) << (fallos.empty() ? "ningún fallo" : fallos.front());
  } else {
    for (const auto& f : fallos) ADD_FAILURE() << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Guardas, OchoMesas,
                         ::testing::Values(Caso{"todas", {}, nullptr},
                                           Caso{"sin_ocupado", {true, false, false}, "en dos mesas a la vez"},
                                           Caso{"sin_saltar_bloqueadas", {false, true, false}, "veces"},
                                           Caso{"sin_intento", {false, false, true}, "que ya no la tenía"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
