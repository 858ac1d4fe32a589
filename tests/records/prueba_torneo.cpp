/*
 * Exercises the tournament engine: drawing fights, recording and removing results, ranking, and
 * reading, saving and archiving tournaments as JSON. Most tests draw a tournament from a list of
 * names, decide fights by id, and compare the whole list of fights as short texts, so ids, order,
 * rounds and results are checked together. An elimination bracket draws its next round once the
 * current one is complete, whereas a points league has its fights from the start; many
 * expectations follow from that difference. Refused operations are checked by comparing the full
 * JSON before and after. The file tests use prepared fixtures for reading and temporary folders
 * for writing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/tiempo.h"
#include "records/rutas.h"
#include "records/torneo.h"
#include "tests/comun/archivos_de_prueba.h"

using prueba::bytes_de;
using prueba::CarpetaTemporal;
using torneo::ELIMINACION;
using torneo::NADIE;
using torneo::Pelea;
using torneo::PUNTUACION;
using torneo::Torneo;

namespace {

const std::filesystem::path FIXTURAS = std::filesystem::path(DATOS) / "torneo";

// One fight as the worked examples write it: "id rRONDA how-it-reads", and "=result" once decided.
std::string en_texto(const Pelea& p) {
  // A decided bye comes out as "1 r1 A pasa directo =rojo" and an open fight as "4 r1 D vs E";
  // without a result there is no suffix at all.
  std::string texto = std::to_string(p.id) + " r" + std::to_string(p.ronda) + " " + p.como_se_lee();
  if (p.ganador) texto += " =" + *p.ganador;
  return texto;
}

// Keeps the order it is given, so comparing two of these lists also checks the order in which the
// fights are stored.
std::vector<std::string> en_texto(const std::vector<Pelea>& peleas) {
  std::vector<std::string> textos;
  for (const auto& p : peleas) textos.push_back(en_texto(p));
  return textos;
}

// The ids are not sorted: a file whose fights come as 1, 9, 0, 11 must give exactly that sequence.
std::vector<long long> ids_de(const Torneo& t) {
  std::vector<long long> ids;
  for (const auto& p : t.peleas()) ids.push_back(p.id);
  return ids;
}

// The constructor alone leaves the list of fights empty; `armar` makes the draw. The name "Copa"
// shows up in the expected progress lines. `vueltas` sets the number of rounds in a league, while
// the rounds of a bracket follow from how many take part.
Torneo armado(const std::string& tipo, const std::vector<std::string>& participantes, long long vueltas = 3) {
  Torneo t("Copa", tipo, "", participantes, vueltas);
  t.armar();
  return t;
}

// Goes through UTF-8 explicitly, so an accented name compares equal to the literals in the tests
// whatever narrow encoding the platform uses for paths. In C++20 `u8string` yields `char8_t`,
// hence the copy element by element into a plain string.
std::string nombre_de_archivo(const std::filesystem::path& ruta) {
  const std::u8string nombre = ruta.filename().u8string();
  return std::string(nombre.begin(), nombre.end());
}

// The failure is recorded with EXPECT because GoogleTest's ASSERT macros need a function returning
// void. An empty tournament is returned in that case, so the caller goes on without dereferencing
// an empty optional.
Torneo leido(const std::string& archivo) {
  auto t = Torneo::cargar(FIXTURAS / archivo);
  EXPECT_TRUE(t.has_value()) << archivo;
  return t ? *t : Torneo();
}

}  // namespace

// --- free functions --------------------------------------------------------------------------------

TEST(NombreDeRonda, CuentaHaciaAtrasDesdeLaFinal) {
  // The name depends on how many rounds remain after this one, `total - ronda`: 0 is the final, 1
  // the semifinal, 2 the quarter-finals, 3 "Octavos" and 4 "Dieciseisavos". Beyond that the number
  // is used, so round 1 of 6 (five left) is "Ronda 1" while round 2 of 6 (four left) is
  // "Dieciseisavos de final". A round past the total, such as 7 of 6, is numbered too.
  struct Caso {
    long long ronda, total;
    const char* nombre;
  } casos[] = {
      {1, 1, "Final"},
      {1, 2, "Semifinal"},
      {2, 2, "Final"},
      {1, 3, "Cuartos de final"},
      {1, 4, "Octavos de final"},
      {1, 5, "Dieciseisavos de final"},
      {1, 6, "Ronda 1"},
      {2, 6, "Dieciseisavos de final"},
      {6, 6, "Final"},
      {7, 6, "Ronda 7"},
      {0, 0, "Final"},
      {3, 0, "Ronda 3"},
      {-9223372036854775807LL - 1, 9223372036854775807LL, "Ronda -9223372036854775808"},
      {9223372036854775807LL, 9223372036854775807LL, "Final"},
  };
  // The last two rows sit at the ends of `long long`. Taking the smallest value from the largest
  // does not fit in the type, so the distance to the final cannot be a plain subtraction for every
  // input.
  for (const auto& c : casos)
    EXPECT_EQ(torneo::nombre_de_ronda(c.ronda, c.total), c.nombre) << c.ronda << " de " << c.total;
}

TEST(PotenciaDeDos, LaMenorQueAlcanza) {
  // The result is the smallest power of two not below the input, and 1 for zero and negative
  // inputs: 5 gives 8, 8 stays 8, and 9 gives 16.
  const std::pair<long long, long long> casos[] = {{-5, 1}, {0, 1}, {1, 1},  {2, 2},   {3, 4},
                                                   {5, 8},  {8, 8}, {9, 16}, {64, 64}, {65, 128}};
  for (const auto& [cuantos, potencia] : casos) EXPECT_EQ(torneo::_potencia_de_dos(cuantos), potencia) << cuantos;
}

// --- one fight ---------------------------------------------------------------------------------------

TEST(Pelea, EstadosYLecturaSegunLosLados) {
  // Which sides are present decides three of the flags: one side alone is a bye, none is an empty
  // fight, both make it ready. Having a result is what makes a fight finished, so a tie and even
  // the unknown "otra cosa" are finished while naming neither winner nor loser. A decided bye has
  // a winner and no loser.
  struct Caso {
    Pelea pelea;
    bool es_pase, vacia, lista, terminada;
    torneo::Nombre gano, perdio;
    const char* se_lee;
  } casos[] = {
      {Pelea(1, 1, "Ana", "Beto"), false, false, true, false, NADIE, NADIE, "Ana vs Beto"},
      {Pelea(2, 1, "Ana", "Beto", "rojo"), false, false, true, true, "Ana", "Beto", "Ana vs Beto"},
      {Pelea(3, 1, "Ana", "Beto", "azul"), false, false, true, true, "Beto", "Ana", "Ana vs Beto"},
      {Pelea(4, 1, "Ana", "Beto", "empate"), false, false, true, true, NADIE, NADIE, "Ana vs Beto"},
      {Pelea(5, 1, "Ana", NADIE, "rojo"), true, false, false, true, "Ana", NADIE, "Ana pasa directo"},
      {Pelea(6, 1, NADIE, "Beto"), true, false, false, false, NADIE, NADIE, "Beto pasa directo"},
      {Pelea(7, 2, NADIE, NADIE), false, true, false, false, NADIE, NADIE, "Por definir"},
      {Pelea(8, 1, "Ana", "Beto", "otra cosa"), false, false, true, true, NADIE, NADIE, "Ana vs Beto"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.pelea.id);
    EXPECT_EQ(c.pelea.es_pase(), c.es_pase);
    EXPECT_EQ(c.pelea.vacia(), c.vacia);
    EXPECT_EQ(c.pelea.lista(), c.lista);
    EXPECT_EQ(c.pelea.terminada(), c.terminada);
    EXPECT_EQ(c.pelea.quien_gano(), c.gano);
    EXPECT_EQ(c.pelea.quien_perdio(), c.perdio);
    EXPECT_EQ(c.pelea.como_se_lee(), c.se_lee);
  }
}

TEST(Pelea, PuntosQueNoSonUnMapaQuedanVacios) {
  // Points are kept only as a JSON object keyed by corner. An array is replaced by an empty
  // object, so later code can look up "rojo" and "azul" without checking the kind of value first.
  EXPECT_EQ(Pelea(1, 1, "A", "B", "rojo", Json::array({3, 1})).puntos, Json::object());
  const Json puntos = {{"rojo", 3}, {"azul", 1}};
  Pelea p(1, 1, "A", "B", "rojo", puntos);
  EXPECT_EQ(p.puntos, puntos);
}

// --- making a tournament -----------------------------------------------------------------------------

TEST(Torneo, ElConstructorNormaliza) {
  // Each row gives the raw arguments and then what must remain of them. Names and categories are
  // trimmed, including the wide and the non-breaking space, and a name with nothing left becomes
  // "Torneo". The type must match exactly, otherwise it falls back to elimination. Empty entrants
  // are dropped but repeated ones stay, and a count of 0 or -7 is raised to 1.
  struct Caso {
    std::string nombre, tipo, categoria;
    std::vector<std::string> participantes;
    long long vueltas;
    const char* nombre_queda;
    const char* tipo_queda;
    const char* categoria_queda;
    std::vector<std::string> participantes_quedan;
    long long vueltas_quedan;
  } casos[] = {
      {"  Copa de Otoño \t",
       PUNTUACION,
       " 60 kg ",
       {"Ana", "Beto"},
       5,
       "Copa de Otoño",
       PUNTUACION,
       "60 kg",
       {"Ana", "Beto"},
       5},
      {"", "copa", "", {"", "Ana", "", "Beto", ""}, 0, "Torneo", ELIMINACION, "", {"Ana", "Beto"}, 1},
      {"\u3000 \u00a0", "PUNTUACION", "\n", {}, -7, "Torneo", ELIMINACION, "", {}, 1},
      {"Liga", ELIMINACION, "Todas", {"Ana", "Ana"}, 3, "Liga", ELIMINACION, "Todas", {"Ana", "Ana"}, 3},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The creation time is taken inside the constructor, so it can only be bracketed between a
    // clock reading before and one after.
    const double antes = tiempo::ahora();
    Torneo t(c.nombre, c.tipo, c.categoria, c.participantes, c.vueltas);
    EXPECT_EQ(t.nombre(), c.nombre_queda);
    EXPECT_EQ(t.tipo(), c.tipo_queda);
    EXPECT_EQ(t.categoria(), c.categoria_queda);
    EXPECT_EQ(t.participantes(), c.participantes_quedan);
    EXPECT_EQ(t.combates_por_persona(), c.vueltas_quedan);
    EXPECT_TRUE(t.peleas().empty());
    EXPECT_EQ(t.rondas(), 0);
    EXPECT_GE(t.creado(), antes);
    EXPECT_LE(t.creado(), tiempo::ahora());
  }
}

TEST(Torneo, ConMenosDeDosNoHayPeleas) {
  // Both the empty list and the single entrant are tried for each type, since neither leaves
  // anyone to pair up.
  for (const auto& tipo : torneo::TIPOS) {
    for (const auto& participantes : {std::vector<std::string>{}, std::vector<std::string>{"Ana"}}) {
      Torneo t = armado(tipo, participantes);
      EXPECT_TRUE(t.peleas().empty()) << tipo;
      EXPECT_EQ(t.rondas(), 0);
      EXPECT_FALSE(t.siguiente());
      EXPECT_FALSE(t.campeon());
      // No open fight remains here, yet the tournament must not count as finished; otherwise an
      // empty one would pass for a completed one.
      EXPECT_FALSE(t.terminado());
      EXPECT_EQ(t.como_va(), "Copa · 0 de 0 combates");
    }
  }
}

// --- the worked examples, fight by fight ---------------------------------------------------------------

struct Paso {
  long long decidir;  // 0 for the drawing itself
  // The result to record, a corner or "empate". It is not used when `decidir` is 0.
  const char* rincon;
  std::vector<std::string> peleas;  // every fight afterwards, in creation order
  long long siguiente;              // 0 when there is none
  // Null while the tournament is still running. The test also derives the expected `terminado()`
  // from it, so a step with a champion is by definition the last one.
  const char* campeon;
};

// The steps are cumulative: they are applied in order to a single tournament, and each lists the
// complete state afterwards, not just what changed. Reordering or removing one changes what the
// following ones must expect.
struct Ejemplo {
  const char* nombre;
  const char* tipo;
  std::vector<std::string> participantes;
  long long vueltas;
  long long rondas;
  std::vector<Paso> pasos;
};

class EjemploTrabajado : public ::testing::TestWithParam<Ejemplo> {};

// Draws once, then for each step records a result if there is one and compares the whole list of
// fights, the next fight and the champion. Checking the full list catches a next round that is
// drawn too early, too late or with the wrong ids.
TEST_P(EjemploTrabajado, SeArmaYAvanzaComoDebe) {
  const Ejemplo& e = GetParam();
  Torneo t = armado(e.tipo, e.participantes, e.vueltas);
  EXPECT_EQ(t.rondas(), e.rondas);
  for (const Paso& paso : e.pasos) {
    SCOPED_TRACE(paso.decidir ? "tras decidir " + std::to_string(paso.decidir) : std::string("al armar"));
    if (paso.decidir) {
      const auto puesta = t.poner_ganador(paso.decidir, paso.rincon);
      // Has to stop the test on failure, because the lines below dereference the returned fight.
      ASSERT_TRUE(puesta);
      EXPECT_EQ(puesta->id, paso.decidir);
      EXPECT_EQ(puesta->ganador, paso.rincon);
      EXPECT_TRUE(puesta->cuando);
    }
    EXPECT_EQ(en_texto(t.peleas()), paso.peleas);
    const auto siguiente = t.siguiente();
    EXPECT_EQ(siguiente ? siguiente->id : 0, paso.siguiente);
    // The expected value is wrapped so that both branches have the optional name type; `NADIE`
    // stands for no champion yet.
    EXPECT_EQ(t.campeon(), paso.campeon ? torneo::Nombre(paso.campeon) : NADIE);
    EXPECT_EQ(t.terminado(), paso.campeon != nullptr);
  }
}

// With five entrants the bracket has eight places, so A, B and C get byes that are already won at
// the draw, and D vs E is the only real fight. Deciding it completes round 1 and creates fights 5
// and 6. The six-entrant case decides 6 before 5: the next fight stays 5, and the final, number 7,
// appears once both are done. In the leagues all fights exist from the first step, and results may
// come in any order; the next one is the first still open in the list.
INSTANTIATE_TEST_SUITE_P(
    Torneo, EjemploTrabajado,
    ::testing::Values(
        Ejemplo{"dos_en_eliminacion",
                ELIMINACION,
                {"A", "B"},
                3,
                1,
                {{0, "", {"1 r1 A vs B"}, 1, nullptr}, {1, "azul", {"1 r1 A vs B =azul"}, 0, "B"}}},
        Ejemplo{"tres_en_eliminacion",
                ELIMINACION,
                {"A", "B", "C"},
                3,
                2,
                {{0, "", {"1 r1 A pasa directo =rojo", "2 r1 B vs C"}, 2, nullptr},
                 {2, "azul", {"1 r1 A pasa directo =rojo", "2 r1 B vs C =azul", "3 r2 A vs C"}, 3, nullptr},
                 {3, "rojo", {"1 r1 A pasa directo =rojo", "2 r1 B vs C =azul", "3 r2 A vs C =rojo"}, 0, "A"}}},
        Ejemplo{
            "cinco_en_eliminacion",
            ELIMINACION,
            {"A", "B", "C", "D", "E"},
            3,
            3,
            {{0,
              "",
              {"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo", "3 r1 C pasa directo =rojo", "4 r1 D vs E"},
              4,
              nullptr},
             {4,
              "azul",
              {"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo", "3 r1 C pasa directo =rojo",
               "4 r1 D vs E =azul", "5 r2 A vs B", "6 r2 C vs E"},
              5,
              nullptr},
             {5,
              "rojo",
              {"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo", "3 r1 C pasa directo =rojo",
               "4 r1 D vs E =azul", "5 r2 A vs B =rojo", "6 r2 C vs E"},
              6,
              nullptr},
             {6,
              "azul",
              {"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo", "3 r1 C pasa directo =rojo",
               "4 r1 D vs E =azul", "5 r2 A vs B =rojo", "6 r2 C vs E =azul", "7 r3 A vs E"},
              7,
              nullptr},
             {7,
              "azul",
              {"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo", "3 r1 C pasa directo =rojo",
               "4 r1 D vs E =azul", "5 r2 A vs B =rojo", "6 r2 C vs E =azul", "7 r3 A vs E =azul"},
              0,
              "E"}}},
        Ejemplo{"seis_en_eliminacion",
                ELIMINACION,
                {"A", "B", "C", "D", "E", "F"},
                3,
                3,
                {{0,
                  "",
                  {"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo", "3 r1 C vs D", "4 r1 E vs F"},
                  3,
                  nullptr},
                 {3,
                  "rojo",
                  {"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo", "3 r1 C vs D =rojo", "4 r1 E vs F"},
                  4,
                  nullptr},
                 {4,
                  "azul",
                  {"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo", "3 r1 C vs D =rojo", "4 r1 E vs F =azul",
                   "5 r2 A vs B", "6 r2 C vs F"},
                  5,
                  nullptr},
                 {6,
                  "rojo",
                  {"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo", "3 r1 C vs D =rojo", "4 r1 E vs F =azul",
                   "5 r2 A vs B", "6 r2 C vs F =rojo"},
                  5,
                  nullptr},
                 {5,
                  "azul",
                  {"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo", "3 r1 C vs D =rojo", "4 r1 E vs F =azul",
                   "5 r2 A vs B =azul", "6 r2 C vs F =rojo", "7 r3 B vs C"},
                  7,
                  nullptr},
                 {7,
                  "rojo",
                  {"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo", "3 r1 C vs D =rojo", "4 r1 E vs F =azul",
                   "5 r2 A vs B =azul", "6 r2 C vs F =rojo", "7 r3 B vs C =rojo"},
                  0,
                  "B"}}},
        Ejemplo{
            "cuatro_por_puntos",
            PUNTUACION,
            {"A", "B", "C", "D"},
            3,
            3,
            {{0,
              "",
              {"1 r1 A vs D", "2 r1 B vs C", "3 r2 A vs C", "4 r2 D vs B", "5 r3 A vs B", "6 r3 C vs D"},
              1,
              nullptr},
             {1,
              "rojo",
              {"1 r1 A vs D =rojo", "2 r1 B vs C", "3 r2 A vs C", "4 r2 D vs B", "5 r3 A vs B", "6 r3 C vs D"},
              2,
              nullptr},
             {3,
              "rojo",
              {"1 r1 A vs D =rojo", "2 r1 B vs C", "3 r2 A vs C =rojo", "4 r2 D vs B", "5 r3 A vs B", "6 r3 C vs D"},
              2,
              nullptr},
             {2,
              "empate",
              {"1 r1 A vs D =rojo", "2 r1 B vs C =empate", "3 r2 A vs C =rojo", "4 r2 D vs B", "5 r3 A vs B",
               "6 r3 C vs D"},
              4,
              nullptr},
             {4,
              "azul",
              {"1 r1 A vs D =rojo", "2 r1 B vs C =empate", "3 r2 A vs C =rojo", "4 r2 D vs B =azul", "5 r3 A vs B",
               "6 r3 C vs D"},
              5,
              nullptr},
             {6,
              "empate",
              {"1 r1 A vs D =rojo", "2 r1 B vs C =empate", "3 r2 A vs C =rojo", "4 r2 D vs B =azul", "5 r3 A vs B",
               "6 r3 C vs D =empate"},
              5,
              nullptr},
             {5,
              "azul",
              {"1 r1 A vs D =rojo", "2 r1 B vs C =empate", "3 r2 A vs C =rojo", "4 r2 D vs B =azul",
               "5 r3 A vs B =azul", "6 r3 C vs D =empate"},
              0,
              // B: a tie and two wins, 5 points; A: two wins, 4.
              "B"}}},
        Ejemplo{"cuatro_por_puntos_en_cuatro_vueltas",
                PUNTUACION,
                {"A", "B", "C", "D"},
                4,
                4,
                {{0,
                  "",
                  {"1 r1 A vs D", "2 r1 B vs C", "3 r2 A vs C", "4 r2 D vs B", "5 r3 A vs B", "6 r3 C vs D",
                   "7 r4 A vs D", "8 r4 B vs C"},
                  1,
                  nullptr}}},
        Ejemplo{"tres_por_puntos",
                PUNTUACION,
                {"A", "B", "C"},
                3,
                3,
                {{0, "", {"1 r1 B vs C", "2 r2 A vs C", "3 r3 A vs B"}, 1, nullptr},
                 {1, "rojo", {"1 r1 B vs C =rojo", "2 r2 A vs C", "3 r3 A vs B"}, 2, nullptr},
                 {2, "azul", {"1 r1 B vs C =rojo", "2 r2 A vs C =azul", "3 r3 A vs B"}, 3, nullptr},
                 {3, "empate", {"1 r1 B vs C =rojo", "2 r2 A vs C =azul", "3 r3 A vs B =empate"}, 0, "B"}}}),
    [](const ::testing::TestParamInfo<Ejemplo>& info) { return std::string(info.param.nombre); });

// --- round robin ---------------------------------------------------------------------------------------

class RondaCircular : public ::testing::TestWithParam<int> {};

// Over k - 1 vueltas every two meet exactly once, nobody fights twice in a vuelta, with an odd count
// everyone rests exactly once; the next k - 1 vueltas repeat the same pairings in the same order.
TEST_P(RondaCircular, CadaParUnaVezYDescansosRepartidos) {
  // Shows the rotation by counting rather than by listing fights: who meets whom, who rests, and
  // whether the second cycle copies the first.
  const int n = GetParam();
  // Rounds an odd count up to the next even number; whoever would meet the extra place rests. Five
  // entrants give k = 6, so one full cycle takes 5 vueltas.
  const int k = n + n % 2;
  std::vector<std::string> nombres;
  for (int i = 0; i < n; ++i) nombres.push_back("P" + std::to_string(i));
  // Asks for two full cycles so that the repetition can be checked. For n = 5 that makes 10
  // vueltas of 2 fights each, 20 in total.
  const Torneo t = armado(PUNTUACION, nombres, 2 * (k - 1));
  EXPECT_EQ(t.rondas(), 2 * (k - 1));
  EXPECT_EQ(t.peleas().size(), static_cast<std::size_t>(2 * (k - 1) * (n / 2)));

  std::map<std::pair<std::string, std::string>, int> encuentros;
  std::map<std::string, int> descansos;
  for (int v = 1; v <= k - 1; ++v) {
    const auto de_la_vuelta = t.por_ronda(v);
    EXPECT_EQ(de_la_vuelta.size(), static_cast<std::size_t>(n / 2)) << "vuelta " << v;
    // The names seen in this vuelta. Inserting one that is already there reports false, which
    // reveals somebody fighting twice, and whoever is absent at the end rested.
    std::set<std::string> pelean;
    for (const auto& p : de_la_vuelta) {
      ASSERT_TRUE(p.lista());
      EXPECT_FALSE(p.terminada());
      EXPECT_TRUE(pelean.insert(*p.rojo).second) << *p.rojo << " dos veces en la vuelta " << v;
      EXPECT_TRUE(pelean.insert(*p.azul).second) << *p.azul << " dos veces en la vuelta " << v;
      // Ordering the two names makes the key independent of the corners, so A vs B and B vs A
      // count as the same meeting.
      ++encuentros[std::minmax(*p.rojo, *p.azul)];
    }
    for (const auto& nombre : nombres)
      if (!pelean.count(nombre)) ++descansos[nombre];

    // The matching vuelta one cycle later, for n = 5 vuelta 6 against vuelta 1. Corners are
    // compared as well as names, so a rematch with the sides swapped would fail.
    const auto repetida = t.por_ronda(v + k - 1);
    ASSERT_EQ(repetida.size(), de_la_vuelta.size());
    for (std::size_t i = 0; i < repetida.size(); ++i) {
      EXPECT_EQ(repetida[i].rojo, de_la_vuelta[i].rojo);
      EXPECT_EQ(repetida[i].azul, de_la_vuelta[i].azul);
    }
  }
  // The number of distinct pairs, 10 for n = 5. Together with the check that each was met once,
  // this shows that no pair was left out and none repeated.
  EXPECT_EQ(encuentros.size(), static_cast<std::size_t>(n * (n - 1) / 2));
  for (const auto& [par, veces] : encuentros) EXPECT_EQ(veces, 1) << par.first << " vs " << par.second;
  // With an odd count each of the n names must appear here with one rest. With an even count
  // nobody may rest, so the map has to stay empty.
  if (n % 2 == 1) {
    EXPECT_EQ(descansos.size(), static_cast<std::size_t>(n));
    for (const auto& [nombre, veces] : descansos) EXPECT_EQ(veces, 1) << nombre;
  } else {
    EXPECT_TRUE(descansos.empty());
  }
}

// Covers both parities. Two entrants is the smallest cycle, a single vuelta, so there the second
// vuelta is already the repetition.
INSTANTIATE_TEST_SUITE_P(Torneo, RondaCircular, ::testing::Values(2, 3, 4, 5, 6, 7, 8, 11));

// --- larger brackets -------------------------------------------------------------------------------------

struct Cuadro {
  // The figures depend on each other: the bracket has 2 to the power of `rondas` places, and
  // `pases` is what the entrants leave unfilled. Nine entrants need 16 places, hence 4 rounds and
  // 7 byes; 33 need 64, hence 6 rounds and 31 byes.
  int participantes;
  long long rondas;
  int pases;
  const char* primera;
  const char* segunda;
};

class CuadroGrande : public ::testing::TestWithParam<Cuadro> {};

// Red always wins here, so the champion is the first in the list, and each round halves the last.
TEST_P(CuadroGrande, PasesPrimeroLuegoParejasYRondaPorRonda) {
  const Cuadro& c = GetParam();
  std::vector<std::string> nombres;
  // The letters run out after 26, so the number of completed alphabets is appended: entrant 0 is
  // "A0", entrant 26 is "A1". Without it, the names in the 33 and 64 brackets would repeat.
  for (int i = 0; i < c.participantes; ++i)
    nombres.push_back(std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i / 26));
  Torneo t = armado(ELIMINACION, nombres);
  ASSERT_EQ(t.rondas(), c.rondas);
  EXPECT_EQ(torneo::nombre_de_ronda(1, t.rondas()), c.primera);
  EXPECT_EQ(torneo::nombre_de_ronda(2, t.rondas()), c.segunda);

  const auto primera = t.por_ronda(1);
  // Places in the full bracket, byes included. The first round has half as many fights: 16 places
  // give 8.
  const std::size_t lugares = std::size_t{1} << c.rondas;
  ASSERT_EQ(primera.size(), lugares / 2);
  // The byes go to the first names on the list and take the lowest ids, and they are already won
  // by red before any result is recorded.
  for (int i = 0; i < c.pases; ++i) {
    EXPECT_EQ(en_texto(primera[i]), std::to_string(i + 1) + " r1 " + nombres[i] + " pasa directo =rojo");
  }
  // `i` walks the fights and `j` the entrants. Both start at `pases` because each bye used one
  // fight and one entrant; from there a fight takes two. With nine entrants the single step is
  // fight 8, entrants 7 and 8 counted from zero.
  for (std::size_t i = c.pases, j = c.pases; i < primera.size(); ++i, j += 2) {
    EXPECT_EQ(en_texto(primera[i]), std::to_string(i + 1) + " r1 " + nombres[j] + " vs " + nombres[j + 1]);
  }
  EXPECT_EQ(t.rondas_armadas(), std::vector<long long>{1});

  // A round is read only after the previous one has been completed, since that is what creates it.
  // Its size halves each time: 8, 4, 2, 1 for 16 places. The byes are skipped because they already
  // have a result and a second one would be refused.
  for (long long ronda = 1; ronda <= c.rondas; ++ronda) {
    const auto de_la_ronda = t.por_ronda(ronda);
    EXPECT_EQ(de_la_ronda.size(), lugares >> ronda) << "ronda " << ronda;
    for (const auto& p : de_la_ronda) {
      if (!p.terminada()) {
        ASSERT_TRUE(t.poner_ganador(p.id, "rojo"));
      }
    }
  }
  std::vector<long long> todas;
  for (long long r = 1; r <= c.rondas; ++r) todas.push_back(r);
  EXPECT_EQ(t.rondas_armadas(), todas);
  EXPECT_EQ(t.campeon(), nombres.front());
  EXPECT_TRUE(t.terminado());
  EXPECT_FALSE(t.siguiente());
  // Counts the byes too: 16 places give 8 + 4 + 2 + 1 = 15 fights.
  EXPECT_EQ(t.peleas().size(), lugares - 1);
}

INSTANTIATE_TEST_SUITE_P(Torneo, CuadroGrande,
                         ::testing::Values(Cuadro{9, 4, 7, "Octavos de final", "Cuartos de final"},
                                           Cuadro{64, 6, 0, "Ronda 1", "Dieciseisavos de final"},
                                           Cuadro{33, 6, 31, "Ronda 1", "Dieciseisavos de final"},
                                           Cuadro{16, 4, 0, "Octavos de final", "Cuartos de final"},
                                           Cuadro{4, 2, 0, "Semifinal", "Final"}));

TEST(Torneo, NuevePlazasUnaSolaPeleaDeVerdad) {
  const Torneo t = armado(ELIMINACION, {"A", "B", "C", "D", "E", "F", "G", "H", "I"});
  // Entrants A to G pass by byes as fights 1 to 7, so the next fight is number 8, and the progress
  // line counts just that one.
  EXPECT_EQ(t.siguiente()->como_se_lee(), "H vs I");
  EXPECT_EQ(t.siguiente()->id, 8);
  EXPECT_EQ(t.como_va(), "Copa · 0 de 1 combates");
}

// --- results refused -----------------------------------------------------------------------------------

TEST(PonerGanador, LoRechazadoNoCambiaNada) {
  // These build a new tournament for each case, so no row can be affected by an earlier one.
  // `decidido` already has fight 4 won by blue. `a_medias` comes from a file because the draw
  // decides its byes at once: there fight 1 is a bye still open, with only red present, and fight
  // 2 has nobody.
  const auto cuadro = [] { return armado(ELIMINACION, {"A", "B", "C", "D", "E"}); };
  const auto decidido = [] {
    Torneo t = armado(ELIMINACION, {"A", "B", "C", "D", "E"});
    t.poner_ganador(4, "azul");
    return t;
  };
  const auto liga = [] { return armado(PUNTUACION, {"A", "B", "C"}); };
  const auto a_medias = [] { return leido("pelea_vacia_y_pase_abierto.json"); };
  struct Caso {
    const char* por_que;
    std::function<Torneo()> hacer;
    long long id;
    const char* ganador;
  } casos[] = {
      {"id que no existe", cuadro, 99, "rojo"},
      {"id cero", cuadro, 0, "rojo"},
      {"resultado que no es un rincon", cuadro, 4, "nadie"},
      {"rincon en mayusculas", cuadro, 4, "ROJO"},
      {"resultado vacio", cuadro, 4, ""},
      {"empate en el cuadro", cuadro, 4, "empate"},
      {"pase ya decidido", cuadro, 1, "rojo"},
      {"pelea ya decidida", decidido, 4, "rojo"},
      {"pelea ya decidida con el mismo resultado", decidido, 4, "azul"},
      {"pelea vacia", a_medias, 2, "rojo"},
      {"gana nadie en un pase abierto", a_medias, 1, "azul"},
      {"empate en un pase abierto", a_medias, 1, "empate"},
      {"liga: id que no existe", liga, 4, "empate"},
      {"liga: resultado que no es un rincon", liga, 1, "gana"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.por_que);
    Torneo t = c.hacer();
    // The snapshot holds the complete state, and points are passed along with each refused result.
    // That way a refusal that still stored the points, the time or a new round would show up. Even
    // repeating the result a fight already has is refused; it has to be removed first.
    const Json antes = t.a_dict();
    EXPECT_FALSE(t.poner_ganador(c.id, c.ganador, {{"rojo", 3}, {"azul", 1}}));
    EXPECT_EQ(t.a_dict(), antes);
  }
}

TEST(PonerGanador, UnPaseAbiertoSoloLoGanaQuienEsta) {
  Torneo t = leido("pelea_vacia_y_pase_abierto.json");
  // Fight 3 is the only one with both sides. Deciding it must not draw the next round, which would
  // show as additional fights in the list.
  ASSERT_TRUE(t.poner_ganador(3, "rojo"));
  EXPECT_EQ(t.peleas().size(), 3u) << "la ronda sigue abierta mientras el pase no tenga resultado";
  ASSERT_TRUE(t.poner_ganador(1, "rojo"));
  // The empty fight has no result either, so the round is still not complete.
  EXPECT_EQ(t.peleas().size(), 3u);
}

TEST(PonerGanador, GuardaLosPuntosYElMomento) {
  // Two entrants and the default of three vueltas mean the same pair meets three times, so fight 2
  // exists and can be used further down.
  Torneo t = armado(PUNTUACION, {"A", "B"});
  const Json puntos = {{"rojo", 4}, {"azul", 7}};
  const double antes = tiempo::ahora();
  const auto p = t.poner_ganador(1, "azul", puntos);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->puntos, puntos);
  ASSERT_TRUE(p->cuando);
  EXPECT_GE(*p->cuando, antes);
  // Looks the fight up again, to show that the points reached the tournament itself and not just
  // the returned value.
  EXPECT_EQ(t.pelea(1)->puntos, puntos);
  // A result set by hand carries no points.
  const auto a_mano = t.poner_ganador(2, "rojo");
  ASSERT_TRUE(a_mano);
  EXPECT_EQ(a_mano->puntos, Json::object());
}

TEST(PonerGanador, ElEmpateSoloEnPuntos) {
  Torneo cuadro = armado(ELIMINACION, {"A", "B"});
  EXPECT_FALSE(cuadro.poner_ganador(1, "empate"));
  EXPECT_FALSE(cuadro.pelea(1)->terminada());

  // A single vuelta, so this one tie finishes the league and a champion can be asked for.
  Torneo liga = armado(PUNTUACION, {"A", "B"}, 1);
  ASSERT_TRUE(liga.poner_ganador(1, "empate", {{"rojo", 2}, {"azul", 2}}));
  const auto filas = liga.tabla();
  ASSERT_EQ(filas.size(), 2u);
  for (const auto& f : filas) {
    EXPECT_EQ(f.empatados, 1) << f.nombre;
    EXPECT_EQ(f.puntos, torneo::PUNTOS_POR_EMPATE) << f.nombre;
    EXPECT_EQ(f.ganados + f.perdidos, 0) << f.nombre;
  }
  // Both have the same points, wins and difference, so the name decides and A comes first.
  EXPECT_EQ(liga.campeon(), "A");
}

// --- results removed ----------------------------------------------------------------------------------

TEST(QuitarGanador, EnElCuadroBorraLasRondasDeDespuesYNoRepiteIds) {
  // Fight 4 is the only real one of round 1. Deciding it creates 5 and 6, and deciding those
  // creates the final, 7, which is how all three rounds come to exist.
  Torneo t = armado(ELIMINACION, {"A", "B", "C", "D", "E"});
  t.poner_ganador(4, "azul");
  t.poner_ganador(5, "rojo");
  t.poner_ganador(6, "azul");
  // The extra parentheses keep the commas of the braced list from being read as separate macro
  // arguments.
  ASSERT_EQ(t.rondas_armadas(), (std::vector<long long>{1, 2, 3}));

  const auto quitada = t.quitar_ganador(4);
  ASSERT_TRUE(quitada);
  // Removing a result clears its time and points along with the winner, leaving the fight as it
  // was when drawn.
  EXPECT_FALSE(quitada->ganador);
  EXPECT_FALSE(quitada->cuando);
  EXPECT_EQ(quitada->puntos, Json::object());
  EXPECT_EQ(en_texto(t.peleas()), (std::vector<std::string>{"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo",
                                                            "3 r1 C pasa directo =rojo", "4 r1 D vs E"}));
  EXPECT_EQ(t.siguiente()->id, 4);
  EXPECT_FALSE(t.campeon());

  t.poner_ganador(4, "rojo");
  // The new second round gets 8 and 9, although 5, 6 and 7 were deleted. Ids are not handed out
  // again, so one noted earlier cannot come to mean a different fight.
  EXPECT_EQ(en_texto(t.peleas()),
            (std::vector<std::string>{"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo",
                                      "3 r1 C pasa directo =rojo", "4 r1 D vs E =rojo", "8 r2 A vs B", "9 r2 C vs D"}));
}

TEST(QuitarGanador, UnaRondaIntermediaSoloBorraLasQueSiguen) {
  Torneo t = armado(ELIMINACION, {"A", "B", "C", "D", "E"});
  t.poner_ganador(4, "azul");
  t.poner_ganador(5, "rojo");
  t.poner_ganador(6, "azul");
  t.poner_ganador(7, "rojo");
  ASSERT_EQ(t.campeon(), "A");

  ASSERT_TRUE(t.quitar_ganador(6));
  // Fight 5 belongs to the same round as the one reopened and keeps its result; only the final,
  // built on both, is gone. Deciding 6 again draws a final with a new id, 8 instead of 7, now
  // between A and C.
  EXPECT_EQ(en_texto(t.peleas()), (std::vector<std::string>{"1 r1 A pasa directo =rojo", "2 r1 B pasa directo =rojo",
                                                            "3 r1 C pasa directo =rojo", "4 r1 D vs E =azul",
                                                            "5 r2 A vs B =rojo", "6 r2 C vs E"}));
  EXPECT_FALSE(t.terminado());
  t.poner_ganador(6, "rojo");
  EXPECT_EQ(en_texto(t.peleas().back()), "8 r3 A vs C");
}

TEST(QuitarGanador, EnPuntosNoTocaLasDemas) {
  Torneo t = armado(PUNTUACION, {"A", "B", "C", "D"});
  // The league has all its fights since the draw, so recording results adds none to the list while
  // this loop goes over it.
  for (const auto& p : t.peleas()) t.poner_ganador(p.id, "rojo", {{"rojo", 3}, {"azul", 1}});
  ASSERT_TRUE(t.terminado());
  const Json antes = t.a_dict();

  ASSERT_TRUE(t.quitar_ganador(3));
  const Json despues = t.a_dict();
  ASSERT_EQ(despues["peleas"].size(), antes["peleas"].size());
  // Compares every fight as whole JSON. Only number 3 may differ, and there the winner, the points
  // and the time must all be cleared.
  for (std::size_t i = 0; i < antes["peleas"].size(); ++i) {
    if (antes["peleas"][i]["id"] == 3) {
      EXPECT_TRUE(despues["peleas"][i]["ganador"].is_null());
      EXPECT_EQ(despues["peleas"][i]["puntos"], Json::object());
      EXPECT_TRUE(despues["peleas"][i]["cuando"].is_null());
    } else {
      EXPECT_EQ(despues["peleas"][i], antes["peleas"][i]);
    }
  }
  EXPECT_FALSE(t.terminado());
  EXPECT_FALSE(t.campeon());
  // Fight 3 is now the only one open, so it is the next one even though later fights are already
  // decided.
  EXPECT_EQ(t.siguiente()->id, 3);
}

TEST(QuitarGanador, LoRechazadoNoCambiaNada) {
  struct Caso {
    const char* por_que;
    // In this bracket fight 4 is the open D vs E, with no result to take away. Fight 1 is a bye
    // whose result came from the draw, and that one cannot be removed.
    long long id;
  } casos[] = {{"id que no existe", 42}, {"pelea abierta", 4}, {"pase", 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.por_que);
    Torneo t = armado(ELIMINACION, {"A", "B", "C", "D", "E"});
    const Json antes = t.a_dict();
    EXPECT_FALSE(t.quitar_ganador(c.id));
    EXPECT_EQ(t.a_dict(), antes);
  }
}

// --- standings -------------------------------------------------------------------------------------

namespace {

// A points tournament with exactly these fights (red, blue, result, points), read as from a file.
Torneo liga_con(const std::vector<std::string>& participantes, const std::vector<Json>& peleas) {
  // Goes through the reader instead of `poner_ganador`, which makes room for fights the engine
  // would refuse to record, such as an unknown result or a side that is not on the list.
  Json datos = {{"nombre", "Liga"}, {"tipo", PUNTUACION}, {"participantes", participantes}};
  Json lista = Json::array();
  for (std::size_t i = 0; i < peleas.size(); ++i) {
    Json p = peleas[i];
    // Numbers the fights from 1 in the order given, so the rows of a case need not write ids.
    p["id"] = i + 1;
    lista.push_back(p);
  }
  datos["peleas"] = lista;
  auto t = Torneo::de_dict(datos);
  EXPECT_TRUE(t);
  // Makes sure the reader kept every fight; if one had been dropped, the ranking would be tested
  // on other data than the case shows.
  EXPECT_EQ(t->peleas().size(), peleas.size());
  return *t;
}

// Null pointers become JSON null: a side that is not there, or a fight without a result.
Json pelea(const char* rojo, const char* azul, const char* ganador, Json puntos = Json::object()) {
  return {{"rojo", rojo ? Json(rojo) : Json()},
          {"azul", azul ? Json(azul) : Json()},
          {"ganador", ganador ? Json(ganador) : Json()},
          {"puntos", puntos}};
}

// "place name fights/won/tied/lost points for:against"
std::vector<std::string> filas_en_texto(const std::vector<torneo::Fila>& filas) {
  // For example, "1 Dora 2/1/1/0 3 0:0" is first place, two fights, one won, one tied, none lost,
  // 3 points (2 for the win and 1 for the tie), with nothing scored for or against.
  std::vector<std::string> textos;
  for (const auto& f : filas)
    textos.push_back(std::to_string(f.puesto) + " " + f.nombre + " " + std::to_string(f.combates) + "/" +
                     std::to_string(f.ganados) + "/" + std::to_string(f.empatados) + "/" + std::to_string(f.perdidos) +
                     " " + std::to_string(f.puntos) + " " + std::to_string(f.a_favor) + ":" +
                     std::to_string(f.en_contra));
  return textos;
}

// One ranking to compute. The entrants are deliberately not always in the final order, so that a
// table that merely kept the input order would fail.
struct Clasificacion {
  const char* nombre;
  std::vector<std::string> participantes;
  std::vector<Json> peleas;
  std::vector<std::string> filas;
};

}  // namespace

class Tabla : public ::testing::TestWithParam<Clasificacion> {};

// The order is by points, then wins, then the difference between points for and against, then
// name. In the first case Ana and Beto both have 2 points, but Ana has a win and Beto two ties, so
// Ana goes ahead.
TEST_P(Tabla, OrdenaPorPuntosGanadosDiferenciaYNombre) {
  const auto& c = GetParam();
  EXPECT_EQ(filas_en_texto(liga_con(c.participantes, c.peleas).tabla()), c.filas);
}

INSTANTIATE_TEST_SUITE_P(
    Torneo, Tabla,
    ::testing::Values(
        Clasificacion{"con_los_mismos_puntos_mas_ganados_primero",
                      {"Beto", "Ana", "Ciro", "Dora"},
                      {pelea("Ana", "Ciro", "rojo"), pelea("Dora", "Ana", "rojo"), pelea("Beto", "Ciro", "empate"),
                       pelea("Beto", "Dora", "empate")},
                      {"1 Dora 2/1/1/0 3 0:0", "2 Ana 2/1/0/1 2 0:0", "3 Beto 2/0/2/0 2 0:0", "4 Ciro 2/0/1/1 1 0:0"}},
        Clasificacion{"con_los_mismos_ganados_la_diferencia",
                      {"Ana", "Beto", "Ciro", "Dora"},
                      {pelea("Ana", "Ciro", "rojo", {{"rojo", 3}, {"azul", 2}}),
                       pelea("Beto", "Dora", "rojo", {{"rojo", 9}, {"azul", 5}}),
                       pelea("Ciro", "Dora", "azul", {{"rojo", 0}, {"azul", 1}})},
                      {"1 Beto 1/1/0/0 2 9:5", "2 Ana 1/1/0/0 2 3:2", "3 Dora 2/1/0/1 2 6:9", "4 Ciro 2/0/0/2 0 2:4"}},
        // As the people list: case and accents aside, ñ after n; the same letters keep their order.
        Clasificacion{"por_ultimo_el_nombre_en_orden_alfabetico",
                      {"Carlos", "beto", "óscar", "Ana", "ÓSCAR", "Ñandú", "zoe", "Nuria", "Oscar"},
                      {},
                      {"1 Ana 0/0/0/0 0 0:0", "2 beto 0/0/0/0 0 0:0", "3 Carlos 0/0/0/0 0 0:0", "4 Nuria 0/0/0/0 0 0:0",
                       "5 Ñandú 0/0/0/0 0 0:0", "6 Oscar 0/0/0/0 0 0:0", "7 óscar 0/0/0/0 0 0:0",
                       "8 ÓSCAR 0/0/0/0 0 0:0", "9 zoe 0/0/0/0 0 0:0"}},
        Clasificacion{"el_empate_da_un_punto_a_cada_uno",
                      {"Ana", "Beto"},
                      {pelea("Beto", "Ana", "empate", {{"rojo", 4}, {"azul", 4}})},
                      {"1 Ana 1/0/1/0 1 4:4", "2 Beto 1/0/1/0 1 4:4"}},
        Clasificacion{"un_nombre_repetido_es_una_sola_fila",
                      {"Ana", "Beto", "Ana"},
                      {pelea("Ana", "Beto", "rojo", {{"rojo", 2}, {"azul", 1}}),
                       pelea("Beto", "Ana", "rojo", {{"rojo", 5}, {"azul", 0}})},
                      {"1 Beto 2/1/0/1 2 6:2", "2 Ana 2/1/0/1 2 2:6"}},
        Clasificacion{"puntos_raros_cuentan_como_se_puede",
                      {"Ana", "Beto"},
                      {pelea("Ana", "Beto", "rojo", {{"rojo", 3.9}, {"azul", nullptr}}),
                       pelea("Beto", "Ana", "azul", {{"rojo", "siete"}, {"azul", -1.5}}),
                       pelea("Ana", "Beto", "azul", {{"azul", 2}, {"otro", 50}})},
                      {"1 Ana 3/2/0/1 4 2:2", "2 Beto 3/1/0/2 2 2:2"}},
        Clasificacion{
            "puntos_enormes_no_desbordan",
            {"Ana", "Beto"},
            {pelea("Ana", "Beto", "rojo", {{"rojo", 1e300}, {"azul", -1e300}}),
             pelea("Ana", "Beto", "rojo", {{"rojo", 9223372036854775807LL}, {"azul", -9223372036854775807LL}})},
            {"1 Ana 2/2/0/0 4 9223372036854775807:-9223372036854775808",
             "2 Beto 2/0/0/2 0 -9223372036854775808:9223372036854775807"}},
        Clasificacion{"pases_peleas_abiertas_y_extranos_no_cuentan",
                      {"Ana", "Beto"},
                      {pelea("Ana", nullptr, "rojo"), pelea("Ana", "Beto", nullptr, {{"rojo", 3}, {"azul", 1}}),
                       pelea("Ana", "Intruso", "azul", {{"rojo", 1}, {"azul", 6}}),
                       pelea("Beto", "Ana", "otra cosa", {{"rojo", 1}, {"azul", 1}})},
                      {"1 Beto 1/0/0/1 0 1:1", "2 Ana 2/0/0/2 0 2:7"}}),
    [](const ::testing::TestParamInfo<Clasificacion>& info) { return std::string(info.param.nombre); });

// A person is a name and a club: two José García of different clubs are two rows, their fight reads right,
// and the one who wins is the one who goes on.
TEST(DosDelMismoNombre, SonDosPersonasEnLaTablaYEnElCuadro) {
  // The last argument gives the clubs, matched to the entrants by position; an empty one means no
  // club.
  Torneo liga("Liga", PUNTUACION, "", {"José García", "José García", "Ana"}, 3, {"Leones", "Tigres", ""});
  liga.armar();
  // The draw for three gives second vs third, first vs third, first vs second, so fight 3 is the
  // one between the two namesakes.
  const Pelea entre_ellos = *liga.pelea(3);
  ASSERT_EQ(entre_ellos.rojo, "José García");
  ASSERT_EQ(entre_ellos.azul, "José García");
  EXPECT_EQ(liga.como_se_lee(entre_ellos), "José García (Leones) vs José García (Tigres)");
  liga.poner_ganador(entre_ellos.id, "azul", {{"rojo", 1}, {"azul", 4}});
  const std::vector<torneo::Fila> filas = liga.tabla();
  ASSERT_EQ(filas.size(), 3u);
  // Tigres leads with the win. Ana and Leones both have no points and no wins, but Leones has a
  // difference of 1 - 4 = -3 against Ana's 0, which puts that row last.
  EXPECT_EQ(filas[0].club, "Tigres");
  EXPECT_EQ(filas[0].ganados, 1);
  EXPECT_EQ(filas[2].club, "Leones");
  EXPECT_EQ(filas[2].perdidos, 1);
  EXPECT_EQ(liga.como_se_llama("Ana", ""), "Ana");

  Torneo cuadro("Copa", ELIMINACION, "", {"José García", "José García"}, 3, {"Leones", "Tigres"});
  cuadro.armar();
  cuadro.poner_ganador(1, "azul");
  // `campeon()` gives just the name, which both entrants share, so the club on blue's side is what
  // tells them apart.
  EXPECT_EQ(cuadro.peleas().front().club_de("azul"), "Tigres");
  EXPECT_EQ(cuadro.campeon(), "José García");

  // Saved and read again, they are still two.
  const auto otra_vez = Torneo::de_dict(liga.a_dict());
  ASSERT_TRUE(otra_vez);
  EXPECT_EQ(otra_vez->clubes(), (std::vector<std::string>{"Leones", "Tigres", ""}));
  EXPECT_EQ(otra_vez->tabla().size(), 3u);
  EXPECT_EQ(otra_vez->como_se_lee(*otra_vez->pelea(3)), "José García (Leones) vs José García (Tigres)");
}

TEST(DosDelMismoNombre, UnCuadroQueLlegaAlaFinalLlevaElClubDelGanador) {
  Torneo t("Copa", ELIMINACION, "", {"José García", "Ana", "José García", "Beto"}, 3, {"Leones", "", "Tigres", ""});
  t.armar();
  t.poner_ganador(1, "rojo");
  t.poner_ganador(2, "rojo");
  // Both semifinals were won by red, so each namesake reaches the final. The club must be carried
  // over from the fight that was won, because looking it up again by name would find the same
  // person twice.
  const Pelea final_ = *t.pelea(3);
  EXPECT_EQ(final_.club_rojo, "Leones");
  EXPECT_EQ(final_.club_azul, "Tigres");
  EXPECT_EQ(t.como_se_lee(final_), "José García (Leones) vs José García (Tigres)");
}

// What the new-tournament dialog tells before drawing: the engine's own count.
TEST(CombatesEnLaLiga, ConImparesNoTodosPeleanLasVueltas) {
  using Cuantos = std::map<long long, std::size_t>;
  // The map goes from a number of fights to how many people get that many. Five people over 3
  // vueltas have 2 fights per vuelta, 6 in all, and so 12 places to fill: three people rest once
  // and fight twice, two fight three times, and 6 + 6 = 12.
  EXPECT_EQ(torneo::combates_en_la_liga(4, 3), (Cuantos{{3, 4}}));
  EXPECT_EQ(torneo::combates_en_la_liga(5, 3), (Cuantos{{2, 3}, {3, 2}}));
  EXPECT_EQ(torneo::combates_en_la_liga(5, 5), (Cuantos{{4, 5}}));
  EXPECT_EQ(torneo::combates_en_la_liga(3, 1), (Cuantos{{0, 1}, {1, 2}}));
}

TEST(Tabla, UnaLigaTerminadaCoronaAlPrimero) {
  Torneo t = armado(PUNTUACION, {"Ana", "Beto", "Ciro"}, 3);
  // B vs C, A vs C, A vs B: Ciro wins both, so he leads while Ana and Beto split the rest.
  t.poner_ganador(1, "azul", {{"rojo", 1}, {"azul", 3}});
  t.poner_ganador(2, "azul", {{"rojo", 0}, {"azul", 2}});
  // Ciro already has 4 points and nobody else can pass 2, but the champion is withheld until the
  // last fight is decided.
  EXPECT_FALSE(t.campeon()) << "no hay campeón hasta que termine";
  t.poner_ganador(3, "rojo");
  EXPECT_EQ(t.campeon(), "Ciro");
  EXPECT_EQ(filas_en_texto(t.tabla()),
            (std::vector<std::string>{"1 Ciro 2/2/0/0 4 5:1", "2 Ana 2/1/0/1 2 0:2", "3 Beto 2/0/0/2 0 1:3"}));
}

// --- progress line -----------------------------------------------------------------------------------

TEST(ComoVa, CuentaSoloPeleasDeVerdad) {
  Torneo cuadro("Copa de Otoño", ELIMINACION, "", {"A", "B", "C", "D", "E"});
  cuadro.armar();
  EXPECT_EQ(cuadro.como_va(), "Copa de Otoño · 0 de 1 combates");
  cuadro.poner_ganador(4, "rojo");
  // Byes are left out and only rounds already drawn count: the one real fight of round 1 plus the
  // two it created make 3. The total grows again when the final is drawn.
  EXPECT_EQ(cuadro.como_va(), "Copa de Otoño · 1 de 3 combates");

  Torneo liga = armado(PUNTUACION, {"A", "B", "C", "D"});
  liga.poner_ganador(2, "empate");
  // A league knows its total from the start, and a tie counts as a fight done.
  EXPECT_EQ(liga.como_va(), "Copa · 1 de 6 combates");
}

// --- reading files -----------------------------------------------------------------------------------

struct Archivo {
  const char* nombre;
  // When false, the whole file must be rejected, and the two fields below are not looked at.
  bool se_lee;
  const char* tipo;
  // The ids of the fights that survive reading, in the order of the file.
  std::vector<long long> ids;
};

class ArchivoDeTorneo : public ::testing::TestWithParam<Archivo> {};

TEST_P(ArchivoDeTorneo, SeLeeOSeDescartaSinRomperse) {
  const auto& c = GetParam();
  const auto t = Torneo::cargar(prueba::Fixtura(FIXTURAS / c.nombre).ruta());
  ASSERT_EQ(t.has_value(), c.se_lee);
  if (!t) return;
  EXPECT_EQ(t->tipo(), c.tipo);
  EXPECT_EQ(ids_de(*t), c.ids);
}

// As the file names tell, a main member of the wrong kind rejects the whole file: a list for the
// name, a number for the entrants, a text for the creation time. The type is the exception, since
// an unknown or numeric one falls back to elimination. Fights are judged one by one, so a bad
// entry is dropped and the rest are kept.
INSTANTIATE_TEST_SUITE_P(
    Torneo, ArchivoDeTorneo,
    ::testing::Values(
        Archivo{"no_es_json.json", false, "", {}}, Archivo{"../vacio.json", false, "", {}},
        Archivo{"lista_en_lugar_de_objeto.json", false, "", {}},
        Archivo{"participantes_es_un_numero.json", false, "", {}}, Archivo{"peleas_es_un_objeto.json", false, "", {}},
        Archivo{"nombre_es_una_lista.json", false, "", {}}, Archivo{"creado_es_un_texto.json", false, "", {}},
        Archivo{"combates_es_un_booleano.json", false, "", {}}, Archivo{"utf8_invalido.json", false, "", {}},
        Archivo{"numero_fuera_de_rango.json", false, "", {}}, Archivo{"no_existe.json", false, "", {}},
        Archivo{"solo_llaves.json", true, ELIMINACION, {}}, Archivo{"tipo_desconocido.json", true, ELIMINACION, {1}},
        Archivo{"tipo_es_un_numero.json", true, ELIMINACION, {1}},
        Archivo{"participantes_vacios_y_nulos.json", true, PUNTUACION, {}},
        Archivo{"peleas_malas_una_a_una.json", true, PUNTUACION, {1, 9, 0, 11}},
        Archivo{"id_mayor_que_64_bits.json", true, ELIMINACION, {1, 2}},
        Archivo{"creado_imposible.json", true, ELIMINACION, {1}},
        Archivo{"ronda_impar_en_el_cuadro.json", true, ELIMINACION, {1, 2, 3}},
        Archivo{"cuadro_a_medias.json", true, ELIMINACION, {1, 2, 3, 4, 5, 6}}),
    [](const ::testing::TestParamInfo<Archivo>& info) {
      // Takes just the bare file name, so "../vacio.json" becomes "vacio", which GoogleTest
      // accepts as a test name.
      return std::filesystem::path(info.param.nombre).stem().string();
    });

TEST(Leer, LoQueFaltaTomaSuValorPorOmision) {
  // Taken before any file is read: a creation time the file does not give becomes the moment of
  // reading, so it cannot be earlier than this.
  const double antes = tiempo::ahora();
  const Torneo vacio = leido("solo_llaves.json");
  EXPECT_EQ(vacio.nombre(), "Torneo");
  EXPECT_EQ(vacio.categoria(), "");
  EXPECT_TRUE(vacio.participantes().empty());
  EXPECT_EQ(vacio.combates_por_persona(), 3);
  EXPECT_EQ(vacio.rondas(), 0);
  EXPECT_GE(vacio.creado(), antes);

  const Torneo normalizado = leido("participantes_vacios_y_nulos.json");
  EXPECT_EQ(normalizado.nombre(), "Copa");
  EXPECT_EQ(normalizado.categoria(), "60 kg");
  EXPECT_EQ(normalizado.participantes(), (std::vector<std::string>{"Ana", "Beto"}));
  EXPECT_EQ(normalizado.combates_por_persona(), 3);
  EXPECT_EQ(normalizado.rondas(), 3);
  EXPECT_GE(normalizado.creado(), antes);

  // A creation time that is a number but unusable is replaced by the current time, whereas one
  // written as text rejects the file.
  const Torneo imposible = leido("creado_imposible.json");
  EXPECT_GE(imposible.creado(), antes);
  EXPECT_LE(imposible.creado(), tiempo::ahora());
}

// Only a missing or zero count means "not given"; any other number is cut to a whole one and raised to 1.
TEST(Leer, LasVueltasDelArchivo) {
  struct Caso {
    // No value means the member is not written at all, which is a different input from an explicit
    // JSON null, although both give 3. Zero is recognised before the number is cut: 0.5 is not
    // zero, so it is cut to 0 and raised to 1, while 0.0 gives 3.
    std::optional<Json> escrito;
    long long vueltas;
  } casos[] = {{std::nullopt, 3}, {nullptr, 3}, {0, 3},  {0.0, 3}, {5, 5},
               {5.9, 5},          {1, 1},       {-2, 1}, {0.5, 1}, {-0.5, 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.escrito ? c.escrito->dump() : "sin escribir");
    Json datos = {{"nombre", "Liga"}, {"tipo", PUNTUACION}};
    if (c.escrito) datos["combates_por_persona"] = *c.escrito;
    const auto t = Torneo::de_dict(datos);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->combates_por_persona(), c.vueltas);
  }
}

TEST(Leer, LasPeleasQueQuedanConservanLoQueDecian) {
  const Torneo t = leido("peleas_malas_una_a_una.json");
  // The times in this fixture end in .5 and .25, which a double holds exactly, so plain equality
  // works.
  EXPECT_EQ(t.creado(), 1741368605.5);
  EXPECT_EQ(en_texto(t.peleas()), (std::vector<std::string>{"1 r1 Ana vs Dora =rojo", "9 r2 Ana vs Ciro",
                                                            "0 r1 Beto vs Ciro =empate", "11 r3 Ana vs Beto =azul"}));
  EXPECT_EQ(t.pelea(1)->puntos, (Json{{"rojo", 3}, {"azul", 1}}));
  EXPECT_EQ(t.pelea(1)->cuando, 1741369000.25);
  EXPECT_FALSE(t.pelea(9)->cuando);
  EXPECT_EQ(t.pelea(9)->puntos, Json::object());
  // The recorded corner decides who won, not the points. Beto leads with a win and a tie although
  // the points against him are 2 and those for him 0.
  EXPECT_EQ(filas_en_texto(t.tabla()), (std::vector<std::string>{"1 Beto 2/1/1/0 3 0:2", "2 Ana 2/1/0/1 2 5:1",
                                                                 "3 Ciro 1/0/1/0 1 0:0", "4 Dora 1/0/0/1 0 1:3"}));
}

TEST(Leer, LaSiguienteIdSigueALaMayorLeida) {
  struct Caso {
    const char* archivo;
    long long decidir;
    const char* nueva;
  } casos[] = {
      {"ultima_id_12.json", 12, "13 r2 Ana vs Ciro"},
      // The ids beyond what a file may hold are skipped, so they neither count nor overflow.
      {"id_mayor_que_64_bits.json", 2, "3 r2 Ana vs Ciro"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.archivo);
    Torneo t = leido(c.archivo);
    // Deciding this fight completes the round, and that makes the engine draw a new fight, whose
    // id shows where the numbering continues.
    ASSERT_TRUE(t.poner_ganador(c.decidir, "rojo"));
    EXPECT_EQ(en_texto(t.peleas().back()), c.nueva);
  }
}

// Three winners cannot come from a drawn bracket, only from an edited file: the one left over goes
// on by a bye instead of dropping out.
TEST(Leer, UnaRondaImparNoDejaANadieFuera) {
  Torneo t = leido("ronda_impar_en_el_cuadro.json");
  ASSERT_TRUE(t.poner_ganador(3, "azul"));
  EXPECT_EQ(en_texto(t.por_ronda(2)), (std::vector<std::string>{"4 r2 Ana vs Ciro", "5 r2 Fito pasa directo =rojo"}));
  // The bye of fight 5 was decided when it was drawn, so fight 4 alone completes round 2. Ciro,
  // who wins it from blue, then meets Fito in the final as fight 6.
  ASSERT_TRUE(t.poner_ganador(4, "azul"));
  EXPECT_EQ(en_texto(t.por_ronda(3)), (std::vector<std::string>{"6 r3 Ciro vs Fito"}));
  ASSERT_TRUE(t.poner_ganador(6, "azul"));
  EXPECT_EQ(t.campeon(), "Fito");
}

// --- writing files -----------------------------------------------------------------------------------

TEST(Guardar, UnLectorCualquieraLeeLoMismoEnElMismoOrden) {
  CarpetaTemporal carpeta;
  // Accented letters in the name, category and entrants check that text survives writing and
  // reading, and five entrants put byes, a decided fight and open ones into the same file.
  Torneo t("Copa Ñandú", ELIMINACION, "Cinturón café", {"Íñigo", "B", "C", "D", "E"});
  t.armar();
  t.poner_ganador(4, "azul", {{"rojo", 3}, {"azul", 5}});
  const auto ruta = t.guardar(carpeta / "torneo.json");
  EXPECT_EQ(ruta, carpeta / "torneo.json");
  // Nothing may be left next to the saved file under the temporary name.
  EXPECT_FALSE(std::filesystem::exists(carpeta / "torneo.json.tmp"));

  const std::string texto = bytes_de(ruta);
  // Searches the raw text, because a parser would hide both things being checked: the two-space
  // indentation, and the letters written as UTF-8 rather than as escapes.
  EXPECT_NE(texto.find("\n  \"nombre\": \"Copa Ñandú\""), std::string::npos) << texto;
  // The ordered variant keeps members as they stand in the file; the ordinary `nlohmann::json`
  // would sort the keys and hide a change of order.
  const auto leido = nlohmann::ordered_json::parse(texto);
  std::vector<std::string> claves;
  for (const auto& [clave, valor] : leido.items()) claves.push_back(clave);
  EXPECT_EQ(claves, (std::vector<std::string>{"nombre", "tipo", "categoria", "participantes", "combates_por_persona",
                                              "rondas", "creado", "peleas", "clubes"}));
  EXPECT_EQ(leido["nombre"], "Copa Ñandú");
  EXPECT_EQ(leido["tipo"], "eliminacion");
  EXPECT_EQ(leido["categoria"], "Cinturón café");
  EXPECT_EQ(leido["participantes"], (Json{"Íñigo", "B", "C", "D", "E"}));
  EXPECT_EQ(leido["combates_por_persona"], 3);
  EXPECT_EQ(leido["rondas"], 3);
  EXPECT_EQ(leido["creado"].get<double>(), t.creado());
  ASSERT_EQ(leido["peleas"].size(), 6u);

  for (const auto& p : leido["peleas"]) {
    std::vector<std::string> de_la_pelea;
    for (const auto& [clave, valor] : p.items()) de_la_pelea.push_back(clave);
    EXPECT_EQ(de_la_pelea, (std::vector<std::string>{"id", "ronda", "rojo", "azul", "ganador", "puntos", "cuando",
                                                     "club_rojo", "club_azul"}));
  }
  // A bye has a winner but no time and no points, since it was settled by the draw and not by a
  // recorded result.
  EXPECT_EQ(leido["peleas"][0], (Json{{"id", 1},
                                      {"ronda", 1},
                                      {"rojo", "Íñigo"},
                                      {"azul", nullptr},
                                      {"ganador", "rojo"},
                                      {"puntos", Json::object()},
                                      {"cuando", nullptr},
                                      {"club_rojo", ""},
                                      {"club_azul", ""}}));
  const Json& decidida = leido["peleas"][3];
  EXPECT_EQ(decidida["ganador"], "azul");
  // Comparing the dumped text pins the order of the corners as well as their values.
  EXPECT_EQ(decidida["puntos"].dump(), R"({"rojo":3,"azul":5})");
  // The time must come back as exactly the same double, so it has to be written with enough digits
  // to restore it.
  EXPECT_EQ(decidida["cuando"].get<double>(), *t.pelea(4)->cuando);
  EXPECT_EQ(leido["peleas"][5], (Json{{"id", 6},
                                      {"ronda", 2},
                                      {"rojo", "C"},
                                      {"azul", "E"},
                                      {"ganador", nullptr},
                                      {"puntos", Json::object()},
                                      {"cuando", nullptr},
                                      {"club_rojo", ""},
                                      {"club_azul", ""}}));

  const auto otra_vez = Torneo::cargar(ruta);
  ASSERT_TRUE(otra_vez);
  EXPECT_EQ(otra_vez->a_dict(), t.a_dict());
}

// A file of an earlier version, without clubs, is written back with every member it had, in its order, and
// the clubs (none known) after them; written again, it stays byte for byte.
TEST(Guardar, LeerYVolverAEscribirDaLosMismosBytes) {
  CarpetaTemporal carpeta;
  leido("cuadro_a_medias.json").guardar(carpeta / "torneo.json");
  EXPECT_EQ(bytes_de(carpeta / "torneo.json"), bytes_de(FIXTURAS / "cuadro_a_medias_con_clubes.json"));
  const auto otra_vez = Torneo::cargar(carpeta / "torneo.json");
  ASSERT_TRUE(otra_vez);
  otra_vez->guardar(carpeta / "otra_vez.json");
  EXPECT_EQ(bytes_de(carpeta / "otra_vez.json"), bytes_de(FIXTURAS / "cuadro_a_medias_con_clubes.json"));
}

TEST(Guardar, ElFalloLlegaAlQueLlamaYDejaElArchivoAnterior) {
  const Torneo t = armado(ELIMINACION, {"A", "B"});
  for (const auto estorbo : prueba::ESTORBOS) {
    SCOPED_TRACE(prueba::nombre_de(estorbo));
    // A new folder for each obstacle, so that what one leaves on disk cannot influence the next.
    CarpetaTemporal carpeta;
    const auto ruta = prueba::preparar_estorbo(carpeta, estorbo, "torneo.json", "el torneo de antes");
    EXPECT_THROW(t.guardar(ruta), std::system_error);
    // A failed save must also leave the earlier content intact, so the new text cannot be written
    // straight over the old file.
    EXPECT_EQ(bytes_de(prueba::lo_que_no_debe_cambiar(carpeta, estorbo, "torneo.json")), "el torneo de antes");
  }
}

TEST(Archivar, ElFalloLlegaAlQueLlama) {
  CarpetaTemporal carpeta;
  prueba::poner_bytes(carpeta / "no_es_carpeta", "x");
  const Torneo t = armado(ELIMINACION, {"A", "B"});
  // First the destination itself is a regular file, then a folder below that file. Neither can
  // become a folder, and unlike `rutas::asegurar`, which stays silent in that situation, archiving
  // has to report it to the caller.
  EXPECT_THROW(t.archivar(carpeta / "no_es_carpeta"), std::system_error);
  EXPECT_THROW(t.archivar(carpeta / "no_es_carpeta" / "torneos"), std::system_error);
  EXPECT_EQ(bytes_de(carpeta / "no_es_carpeta"), "x");
}

TEST(Guardar, PorOmisionEnLaCarpetaDelPrograma) {
  CarpetaTemporal carpeta;
  // Must come before the calls without a path, because those take their location from this base;
  // otherwise they would use whatever folder was set before.
  rutas::usar_carpeta(carpeta.ruta());
  Torneo t = armado(PUNTUACION, {"A", "B", "C"});
  t.poner_ganador(1, "empate");
  EXPECT_EQ(t.guardar(), carpeta / "torneo.json");
  const auto leido = Torneo::cargar();
  ASSERT_TRUE(leido);
  EXPECT_EQ(leido->a_dict(), t.a_dict());
  const auto archivado = t.archivar();
  EXPECT_EQ(archivado.parent_path(), carpeta / "torneos");
  EXPECT_TRUE(std::filesystem::exists(archivado));
}

// --- archiving ---------------------------------------------------------------------------------------

TEST(Archivar, NombreLimpioConSuSello) {
  // Control characters and those not allowed in file names are removed, not replaced, and this
  // happens before trimming: "* Copa *" loses its asterisks first, then the spaces they leave. If
  // nothing remains, the name is "Torneo". Dots stay but slashes go, so "../../etc/Copa" becomes
  // the plain name "....etcCopa" inside the chosen folder.
  struct Caso {
    std::string nombre;
    std::string en_el_archivo;
  } casos[] = {
      {"Copa de Otoño", "Copa de Otoño"},
      {"<>:\"/\\|?*", "Torneo"},
      {" Copa: final? ", "Copa final"},
      {"* Copa *", "Copa"},
      {"../../etc/Copa", "....etcCopa"},
      {"Copa\tde\nverano", "Copadeverano"},
      // Forty characters, not bytes: the accented letters count one each.
      {"Campeonato Regional de Ñuñoa más Valparaíso 2025", "Campeonato Regional de Ñuñoa más Valpara"},
      // The cut comes after the trim, so what is kept may end in a space.
      {std::string(39, 'a') + " b", std::string(39, 'a') + " "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    CarpetaTemporal carpeta;
    // Starts from a fixture with a known creation time, which makes the stamp predictable, and
    // changes only the name by going through the JSON form.
    Torneo t = leido("cuadro_a_medias.json");
    Json datos = t.a_dict();
    datos["nombre"] = c.nombre;
    t = *Torneo::de_dict(datos);
    const auto ruta = t.archivar(carpeta / "torneos" / "2025");
    EXPECT_EQ(ruta.parent_path(), carpeta / "torneos" / "2025");
    // The stamp is the creation time in local time. The expected text is made with the same
    // conversion, so the test does not depend on the time zone of the machine.
    EXPECT_EQ(nombre_de_archivo(ruta), tiempo::local(1741368605.5, "%Y-%m-%d %H-%M") + " " + c.en_el_archivo + ".json");
    ASSERT_TRUE(std::filesystem::exists(ruta));
    const auto vuelto = Torneo::cargar(ruta);
    ASSERT_TRUE(vuelto);
    EXPECT_EQ(vuelto->a_dict(), t.a_dict());
  }
}

TEST(Archivar, ElMismoSelloYNombreSeReemplaza) {
  CarpetaTemporal carpeta;
  Torneo t = leido("cuadro_a_medias.json");
  const auto primera = t.archivar(carpeta.ruta());
  ASSERT_TRUE(t.poner_ganador(5, "azul"));
  // The file name is built from the creation time and the tournament's name, not from the moment
  // of archiving. A later copy of the same tournament therefore lands on the earlier one.
  const auto segunda = t.archivar(carpeta.ruta());
  EXPECT_EQ(primera, segunda);
  int archivos = 0;
  for ([[maybe_unused]] const auto& entrada : std::filesystem::directory_iterator(carpeta.ruta())) ++archivos;
  EXPECT_EQ(archivos, 1);
  // Having one file is not enough; it must hold the later state, with the result that was recorded
  // between the two calls.
  EXPECT_EQ(Torneo::cargar(segunda)->pelea(5)->ganador, "azul");
}
