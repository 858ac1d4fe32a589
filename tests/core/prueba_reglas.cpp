#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "core/combate.h"
#include "core/json.h"
#include "core/reglas.h"
#include "tests/comun/reglas_de_prueba.h"

namespace {

using prueba::reglas_cambiadas;

TEST(Reglas, SeLeenComoSeEscribieron) {
  for (const reglas::Reglas& r : {reglas::Reglas(), reglas_cambiadas()}) {
    const auto leidas = reglas::Reglas::de_dict(Json::parse(json::compacto(r.a_dict())));
    ASSERT_TRUE(leidas);
    EXPECT_EQ(*leidas, r);
    EXPECT_EQ(leidas->zonas.sello(), r.zonas.sello());
  }
}

struct CasoIlegible {
  const char* nombre;
  const char* clave;  // the member replaced, or removed when `valor` is empty
  const char* valor;
};

class ReglasIlegibles : public ::testing::TestWithParam<CasoIlegible> {};

// A record that does not say every number as a whole number says nothing: no rule is made up for it.
TEST_P(ReglasIlegibles, NoSeLeen) {
  Json datos = Json::parse(json::compacto(reglas_cambiadas().a_dict()));
  if (std::string(GetParam().valor).empty())
    datos.erase(GetParam().clave);
  else
    datos[GetParam().clave] = Json::parse(GetParam().valor);
  EXPECT_FALSE(reglas::Reglas::de_dict(datos)) << datos.dump();
}

INSTANTIATE_TEST_SUITE_P(Reglas, ReglasIlegibles,
                         ::testing::Values(CasoIlegible{"texto", "asaltos", "\"4\""},
                                           CasoIlegible{"fraccion", "segundos_por_asalto", "75.5"},
                                           CasoIlegible{"enorme", "segundos_de_descanso", "1e300"},
                                           CasoIlegible{"mas_de_32_bits", "segundos_de_tiempo_medico", "4294967296"},
                                           CasoIlegible{"mas_de_63_bits", "asaltos", "18446744073709551615"},
                                           CasoIlegible{"nulo", "puntos_de_amonestacion", "null"},
                                           CasoIlegible{"falta_un_numero", "faltas_para_amonestacion", ""},
                                           CasoIlegible{"zonas_en_lista", "zonas", "[]"},
                                           CasoIlegible{"sin_zonas", "zonas", ""}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(Reglas, NadaQueNoSeaUnObjetoSeLee) {
  for (const char* texto : {"null", "[]", "3", "\"reglas\""}) EXPECT_FALSE(reglas::Reglas::de_dict(Json::parse(texto)));
}

// Zones the record does not know of are passed over, and the ones it leaves out keep the factory value.
TEST(Reglas, LasZonasSeLeenComoElArchivoDeZonas) {
  Json datos = Json::parse(json::compacto(reglas::Reglas().a_dict()));
  datos["zonas"] = Json::parse(R"({"codo": {"puntos": 4}, "cabeza": {"puntos": 6, "legal": true}})");
  const auto leidas = reglas::Reglas::de_dict(datos);
  ASSERT_TRUE(leidas);
  zonas::Tabla se_espera;
  se_espera.cambiar("cabeza", 6);
  EXPECT_EQ(leidas->zonas, se_espera);
}

// What a bout takes as its rules is brought to what a bout can run by, whatever it was given.
TEST(Reglas, ElCombateLasLlevaAUnValorPosible) {
  combate::Combate bout;
  reglas::Reglas absurdas = reglas_cambiadas();
  absurdas.asaltos = -3;
  absurdas.faltas_para_amonestacion = 0;
  absurdas.puntos_de_amonestacion = -2;
  absurdas.segundos_por_asalto = INT_MIN;
  absurdas.segundos_de_descanso = -1;
  absurdas.segundos_de_tiempo_medico = -60;
  bout.poner_reglas(absurdas);
  EXPECT_EQ(bout.reglas().asaltos, 1);
  EXPECT_EQ(bout.reglas().faltas_para_amonestacion, 1);
  EXPECT_EQ(bout.reglas().puntos_de_amonestacion, 0);
  EXPECT_EQ(bout.reglas().segundos_por_asalto, 1);
  EXPECT_EQ(bout.reglas().segundos_de_descanso, 0);
  EXPECT_EQ(bout.reglas().segundos_de_tiempo_medico, 0);
  EXPECT_EQ(bout.reglas().zonas, absurdas.zonas);
  EXPECT_EQ(bout.asaltos(), 1);
  // A new bout keeps the rules.
  bout.reiniciar();
  EXPECT_EQ(bout.reglas().zonas, absurdas.zonas);
}

}  // namespace
