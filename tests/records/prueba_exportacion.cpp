// Results out as spreadsheets read them: bouts one row each and one row per mark, a tournament's fights and
// standings, each written with the CSV writer and read back by Python's csv module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/combate.h"
#include "core/tiempo.h"
#include "records/csv.h"
#include "records/exportacion.h"
#include "records/historial.h"
#include "records/torneo.h"
#include "tests/comun/carpeta_temporal.h"
#include "tests/comun/csv_segun_python.h"

namespace {

using csv::Filas;

// A fixed moment, so the cells can be worked out beforehand. The expected dates and hours go
// through the local clock like the exported ones, which lets the test hold in any time zone.
constexpr double MOMENTO = 1741368605.0;

// A tie after a warning: red 3 and three fouls, blue 2 plus the warning's point, and a voided mark.
// Blue's name starts like a spreadsheet formula.
Json un_combate_empatado() {
  combate::Combate bout(combate::Competidor::nuevo(combate::ROJO, "Ana Pérez", "Dojo Águila"),
                        combate::Competidor::nuevo(combate::AZUL, "=Beto", "Leones"));
  bout.registrar(combate::ROJO, "cabeza", "tok-a", MOMENTO);
  bout.registrar(combate::AZUL, "pecho", "tok-b", MOMENTO + 1);
  for (int i = 0; i < 3; ++i) bout.registrar(combate::ROJO, "salir", "", MOMENTO + 2 + i);
  // The id returned is what `anular` needs. The voided mark is the sixth: it adds nothing to
  // blue's 2 + 1 points, but keeps its row in the export by marks.
  const auto anulado = bout.registrar(combate::AZUL, "cabeza", "tok-b", MOMENTO + 9);
  bout.anular(anulado->id);
  // Judges are turned into names here, so the exported cells hold `Laura` or `Marcos` and not a
  // tablet's token; an empty judge is the table itself.
  return historial::a_dict(
      bout, [](const std::string& juez) { return juez.empty()      ? "mesa"
                                                 : juez == "tok-a" ? "Laura"
                                                                   : "Marcos"; },
      MOMENTO);
}

Json gana_azul_en_el_segundo() {
  combate::Combate bout(combate::Competidor::nuevo(combate::ROJO, "Carla", ""),
                        combate::Competidor::nuevo(combate::AZUL, "Dani; \"el Toro\"", "Club Sur"), 2);
  // Must come before the mark, which takes the round the bout is in: the export is expected to
  // show round 2.
  bout.siguiente_asalto();
  bout.registrar(combate::AZUL, "cabeza", "tok-b", MOMENTO + 300);
  return historial::a_dict(
      bout, [](const std::string&) { return "Marcos"; }, MOMENTO + 300);
}

// Written and read back as a spreadsheet would.
Filas por_python(const Filas& filas) {
  const prueba::CarpetaTemporal carpeta;
  csv::guardar(carpeta / "exportado.csv", filas);
  const auto leidas = prueba::csv_segun_python(carpeta / "exportado.csv");
  EXPECT_TRUE(leidas.has_value());
  // A function that returns a value cannot use ASSERT, so the check above does not stop it. On
  // failure it gives back no rows, and the callers' comparisons fail instead of reading an empty
  // optional.
  return leidas ? leidas->get<Filas>() : Filas{};
}

std::string fecha(double momento) { return tiempo::local(momento, "%Y-%m-%d"); }
std::string hora(double momento) { return tiempo::local(momento, "%H:%M:%S"); }

TEST(ExportarCombates, UnaFilaPorCombate) {
  // The first bout is 3 to 3: red's head mark gives 3, and blue has 2 for the chest plus 1 for
  // red's warning. Its `Golpes` is 5, six marks less the voided one. The third element has no data
  // and must still fill its 15 cells with blanks.
  const Filas leidas = por_python(exportacion::por_combate({un_combate_empatado(), gana_azul_en_el_segundo(), {}}));
  EXPECT_EQ(leidas, (Filas{{"Fecha", "Hora", "Rojo", "Club rojo", "Azul", "Club azul", "Puntos rojo", "Faltas rojo",
                            "Amonestaciones rojo", "Puntos azul", "Faltas azul", "Amonestaciones azul", "Ganador",
                            "Asaltos", "Golpes"},
                           {fecha(MOMENTO), hora(MOMENTO), "Ana Pérez", "Dojo Águila", "\u200B=Beto", "Leones", "3",
                            "3", "1", "3", "0", "0", "Empate", "1", "5"},
                           {fecha(MOMENTO + 300), hora(MOMENTO + 300), "Carla", "", "Dani; \"el Toro\"", "Club Sur",
                            "0", "0", "0", "3", "0", "0", "Dani; \"el Toro\"", "2", "1"},
                           // A file that could not be read keeps its row, empty.
                           {"", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}}));
}

TEST(ExportarCombates, UnaFilaPorGolpeConLosAnulados) {
  const Filas leidas = por_python(exportacion::por_golpe({un_combate_empatado(), gana_azul_en_el_segundo()}));
  // The header, six marks of the first bout and one of the second.
  ASSERT_EQ(leidas.size(), 1u + 6u + 1u);
  EXPECT_EQ(leidas[0], (csv::Fila{"Fecha", "Hora", "Rojo", "Azul", "N.º", "Asalto", "Rincón", "Quién pegó", "Dónde",
                                  "Puntos", "Falta", "Anulado", "Juez", "Hora del golpe"}));
  const std::string d = fecha(MOMENTO), h = hora(MOMENTO);
  EXPECT_EQ(leidas[1], (csv::Fila{d, h, "Ana Pérez", "\u200B=Beto", "1", "1", "rojo", "Ana Pérez",
                                  combate::nombre_de("cabeza"), "3", "no", "no", "Laura", hora(MOMENTO)}));
  EXPECT_EQ(leidas[3], (csv::Fila{d, h, "Ana Pérez", "\u200B=Beto", "3", "1", "rojo", "Ana Pérez",
                                  combate::nombre_de("salir"), "0", "sí", "no", "mesa", hora(MOMENTO + 2)}));
  // The voided mark keeps the 3 points it was given and says `sí` under `Anulado`, so whoever adds
  // up the column has to leave such rows out.
  EXPECT_EQ(leidas[6], (csv::Fila{d, h, "Ana Pérez", "\u200B=Beto", "6", "1", "azul", "\u200B=Beto",
                                  combate::nombre_de("cabeza"), "3", "no", "sí", "Marcos", hora(MOMENTO + 9)}));
  EXPECT_EQ(leidas[7][5], "2");
  EXPECT_EQ(leidas[7][7], "Dani; \"el Toro\"");
}

torneo::Torneo por_puntos() {
  torneo::Torneo t("Liga de otoño", torneo::PUNTUACION, "-60 kg", {"Ana", "Beto", "Carla"}, 1);
  // Builds the fights, so it has to run before `peleas()` is asked for the first one.
  t.armar();
  // Vuelta 1: Beto vs Carla (Ana rests).
  t.poner_ganador(t.peleas()[0].id, "azul", Json{{"rojo", 2}, {"azul", 5}});
  return t;
}

TEST(ExportarTorneo, LasPeleasYLaTabla) {
  const torneo::Torneo t = por_puntos();
  const Filas peleas = por_python(exportacion::peleas(t));
  // The header and one fight: Ana's rest takes no row.
  ASSERT_EQ(peleas.size(), 2u);
  EXPECT_EQ(peleas[0],
            (csv::Fila{"Ronda", "N.º", "Rojo", "Azul", "Resultado", "Puntos rojo", "Puntos azul", "Cuándo"}));
  // The last cell is left out of the comparison because `poner_ganador` was given no moment to
  // expect; it is checked apart for not being empty.
  EXPECT_EQ((csv::Fila(peleas[1].begin(), peleas[1].end() - 1)),
            (csv::Fila{"Vuelta 1", "1", "Beto", "Carla", "Gana Carla", "2", "5"}));
  EXPECT_FALSE(peleas[1].back().empty());

  // Ana and Beto both have 0 points, and Ana goes first with a difference of 0 against Beto's 2 -
  // 5 = -3. That `-3` carries no guard, unlike a name that starts with a sign: it is a number.
  EXPECT_EQ(
      por_python(exportacion::clasificacion(t)),
      (Filas{{"#", "Nombre", "Combates", "Ganados", "Empates", "Perdidos", "Puntos", "A favor", "En contra", "Dif."},
             {"1", "Carla", "1", "1", "0", "0", "2", "5", "2", "3"},
             {"2", "Ana", "0", "0", "0", "0", "0", "0", "0", "0"},
             {"3", "Beto", "1", "0", "0", "1", "0", "2", "5", "-3"}}));
}

TEST(ExportarTorneo, UnCuadroConPasesYPeleasPorPelear) {
  torneo::Torneo t("Copa", torneo::ELIMINACION, "", {"Ana", "Beto", "Carla"});
  t.armar();
  const Filas peleas = por_python(exportacion::peleas(t));
  // The header and two semifinals; the final, whose fighters are not known yet, has no row. Unlike
  // the rest in a league, Ana's pass does take one, with no opponent.
  ASSERT_EQ(peleas.size(), 3u);
  EXPECT_EQ(peleas[1], (csv::Fila{"Semifinal", "1", "Ana", "", "pasa directo", "", "", ""}));
  EXPECT_EQ(peleas[2], (csv::Fila{"Semifinal", "2", "Beto", "Carla", "por pelear", "", "", ""}));
}

}  // namespace
