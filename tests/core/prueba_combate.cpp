/*
 * Pins down how a bout turns marks into a score. Marks are registered for a corner under a zone or
 * foul key, and may be voided and given back but not removed; points, fouls, warnings and the
 * winner follow from the marks that still count and from the bout's rules. Parameter tables drive
 * the score, the keys and the sequences of voiding and giving back. The other tests cover rounds,
 * names, restarts, pauses and the JSON that the bout writes. Mark ids start at 1 in a new bout, so
 * the tests refer to marks by the order in which they were registered.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/combate.h"
#include "core/tiempo.h"
#include "core/zonas.h"

namespace {

using combate::AZUL;
using combate::Combate;
using combate::ROJO;

// Empty on purpose: it gives the plain tests a suite name and the parameterised fixtures their
// Test base. Those add WithParamInterface rather than TestWithParam, which would bring in a second
// Test base.
class Bout : public ::testing::Test {};

// Changes one zone of the bout's own rules, as the table does.
void cambiar_zona(Combate& c, const std::string& clave, std::optional<long long> puntos,
                  std::optional<bool> legal = std::nullopt) {
  // Works on a copy, so nothing changes in the bout until poner_reglas hands the whole set back,
  // with the other rules as they were.
  reglas::Reglas nuevas = c.reglas();
  nuevas.zonas.cambiar(clave, puntos, legal);
  c.poner_reglas(nuevas);
}

struct Marca {
  std::string rincon;
  std::string zona;
};

struct CasoMarcador {
  const char* nombre;
  // Registered in this order, so the first mark gets id 1, the second id 2, and so on; anuladas
  // refers to those ids.
  std::vector<Marca> marcas;
  std::vector<long long> anuladas;
  long long faltas_por_amonestacion;
  int puntos_por_amonestacion;
  // Expected totals, including what a corner gains from the other one's warnings.
  int rojo, azul;  // points
  // Just red's fouls are checked directly; blue's show through the points they give to red.
  int faltas_rojo, amonestaciones_rojo;
  // Empty when the points are level, also at 0 to 0.
  std::optional<std::string> ganador;
};

class Marcador : public Bout, public ::testing::WithParamInterface<CasoMarcador> {};

TEST_P(Marcador, SaleDeLasMarcas) {
  const CasoMarcador& caso = GetParam();
  Combate c(std::nullopt, std::nullopt, 1, caso.faltas_por_amonestacion);
  // The constructor takes the fouls per warning but not the points a warning is worth. Starting
  // from the bout's own rules keeps the first while setting the second.
  reglas::Reglas con_sus_puntos = c.reglas();
  con_sus_puntos.puntos_de_amonestacion = caso.puntos_por_amonestacion;
  c.poner_reglas(con_sus_puntos);
  // Unknown zone keys such as "rodilla" must register as well: they become marks that neither
  // score nor count as fouls.
  for (const Marca& m : caso.marcas) ASSERT_TRUE(c.registrar(m.rincon, m.zona));
  for (long long id : caso.anuladas) ASSERT_TRUE(c.anular(id));
  EXPECT_EQ(c.puntos(ROJO), caso.rojo);
  EXPECT_EQ(c.puntos(AZUL), caso.azul);
  EXPECT_EQ(c.faltas(ROJO), caso.faltas_rojo);
  EXPECT_EQ(c.amonestaciones(ROJO), caso.amonestaciones_rojo);
  EXPECT_EQ(c.ganador(), caso.ganador);
  EXPECT_EQ(c.diferencia(), std::abs(caso.rojo - caso.azul));
  // The JSON score is held to the same numbers as the getters, so the two cannot drift apart
  // unnoticed.
  const Json m = c.marcador();
  EXPECT_EQ(m["rojo"]["puntos"], caso.rojo);
  EXPECT_EQ(m["azul"]["puntos"], caso.azul);
  EXPECT_EQ(m["rojo"]["faltas"], caso.faltas_rojo);
  EXPECT_EQ(m["rojo"]["amonestaciones"], caso.amonestaciones_rojo);
}

// Exactly one warning at three fouls each. Voiding id 2 leaves two fouls, which is none.
const std::vector<Marca> TRES_FALTAS_ROJAS = {{"rojo", "cuello"}, {"rojo", "salir"}, {"rojo", "ingle"}};

// Warnings are the live fouls divided by the fouls per warning, rounded down, and each gives its
// points to the other corner. Six fouls at three are 2 warnings, three fouls at five are 0. In
// "faltas_de_los_dos" each corner has three fouls, so red gets 2 for "pecho" plus 1 and blue gets
// 1. A divisor of 0 acts as 1, and a negative worth of -2 adds 0 rather than taking points away.
const CasoMarcador MARCADORES[] = {
    {"cabeza_suma_tres", {{"rojo", "cabeza"}}, {}, 3, 1, 3, 0, 0, 0, "rojo"},
    {"cuello_es_falta_y_no_suma", {{"rojo", "cuello"}}, {}, 3, 1, 0, 0, 1, 0, std::nullopt},
    {"tercera_falta_da_un_punto_al_otro", TRES_FALTAS_ROJAS, {}, 3, 1, 0, 1, 3, 1, "azul"},
    {"anular_una_falta_quita_el_punto", TRES_FALTAS_ROJAS, {2}, 3, 1, 0, 0, 2, 0, std::nullopt},
    {"cinco_por_amonestacion_quita_el_punto", TRES_FALTAS_ROJAS, {}, 5, 1, 0, 0, 3, 0, std::nullopt},
    {"seis_faltas_son_dos_amonestaciones",
     {{"rojo", "cuello"}, {"rojo", "salir"}, {"rojo", "ingle"}, {"rojo", "nuca"}, {"rojo", "caer"}, {"rojo", "fingir"}},
     {},
     3,
     1,
     0,
     2,
     6,
     2,
     "azul"},
    {"amonestacion_que_no_vale_nada", TRES_FALTAS_ROJAS, {}, 3, 0, 0, 0, 3, 1, std::nullopt},
    {"amonestacion_de_tres_puntos", TRES_FALTAS_ROJAS, {}, 3, 3, 0, 3, 3, 1, "azul"},
    {"puntos_por_amonestacion_negativos_no_restan", TRES_FALTAS_ROJAS, {}, 3, -2, 0, 0, 3, 1, std::nullopt},
    {"brazo_es_legal_y_no_suma", {{"rojo", "brazo_izq"}}, {}, 3, 1, 0, 0, 0, 0, std::nullopt},
    {"clave_desconocida_no_suma_ni_es_falta", {{"rojo", "rodilla"}, {"rojo", ""}}, {}, 3, 1, 0, 0, 0, 0, std::nullopt},
    {"empate_sin_ganador", {{"rojo", "cabeza"}, {"azul", "cara"}}, {}, 3, 1, 3, 3, 0, 0, std::nullopt},
    {"marca_anulada_no_cuenta", {{"rojo", "cabeza"}, {"azul", "pecho"}}, {1}, 3, 1, 0, 2, 0, 0, "azul"},
    {"faltas_de_los_dos",
     {{"rojo", "cuello"},
      {"azul", "salir"},
      {"rojo", "salir"},
      {"azul", "agarrar"},
      {"rojo", "ingle"},
      {"azul", "empujar"},
      {"rojo", "pecho"}},
     {},
     3,
     1,
     3,
     1,
     3,
     1,
     "rojo"},
    {"una_falta_por_amonestacion", {{"rojo", "salir"}, {"rojo", "salir"}}, {}, 1, 1, 0, 2, 2, 2, "azul"},
    {"faltas_para_amonestacion_cero_es_una", {{"rojo", "salir"}}, {}, 0, 1, 0, 1, 1, 1, "azul"},
};

INSTANTIATE_TEST_SUITE_P(Combate, Marcador, ::testing::ValuesIn(MARCADORES),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Bout, CadaAsaltoCuentaSusPropiasFaltas) {
  Combate c(std::nullopt, std::nullopt, 2);
  c.registrar(ROJO, "salir");
  c.registrar(ROJO, "cuello");
  c.registrar(AZUL, "cabeza");
  // Marks registered from here on belong to round 2, while the first three stay in round 1.
  EXPECT_EQ(c.siguiente_asalto(), 2);
  const auto tercera = c.registrar(ROJO, "agarrar");
  c.registrar(ROJO, "pecho");
  EXPECT_EQ(tercera->asalto, 2);

  // Without a round the whole bout counts: two fouls in round 1 and one in round 2 make one
  // warning, so blue has 3 for the head plus 1.
  EXPECT_EQ(c.amonestaciones(ROJO), 1);
  EXPECT_EQ(c.puntos(AZUL), 4);
  EXPECT_EQ(c.puntos(ROJO), 2);
  EXPECT_EQ(c.ganador(), AZUL);
  // Within one round the three fouls never meet, so there is no warning at all.
  EXPECT_EQ(c.faltas(ROJO, 1), 2);
  EXPECT_EQ(c.faltas(ROJO, 2), 1);
  EXPECT_EQ(c.amonestaciones(ROJO, 1), 0);
  EXPECT_EQ(c.amonestaciones(ROJO, 2), 0);
  // Rounds need not add up to the bout: blue has 3 and 0 here but 4 overall, because the warning
  // exists only when the rounds are taken together.
  EXPECT_EQ(c.puntos(AZUL, 1), 3);
  EXPECT_EQ(c.puntos(AZUL, 2), 0);
  EXPECT_EQ(c.puntos(ROJO, 2), 2);
  EXPECT_EQ(c.ganador(2), ROJO);
  EXPECT_EQ(c.diferencia(1), 3);
  // The bout has two rounds; asking for a third gives an empty score, not an error.
  EXPECT_EQ(c.marcador(3)["rojo"]["puntos"], 0);
}

TEST_F(Bout, UnRinconQueNoExisteNoGastaNumero) {
  Combate c;
  EXPECT_FALSE(c.registrar("verde", "cabeza"));
  EXPECT_FALSE(c.registrar("", "cabeza"));
  // Corners are compared letter for letter, capitals included.
  EXPECT_FALSE(c.registrar("Rojo", "cabeza"));
  EXPECT_TRUE(c.golpes().empty());
  // The three refused marks used up no id, so the first accepted one is still 1.
  EXPECT_EQ(c.registrar(ROJO, "cabeza")->id, 1);
  EXPECT_EQ(c.puntos_por_faltas("verde"), 0);
  EXPECT_EQ(c.puntos("verde"), 0);
}

TEST_F(Bout, LaMarcaGuardaTodoLoQueSeLeDio) {
  Combate c;
  // The mark takes its time from the clock when none is given, so readings before and after it
  // must enclose the value.
  const double antes = tiempo::ahora();
  const auto g = c.registrar(AZUL, "cuello", "token-1");
  const double despues = tiempo::ahora();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->id, 1);
  EXPECT_EQ(g->rincon, AZUL);
  EXPECT_EQ(g->zona, "cuello");
  EXPECT_EQ(g->juez, "token-1");
  EXPECT_EQ(g->puntos, 0);
  EXPECT_TRUE(g->falta);
  EXPECT_FALSE(g->anulado);
  EXPECT_EQ(g->asalto, 1);
  EXPECT_GE(g->cuando, antes);
  EXPECT_LE(g->cuando, despues);
  // A time passed in is stored as given instead of the clock's.
  EXPECT_DOUBLE_EQ(c.registrar(ROJO, "cabeza", "", 1234.5)->cuando, 1234.5);
  EXPECT_EQ(c.golpes().size(), 2u);
  EXPECT_EQ(c.golpes()[1].id, 2);
}

// Points and foul are fixed in the mark when it is registered, so a change of the rules reaches
// later marks only. The head is worth 3, then 5, then becomes a foul worth nothing: 3 + 5 + 0 = 8
// points and one foul.
TEST_F(Bout, LaMarcaConservaSuValorAunqueCambienLasZonas) {
  Combate c;
  c.registrar(ROJO, "cabeza");
  cambiar_zona(c, "cabeza", 5);
  c.registrar(ROJO, "cabeza");
  cambiar_zona(c, "cabeza", std::nullopt, false);
  c.registrar(ROJO, "cabeza");
  EXPECT_EQ(c.golpes()[0].puntos, 3);
  EXPECT_EQ(c.golpes()[1].puntos, 5);
  EXPECT_FALSE(c.golpes()[1].falta);
  EXPECT_TRUE(c.golpes()[2].falta);
  EXPECT_EQ(c.puntos(ROJO), 8);
  EXPECT_EQ(c.faltas(ROJO), 1);
}

TEST_F(Bout, PuntosDisparatadosNoDanLaVueltaAlMarcador) {
  Combate c;
  // Three of these would not fit in an int, so the total has to stop at INT_MAX. A wrapped sum
  // could turn negative and hand the bout to blue.
  cambiar_zona(c, "cabeza", INT_MAX);
  for (int i = 0; i < 3; ++i) c.registrar(ROJO, "cabeza");
  EXPECT_EQ(c.puntos(ROJO), INT_MAX);
  EXPECT_EQ(c.ganador(), ROJO);
  EXPECT_EQ(c.diferencia(), INT_MAX);
}

struct CasoClave {
  const char* clave;
  const char* nombre;
  bool falta;
  int puntos;
};

class Claves : public Bout, public ::testing::WithParamInterface<CasoClave> {};

TEST_P(Claves, NombreFaltaYPuntos) {
  EXPECT_EQ(combate::nombre_de(GetParam().clave), GetParam().nombre);
  // A table built without arguments holds the default zones, which is what the expected points
  // rely on.
  const zonas::Tabla de_fabrica;
  EXPECT_EQ(combate::es_falta_de(de_fabrica, GetParam().clave), GetParam().falta);
  EXPECT_EQ(combate::puntos_de(de_fabrica, GetParam().clave), GetParam().puntos);
}

// The last two rows are the fallbacks: an unknown key is its own name and an empty one shows as a
// dash, both without foul or points. "brazo_der" shows that a zone can be legal and still worth 0.
INSTANTIATE_TEST_SUITE_P(Combate, Claves,
                         ::testing::Values(CasoClave{"cabeza", "Cabeza", false, 3},
                                           CasoClave{"gluteos", "Glúteos", false, 1},
                                           CasoClave{"cuello", "Cuello", true, 0},
                                           CasoClave{"brazo_der", "Brazo derecho", false, 0},
                                           CasoClave{"salir", "Salir del área", true, 0},
                                           CasoClave{"desobedecer", "Desobedecer al árbitro", true, 0},
                                           CasoClave{"rodilla", "rodilla", false, 0}, CasoClave{"", "—", false, 0}));

TEST_F(Bout, Rincones) {
  EXPECT_EQ(combate::el_otro(ROJO), AZUL);
  EXPECT_EQ(combate::el_otro(AZUL), ROJO);
  EXPECT_FALSE(combate::el_otro("verde"));
  EXPECT_TRUE(combate::es_rincon("azul"));
  EXPECT_FALSE(combate::es_rincon("Azul"));
  // Red comes first, as it does in the JSON score.
  EXPECT_EQ(combate::RINCONES[0], ROJO);
}

TEST_F(Bout, DeshacerDeUnJuezNoTocaLasMarcasDeOtro) {
  Combate c;
  c.registrar(ROJO, "cabeza", "A");
  c.registrar(AZUL, "pecho", "B");
  c.registrar(ROJO, "cara", "B");
  EXPECT_EQ(c.deshacer("A")->id, 1);
  EXPECT_FALSE(c.deshacer("A")) << "only B has live marks now";
  EXPECT_FALSE(c.golpes()[1].anulado);
  EXPECT_FALSE(c.golpes()[2].anulado);
  EXPECT_EQ(c.deshacer()->id, 3) << "without a judge: the newest live mark, whoever entered it";
  EXPECT_EQ(c.deshacer("B")->id, 2);
  EXPECT_FALSE(c.deshacer());
  // An empty judge is not the same as no judge: it looks for marks registered without one, while
  // no argument takes the newest live mark of anybody.
  EXPECT_FALSE(c.deshacer(""));
}

TEST_F(Bout, DeshacerSinJuezSaltaLasAnuladas) {
  Combate c;
  c.registrar(ROJO, "cabeza", "A");
  c.registrar(ROJO, "cara", "");
  // With the newest mark voided, the next undo has to step over it and reach mark 1.
  c.anular(2);
  EXPECT_EQ(c.deshacer()->id, 1);
  c.registrar(AZUL, "pecho");
  EXPECT_EQ(c.deshacer("")->id, 3) << "an empty judge is the table's own marks";
}

// Voiding and giving back, in any order: the mark counts as the last step left it, and its record keeps one
// event per step that changed it, with who did it; a step that changed nothing is no event.
struct CasoDevolver {
  const char* nombre;
  std::vector<std::string> pasos;    // "anular", "deshacer_del_juez", "devolver"
  // One entry per step, in the same order as pasos.
  std::vector<bool> hechos;          // whether each step found its mark
  std::vector<std::string> sucesos;  // "que/por"
  int puntos;
};

class Devolver : public Bout, public ::testing::WithParamInterface<CasoDevolver> {};

TEST_P(Devolver, CuentaComoLoDejoElUltimoPasoYLoApunta) {
  Combate c;
  // The single mark of every case: id 1, worth 3 points and entered by judge "A", so that both
  // anular(1) and deshacer("A") find it.
  c.registrar(ROJO, "cabeza", "A");
  std::vector<bool> hechos;
  for (const std::string& paso : GetParam().pasos) {
    if (paso == "anular") hechos.push_back(c.anular(1).has_value());
    // Voids the mark just as anular does, but the event is put down to "juez" instead of "mesa".
    if (paso == "deshacer_del_juez") hechos.push_back(c.deshacer("A").has_value());
    // Comes back empty when the mark already counts, and then no event is written either.
    if (paso == "devolver") hechos.push_back(c.devolver(1).has_value());
  }
  EXPECT_EQ(hechos, GetParam().hechos);
  std::vector<std::string> sucesos;
  for (const combate::Suceso& suceso : c.golpes()[0].sucesos) {
    sucesos.push_back(suceso.que + "/" + suceso.por);
    EXPECT_GT(suceso.cuando, 0.0);
  }
  EXPECT_EQ(sucesos, GetParam().sucesos);
  EXPECT_EQ(c.puntos(ROJO), GetParam().puntos);
  EXPECT_EQ(c.golpes().size(), 1u) << "nothing is ever removed";
  // The "sucesos" member is written only for marks that have events.
  const Json escrito = c.a_dict({});
  EXPECT_EQ(escrito["golpes"][0].contains("sucesos"), !sucesos.empty()) << "untouched marks read as before";
}

// The points depend on the last effective step alone: 3 when the mark was given back or never
// voided, 0 when it ends voided. In "devuelto_dos_veces" the third step finds nothing to do, so
// three steps leave two events.
INSTANTIATE_TEST_SUITE_P(
    Bout, Devolver,
    ::testing::Values(
        CasoDevolver{"anulado_y_devuelto", {"anular", "devolver"}, {true, true}, {"anulado/mesa", "devuelto/mesa"}, 3},
        CasoDevolver{"deshecho_por_el_juez_y_devuelto",
                     {"deshacer_del_juez", "devolver"},
                     {true, true},
                     {"anulado/juez", "devuelto/mesa"},
                     3},
        CasoDevolver{"devolver_uno_que_cuenta", {"devolver"}, {false}, {}, 3},
        CasoDevolver{"devuelto_dos_veces",
                     {"anular", "devolver", "devolver"},
                     {true, true, false},
                     {"anulado/mesa", "devuelto/mesa"},
                     3},
        CasoDevolver{"anulado_devuelto_y_anulado",
                     {"anular", "devolver", "anular"},
                     {true, true, true},
                     {"anulado/mesa", "devuelto/mesa", "anulado/mesa"},
                     0}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Id 0 and an id past the last mark are both refused; ids run from 1.
TEST_F(Bout, DevolverUnoQueNoExisteNoHaceNada) {
  Combate c;
  c.registrar(ROJO, "cabeza");
  EXPECT_FALSE(c.devolver(2));
  EXPECT_FALSE(c.devolver(0));
}

// Unlike devolver, a repeated anular still returns the mark, so the caller cannot tell from the
// result that it was voided before. The record does not grow, though.
TEST_F(Bout, AnularDosVecesLaDejaAnuladaYLaDevuelveSiempre) {
  Combate c;
  c.registrar(ROJO, "cabeza");
  const auto primera = c.anular(1);
  const auto segunda = c.anular(1);
  ASSERT_TRUE(primera && segunda);
  EXPECT_TRUE(primera->anulado);
  EXPECT_TRUE(segunda->anulado);
  EXPECT_TRUE(c.golpes()[0].anulado);
  EXPECT_EQ(c.golpes()[0].sucesos.size(), 1u) << "voided once, on record once";
  EXPECT_EQ(c.puntos(ROJO), 0);
  EXPECT_FALSE(c.anular(2));
  EXPECT_FALSE(c.anular(0));
  EXPECT_EQ(c.golpes().size(), 1u) << "nothing is ever removed";
}

TEST_F(Bout, Asaltos) {
  Combate c(std::nullopt, std::nullopt, 3);
  EXPECT_EQ(c.siguiente_asalto(), 2);
  EXPECT_EQ(c.siguiente_asalto(), 3);
  // At the last round the call stays where it is and returns the same number.
  EXPECT_EQ(c.siguiente_asalto(), 3);
  EXPECT_EQ(c.poner_asaltos(2), 2);
  EXPECT_EQ(c.asalto(), 3) << "the current round is never touched";
  // The bout now stands in round 3 of 2. Moving on must neither advance nor pull it back to 2.
  EXPECT_EQ(c.siguiente_asalto(), 3);
  // Both counts have a floor of 1, and the setters return the value really kept, not the one asked
  // for.
  EXPECT_EQ(c.poner_asaltos(-4), 1);
  EXPECT_EQ(c.poner_faltas(0), 1);
  EXPECT_EQ(c.poner_faltas(5), 5);
  EXPECT_EQ(Combate().siguiente_asalto(), 1);
}

TEST_F(Bout, ElConstructorSubeLasCuentasAUno) {
  const Combate c(std::nullopt, std::nullopt, 0, -3);
  EXPECT_EQ(c.asaltos(), 1);
  EXPECT_EQ(c.asalto(), 1);
  EXPECT_EQ(c.faltas_para_amonestacion(), 1);
  const Combate d;
  EXPECT_EQ(d.asaltos(), 1);
  EXPECT_EQ(d.faltas_para_amonestacion(), reglas::FALTAS_PARA_AMONESTACION);
  // The arguments are long long but the count is kept within int, so huge values are cut to
  // INT_MAX rather than truncated to some odd number.
  const Combate e(std::nullopt, std::nullopt, LLONG_MAX, LLONG_MAX);
  EXPECT_EQ(e.asaltos(), INT_MAX);
}

TEST_F(Bout, Competidores) {
  EXPECT_EQ(combate::Competidor::nuevo(ROJO).nombre, "Rojo");
  EXPECT_EQ(combate::Competidor::nuevo(AZUL).nombre, "Azul");
  // Any corner other than red falls back to blue's default name, even one that does not exist.
  EXPECT_EQ(combate::Competidor::nuevo("verde").nombre, "Azul");
  EXPECT_EQ(combate::Competidor::nuevo(ROJO, "Ana", "Club Sur").a_dict(),
            (Json{{"rincon", "rojo"}, {"nombre", "Ana"}, {"club", "Club Sur"}}));

  // A competitor given for red stands in red, whatever its own record said.
  Combate c(combate::Competidor{AZUL, "Ana", "Sur"}, combate::Competidor{AZUL, "", "Norte"});
  EXPECT_EQ(c.competidor(ROJO)->rincon, ROJO);
  EXPECT_EQ(c.competidor(ROJO)->nombre, "Ana");
  // An empty name is replaced by the default of the corner where the competitor stands.
  EXPECT_EQ(c.competidor(AZUL)->nombre, "Azul");
  EXPECT_EQ(c.competidor(AZUL)->club, "Norte");
  EXPECT_FALSE(c.competidor("verde"));
}

TEST_F(Bout, NombrarConNombreVacioGuardaElNombreYVaciaElClub) {
  Combate c;
  c.nombrar(ROJO, "Ana Peña", "Club Sur");
  // The two texts behave differently: an empty name leaves the old one, but the club is
  // overwritten each time, so leaving it out clears it.
  const auto r = c.nombrar(ROJO, "");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->nombre, "Ana Peña");
  EXPECT_EQ(r->club, "");
  EXPECT_EQ(c.nombrar(AZUL, "Luis", "Norte")->nombre, "Luis");
  EXPECT_FALSE(c.nombrar("verde", "X"));
  EXPECT_EQ(c.competidor(AZUL)->club, "Norte");
  EXPECT_EQ(c.marcador()["rojo"]["nombre"], "Ana Peña");
}

TEST_F(Bout, ReiniciarConNombresEmpiezaDeCero) {
  Combate c(std::nullopt, std::nullopt, 3, 4);
  c.nombrar(ROJO, "Ana", "Sur");
  c.registrar(ROJO, "cabeza");
  c.siguiente_asalto();
  c.registrar(AZUL, "cabeza");
  // With false the competitors stay. Marks, current round and ids start over, while the settings,
  // three rounds and four fouls per warning, remain.
  c.reiniciar(false);
  EXPECT_TRUE(c.golpes().empty());
  EXPECT_EQ(c.competidor(ROJO)->nombre, "Ana");
  EXPECT_EQ(c.competidor(ROJO)->club, "Sur");
  EXPECT_EQ(c.asalto(), 1);
  EXPECT_EQ(c.asaltos(), 3);
  EXPECT_EQ(c.faltas_para_amonestacion(), 4);
  const auto g = c.registrar(AZUL, "pecho");
  EXPECT_EQ(g->id, 1);
  EXPECT_EQ(g->asalto, 1);

  // Without an argument the names and clubs go back to the defaults too.
  c.reiniciar();
  EXPECT_EQ(c.competidor(ROJO)->nombre, "Rojo");
  EXPECT_EQ(c.competidor(ROJO)->club, "");
  EXPECT_EQ(c.puntos(AZUL), 0);
}

// Only the medical pauses of the corner asked for are added up, across rounds: red has 30.5 in
// round 1 and 40.25 in round 2, which makes 70.75. The rest of 60 belongs to no corner.
TEST_F(Bout, LasPausasQuedanEnOrdenYCadaRinconSumaSuTiempoMedico) {
  Combate c(std::nullopt, std::nullopt, 3);
  c.anotar_pausa({pausa::MEDICO, ROJO, 1, 30.5});
  c.anotar_pausa({pausa::DESCANSO, std::nullopt, 1, 60});
  c.anotar_pausa({pausa::MEDICO, AZUL, 2, 12});
  c.anotar_pausa({pausa::MEDICO, ROJO, 2, 40.25});
  ASSERT_EQ(c.pausas().size(), 4u);
  EXPECT_EQ(c.pausas()[1].tipo, pausa::DESCANSO);
  EXPECT_DOUBLE_EQ(c.tiempo_medico_usado(ROJO), 70.75) << "a rest is no medical time";
  EXPECT_DOUBLE_EQ(c.tiempo_medico_usado(AZUL), 12.0);
  EXPECT_DOUBLE_EQ(c.tiempo_medico_usado("verde"), 0.0);
  // The five are the round, the number of rounds, the fouls per warning, the competitors and the
  // marks. Pauses are kept in the bout but not written in this record.
  EXPECT_EQ(c.a_dict({}).size(), 5u) << "the bout record keeps its five members";

  c.reiniciar(false);
  EXPECT_TRUE(c.pausas().empty()) << "a new bout gives both corners their full medical time again";
  EXPECT_DOUBLE_EQ(c.tiempo_medico_usado(ROJO), 0.0);
}

TEST_F(Bout, HistorialFiltraPorJuezYRincon) {
  Combate c;
  c.registrar(ROJO, "cabeza", "A");
  c.registrar(AZUL, "pecho", "A");
  c.registrar(ROJO, "cara", "B");
  // A voided mark must still show up in the history, so id 1 is expected below.
  c.anular(1);
  const auto ids = [](const std::vector<combate::Golpe>& g) {
    std::vector<long long> v;
    for (const auto& x : g) v.push_back(x.id);
    return v;
  };
  EXPECT_EQ(ids(c.historial()), (std::vector<long long>{1, 2, 3}));
  EXPECT_EQ(ids(c.historial("A")), (std::vector<long long>{1, 2}));
  EXPECT_EQ(ids(c.historial(std::nullopt, ROJO)), (std::vector<long long>{1, 3}));
  // With both filters given, a mark has to match the two of them.
  EXPECT_EQ(ids(c.historial("A", ROJO)), (std::vector<long long>{1}));
  EXPECT_TRUE(c.historial("C").empty());
}

TEST_F(Bout, ElRegistroNombraALosJuecesYNuncaLlevaUnToken) {
  Combate c(std::nullopt, std::nullopt, 2, 3);
  c.nombrar(AZUL, "Íñigo", "Club Peñas");
  c.registrar(ROJO, "cabeza", "tok-secreto-1", 100.25);
  c.registrar(AZUL, "salir", "", 101.5);
  // All times are passed in, the voiding's included, so the record can be compared with a fixed
  // text.
  c.anular(1, combate::POR_LA_MESA, 102.75);
  // The bout stores the judge's token; this function turns it into the name to be written, and it
  // is also called with the empty judge of the table's own marks.
  const Json registro = c.a_dict([](const std::string& juez) { return juez.empty() ? "mesa" : "Juez Norte"; });
  const Json esperado = Json::parse(R"({
    "asalto": 1, "asaltos": 2, "faltas_para_amonestacion": 3,
    "competidores": {"rojo": {"rincon": "rojo", "nombre": "Rojo", "club": ""},
                     "azul": {"rincon": "azul", "nombre": "Íñigo", "club": "Club Peñas"}},
    "golpes": [
      {"id": 1, "rincon": "rojo", "zona": "cabeza", "juez": "Juez Norte", "puntos": 3, "falta": false,
       "cuando": 100.25, "anulado": true, "asalto": 1,
       "sucesos": [{"que": "anulado", "cuando": 102.75, "por": "mesa"}]},
      {"id": 2, "rincon": "azul", "zona": "salir", "juez": "mesa", "puntos": 0, "falta": true,
       "cuando": 101.5, "anulado": false, "asalto": 1}]})");
  // Compared as text, so member order counts as well.
  EXPECT_EQ(json::compacto(registro), json::compacto(esperado));
  EXPECT_EQ(json::compacto(registro).find("tok-secreto"), std::string::npos);

  // With no function to name the judges, the member is left empty instead of falling back to the
  // token.
  const Json sin_nombrar = c.a_dict({});
  EXPECT_EQ(sin_nombrar["golpes"][0]["juez"], "");
}

TEST_F(Bout, ElMarcadorVaRojoPrimeroConSusMiembrosEnOrden) {
  Combate c;
  c.nombrar(ROJO, "Ana", "Sur");
  // A lone foul is counted in "faltas" but gives no points to anybody, as it takes more than one
  // to make a warning here.
  c.registrar(AZUL, "cuello");
  EXPECT_EQ(json::compacto(c.marcador()),
            R"({"rojo":{"nombre":"Ana","club":"Sur","puntos":0,"faltas":0,"amonestaciones":0},)"
            R"("azul":{"nombre":"Azul","club":"","puntos":0,"faltas":1,"amonestaciones":0}})");
}

}  // namespace
