/*
 * Checks what a spectator's screen receives: the public snapshot taken from the table's state, and
 * the kept text that the service answers with instead of writing it out again. A test table with a
 * hand-moved clock is given marks, pauses and names, and the snapshot built from it is then
 * compared member by member. The second half asks the keeper for its text and compares it with the
 * same text written out on the spot. A change that shows must give a new text, while a change too
 * small to show may leave the old one standing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/json.h"
#include "tablet/estados_guardados.h"
#include "tablet/publico.h"
#include "tests/tablet/mesa_de_prueba.h"

namespace {

using prueba::claves_de;

// Both corners are named and the clock is already running when a test begins, so marks are
// accepted without further steps. Blue has no club, while red carries one to be found in the
// scoreboard.
class Publico : public ::testing::Test {
 protected:
  void SetUp() override {
    t.mesa.nombrar("rojo", "Lucía Gómez", "Tigres");
    t.mesa.nombrar("azul", "Marta Ríos");
    t.mesa.arrancar();
  }
  // The age of the last mark decides whether it is shown, so the moment asked for is counted from
  // that mark and not from the table's clock. Without a mark it is counted from zero. The state is
  // the one seen by t-laura, whose own details must not pass into the result.
  Json publico(double segundos_despues_del_ultimo = 1.0) {
    const auto estado = t.mesa.instantanea("t-laura");
    const double cuando = estado.ultimo ? estado.ultimo->cuando : 0.0;
    return publico::instantanea(estado, "Velkaro", cuando + segundos_despues_del_ultimo);
  }
  prueba::MesaDePrueba t{3};
};

TEST_F(Publico, LoQueMuestraLaPantallaDeLaSalaYNadaMas) {
  t.mesa.registrar("rojo", "cabeza", "t-laura");
  t.mesa.registrar("azul", "agarrar", "t-pedro");
  const Json p = publico();
  EXPECT_EQ(claves_de(p),
            (std::vector<std::string>{"nombre", "marcador", "asalto", "asaltos", "faltas_para_amonestacion", "reloj",
                                      "ganador", "ultimo", "pausa"}));
  EXPECT_EQ(p["nombre"], "Velkaro");
  EXPECT_EQ(p["marcador"], t.mesa.estado()["marcador"]);
  EXPECT_EQ(p["marcador"]["rojo"]["club"], "Tigres");
  EXPECT_EQ(p["asaltos"], 3);
  EXPECT_EQ(claves_de(p["reloj"]), (std::vector<std::string>{"texto", "corriendo", "por_acabar", "se_acabo"}));
  EXPECT_EQ(p["reloj"]["texto"], "2:00");
  EXPECT_EQ(p["reloj"]["corriendo"], true);
  EXPECT_EQ(p["ganador"], "rojo");
  // The latest mark counts even when it is a foul worth 0 points, and it is shown by the zone's
  // display name, not by its key.
  EXPECT_EQ(p["ultimo"], Json({{"rincon", "azul"}, {"nombre", "Agarrar"}, {"puntos", 0}, {"falta", true}}));
  EXPECT_TRUE(p["pausa"].is_null());
  // Nothing of the judges: not their tokens, not their own last marks, not the zone seal the tablets use.
  const std::string texto = p.dump();
  // The whole text is searched, so a forbidden word is caught as a member name and as a value, at
  // whatever depth.
  for (const char* ajeno : {"t-laura", "t-pedro", "juez", "mi_ultimo", "zonas", "cambios", "golpes", "cuando"})
    EXPECT_EQ(texto.find(ajeno), std::string::npos) << ajeno;
}

TEST_F(Publico, ElUltimoGolpeSeCuentaCincoSegundosComoEnLaSala) {
  EXPECT_TRUE(publico()["ultimo"].is_null()) << "no mark yet";
  t.mesa.registrar("rojo", "pecho", "t-laura");
  // The limit is open at its end: at 4.99 seconds the mark is shown and at 5.0 it is gone. An age
  // of -2.0, a mark later than the moment asked for, still shows it.
  const std::pair<double, bool> casos[] = {{0.0, true}, {4.99, true}, {5.0, false}, {60.0, false}, {-2.0, true}};
  for (const auto& [despues, se_ve] : casos) EXPECT_EQ(!publico(despues)["ultimo"].is_null(), se_ve) << despues;
  // Voided, the mark gives way to the one before it.
  t.mesa.registrar("azul", "cara", "t-pedro");
  t.mesa.deshacer("t-pedro");
  EXPECT_EQ(publico()["ultimo"]["nombre"], "Pecho");
}

TEST_F(Publico, ElResultadoYLaPausaComoLosVeLaSala) {
  t.mesa.registrar("azul", "cabeza", "t-pedro");
  ASSERT_TRUE(t.mesa.tiempo_medico("rojo"));
  Json p = publico();
  EXPECT_EQ(p["pausa"], t.mesa.estado()["pausa"]);
  EXPECT_EQ(p["pausa"]["tipo"], "medico");
  EXPECT_EQ(p["pausa"]["rincon"], "rojo");
  EXPECT_EQ(p["reloj"]["corriendo"], false);
  t.mesa.terminar_pausa();
  t.mesa.arrancar();
  // The round lasts 120 seconds, so 130 more run it out.
  t.ahora += 130;
  p = publico(200);
  EXPECT_TRUE(p["pausa"].is_null());
  EXPECT_EQ(p["reloj"]["se_acabo"], true);
  EXPECT_EQ(p["ganador"], "azul");
}

// ---- The kept answer to /publico ---------------------------------------------------------------

// The public snapshot as the service answers it, kept, beside the same written out now with nothing kept.
class PublicoGuardado : public Publico {
 protected:
  std::string sondear(double despues_del_ultimo = 1.0) {
    return guardados.texto_publico(t.mesa.instantanea(), "Velkaro", cuando() + despues_del_ultimo);
  }
  std::string al_dia(double despues_del_ultimo = 1.0) {
    return json::compacto(publico::instantanea(t.mesa.instantanea(), "Velkaro", cuando() + despues_del_ultimo));
  }
  double cuando() {
    const auto ultimo = t.mesa.instantanea().ultimo;
    return ultimo ? ultimo->cuando : 0.0;
  }
  // It lives as long as the test, so what one poll keeps is there for the next one.
  servidor::EstadosGuardados guardados;
};

TEST_F(PublicoGuardado, CadaCambioDeLoQueSeVeSeEscribeYLoDemasNo) {
  t.mesa.registrar("rojo", "cabeza", "t-laura");
  const std::string primero = sondear();
  EXPECT_EQ(primero, al_dia());
  // The order matters, since each step starts from what the one before it left: the undo needs the
  // mark just made, and the end of the pause needs the medical time before it.
  const std::function<void()> cambios[] = {
      [&] { t.mesa.registrar("azul", "pecho", "t-pedro"); },
      [&] { t.mesa.deshacer("t-pedro"); },
      [&] { t.mesa.nombrar("azul", "Marta Ríos", "Halcón"); },
      [&] { t.ahora += 1.0; },
      [&] { t.mesa.parar(); },
      [&] { t.mesa.poner_faltas(2); },
      [&] { ASSERT_TRUE(t.mesa.tiempo_medico("azul")); },
      [&] { t.mesa.terminar_pausa(); },
      [&] { t.mesa.reiniciar(); },
  };
  std::string antes = primero;
  for (std::size_t i = 0; i < std::size(cambios); ++i) {
    cambios[i]();
    const std::string despues = sondear();
    // Two comparisons are needed: equal to a fresh text shows that it is right, and different from
    // the previous one shows that the step really moved something visible.
    EXPECT_EQ(despues, al_dia()) << "change " << i << ": a kept answer older than the change";
    EXPECT_NE(despues, antes) << "change " << i;
    antes = despues;
  }
  // The table's name is part of it too.
  EXPECT_EQ(guardados.texto_publico(t.mesa.instantanea(), "Gimnasio Sur", 0.0),
            json::compacto(publico::instantanea(t.mesa.instantanea(), "Gimnasio Sur", 0.0)));
}

TEST_F(PublicoGuardado, ElUltimoGolpeDejaDeVerseALosCincoSegundos) {
  t.mesa.registrar("rojo", "pecho", "t-laura");
  EXPECT_EQ(sondear(1.0), al_dia(1.0));
  // At 1.0 and at 4.9 seconds the mark is still inside its five seconds and the table's clock has
  // not moved, so both polls give one text.
  EXPECT_EQ(sondear(4.9), sondear(1.0)) << "nothing it shows moved";
  const std::string pasado = sondear(5.0);
  EXPECT_EQ(pasado, al_dia(5.0));
  EXPECT_TRUE(Json::parse(pasado)["ultimo"].is_null());
}

TEST_F(PublicoGuardado, UnTiempoMedicoSeVeSegundoASegundo) {
  // The pause begins off a whole second. The later steps take it to 0.7 and then 1.7 seconds of
  // pause, the first within the same shown second and the second past it.
  t.ahora += 0.2;
  ASSERT_TRUE(t.mesa.tiempo_medico("rojo"));
  const std::string primero = sondear();
  EXPECT_EQ(primero, al_dia());
  t.ahora += 0.7;  // the same second of the pause: the first answer, fractions and all, is kept
  EXPECT_EQ(sondear(), primero);
  EXPECT_NE(al_dia(), primero) << "the pause's time left moved in its fractions";
  t.ahora += 1.0;
  EXPECT_EQ(sondear(), al_dia());
  EXPECT_NE(sondear(), primero);
}

}  // namespace
