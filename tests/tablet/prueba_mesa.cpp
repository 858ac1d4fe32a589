/*
 * Tests the scoring table, `mesa::Mesa`, which joins a bout and a round clock, counts the changes
 * made to them and gives out snapshots of the whole state. Most tests build a `MesaDePrueba`,
 * operate on it, move `ahora` by hand and then read `estado` or `instantanea`. A second group
 * compares those snapshots with the bout itself, read under the table's lock, so that a stale
 * summary would show. The last group fixes the exact text sent to the tablets, both against
 * recorded files and with odd values put into the snapshot by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/zonas.h"
#include "tablet/mesa.h"
#include "tests/tablet/mesa_de_prueba.h"

namespace {

using prueba::claves_de;
using prueba::MesaDePrueba;

// ---- Which operations count as a change --------------------------------------------------------

struct Operacion {
  // Becomes the last part of the test's name, so it must be unique and hold just letters, digits
  // and underscores.
  const char* nombre;
  // Brings the table to the state the case needs before counting begins; null when a new table
  // will do. It also receives the clock's time, to let part of a round go by.
  std::function<void(mesa::Mesa&, double& ahora)> preparar;
  std::function<void(mesa::Mesa&)> operar;
  // Whether the operation must raise the change counter, by exactly one.
  bool cuenta;
};

class Cambios : public ::testing::TestWithParam<Operacion> {};

TEST_P(Cambios, SubeUnoSoloCuandoAlgoCambio) {
  MesaDePrueba m;
  if (GetParam().preparar) GetParam().preparar(m.mesa, m.ahora);
  // Read after the preparation, whose own changes must not be counted.
  const long long antes = m.mesa.cambios();
  GetParam().operar(m.mesa);
  EXPECT_EQ(m.mesa.cambios(), antes + (GetParam().cuenta ? 1 : 0));
  // Taking a snapshot must not raise the counter itself, and the snapshot must carry the current
  // value.
  EXPECT_EQ(m.mesa.estado()["cambios"], m.mesa.cambios());
}

// A snapshot taken just before the operation never hides it from the one taken after.
TEST_P(Cambios, ElEstadoSiguienteVeElCombateComoQuedo) {
  MesaDePrueba m;
  if (GetParam().preparar) GetParam().preparar(m.mesa, m.ahora);
  // This snapshot gives the table the chance to keep a summary from before the operation. If the
  // operation failed to refresh it, the checks below would find the old numbers.
  m.mesa.estado("juez-a");
  GetParam().operar(m.mesa);
  const Json estado = m.mesa.estado("juez-a");
  // `combate` gives a reference into the table, so the lock is held for as long as `bout` is read.
  // `ultimo_de` is called with it held, which works because the lock is re-entrant.
  const auto bloqueo = m.mesa.bloquear();
  const auto& bout = m.mesa.combate();
  const auto ganador = bout.ganador();
  const auto ultimo = m.mesa.ultimo_de();
  EXPECT_EQ(estado["marcador"], bout.marcador());
  EXPECT_EQ(estado["ganador"], ganador ? Json(*ganador) : Json(nullptr));
  // Voided marks stay in the bout's list, so the expected number is counted over those not voided
  // rather than taken from the size.
  EXPECT_EQ(estado["golpes"], std::count_if(bout.golpes().begin(), bout.golpes().end(),
                                            [](const combate::Golpe& g) { return !g.anulado; }));
  // With no valid mark the snapshot has no `ultimo` member, and both sides then become null.
  EXPECT_EQ(estado.contains("ultimo") ? estado["ultimo"]["id"] : Json(), ultimo ? Json(ultimo->id) : Json());
  EXPECT_EQ(estado["asaltos"], bout.asaltos());
  EXPECT_EQ(estado["faltas_para_amonestacion"], bout.faltas_para_amonestacion());
}

// Leaves mark 1, entered by "juez-a". Cases that void mark 2 or undo as "juez-b" therefore find
// nothing to act on.
const auto un_golpe = [](mesa::Mesa& mesa, double&) { mesa.registrar("rojo", "cabeza", "juez-a"); };
const auto golpe_anulado = [](mesa::Mesa& mesa, double&) {
  mesa.registrar("rojo", "cabeza");
  mesa.anular(1);
};
// Leaves the clock stopped with one second used, so a new length is refused because of the time
// spent and not because the clock is running.
const auto ronda_empezada = [](mesa::Mesa& mesa, double& ahora) {
  mesa.arrancar();
  ahora += 1.0;
  mesa.parar();
};

// An accepted operation counts even if it leaves things as they were: stopping a stopped clock or
// voiding a voided mark raises the counter. Refused operations, readings and setting an identical
// zone table do not. The table has one round by default, so `siguiente_asalto` is tried in the
// last one, where it still refills the clock.
INSTANTIATE_TEST_SUITE_P(
    Operaciones, Cambios,
    ::testing::Values(
        Operacion{"registrar", nullptr, [](auto& m) { m.registrar("rojo", "cabeza"); }, true},
        Operacion{"registrar_sin_rincon", nullptr, [](auto& m) { m.registrar("verde", "cabeza"); }, false},
        Operacion{"nombrar", nullptr, [](auto& m) { m.nombrar("azul", "Beto", "Club"); }, true},
        Operacion{"nombrar_sin_rincon", nullptr, [](auto& m) { m.nombrar("verde", "Beto"); }, true},
        Operacion{"anular", un_golpe, [](auto& m) { m.anular(1); }, true},
        Operacion{"anular_ya_anulado", golpe_anulado, [](auto& m) { m.anular(1); }, true},
        Operacion{"anular_inexistente", un_golpe, [](auto& m) { m.anular(2); }, false},
        Operacion{"deshacer", un_golpe, [](auto& m) { m.deshacer(); }, true},
        Operacion{"deshacer_de_otro_juez", un_golpe, [](auto& m) { m.deshacer("juez-b"); }, false},
        Operacion{"deshacer_nada", nullptr, [](auto& m) { m.deshacer(); }, false},
        Operacion{"arrancar", nullptr, [](auto& m) { m.arrancar(); }, true},
        Operacion{"parar_parado", nullptr, [](auto& m) { m.parar(); }, true},
        Operacion{"alternar", nullptr, [](auto& m) { m.alternar(); }, true},
        Operacion{"poner_reloj", nullptr, [](auto& m) { m.poner_reloj(30); }, true},
        Operacion{"siguiente_asalto_en_el_ultimo", nullptr, [](auto& m) { m.siguiente_asalto(); }, true},
        Operacion{"poner_faltas", nullptr, [](auto& m) { m.poner_faltas(5); }, true},
        Operacion{"poner_asaltos", nullptr, [](auto& m) { m.poner_asaltos(3); }, true},
        Operacion{"reiniciar_reloj", nullptr, [](auto& m) { m.reiniciar_reloj(); }, true},
        Operacion{"poner_duracion", nullptr, [](auto& m) { m.poner_duracion(90); }, true},
        Operacion{"poner_duracion_rechazada", ronda_empezada, [](auto& m) { m.poner_duracion(90); }, false},
        Operacion{"reiniciar", un_golpe, [](auto& m) { m.reiniciar(); }, true},
        Operacion{"poner_puntos_de_amonestacion", nullptr, [](auto& m) { m.poner_puntos_de_amonestacion(2); }, true},
        Operacion{"poner_zonas",
                  nullptr,
                  [](auto& m) {
                    // A new table holds the default zones, so changing one value is enough to make
                    // it differ from the bout's. The next case passes it untouched and expects no
                    // change.
                    zonas::Tabla otra;
                    otra.cambiar("cabeza", 5);
                    m.poner_zonas(otra);
                  },
                  true},
        Operacion{"poner_las_mismas_zonas", nullptr, [](auto& m) { m.poner_zonas(zonas::Tabla()); }, false},
        Operacion{"cambiar_zona", nullptr, [](auto& m) { m.cambiar_zona("cabeza", 5); }, true},
        Operacion{"cambiar_zona_que_no_existe", nullptr, [](auto& m) { m.cambiar_zona("codo", 5); }, false},
        Operacion{"reglas", un_golpe, [](auto& m) { m.reglas(); }, false},
        Operacion{"estado", un_golpe, [](auto& m) { m.estado("juez-a"); }, false},
        Operacion{"se_puede_marcar", nullptr, [](auto& m) { m.se_puede_marcar(); }, false},
        Operacion{"ultimo_de", un_golpe, [](auto& m) { m.ultimo_de("juez-a"); }, false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- Operations ------------------------------------------------------------------------------------

TEST(Mesa, RegistrarParaUnNoRinconDaAusente) {
  MesaDePrueba m;
  EXPECT_FALSE(m.mesa.registrar("verde", "cabeza"));
  const auto golpe = m.mesa.registrar("rojo", "cabeza", "juez-a");
  ASSERT_TRUE(golpe);
  EXPECT_EQ(golpe->id, 1) << "the refused mark used no number";
  EXPECT_EQ(golpe->juez, "juez-a");
  // Naming an unknown corner reports failure to the caller, although the cases above show that it
  // counts as a change.
  EXPECT_FALSE(m.mesa.nombrar("verde", "Beto"));
}

TEST(Mesa, LaDuracionSoloCambiaAntesDeEmpezarLaRonda) {
  MesaDePrueba m;
  EXPECT_TRUE(m.mesa.poner_duracion(90));
  EXPECT_EQ(m.mesa.estado()["reloj"]["duracion"], 90);
  EXPECT_EQ(m.mesa.estado()["reloj"]["queda"], 90.0);

  m.mesa.arrancar();
  // No time has passed yet, so what refuses the new length here is the running clock alone.
  EXPECT_FALSE(m.mesa.poner_duracion(60)) << "refused while the clock runs";
  m.ahora += 1.0;
  m.mesa.parar();
  EXPECT_FALSE(m.mesa.poner_duracion(60)) << "refused once time was used";
  EXPECT_EQ(m.mesa.estado()["reloj"]["duracion"], 90);
  // 90 less the one second used: the refused calls touched neither the length nor the time left.
  EXPECT_EQ(m.mesa.estado()["reloj"]["queda"], 89.0);

  m.mesa.reiniciar_reloj(60);
  EXPECT_EQ(m.mesa.estado()["reloj"]["duracion"], 60) << "a refill takes the new length";
}

// Moving on always stops and refills the clock, whether or not a round is left. With a length
// given the new one applies; without it the current one stays.
TEST(Mesa, SiguienteAsaltoRellenaYParaElRelojAunEnElUltimo) {
  MesaDePrueba m(2);
  m.mesa.arrancar();
  m.ahora += 30.0;
  // The result is the number of the round now entered.
  EXPECT_EQ(m.mesa.siguiente_asalto(90), 2);
  Json reloj = m.mesa.estado()["reloj"];
  EXPECT_FALSE(reloj["corriendo"]);
  EXPECT_EQ(reloj["duracion"], 90);
  EXPECT_EQ(reloj["queda"], 90.0);

  m.mesa.arrancar();
  m.ahora += 10.0;
  const long long antes = m.mesa.cambios();
  // Round 2 of 2 has no successor, so the result is empty and the round stays at 2. The clock had
  // used 10 s and goes back to the full 90.
  EXPECT_EQ(m.mesa.siguiente_asalto(), std::nullopt);
  reloj = m.mesa.estado()["reloj"];
  EXPECT_FALSE(reloj["corriendo"]);
  EXPECT_EQ(reloj["queda"], 90.0);
  EXPECT_EQ(m.mesa.estado()["asalto"], 2);
  // Stopping, refilling and trying to advance make a single change for the screens, not one each.
  EXPECT_EQ(m.mesa.cambios(), antes + 1);
}

TEST(Mesa, MenosAsaltosQueElActualDejanElAsaltoComoEsta) {
  MesaDePrueba m(3);
  m.mesa.siguiente_asalto();
  m.mesa.siguiente_asalto();
  // The bout is already in round 3. Lowering the total to 2 is accepted and does not pull the
  // current round back, so `asalto` may be greater than `asaltos`.
  EXPECT_EQ(m.mesa.poner_asaltos(2), 2);
  EXPECT_EQ(m.mesa.estado()["asalto"], 3);
  EXPECT_EQ(m.mesa.estado()["asaltos"], 2);
  // The return value is what was really set: zero rounds become one, and minus four fouls become
  // one as well.
  EXPECT_EQ(m.mesa.poner_asaltos(0), 1);
  EXPECT_EQ(m.mesa.poner_faltas(-4), 1);
  EXPECT_EQ(m.mesa.estado()["faltas_para_amonestacion"], 1);
}

TEST(Mesa, ReiniciarGuardandoONoLosNombres) {
  for (const bool nombres : {false, true}) {
    MesaDePrueba m(3);
    m.mesa.nombrar("rojo", "Ana", "Club Sur");
    m.mesa.registrar("rojo", "cabeza");
    m.mesa.siguiente_asalto();
    // True also clears the names, which return to the corner's default "Rojo"; false keeps "Ana".
    // The marks, the round and the clock start over in both cases.
    m.mesa.reiniciar(nombres, 75);
    const Json estado = m.mesa.estado();
    EXPECT_EQ(estado["asalto"], 1);
    EXPECT_EQ(estado["golpes"], 0);
    EXPECT_EQ(estado["marcador"]["rojo"]["puntos"], 0);
    EXPECT_EQ(estado["marcador"]["azul"]["puntos"], 0);
    EXPECT_EQ(estado["marcador"]["rojo"]["nombre"], nombres ? "Rojo" : "Ana");
    EXPECT_EQ(estado["reloj"]["duracion"], 75);
    // Numbering starts again with the new bout, so a mark's id is unique only within one.
    EXPECT_EQ(m.mesa.registrar("azul", "pierna_izq")->id, 1);
  }
}

// ---- The snapshot ----------------------------------------------------------------------------------

const std::vector<std::string> MIEMBROS = {
    "tipo",  "version", "marcador",        "asalto", "asaltos", "faltas_para_amonestacion",
    "reloj", "cambios", "se_puede_marcar", "zonas",  "ganador", "golpes"};

TEST(Estado, SinGolpesEstaCompletoYEnSuOrden) {
  MesaDePrueba m;
  const Json estado = m.mesa.estado("juez-a");
  // `MIEMBROS` holds what comes before the optional `ultimo` and `mi_ultimo`. With no marks those
  // are left out, and `pausa` and `combate` follow directly.
  std::vector<std::string> sin_golpes = MIEMBROS;
  sin_golpes.insert(sin_golpes.end(), {"pausa", "combate"});
  // Comparing lists of keys also fixes their order, which a comparison of JSON objects might not
  // notice.
  EXPECT_EQ(claves_de(estado), sin_golpes);
  EXPECT_TRUE(estado["pausa"].is_null()) << "no pause on";
  EXPECT_EQ(estado["tipo"], "combate_orvenda");
  EXPECT_EQ(estado["version"], 1);
  EXPECT_TRUE(estado["ganador"].is_null());
  EXPECT_EQ(estado["golpes"], 0);
  // Marks can be taken while the clock runs, and here it has not been started; the next test
  // starts it and expects true.
  EXPECT_FALSE(estado["se_puede_marcar"]);
  EXPECT_EQ(estado["zonas"], zonas::Tabla().sello());
  EXPECT_EQ(claves_de(estado["marcador"]), (std::vector<std::string>{"rojo", "azul"}));
  EXPECT_EQ(claves_de(estado["reloj"]), (std::vector<std::string>{"corriendo", "queda", "gastado", "duracion", "texto",
                                                                  "se_acabo", "por_acabar", "bajo_el_minuto"}));
}

TEST(Estado, UltimoDeTodosYMiUltimoDelJuez) {
  MesaDePrueba m;
  m.mesa.arrancar();
  m.mesa.registrar("rojo", "cabeza", "juez-a");
  m.mesa.registrar("rojo", "pecho", "juez-a");
  m.mesa.registrar("azul", "pierna_izq", "juez-b");
  m.ahora += 12.5;
  // The marks have ids 1 to 3, the last from "juez-b". So `ultimo` is 3 for everybody, while
  // `mi_ultimo` for "juez-a" is 2, and 12.5 s of the 120 are gone.
  const Json estado = m.mesa.estado("juez-a");
  std::vector<std::string> con_golpes = MIEMBROS;
  con_golpes.insert(con_golpes.end(), {"ultimo", "mi_ultimo", "pausa", "combate"});
  EXPECT_EQ(claves_de(estado), con_golpes);
  EXPECT_EQ(estado["ultimo"]["id"], 3);
  EXPECT_EQ(estado["mi_ultimo"]["id"], 2);
  EXPECT_EQ(estado["golpes"], 3);
  EXPECT_EQ(estado["ganador"], "rojo");
  EXPECT_TRUE(estado["se_puede_marcar"]);
  EXPECT_EQ(estado["reloj"]["queda"], 107.5);
  EXPECT_EQ(estado["marcador"]["rojo"]["puntos"], 3 + 2);
}

TEST(Estado, UnJuezConTodoAnuladoNoTieneMiUltimo) {
  MesaDePrueba m;
  m.mesa.registrar("rojo", "cabeza", "juez-a");
  m.mesa.registrar("azul", "cabeza", "juez-b");
  // Undoing for a judge voids that judge's latest mark, here 1, and passes over the newer mark 2
  // of "juez-b".
  m.mesa.deshacer("juez-a");
  const Json estado = m.mesa.estado("juez-a");
  EXPECT_EQ(estado["ultimo"]["id"], 2);
  // With no valid mark left for the judge the member is absent, not null, unlike `pausa`.
  EXPECT_FALSE(estado.contains("mi_ultimo"));
  EXPECT_EQ(estado["golpes"], 1);
  EXPECT_EQ(estado["ganador"], "azul");
}

TEST(Estado, SinJuezNoSeBuscaMiUltimoNiEntreLosDeLaMesa) {
  MesaDePrueba m;
  m.mesa.registrar("rojo", "cabeza");  // entered without a judge: juez ""
  const Json estado = m.mesa.estado();
  EXPECT_TRUE(estado.contains("ultimo"));
  // A request without a judge must not be taken for a judge called "", or the table's own mark
  // would appear as `mi_ultimo`. The search itself does find that mark when asked for "".
  EXPECT_FALSE(estado.contains("mi_ultimo"));
  EXPECT_EQ(m.mesa.ultimo_de("")->id, 1);
  EXPECT_FALSE(m.mesa.ultimo_de("juez-a"));
}

TEST(Estado, ElResumenDeUnGolpeNuncaLlevaAlJuez) {
  MesaDePrueba m;
  const auto golpe = m.mesa.registrar("azul", "salir", "token-secreto");
  ASSERT_TRUE(golpe);
  // The judge is identified by a token, so the summary of a mark leaves the field out entirely.
  const Json resumen = mesa::Mesa::del_golpe(*golpe).a_dict();
  EXPECT_EQ(claves_de(resumen),
            (std::vector<std::string>{"id", "rincon", "zona", "nombre", "puntos", "falta", "cuando"}));
  EXPECT_EQ(resumen["nombre"], "Salir del área");
  EXPECT_EQ(resumen["falta"], true);
  // A foul gives its own corner no points; what it may bring the rival comes later, through
  // warnings.
  EXPECT_EQ(resumen["puntos"], 0);
  EXPECT_TRUE(resumen["cuando"].is_number_float());
  // The same token asks for the state, so its mark appears as both `ultimo` and `mi_ultimo`. The
  // whole text is searched, to catch a leak through any member.
  EXPECT_EQ(json::compacto(m.mesa.estado("token-secreto")).find("token-secreto"), std::string::npos);
}

// The points per warning are the bout's: the next snapshot counts with them, and the screens see it
// as a change. Two tables keep their own.
TEST(Estado, LosPuntosPorAmonestacionNuevosSeVenEnElSiguiente) {
  MesaDePrueba m;
  MesaDePrueba otra;
  for (int i = 0; i < 3; ++i) {
    m.mesa.registrar("azul", "salir", "juez-b");
    otra.mesa.registrar("azul", "salir", "juez-b");
  }
  // Three fouls by blue make one warning, worth one point to red by default.
  EXPECT_EQ(m.mesa.estado()["marcador"]["rojo"]["puntos"], 1);
  EXPECT_EQ(m.mesa.poner_puntos_de_amonestacion(4), 4);
  const Json estado = m.mesa.estado();
  // The same warning now gives 4 points, not 1 + 4: the score is worked out again from the
  // warnings with the new value.
  EXPECT_EQ(estado["marcador"]["rojo"]["puntos"], 4);
  EXPECT_EQ(estado["ganador"], "rojo");
  EXPECT_EQ(m.mesa.instantanea().puntos_de_amonestacion, 4);
  EXPECT_EQ(otra.mesa.estado()["marcador"]["rojo"]["puntos"], 1);
  // A negative value is raised to 0. Red's only points came from the warning, so the bout is level
  // again and has no winner.
  EXPECT_EQ(m.mesa.poner_puntos_de_amonestacion(-3), 0);
  EXPECT_TRUE(m.mesa.estado()["ganador"].is_null());
}

// A mark is valued from the bout's zone table at the moment it arrives; the snapshot carries its seal.
TEST(Estado, LasZonasSonLasDelCombate) {
  MesaDePrueba m;
  m.mesa.arrancar();
  EXPECT_EQ(m.mesa.registrar("rojo", "cabeza")->puntos, 3);
  ASSERT_TRUE(m.mesa.cambiar_zona("cabeza", 5));
  EXPECT_EQ(m.mesa.registrar("rojo", "cabeza")->puntos, 5);
  EXPECT_EQ(m.mesa.estado()["zonas"], m.mesa.reglas().zonas.sello());
  // The seal depends on the values in the table, so tablets can tell that theirs are out of date.
  // Putting the default table back restores the default seal.
  EXPECT_NE(m.mesa.estado()["zonas"], zonas::Tabla().sello());
  m.mesa.poner_zonas(zonas::Tabla());
  EXPECT_EQ(m.mesa.registrar("rojo", "cabeza")->puntos, 3);
  EXPECT_EQ(m.mesa.estado()["zonas"], zonas::Tabla().sello());
  // 3 + 5 + 3: each mark keeps the points it was given on arrival, so changing the table does not
  // revalue earlier ones.
  EXPECT_EQ(m.mesa.estado()["marcador"]["rojo"]["puntos"], 11);
  EXPECT_FALSE(m.mesa.cambiar_zona("codo", 1));
}

// Marks are added to the kept summary one by one, while any other change counts the bout again: over
// a long bout of marks, fouls, warnings, undos and rule changes, each snapshot is the full count.
TEST(Estado, ElResumenDeGolpeEnGolpeEsSiempreLaCuentaEntera) {
  MesaDePrueba m(3);
  // Fouls are frequent so that warnings build up often, and one name is not a zone, to cover marks
  // with an unknown one. Eight zones against corners changing every three steps give varied pairs.
  const char* const ZONAS[] = {"cabeza", "salir", "pecho", "salir", "muslo_izq", "no_existe", "salir", "abdomen"};
  for (int paso = 0; paso < 300; ++paso) {
    SCOPED_TRACE(paso);
    const std::string rincon = paso % 3 ? "rojo" : "azul";
    m.mesa.registrar(rincon, ZONAS[paso % std::size(ZONAS)], paso % 2 ? "juez-a" : "juez-b");
    if (paso % 17 == 0) m.mesa.deshacer("juez-a");
    // Aims at a mark about halfway back, as step 46 does with mark 24, so the voided one is
    // usually not the latest and cannot be handled by just dropping the end.
    if (paso % 23 == 0) m.mesa.anular(paso / 2 + 1);
    // The periods 17, 23, 41, 53 and 61 are primes, so after step 0, where all of them act, the
    // changes mostly fall on different steps and in varied order.
    if (paso % 41 == 0) m.mesa.poner_faltas(paso % 4 + 1);
    // Goes through 0, 3, 1, 4, 2 and 0 at steps 0 to 265, so warnings are also worth nothing at
    // times.
    if (paso % 53 == 0) m.mesa.poner_puntos_de_amonestacion(paso % 5);
    if (paso % 61 == 0) m.mesa.cambiar_zona("pecho", paso % 4);
    if (paso == 150) m.mesa.siguiente_asalto();
    const Json estado = m.mesa.estado("juez-a");
    const auto bloqueo = m.mesa.bloquear();
    const auto& bout = m.mesa.combate();
    const auto ganador = bout.ganador();
    // An `ASSERT` stops at the first step that differs, since later ones would only repeat the
    // error; the trace above names that step.
    ASSERT_EQ(estado["marcador"], bout.marcador());
    ASSERT_EQ(estado["ganador"], ganador ? Json(*ganador) : Json(nullptr));
    ASSERT_EQ(estado["golpes"], std::count_if(bout.golpes().begin(), bout.golpes().end(),
                                              [](const combate::Golpe& g) { return !g.anulado; }));
    const auto ultimo = m.mesa.ultimo_de();
    ASSERT_EQ(estado.contains("ultimo") ? estado["ultimo"]["id"] : Json(), ultimo ? Json(ultimo->id) : Json());
  }
}

TEST(Estado, LeerBajoElCerrojoVeElCombateYElReloj) {
  MesaDePrueba m;
  m.mesa.registrar("rojo", "cabeza", "juez-a");
  // Held to the end of the test. With a lock that was not re-entrant, the next call from this same
  // thread would never return.
  const auto bloqueo = m.mesa.bloquear();
  // Re-entrant: the operations still work while the reader holds the lock.
  m.mesa.registrar("azul", "cabeza", "juez-b");
  EXPECT_EQ(m.mesa.combate().golpes().size(), 2u);
  EXPECT_EQ(m.mesa.cronometro().duracion(), 120);
  EXPECT_EQ(m.mesa.estado()["golpes"], 2);
}

// ---- The bytes the tablets receive -----------------------------------------------------------------

std::string leido(const std::filesystem::path& ruta) {
  // Binary mode keeps the bytes as recorded, as Windows would otherwise translate line ends. A
  // missing file reads as an empty text, which then fails the comparison.
  std::ifstream archivo(ruta, std::ios::binary);
  // The extra parentheses keep this from being read as the declaration of a function.
  std::string texto((std::istreambuf_iterator<char>(archivo)), std::istreambuf_iterator<char>());
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
  return texto;
}

// A bout in its second round: named corners (one with a club), a warning from three fouls, a forbidden zone,
// a voided mark, and a clock that has run 36.63 s of 120.
struct MesaAMediaPelea {
  // The clock's function reads this member through `this`, so the object must not be copied or
  // moved once built.
  double ahora = 5000.0;
  std::unique_ptr<mesa::Mesa> mesa;
  MesaAMediaPelea() {
    combate::Combate bout(combate::Competidor::nuevo("rojo", "Lucía Fernández", "Dojo Norte"),
                          combate::Competidor::nuevo("azul", "Mateo Quiroga"), 3, 3);
    // Marks are stamped with fixed times, because the recorded text includes `cuando`. The
    // increment comes before each use, so the first mark is at ...01.75. Quarters and halves are
    // exact in binary.
    double cuando = 1700000000.25;
    const std::pair<const char*, const char*> golpes[] = {
        {"rojo", "cabeza"}, {"azul", "pecho"}, {"azul", "salir"}, {"azul", "salir"}, {"azul", "salir"}};
    for (const auto& [rincon, zona] : golpes) bout.registrar(rincon, zona, "juez-a", cuando += 1.5);
    bout.siguiente_asalto();
    bout.registrar("rojo", "espalda_baja", "juez-b", cuando += 1.5);
    bout.registrar("rojo", "pierna_izq", "juez-a", cuando += 1.5);
    bout.registrar("azul", "pierna_der", "juez-b", cuando += 1.5);
    // The marks went straight into the bout, where their time can be chosen, and only then does
    // the table take it over.
    mesa = std::make_unique<mesa::Mesa>(std::move(bout), reloj::Cronometro(120, [this] { return ahora; }));
    mesa->arrancar();
    ahora += 36.63;
    // Mark 8 is the last one entered, blue's "pierna_der", so the latest valid mark becomes 7, by
    // "juez-a". The clock is left running with 83.37 s to go.
    mesa->anular(8);
  }
};

struct Foto {
  const char* archivo;
  // A function rather than a ready snapshot, so each table is built when its test runs. The
  // snapshot is returned by value and outlives the table it came from.
  std::function<mesa::Instantanea()> tomar;
};

class BytesDelEstado : public ::testing::TestWithParam<Foto> {};

// The text is the recorded one, byte for byte, and read back it is written again the same.
TEST_P(BytesDelEstado, SonLosDeSiempre) {
  const std::string grabado = leido(std::filesystem::path(DATOS) / "mesa" / GetParam().archivo);
  mesa::Instantanea foto = GetParam().tomar();
  // Every bout's identity is new; the recorded one stands for it.
  EXPECT_EQ(foto.combate.size(), 16u);
  foto.combate = "c0mbate-grabado";
  // There are two ways to the text, through a JSON object and written directly, and both must give
  // the recorded bytes.
  EXPECT_EQ(json::compacto(foto.a_dict()), grabado);
  EXPECT_EQ(foto.a_texto(), grabado);
}

INSTANTIATE_TEST_SUITE_P(
    Estados, BytesDelEstado,
    ::testing::Values(Foto{"estado_sin_golpes.json", [] { return MesaDePrueba().mesa.instantanea(); }},
                      Foto{"estado_a_media_pelea.json", [] { return MesaAMediaPelea().mesa->instantanea("juez-a"); }},
                      Foto{"estado_a_media_pelea_sin_juez.json", [] { return MesaAMediaPelea().mesa->instantanea(); }},
                      Foto{"estado_reloj_acabado.json",
                           [] {
                             MesaAMediaPelea m;
                             // 126.63 s of 120 have now passed, so the clock is beyond its end.
                             // The judge's mark 8 is voided, which makes 6 the latest for
                             // "juez-b".
                             m.ahora += 90.0;
                             return m.mesa->instantanea("juez-b");
                           }},
                      Foto{"estado_ultimos_segundos.json",
                           [] {
                             MesaAMediaPelea m;
                             // 113.63 s have passed, leaving 6.37. "juez-c" has entered nothing,
                             // so this state has no `mi_ultimo`.
                             m.ahora += 77.0;
                             return m.mesa->instantanea("juez-c");
                           }}),
    [](const auto& info) {
      std::string nombre = info.param.archivo;
      return nombre.substr(0, nombre.find('.'));
    });

// What the recorded bouts do not hold: texts to escape or not UTF-8, a pause with and without a
// corner, numbers with and without decimals, negative or huge. The text reads back as JSON whose every odd
// value is what the JSON library makes of it, and is written again as the same bytes.
TEST(TextoDelEstado, EsElDelJsonTambienConValoresRaros) {
  // Taken for "juez-a" so that both `ultimo` and `mi_ultimo` are there; the loop writes into
  // `ultimo` without checking for it.
  mesa::Instantanea foto = MesaAMediaPelea().mesa->instantanea("juez-a");
  const std::string RAROS[] = {"",
                               "comillas \" y \\ barra",
                               "tab\tsalto\nretorno\r\x01\x1f",
                               "ñandú · “curvas”",
                               "mal \xff\xfe UTF-8 \xc3",
                               "</script>"};
  // Includes a negative zero, values around the switch to exponents, a fraction with no exact
  // form, and NaN and infinity, which JSON cannot express as numbers.
  const double NUMEROS[] = {0.0,  -0.0,   0.5,       1e-7,      -36.63, 1700000012.75, 1e300, 123456789012345.0,
                            1e15, 1.5e16, 0.0001234, 2.0 / 3.0, NAN,    -INFINITY};
  // One pass per number. The differing offsets give the fields different values in the same pass,
  // so a mix-up between two of them shows.
  for (std::size_t i = 0; i < std::size(NUMEROS); ++i) {
    SCOPED_TRACE(i);
    foto.marcador.rincones[i % 2].nombre = RAROS[i % std::size(RAROS)];
    foto.marcador.rincones[(i + 1) % 2].club = RAROS[(i + 2) % std::size(RAROS)];
    foto.reloj.texto = RAROS[(i + 3) % std::size(RAROS)];
    foto.reloj.queda = NUMEROS[i % std::size(NUMEROS)];
    foto.reloj.gastado = NUMEROS[(i + 3) % std::size(NUMEROS)];
    foto.ganador = i % 3 ? std::optional<std::string>(RAROS[i % std::size(RAROS)]) : std::nullopt;
    // The extremes of a 64-bit integer would come out altered if the seal passed through a
    // `double`.
    foto.zonas = i % 2 ? INT64_MIN : INT64_MAX;
    foto.ultimo->nombre = RAROS[(i + 4) % std::size(RAROS)];
    foto.ultimo->cuando = NUMEROS[(i + 5) % std::size(NUMEROS)];
    if (i % 2) foto.mi_ultimo.reset();
    foto.pausa = pausa::Lectura{"medico", i % 3 ? std::optional<std::string>("azul") : std::nullopt,
                                NUMEROS[(i + 1) % std::size(NUMEROS)], RAROS[(i + 5) % std::size(RAROS)], i % 2 == 0};
    // The pause is set anew on every pass, so this leaves it out just in passes 5 and 11.
    if (i % 6 == 5) foto.pausa.reset();
    const std::string texto = foto.a_texto();
    // Parsing is already a test: a stray byte that is not UTF-8 or a control character left
    // unescaped would make it throw.
    const Json leido = Json::parse(texto);
    EXPECT_EQ(json::compacto(leido), texto);
    // Values are compared as written text, because NaN never equals itself and a negative zero
    // equals a plain one.
    const auto igual = [](const Json& dicho, const Json& valor) {
      EXPECT_EQ(json::compacto(dicho), json::compacto(valor));
    };
    // Position 0 of `rincones` is written as "rojo" and position 1 as "azul".
    igual(leido["marcador"]["rojo"]["nombre"], foto.marcador.rincones[0].nombre);
    igual(leido["marcador"]["azul"]["nombre"], foto.marcador.rincones[1].nombre);
    igual(leido["marcador"]["rojo"]["club"], foto.marcador.rincones[0].club);
    igual(leido["marcador"]["azul"]["club"], foto.marcador.rincones[1].club);
    igual(leido["reloj"]["texto"], foto.reloj.texto);
    igual(leido["reloj"]["queda"], foto.reloj.queda);
    igual(leido["reloj"]["gastado"], foto.reloj.gastado);
    igual(leido["ganador"], foto.ganador ? Json(*foto.ganador) : Json(nullptr));
    igual(leido["zonas"], foto.zonas);
    igual(leido["ultimo"]["nombre"], foto.ultimo->nombre);
    igual(leido["ultimo"]["cuando"], foto.ultimo->cuando);
    EXPECT_EQ(leido.contains("mi_ultimo"), foto.mi_ultimo.has_value());
    if (foto.pausa) {
      igual(leido["pausa"]["rincon"], foto.pausa->rincon ? Json(*foto.pausa->rincon) : Json(nullptr));
      igual(leido["pausa"]["queda"], foto.pausa->queda);
      igual(leido["pausa"]["texto"], foto.pausa->texto);
      igual(leido["pausa"]["agotado"], foto.pausa->agotado);
    } else {
      // With no pause the member is still there, holding null.
      EXPECT_TRUE(leido["pausa"].is_null());
    }
  }
}

}  // namespace
