/*
 * Checks the countdown of a pause and the record it leaves behind. Each EnCurso takes its length
 * and a time source when built, and the tests move that source by hand, so nothing sleeps. The
 * same countdown is then read three ways: the raw seconds left, the reading that is shown, and the
 * Pausa it would record if ended at that instant.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pausa.h"

namespace {

// Keys come back in the order the object iterates, so comparing with a list checks order as well
// as presence.
std::vector<std::string> claves_de(const Json& objeto) {
  std::vector<std::string> claves;
  for (const auto& [clave, valor] : objeto.items()) claves.push_back(clave);
  return claves;
}

struct Mano {
  double ahora = 500.0;
  // The source reads `ahora` through `this`, so a Mano must stay in place and outlive the
  // countdowns built on it.
  reloj::FuenteDeTiempo fuente() {
    return [this] { return ahora; };
  }
};

TEST(EnCurso, CuentaAtrasDesdeLoQueSeLeDioHastaAgotarse) {
  Mano mano;
  // The text rounds part seconds up: 97.3 s left shows as 98 s, which is 1:38.
  pausa::EnCurso medico(pausa::MEDICO, "azul", 2, 97.3, mano.fuente());
  EXPECT_DOUBLE_EQ(medico.queda(), 97.3);
  EXPECT_EQ(medico.lectura().texto, "1:38") << "written as the round clock writes it";
  mano.ahora += 37.3;
  EXPECT_NEAR(medico.queda(), 60.0, 1e-9);
  EXPECT_EQ(medico.lectura().texto, "1:00");
  EXPECT_FALSE(medico.agotado());
  EXPECT_NEAR(medico.hasta_ahora().segundos, 37.3, 1e-9);
  EXPECT_FALSE(medico.hasta_ahora().agotado) << "ended now, it would have been ended early";

  // In all 137.3 s have gone by, 40 more than were given, so time left and recorded time must both
  // be clamped.
  mano.ahora += 100;
  EXPECT_TRUE(medico.agotado());
  EXPECT_DOUBLE_EQ(medico.queda(), 0.0);
  const pausa::Pausa hecha = medico.hasta_ahora();
  EXPECT_DOUBLE_EQ(hecha.segundos, 97.3) << "never more than it was given";
  EXPECT_EQ(hecha.tipo, pausa::MEDICO);
  EXPECT_EQ(hecha.rincon, "azul");
  EXPECT_EQ(hecha.asalto, 2);
  EXPECT_TRUE(hecha.agotado) << "the record says it ran out";
}

TEST(EnCurso, SinTiempoQueDarNaceAgotada) {
  Mano mano;
  for (double segundos : {0.0, -4.0}) {
    pausa::EnCurso medico(pausa::MEDICO, "rojo", 1, segundos, mano.fuente());
    EXPECT_TRUE(medico.agotado()) << segundos;
    EXPECT_EQ(medico.lectura().texto, "0");
    EXPECT_DOUBLE_EQ(medico.hasta_ahora().segundos, 0.0);
  }
}

TEST(EnCurso, ElEstadoLlevaSusMiembrosEnOrden) {
  Mano mano;
  pausa::EnCurso descanso(pausa::DESCANSO, std::nullopt, 1, 60, mano.fuente());
  // 60 - 15.004 leaves 44.996, which the dictionary rounds to 45.0.
  mano.ahora += 15.004;
  const Json e = descanso.lectura().a_dict();
  EXPECT_EQ(claves_de(e), (std::vector<std::string>{"tipo", "rincon", "queda", "texto", "agotado"}));
  EXPECT_EQ(e["tipo"], "descanso");
  EXPECT_TRUE(e["rincon"].is_null());
  EXPECT_DOUBLE_EQ(e["queda"].get<double>(), 45.0) << "in hundredths";
  EXPECT_EQ(e["texto"], "45");
  EXPECT_EQ(e["agotado"], false);
  EXPECT_TRUE(descanso.es_descanso());
}

TEST(Pausa, ElRegistroLlevaSusMiembrosEnOrdenConCentesimas) {
  const Json medico = pausa::Pausa{pausa::MEDICO, "rojo", 3, 41.23456, true}.a_dict();
  EXPECT_EQ(claves_de(medico), (std::vector<std::string>{"tipo", "rincon", "asalto", "segundos", "agotado"}));
  EXPECT_EQ(medico,
            Json({{"tipo", "medico"}, {"rincon", "rojo"}, {"asalto", 3}, {"segundos", 41.23}, {"agotado", true}}));
  const pausa::Pausa descanso{pausa::DESCANSO, std::nullopt, 1, 60};
  EXPECT_TRUE(descanso.a_dict()["rincon"].is_null());
}

}  // namespace
