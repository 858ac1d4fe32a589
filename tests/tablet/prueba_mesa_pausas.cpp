// The table's pauses: the rest between rounds and each corner's medical time, on a clock the test moves
// by hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/json.h"
#include "tablet/mesa.h"
#include "tests/tablet/mesa_de_prueba.h"

namespace {

// A bout of three rounds by default, with the steps these tests take again and again.
struct MesaDePrueba : prueba::MesaDePrueba {
  explicit MesaDePrueba(long long asaltos = 3) : prueba::MesaDePrueba(asaltos) {}

  // Runs the round clock out and stops it, as the operator does at the end of a round.
  void acabar_el_asalto(std::optional<long long> siguiente = std::nullopt) {
    // The 200 seconds outlast the 120 a round has by default, so parar() finds the clock at 0, and
    // that is what begins the rest. A test that sets a longer round needs a larger step here.
    // `siguiente` is the length for the round armed after the rest.
    mesa.arrancar();
    ahora += 200;
    mesa.parar(siguiente);
  }

  // Reads the records through para_guardar(), so a pause still going on would be listed too, as
  // far as it has gone.
  std::vector<Json> pausas() { return registros(mesa.para_guardar()); }
  // Static and taking the bout, so that a copy saved earlier can be compared as well as the
  // table's current one.
  static std::vector<Json> registros(const combate::Combate& bout) {
    std::vector<Json> lista;
    for (const auto& p : bout.pausas()) lista.push_back(p.a_dict());
    return lista;
  }
  // `agotado`: it ran all it was given.
  Json pausa(const std::string& tipo, const Json& rincon, int asalto, double segundos, bool agotado) {
    // Builds the record a test expects. `rincon` is Json rather than a string because a rest
    // belongs to no corner and carries null there; `asalto` for a rest is the round just finished,
    // not the one it leads to.
    return Json{{"tipo", tipo}, {"rincon", rincon}, {"asalto", asalto}, {"segundos", segundos}, {"agotado", agotado}};
  }
};

// Taking the lock is itself a reading of the table: a rest whose time has run out ends here, so
// this helper can move the bout to the next round before it answers false.
bool hay_pausa(mesa::Mesa& m) {
  const auto bloqueo = m.bloquear();
  return m.pausa_en_curso().has_value();
}

// ---- Which of the new operations count as a change ----------------------------------------------

struct Operacion {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold just
  // letters, digits and underscores.
  const char* nombre;
  // May be null: the std::function is then empty and the test skips it, working on a fresh table.
  std::function<void(MesaDePrueba&)> preparar;
  std::function<void(mesa::Mesa&)> operar;
  // Whether the operation must raise the change counter; refused operations and mere settings must
  // not.
  bool cuenta;
};

class Cambios : public ::testing::TestWithParam<Operacion> {};

TEST_P(Cambios, SubeUnoSoloCuandoAlgoCambio) {
  MesaDePrueba m;
  if (GetParam().preparar) GetParam().preparar(m);
  // Read after the preparation, whose own steps raise the counter too. The clock does not move
  // from here on, so no rest can run out and add a change of its own.
  const long long antes = m.mesa.cambios();
  GetParam().operar(m.mesa);
  // Exactly one: an operation that counted twice would fail just like one that did not count.
  EXPECT_EQ(m.mesa.cambios(), antes + (GetParam().cuenta ? 1 : 0));
}

// Leaves red's medical time on, with all its 120 seconds still to run.
const auto con_tiempo_medico = [](MesaDePrueba& m) { m.mesa.tiempo_medico("rojo"); };
// Leaves the rest after round 1 just begun, with its 60 seconds whole.
const auto en_descanso = [](MesaDePrueba& m) { m.acabar_el_asalto(); };

// The same operation appears with and without a pause where that decides the result: tiempo_medico
// counts on a free table but is refused for an unknown corner, during another medical time or
// during a rest. Starting the clock is likewise refused while a pause is on. New lengths for the
// rest or the medical time do not count, whereas correcting the pause going on does.
INSTANTIATE_TEST_SUITE_P(
    Pausas, Cambios,
    ::testing::Values(Operacion{"corregir_reloj", nullptr, [](auto& m) { m.corregir_reloj(-1); }, true},
                      Operacion{"poner_descanso", nullptr, [](auto& m) { m.poner_descanso(30); }, false},
                      Operacion{"poner_tiempo_medico", nullptr, [](auto& m) { m.poner_tiempo_medico(90); }, false},
                      Operacion{"tiempo_medico", nullptr, [](auto& m) { m.tiempo_medico("azul"); }, true},
                      Operacion{"tiempo_medico_sin_rincon", nullptr, [](auto& m) { m.tiempo_medico("verde"); }, false},
                      Operacion{"tiempo_medico_con_otro_en_curso", con_tiempo_medico,
                                [](auto& m) { m.tiempo_medico("azul"); }, false},
                      Operacion{"tiempo_medico_en_el_descanso", en_descanso, [](auto& m) { m.tiempo_medico("azul"); },
                                false},
                      Operacion{"terminar_pausa", con_tiempo_medico, [](auto& m) { m.terminar_pausa(); }, true},
                      Operacion{"terminar_pausa_sin_pausa", nullptr, [](auto& m) { m.terminar_pausa(); }, false},
                      Operacion{"arrancar_en_pausa", con_tiempo_medico, [](auto& m) { m.arrancar(); }, false},
                      Operacion{"alternar_en_pausa", en_descanso, [](auto& m) { m.alternar(); }, false},
                      Operacion{"descansos_cumplidos", en_descanso, [](auto& m) { m.descansos_cumplidos(); }, false},
                      Operacion{"para_guardar", con_tiempo_medico, [](auto& m) { m.para_guardar(); }, false},
                      Operacion{"corregir_pausa", en_descanso, [](auto& m) { m.corregir_pausa(-1); }, true},
                      Operacion{"corregir_pausa_sin_pausa", nullptr, [](auto& m) { m.corregir_pausa(-1); }, false},
                      Operacion{"poner_pausa", con_tiempo_medico, [](auto& m) { m.poner_pausa(30); }, true},
                      Operacion{"poner_pausa_sin_pausa", nullptr, [](auto& m) { m.poner_pausa(30); }, false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- Corrections -----------------------------------------------------------------------------------

TEST(Correccion, SumaALoQueQuedaEnMarchaOParadoYSeAcota) {
  MesaDePrueba m;
  m.mesa.arrancar();
  m.ahora += 30;
  // 30 of the 120 seconds are gone, which leaves 90; adding 2 gives 92.
  m.mesa.corregir_reloj(2);
  Json reloj = m.mesa.estado()["reloj"];
  EXPECT_EQ(reloj["queda"], 92.0);
  EXPECT_EQ(reloj["corriendo"], true) << "a running clock keeps running";
  m.mesa.parar();
  // The clock by hand has not moved since the correction, so stopping kept 92 and this leaves 91.
  m.mesa.corregir_reloj(-1);
  reloj = m.mesa.estado()["reloj"];
  EXPECT_EQ(reloj["queda"], 91.0);
  EXPECT_EQ(reloj["corriendo"], false) << "a stopped one stays stopped";
  m.mesa.corregir_reloj(500);
  EXPECT_EQ(m.mesa.estado()["reloj"]["queda"], 120.0) << "never above the round's length";
  m.mesa.corregir_reloj(-500);
  EXPECT_EQ(m.mesa.estado()["reloj"]["queda"], 0.0) << "never below 0";
}

// A rest corrected by hand counts down from what it was set to, within 0 and its length; the round's clock is
// left as it stood, and the record keeps what the rest really lasted.
struct CorreccionDelDescanso {
  // One way of correcting the rest, with what it must show at once and what must be recorded in
  // the end.
  const char* nombre;
  std::function<void(mesa::Mesa&)> corregir;
  double queda;          // just after, 20 s into the rest
  double dura_en_total;  // what the record says once it ran out
};

class CorregirElDescanso : public ::testing::TestWithParam<CorreccionDelDescanso> {};

TEST_P(CorregirElDescanso, CuentaDesdeLoCorregidoYElRegistroDiceLoQueDuro) {
  MesaDePrueba m;
  m.acabar_el_asalto();
  // Leaves 40 of the rest's 60 seconds, the figure each correction starts from.
  m.ahora += 20;
  GetParam().corregir(m.mesa);
  Json estado = m.mesa.estado();
  EXPECT_DOUBLE_EQ(estado["pausa"]["queda"].get<double>(), GetParam().queda);
  EXPECT_EQ(estado["reloj"]["queda"], 0.0) << "the round that ran out stays at 0";
  // Moves on by exactly what is left: a rest is over on reaching 0, not just after passing it.
  m.ahora += GetParam().queda;
  estado = m.mesa.estado();
  EXPECT_EQ(estado["asalto"], 2) << "it ends when its corrected time runs out";
  // The seconds are those that really passed, 20 before the correction plus what it left, so they
  // can go over the 60 of the setting. It still counts as run out, since nobody ended it by hand.
  EXPECT_EQ(m.pausas(), std::vector<Json>{m.pausa("descanso", nullptr, 1, GetParam().dura_en_total, true)});
}

// From 40 left: -1 gives 39, +5 gives 45, and +500 stops at the rest's full 60. Setting it by hand
// takes the value as it is, 12, but 90 also stops at 60. Adding the 20 seconds already spent gives
// the second figure of each row, such as 39 + 20 = 59.
INSTANTIATE_TEST_SUITE_P(
    Pausas, CorregirElDescanso,
    ::testing::Values(CorreccionDelDescanso{"menos_un_segundo", [](auto& m) { m.corregir_pausa(-1); }, 39, 59},
                      CorreccionDelDescanso{"mas_cinco", [](auto& m) { m.corregir_pausa(5); }, 45, 65},
                      CorreccionDelDescanso{"mas_de_lo_que_dura", [](auto& m) { m.corregir_pausa(500); }, 60, 80},
                      CorreccionDelDescanso{"puesto_a_mano", [](auto& m) { m.poner_pausa(12); }, 12, 32},
                      CorreccionDelDescanso{"puesto_por_encima", [](auto& m) { m.poner_pausa(90); }, 60, 80}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- The rest between rounds ----------------------------------------------------------------------

TEST(Descanso, EmpiezaAlPararUnRelojAgotadoYArmaElSiguienteAsaltoAlTerminar) {
  MesaDePrueba m;
  m.mesa.registrar("rojo", "cabeza");
  // The 90 is kept during the rest and used only when the next round is armed; until then the
  // table still shows round 1 at 0.
  m.acabar_el_asalto(90);
  ASSERT_TRUE(hay_pausa(m.mesa));
  Json estado = m.mesa.estado();
  EXPECT_EQ(estado["asalto"], 1);
  EXPECT_EQ(estado["reloj"]["queda"], 0.0);
  EXPECT_FALSE(estado["se_puede_marcar"]) << "marks are refused during the rest";
  EXPECT_FALSE(m.mesa.se_puede_marcar());
  m.mesa.arrancar();
  EXPECT_FALSE(m.mesa.estado()["reloj"]["corriendo"]) << "the round clock stands until the rest ends";

  m.ahora += 59.9;
  EXPECT_TRUE(hay_pausa(m.mesa));
  // Must be read before the clock reaches the end. Afterwards, cambios() would itself end the rest
  // and return the counter already raised, and the comparison below would fail.
  const long long antes = m.mesa.cambios();
  m.ahora += 0.1;
  // This reading is what ends the rest, and the snapshot it returns already shows the result: the
  // new round and the raised counter.
  estado = m.mesa.estado();
  EXPECT_FALSE(hay_pausa(m.mesa));
  EXPECT_EQ(estado["cambios"], antes + 1) << "the end of the rest is a change every screen follows";
  EXPECT_EQ(estado["asalto"], 2);
  EXPECT_EQ(estado["reloj"]["corriendo"], false);
  EXPECT_EQ(estado["reloj"]["duracion"], 90) << "the length given when the rest began";
  EXPECT_EQ(estado["reloj"]["queda"], 90.0);
  EXPECT_EQ(estado["marcador"]["rojo"]["puntos"], 3) << "the score goes on";
  // Counts the rests that ran out by themselves; those ended by hand are left out.
  EXPECT_EQ(m.mesa.descansos_cumplidos(), 1);
  EXPECT_EQ(m.pausas(), std::vector<Json>{m.pausa("descanso", nullptr, 1, 60, true)});

  m.mesa.arrancar();
  EXPECT_TRUE(m.mesa.se_puede_marcar()) << "the next round starts with the clock as always";
  EXPECT_EQ(m.mesa.registrar("azul", "pecho")->asalto, 2);
}

TEST(Descanso, QuienMiraPrimeroTrasElFinalLoTermina) {
  // No call is needed at the end: the first reading after it, whatever it is, finds the next round armed.
  const std::vector<std::pair<const char*, std::function<void(mesa::Mesa&)>>> lecturas = {
      {"cambios", [](auto& m) { m.cambios(); }},
      {"se_puede_marcar", [](auto& m) { m.se_puede_marcar(); }},
      {"bloquear", [](auto& m) { m.bloquear(); }},
      {"registrar", [](auto& m) { m.registrar("rojo", "cabeza"); }},
  };
  // A new table for each reading, since the first one to come after the end settles the rest and
  // would leave nothing for the others to do.
  for (const auto& [nombre, leer] : lecturas) {
    MesaDePrueba m;
    m.acabar_el_asalto();
    // One second past the 60 of the rest, with nobody having looked at the table in between.
    m.ahora += 61;
    leer(m.mesa);
    const auto bloqueo = m.mesa.bloquear();
    EXPECT_EQ(m.mesa.combate().asalto(), 2) << nombre;
    // One record only, although the table has been read more than once since the rest ended.
    EXPECT_EQ(m.mesa.combate().pausas().size(), 1u) << nombre;
  }
  MesaDePrueba m;
  m.acabar_el_asalto();
  m.ahora += 61;
  EXPECT_EQ(m.mesa.registrar("azul", "cabeza")->asalto, 2) << "a mark after the rest belongs to the next round";
}

struct SinDescanso {
  // A way of reaching a stopped or worn-out clock that must not begin a rest.
  const char* nombre;
  std::function<void(MesaDePrueba&)> llevar;
};

class NoHayDescanso : public ::testing::TestWithParam<SinDescanso> {};

TEST_P(NoHayDescanso, SoloTrasUnRelojAgotadoConAsaltosPorDelante) {
  MesaDePrueba m;
  GetParam().llevar(m);
  EXPECT_FALSE(hay_pausa(m.mesa));
  // Longer than the default rest of 60 seconds, so a rest begun by mistake would have ended by now
  // and armed round 2.
  m.ahora += 100;
  EXPECT_EQ(m.mesa.estado()["asalto"], 1) << "nothing moves on by itself";
}

INSTANTIATE_TEST_SUITE_P(Descanso, NoHayDescanso,
                         ::testing::Values(SinDescanso{"parado_antes_del_final",
                                                       [](auto& m) {
                                                         // Stops with 20 of the 120 seconds left: the round
                                                         // is interrupted, not finished.
                                                         m.mesa.arrancar();
                                                         m.ahora += 100;
                                                         m.mesa.parar();
                                                       }},
                                           SinDescanso{"en_el_ultimo_asalto",
                                                       [](auto& m) {
                                                         // With a single round there is nothing to rest for,
                                                         // even though the clock runs out.
                                                         m.mesa.poner_asaltos(1);
                                                         m.acabar_el_asalto();
                                                       }},
                                           SinDescanso{"descanso_de_cero",
                                                       [](auto& m) {
                                                         // A rest of 0 means none at all: the table stays in
                                                         // round 1 until the operator moves it on, instead of
                                                         // arming the next round at once.
                                                         m.mesa.poner_descanso(0);
                                                         m.acabar_el_asalto();
                                                       }},
                                           SinDescanso{"parar_un_reloj_ya_parado_en_cero",
                                                       [](auto& m) {
                                                         // The correction brings a stopped clock down to 0.
                                                         // What begins a rest is stopping a clock that was
                                                         // running, so parar() has nothing to do here.
                                                         m.mesa.corregir_reloj(-200);
                                                         m.mesa.parar();
                                                       }},
                                           SinDescanso{"alternar_para_arrancar",
                                                       [](auto& m) {
                                                         // With the clock stopped, alternar() goes the way of
                                                         // a start, and starting does not begin a rest even
                                                         // at 0.
                                                         m.mesa.corregir_reloj(-200);
                                                         m.mesa.alternar();
                                                       }}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(Descanso, AlternarQueParaUnRelojAgotadoLoEmpiezaComoParar) {
  MesaDePrueba m;
  m.mesa.poner_descanso(30);
  m.mesa.alternar();
  m.ahora += 121;
  // The second call finds the clock running and stops it, hence the false. It takes the next
  // round's length just as parar() does, and 121 seconds have used up the 120.
  EXPECT_FALSE(m.mesa.alternar(75));
  ASSERT_TRUE(hay_pausa(m.mesa));
  m.ahora += 30;
  const Json estado = m.mesa.estado();
  EXPECT_EQ(estado["asalto"], 2);
  EXPECT_EQ(estado["reloj"]["duracion"], 75);
  EXPECT_EQ(m.pausas(), std::vector<Json>{m.pausa("descanso", nullptr, 1, 30, true)});
}

struct FinAMano {
  // A way for the operator to cut the rest short; some rows also check what the call returns.
  const char* nombre;
  std::function<void(mesa::Mesa&)> terminar;
  int duracion;  // of the round armed
};

class TerminarElDescanso : public ::testing::TestWithParam<FinAMano> {};

TEST_P(TerminarElDescanso, ArmaElSiguienteAsaltoUnaSolaVez) {
  MesaDePrueba m;
  m.acabar_el_asalto(100);
  // Well inside the 60 seconds, and with a fraction to show that the record does not round to
  // whole seconds.
  m.ahora += 20.5;
  GetParam().terminar(m.mesa);
  const Json estado = m.mesa.estado();
  EXPECT_FALSE(hay_pausa(m.mesa));
  EXPECT_EQ(estado["asalto"], 2) << "one round on, not two";
  EXPECT_EQ(estado["reloj"]["corriendo"], false);
  EXPECT_EQ(estado["reloj"]["duracion"], GetParam().duracion);
  EXPECT_EQ(estado["reloj"]["queda"], static_cast<double>(GetParam().duracion));
  EXPECT_EQ(m.pausas(), std::vector<Json>{m.pausa("descanso", nullptr, 1, 20.5, false)}) << "the seconds actually used";
  EXPECT_EQ(m.mesa.descansos_cumplidos(), 0) << "ended by hand, not run out";
  // Goes past the moment when the rest would have run out. Ending it by hand must leave nothing
  // pending that could move the bout on to round 3.
  m.ahora += 100;
  EXPECT_EQ(m.mesa.estado()["asalto"], 2);
}

// The 100 given when the round was stopped holds unless something later replaces it: a length
// passed on ending the rest (45 or 60), or one set while the rest goes on (150).
INSTANTIATE_TEST_SUITE_P(
    Descanso, TerminarElDescanso,
    ::testing::Values(FinAMano{"terminar_pausa", [](auto& m) { EXPECT_TRUE(m.terminar_pausa()); }, 100},
                      FinAMano{"terminar_pausa_con_duracion", [](auto& m) { m.terminar_pausa(45); }, 45},
                      FinAMano{"siguiente_asalto", [](auto& m) { EXPECT_EQ(m.siguiente_asalto(), 2); }, 100},
                      FinAMano{"siguiente_asalto_con_duracion", [](auto& m) { m.siguiente_asalto(60); }, 60},
                      FinAMano{"duracion_cambiada_en_el_descanso",
                               [](auto& m) {
                                 EXPECT_TRUE(m.poner_duracion(150));
                                 m.terminar_pausa();
                               },
                               150}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(Descanso, DosDescansosEnUnCombateDeTresAsaltos) {
  MesaDePrueba m;
  m.mesa.poner_descanso(45);
  for (int asalto = 1; asalto <= 3; ++asalto) {
    // Also ends the rest of the previous turn, which ran out at the last step of the loop, so that
    // acabar_el_asalto() finds the new round armed.
    EXPECT_EQ(m.mesa.estado()["asalto"], asalto);
    m.acabar_el_asalto();
    EXPECT_EQ(hay_pausa(m.mesa), asalto < 3) << asalto;
    // Uses up the whole rest after rounds 1 and 2. After round 3 there is no rest, and the same 45
    // seconds change nothing.
    m.ahora += 45;
  }
  EXPECT_EQ(m.mesa.estado()["asalto"], 3);
  EXPECT_EQ(m.pausas(),
            (std::vector<Json>{m.pausa("descanso", nullptr, 1, 45, true), m.pausa("descanso", nullptr, 2, 45, true)}));
  EXPECT_EQ(m.mesa.descansos_cumplidos(), 2);
}

// ---- Medical time ----------------------------------------------------------------------------------

TEST(TiempoMedico, ParaElRelojYCadaRinconGuardaLoQueLeQueda) {
  MesaDePrueba m;
  m.mesa.arrancar();
  m.ahora += 40;
  // Taken with the clock running: the call stops it by itself, at 120 - 40 = 80, with no parar()
  // before.
  ASSERT_TRUE(m.mesa.tiempo_medico("rojo"));
  Json estado = m.mesa.estado();
  EXPECT_EQ(estado["reloj"]["corriendo"], false) << "the round clock stops";
  EXPECT_EQ(estado["reloj"]["queda"], 80.0);
  EXPECT_FALSE(estado["se_puede_marcar"]);
  m.ahora += 30;
  EXPECT_TRUE(m.mesa.terminar_pausa());
  EXPECT_EQ(m.mesa.estado()["reloj"]["queda"], 80.0) << "resuming leaves the round clock where it stood";
  EXPECT_FALSE(m.mesa.estado()["reloj"]["corriendo"]);

  // Blue has its own time, so red's 30 seconds take nothing from it, nor do blue's 10 from red.
  ASSERT_TRUE(m.mesa.tiempo_medico("azul"));
  m.ahora += 10;
  m.mesa.terminar_pausa();

  // The second injury of red goes on from red's remainder, 90 seconds.
  ASSERT_TRUE(m.mesa.tiempo_medico("rojo"));
  {
    const auto bloqueo = m.mesa.bloquear();
    EXPECT_DOUBLE_EQ(m.mesa.pausa_en_curso()->queda(), 90.0);
  }
  // At 89.5 of the 90 seconds half a second is left; the next half reaches exactly 0, and that
  // already counts as exhausted.
  for (const auto& [paso, agotado] : {std::pair{89.5, false}, std::pair{0.5, true}}) {
    m.ahora += paso;
    const auto bloqueo = m.mesa.bloquear();
    EXPECT_EQ(m.mesa.pausa_en_curso()->agotado(), agotado) << paso;
  }
  // Unlike a rest, a medical time does not end on its own. These 300 seconds are not recorded
  // either: the entry below says 90, all that red had left.
  m.ahora += 300;
  EXPECT_TRUE(hay_pausa(m.mesa)) << "an exhausted medical time waits for the operator";
  EXPECT_FALSE(m.mesa.se_puede_marcar());
  m.mesa.terminar_pausa();

  // Accepted even with nothing left, and it stops the marks all the same; it leaves a record of 0
  // seconds, exhausted from the start.
  ASSERT_TRUE(m.mesa.tiempo_medico("rojo"));
  {
    const auto bloqueo = m.mesa.bloquear();
    EXPECT_TRUE(m.mesa.pausa_en_curso()->agotado()) << "nothing left for red in this bout";
  }
  m.mesa.terminar_pausa();
  // In the order they ended, one entry per pause and not per corner. Red's three add up to 30 + 90
  // + 0 = 120, its whole time.
  EXPECT_EQ(m.pausas(),
            (std::vector<Json>{m.pausa("medico", "rojo", 1, 30, false), m.pausa("medico", "azul", 1, 10, false),
                               m.pausa("medico", "rojo", 1, 90, true), m.pausa("medico", "rojo", 1, 0, true)}));

  m.mesa.arrancar();
  EXPECT_TRUE(m.mesa.se_puede_marcar()) << "the clock starts again once the medical time is over";
}

TEST(TiempoMedico, UnCombateNuevoDevuelveElTiempoEnteroALosDos) {
  MesaDePrueba m;
  for (const char* rincon : {"rojo", "azul"}) {
    m.mesa.tiempo_medico(rincon);
    m.ahora += 100;
    m.mesa.terminar_pausa();
  }
  // Leaves red's pause on, with 20 seconds left, so that the reset has to drop a pause under way
  // as well as the time used and the records.
  m.mesa.tiempo_medico("rojo");
  m.mesa.reiniciar();
  EXPECT_FALSE(hay_pausa(m.mesa)) << "a new bout has no pause on";
  EXPECT_TRUE(m.pausas().empty());
  for (const char* rincon : {"rojo", "azul"}) {
    m.mesa.tiempo_medico(rincon);
    const auto bloqueo = m.mesa.bloquear();
    EXPECT_DOUBLE_EQ(m.mesa.pausa_en_curso()->queda(), 120.0) << rincon;
    m.mesa.terminar_pausa();
  }
}

TEST(TiempoMedico, ElAjusteNuevoCuentaConLoYaUsado) {
  MesaDePrueba m;
  m.mesa.tiempo_medico("azul");
  m.ahora += 50;
  m.mesa.terminar_pausa();
  // The setting is the total for the bout, not what is still to come: 60 less the 50 already used
  // leaves 10.
  m.mesa.poner_tiempo_medico(60);
  m.mesa.tiempo_medico("azul");
  {
    const auto bloqueo = m.mesa.bloquear();
    EXPECT_DOUBLE_EQ(m.mesa.pausa_en_curso()->queda(), 10.0);
  }
  m.mesa.terminar_pausa();
  // 30 less 50 would be negative; what is left stops at 0. No time passed in the second pause, so
  // blue's use is still 50.
  m.mesa.poner_tiempo_medico(30);
  m.mesa.tiempo_medico("azul");
  const auto bloqueo = m.mesa.bloquear();
  EXPECT_TRUE(m.mesa.pausa_en_curso()->agotado()) << "less than already used leaves nothing";
}

TEST(TiempoMedico, SiguienteAsaltoLoCierraYElArchivoLoLlevaAunEnCurso) {
  MesaDePrueba m;
  m.mesa.tiempo_medico("azul");
  // Recorded as 12.35: the seconds are kept to two decimals.
  m.ahora += 12.345;
  // The copy to save gets an entry for the pause under way, while the table's own list stays
  // empty. Were the entry added to the table too, each save would leave one more.
  const combate::Combate guardado = m.mesa.para_guardar();
  EXPECT_EQ(MesaDePrueba::registros(guardado), std::vector<Json>{m.pausa("medico", "azul", 1, 12.35, false)})
      << "a bout saved during a medical time holds it as far as it went";
  {
    const auto bloqueo = m.mesa.bloquear();
    EXPECT_TRUE(m.mesa.combate().pausas().empty()) << "the table notes it only when it ends";
  }
  // 12.345 + 7.655 = 20. The save in between neither cut the pause nor started its count again, so
  // it ends as a single entry of 20.
  m.ahora += 7.655;
  EXPECT_EQ(m.mesa.siguiente_asalto(), 2);
  EXPECT_FALSE(hay_pausa(m.mesa));
  EXPECT_EQ(m.pausas(), std::vector<Json>{m.pausa("medico", "azul", 1, 20, false)});
}

// ---- The snapshot ----------------------------------------------------------------------------------

TEST(Foto, LaPausaVaDetrasDeTodoLoDemas) {
  MesaDePrueba m;
  m.mesa.arrancar();
  m.mesa.registrar("rojo", "cabeza", "juez-a");
  m.ahora += 200;
  m.mesa.parar();
  // Leaves 45.004 seconds, a value chosen so that the two figures part: `queda` is rounded to
  // 45.0, but `texto` rounds the unrounded time up and says 46.
  m.ahora += 14.996;
  Json estado = m.mesa.estado("juez-a");
  const std::vector<std::string> claves = prueba::claves_de(estado);
  // Stops the test if there are fewer than four keys, since end() - 4 would then point before the
  // beginning.
  ASSERT_GE(claves.size(), 4u);
  EXPECT_EQ((std::vector<std::string>(claves.end() - 4, claves.end())),
            (std::vector<std::string>{"ultimo", "mi_ultimo", "pausa", "combate"}));
  EXPECT_EQ(json::compacto(estado["pausa"]),
            R"({"tipo":"descanso","rincon":null,"queda":45.0,"texto":"46","agotado":false})");
  EXPECT_EQ(estado["se_puede_marcar"], false);

  m.mesa.terminar_pausa();
  m.mesa.poner_tiempo_medico(100);
  m.mesa.tiempo_medico("azul");
  // 63.5 seconds left go up to 64, shown as 1:04; under a minute the text is the seconds alone, as
  // in the 46 above.
  m.ahora += 36.5;
  EXPECT_EQ(json::compacto(m.mesa.estado()["pausa"]),
            R"({"tipo":"medico","rincon":"azul","queda":63.5,"texto":"1:04","agotado":false})");
  // At exactly 0 the medical time is still in the snapshot, exhausted, until the operator ends it;
  // then the key `pausa` holds null.
  m.ahora += 63.5;
  EXPECT_EQ(json::compacto(m.mesa.estado()["pausa"]),
            R"({"tipo":"medico","rincon":"azul","queda":0.0,"texto":"0","agotado":true})");
  m.mesa.terminar_pausa();
  EXPECT_TRUE(m.mesa.estado()["pausa"].is_null());
}

}  // namespace
