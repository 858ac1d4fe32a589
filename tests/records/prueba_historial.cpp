/*
 * Checks how a bout is turned into a JSON file in a folder and read back from it. The tests follow
 * that path: cleaning the names, composing the file name, summing up the score, completing the
 * bout's own record, saving, reading, listing, and reading without the marks. Bouts are built in
 * memory with a fixed local moment and a fixed naming of judges, so that expected names, keys and
 * texts can be written out in full. Tests that write do so in a temporary folder of their own,
 * while the fixtures are only read. One test saves without naming a folder, and for that it first
 * points the program's paths at its temporary folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/combate.h"
#include "core/json.h"
#include "core/tiempo.h"
#include "records/historial.h"
#include "records/rutas.h"
#include "tests/comun/archivos_de_prueba.h"
#include "tests/comun/reglas_de_prueba.h"

namespace {

namespace fs = std::filesystem;
using combate::AZUL;
using combate::Combate;
using combate::Competidor;
using combate::ROJO;

const fs::path FIXTURAS = fs::path(DATOS) / "historial";

// 2025-03-07 18:30:05.25 on this computer's clock, worked out independently of the code under test.
double siete_de_marzo(int hora = 18, int minuto = 30, int segundo = 5) {
  // Starts zeroed, so the fields not set below hold no garbage for `mktime`. Years count from 1900
  // and months from 0, which makes 2 March.
  std::tm t{};
  t.tm_year = 2025 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = hora;
  t.tm_min = minuto;
  t.tm_sec = segundo;
  // Lets `mktime` find out whether summer time applies on that day in the computer's zone; a fixed
  // 0 or 1 could move the hour.
  t.tm_isdst = -1;
  // A quarter of a second is exact in binary, so `cuando` can be compared for equality after a
  // trip through the file. It also shows that `fecha` drops the fraction.
  return static_cast<double>(std::mktime(&t)) + 0.25;
}

// The main window's naming: "mesa" for no judge, the tablet's name, "juez" for an unnamed or gone one.
std::string como_la_ventana(const std::string& juez) {
  static const std::map<std::string, std::string> tablets = {{"tok-Laura-9f8e", "Laura"}, {"tok-sin-nombre", ""}};
  if (juez.empty()) return "mesa";
  const auto it = tablets.find(juez);
  // The condition is the whole `||`: a token that is not in the map, or one whose name is empty,
  // gives `juez`. The first half guards the second, which may not look into `end()`.
  return it == tablets.end() || it->second.empty() ? "juez" : it->second;
}

// The clubs are fixed, and the tests of the summary expect these two.
Combate entre(const std::string& rojo, const std::string& azul) {
  return Combate(Competidor::nuevo(ROJO, rojo, "Dojo Águila"), Competidor::nuevo(AZUL, azul, "Leones"));
}

// Gives the keys in the object's own order. Comparing with a vector therefore checks the order in
// the file as well as which keys there are.
std::vector<std::string> claves_de(const Json& objeto) {
  std::vector<std::string> claves;
  for (const auto& [clave, valor] : objeto.items()) claves.push_back(clave);
  return claves;
}

// Lists files, folders and links alike, without following the links. It is a set because a
// directory gives its entries in no fixed order.
std::set<std::string> nombres_en(const fs::path& carpeta) {
  std::set<std::string> nombres;
  for (const auto& entrada : fs::directory_iterator(carpeta)) nombres.insert(entrada.path().filename().string());
  return nombres;
}

// ---------------------------------------------------------------- limpio

struct CasoLimpio {
  const char* que;
  std::string nombre;
  std::string queda;
};

class NombreLimpio : public testing::TestWithParam<CasoLimpio> {};

// Goes from the raw name to the one that can stand in a file name; `queda` is the exact result, so
// a blank left at an end fails too.
TEST_P(NombreLimpio, SirveParaUnArchivo) { EXPECT_EQ(historial::limpio(GetParam().nombre), GetParam().queda); }

// Forbidden characters and controls are deleted, so `Ana\tLópez` becomes `AnaLópez`, while runs of
// blanks, Unicode ones included, become one space. The limit of 24 counts characters and applies
// to what is left: 23 letters, a space and `xyz` are cut after the space, which is then trimmed,
// leaving 23. The case with a NUL gives its length, 7, because a plain literal would end there,
// and it is written in two pieces so that `\x1f` does not take the `a` as another digit.
INSTANTIATE_TEST_SUITE_P(
    Casos, NombreLimpio,
    testing::Values(
        CasoLimpio{"tal_cual", "Ana López", "Ana López"}, CasoLimpio{"recorta", "  Ana López \n", "Ana López"},
        CasoLimpio{"vacio", "", "sin nombre"}, CasoLimpio{"solo_espacios", " \t\u3000 ", "sin nombre"},
        CasoLimpio{"solo_prohibidos", "<>:\"/\\|?*", "sin nombre"},
        CasoLimpio{"prohibidos_entre_letras", "a/b\\c:d*e?f\"g<h>i|j", "abcdefghij"},
        CasoLimpio{"tabulador_junta_palabras", "Ana\tLópez", "AnaLópez"},
        CasoLimpio{"salto_de_linea_junta_palabras", "Ana\r\nLópez", "AnaLópez"},
        CasoLimpio{"controles_borrados",
                   std::string("A\x01n\x1f"
                               "a\0!",
                               7),
                   "Ana!"},
        CasoLimpio{"varios_espacios_uno", "Ana    María   López", "Ana María López"},
        CasoLimpio{"espacios_unicode_uno", "Ana\u00A0\u2003\u3000López\u2028Ruiz\u0085Paz", "Ana López Ruiz Paz"},
        CasoLimpio{"espacio_que_queda_al_borrar", "Ana < > López", "Ana López"},
        CasoLimpio{"borde_que_queda_al_borrar", "< Ana >", "Ana"},
        CasoLimpio{"corta_a_24", "Abcdefghijklmnopqrstuvwxyz", "Abcdefghijklmnopqrstuvwx"},
        CasoLimpio{"corte_en_espacio_lo_pierde", "Abcdefghijklmnopqrstuvw xyz", "Abcdefghijklmnopqrstuvw"},
        CasoLimpio{"cuenta_caracteres_no_bytes", "ÁÉÍÓÚÑáéíóúñÁÉÍÓÚÑáéíóúñÜü", "ÁÉÍÓÚÑáéíóúñÁÉÍÓÚÑáéíóúñ"},
        CasoLimpio{"cuatro_bytes_por_caracter",
                   "\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B"
                   "\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B"
                   "\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B",
                   "\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B"
                   "\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B"
                   "\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B\U0001F94B"},
        // Deleted characters and joined runs do not use up the 24.
        CasoLimpio{"lo_borrado_no_cuenta", "<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<Ana", "Ana"},
        CasoLimpio{"una_racha_cuenta_uno", "Ana                              B", "Ana B"},
        CasoLimpio{"bytes_que_no_son_utf8", "Ana\xff\xfe López\xc3", "Ana López"},
        CasoLimpio{"puntos_se_quedan", "..", ".."}),
    [](const auto& info) { return std::string(info.param.que); });

// ---------------------------------------------------------------- nombre_de_archivo

struct CasoArchivo {
  const char* que;
  // The names as typed, before any cleaning.
  std::string rojo, azul;
  std::string nombre;
};

class NombreDeArchivo : public testing::TestWithParam<CasoArchivo> {};

TEST_P(NombreDeArchivo, FechaYNombresLimpios) {
  const auto& c = GetParam();
  EXPECT_EQ(historial::nombre_de_archivo(entre(c.rojo, c.azul), siete_de_marzo()), c.nombre);
}

// An empty name gives the corner's, `Rojo` or `Azul`, but one that cleaning leaves with nothing,
// such as `<<?>>`, gives `sin nombre`. From `../../etc` the slashes go and the dots stay,
// `....etc`, so a name cannot lead the file out of its folder.
INSTANTIATE_TEST_SUITE_P(
    Casos, NombreDeArchivo,
    testing::Values(CasoArchivo{"sin_nombrar", "", "", "2025-03-07 18-30 Rojo vs Azul.json"},
                    CasoArchivo{"nombrados", "José Ñúñez", "Beto", "2025-03-07 18-30 José Ñúñez vs Beto.json"},
                    CasoArchivo{"limpiados", " Ana / López ", "<<?>>", "2025-03-07 18-30 Ana López vs sin nombre.json"},
                    CasoArchivo{"sin_ruta_escondida", "../../etc", "a\\..\\b",
                                "2025-03-07 18-30 ....etc vs a..b.json"}),
    [](const auto& info) { return std::string(info.param.que); });

// It can share the suite name with the cases above because those run under the prefix `Casos/`.
TEST(NombreDeArchivo, SinMomentoUsaElDeAhora) {
  const std::string nombre = historial::nombre_de_archivo(Combate());
  // The minute of the call is not known beforehand, so the shape of the whole name is checked here
  // and below only the date, its first 10 characters.
  EXPECT_TRUE(std::regex_match(nombre, std::regex(R"(\d{4}-\d\d-\d\d \d\d-\d\d Rojo vs Azul\.json)"))) << nombre;
  EXPECT_EQ(nombre.substr(0, 10), tiempo::local(tiempo::ahora(), "%Y-%m-%d"));
}

// ---------------------------------------------------------------- resumen

struct Marca {
  std::string rincon, zona;
  // Voids the mark as soon as it is registered, before the next one.
  bool anular = false;
};

struct Esquina {
  // The order matters, as the cases fill it by position: `{0, 3, 1}` is no points, three fouls and
  // one warning.
  int puntos, faltas, amonestaciones;
};

struct CasoResumen {
  const char* que;
  std::vector<Marca> marcas;
  // Empty for a tie. The summary must then give null as the winner, an empty name and `empate`
  // true.
  std::optional<std::string> ganador;
  std::string nombre_del_ganador;
  int diferencia;
  Esquina rojo, azul;
  // Marks that were not voided, whether or not they gave points: fouls count as well.
  int golpes;
};

class Resumen : public testing::TestWithParam<CasoResumen> {};

TEST_P(Resumen, DelCombateEntero) {
  const auto& c = GetParam();
  Combate bout = entre("Ana", "Beto");
  for (const auto& m : c.marcas) {
    const auto golpe = bout.registrar(m.rincon, m.zona, "tok-Laura-9f8e");
    // Stops before the id is read from a mark that was not registered.
    ASSERT_TRUE(golpe.has_value());
    if (m.anular) bout.anular(golpe->id);
  }
  const Json r = historial::resumen(bout);
  // The exact keys in their order. Stopping here if one is missing keeps the lookups below from
  // asking for a key that is not there.
  ASSERT_EQ(claves_de(r), (std::vector<std::string>{"ganador", "nombre_del_ganador", "empate", "diferencia", "rojo",
                                                    "azul", "golpes"}));
  EXPECT_EQ(r["ganador"], c.ganador ? Json(*c.ganador) : Json(nullptr));
  EXPECT_EQ(r["nombre_del_ganador"], c.nombre_del_ganador);
  EXPECT_EQ(r["empate"], !c.ganador.has_value());
  EXPECT_EQ(r["diferencia"], c.diferencia);
  EXPECT_EQ(r["golpes"], c.golpes);
  // Builds the expected corner with its keys in the order of the file; the comparison is made on
  // the text, so a different order fails.
  const auto esquina = [](const Esquina& e, const std::string& nombre, const std::string& club) {
    return Json{{"nombre", nombre},
                {"club", club},
                {"puntos", e.puntos},
                {"faltas", e.faltas},
                {"amonestaciones", e.amonestaciones}};
  };
  EXPECT_EQ(json::compacto(r["rojo"]), json::compacto(esquina(c.rojo, "Ana", "Dojo Águila")));
  EXPECT_EQ(json::compacto(r["azul"]), json::compacto(esquina(c.azul, "Beto", "Leones")));
}

// In gana_rojo_con_anulados the voided 3 is left out: red has 2 for the chest, blue 1 for the
// thigh, difference 1, two marks. In gana_azul, 3 + 3 against 2 gives 4. Voiding one of three
// fouls leaves two, short of a warning, so blue loses the point. An unknown zone and an arm give
// no points, yet both are counted as marks.
INSTANTIATE_TEST_SUITE_P(
    Casos, Resumen,
    testing::Values(
        CasoResumen{"sin_golpes", {}, std::nullopt, "", 0, {0, 0, 0}, {0, 0, 0}, 0},
        CasoResumen{
            "empate_con_puntos", {{ROJO, "cabeza"}, {AZUL, "cara"}}, std::nullopt, "", 0, {3, 0, 0}, {3, 0, 0}, 2},
        CasoResumen{"gana_rojo_con_anulados",
                    {{ROJO, "cabeza", true}, {ROJO, "pecho"}, {AZUL, "muslo_izq"}},
                    ROJO,
                    "Ana",
                    1,
                    {2, 0, 0},
                    {1, 0, 0},
                    2},
        CasoResumen{
            "gana_azul", {{AZUL, "cabeza"}, {AZUL, "cara"}, {ROJO, "pecho"}}, AZUL, "Beto", 4, {2, 0, 0}, {6, 0, 0}, 3},
        // Three fouls of red are one warning: a point for blue, who never struck.
        CasoResumen{"faltas_dan_puntos_al_otro",
                    {{ROJO, "cuello"}, {ROJO, "salir"}, {ROJO, "agarrar"}},
                    AZUL,
                    "Beto",
                    1,
                    {0, 3, 1},
                    {1, 0, 0},
                    3},
        CasoResumen{"falta_anulada_devuelve_el_punto",
                    {{ROJO, "cuello"}, {ROJO, "salir", true}, {ROJO, "agarrar"}},
                    std::nullopt,
                    "",
                    0,
                    {0, 2, 0},
                    {0, 0, 0},
                    2},
        CasoResumen{"zona_desconocida_y_brazo_cuentan_como_golpes",
                    {{ROJO, "zona_que_ya_no_existe"}, {AZUL, "brazo_izq"}, {AZUL, "cabeza", true}},
                    std::nullopt,
                    "",
                    0,
                    {0, 0, 0},
                    {0, 0, 0},
                    2}),
    [](const auto& info) { return std::string(info.param.que); });

TEST(ResumenReglas, UsaLosPuntosPorAmonestacionDelCombate) {
  Combate bout = entre("Ana", "Beto");
  // Three fouls make one warning under the bout's rules, and they are registered before the rules
  // change: the points are worked out from the rules in force when the summary is made, not fixed
  // with the mark.
  for (const char* falta : {"salir", "agarrar", "empujar"}) bout.registrar(ROJO, falta);
  reglas::Reglas con_dos = bout.reglas();
  con_dos.puntos_de_amonestacion = 2;
  bout.poner_reglas(con_dos);
  EXPECT_EQ(historial::resumen(bout)["azul"]["puntos"], 2);
  reglas::Reglas sin_puntos = bout.reglas();
  sin_puntos.puntos_de_amonestacion = 0;
  bout.poner_reglas(sin_puntos);
  const Json r = historial::resumen(bout);
  // With a warning worth 0 nobody has points, so it is a tie, but red's warning must still be
  // reported.
  EXPECT_EQ(r["empate"], true);
  EXPECT_EQ(r["rojo"]["amonestaciones"], 1);
}

// ---------------------------------------------------------------- a_dict

TEST(ADict, AnadeCuatroClavesSinTocarElRegistro) {
  Combate bout = entre("Ana", "Beto");
  bout.registrar(ROJO, "cabeza", "tok-Laura-9f8e", 1.5);
  bout.registrar(AZUL, "salir", "", 2.5);
  const double momento = siete_de_marzo();
  const Json d = historial::a_dict(bout, como_la_ventana, momento, "revisar el segundo punto");

  const Json registro = bout.a_dict(como_la_ventana);
  Json primeras = Json::object();
  // Takes from the result just the keys of the bout's own record, in that record's order. Equal
  // texts then mean that nothing in it was changed on the way.
  for (const auto& clave : claves_de(registro)) primeras[clave] = d[clave];
  EXPECT_EQ(json::compacto(primeras), json::compacto(registro));
  EXPECT_EQ(d["cuando"].get<double>(), momento);
  // The quarter of a second stays in `cuando` and is cut from the readable date.
  EXPECT_EQ(d["fecha"], "2025-03-07 18:30:05");
  EXPECT_EQ(json::compacto(d["resumen"]), json::compacto(historial::resumen(bout)));
  EXPECT_EQ(d["notas"], "revisar el segundo punto");
}

TEST(ADict, LasPausasVanTrasLasNotasEnSuOrdenConCentesimas) {
  Combate bout = entre("Ana", "Beto");
  // 31.456 seconds must come out as 31.46. The rest belongs to no corner, so its `rincon` is
  // written as null and not left out.
  bout.anotar_pausa({pausa::MEDICO, AZUL, 1, 31.456});
  bout.anotar_pausa({pausa::DESCANSO, std::nullopt, 1, 60});
  bout.anotar_pausa({pausa::MEDICO, AZUL, 2, 120, true});
  const Json d = historial::a_dict(bout, como_la_ventana, siete_de_marzo());
  const auto claves = claves_de(d);
  // Taking `end() - 5` from a shorter vector would be undefined, so the test stops here first.
  ASSERT_GE(claves.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(claves.end() - 5, claves.end()),
            (std::vector<std::string>{"notas", "pausas", "combate", "tardios", "reglas"}));
  EXPECT_EQ(json::compacto(d["pausas"]),
            R"([{"tipo":"medico","rincon":"azul","asalto":1,"segundos":31.46,"agotado":false},)"
            R"({"tipo":"descanso","rincon":null,"asalto":1,"segundos":60.0,"agotado":false},)"
            R"({"tipo":"medico","rincon":"azul","asalto":2,"segundos":120.0,"agotado":true}])");
}

// Every late mark stays on record whatever became of it, its judge named and never its device; the one
// counted is a mark of its own round that says it came late.
TEST(ADict, LosGolpesTardiosQuedanTodosConSuJuezYElContadoEnSuAsalto) {
  Combate bout = entre("Ana", "Beto");
  bout.poner_asaltos(3);
  // Leaves the bout in round 2, so that a late mark from round 1 can be told from one of the round
  // under way.
  bout.siguiente_asalto();
  const auto tarde = [&](const char* zona, const char* juez, int asalto, std::string de_combate) {
    // The marks differ in zone, judge, round and bout alone; they start as pending and are later
    // named by their place, from 0.
    bout.anotar_tardio({ROJO, zona, juez, asalto, std::move(de_combate), 200.5, tardio::PENDIENTE, std::nullopt});
  };
  tarde("cabeza", "tok-Laura-9f8e", 1, bout.identidad());
  tarde("pecho", "tok-Laura-9f8e", 1, bout.identidad());
  tarde("cara", "tok-sin-nombre", 2, "otro-combate");
  tarde("muslo_izq", "tok-Laura-9f8e", 2, bout.identidad());
  // The first late mark becomes mark 1 of the bout and the second is discarded. The other two are
  // left pending, one of them carrying the identity of another bout.
  ASSERT_TRUE(bout.contar_tardio(0));
  ASSERT_TRUE(bout.descartar_tardio(1));

  const Json d = historial::a_dict(bout, como_la_ventana, siete_de_marzo());
  // Four entries for four late marks. `golpe`, the id of the mark it became, stands only in the
  // counted one, and the unnamed tablet appears as `juez`.
  EXPECT_EQ(json::compacto(d["tardios"]),
            R"([{"rincon":"rojo","zona":"cabeza","juez":"Laura","asalto":1,"combate":")" + bout.identidad() +
                R"(","cuando":200.5,"estado":"contado","golpe":1},)"
                R"({"rincon":"rojo","zona":"pecho","juez":"Laura","asalto":1,"combate":")" +
                bout.identidad() +
                R"(","cuando":200.5,"estado":"descartado"},)"
                R"({"rincon":"rojo","zona":"cara","juez":"juez","asalto":2,)"
                R"("combate":"otro-combate","cuando":200.5,"estado":"pendiente"},)"
                R"({"rincon":"rojo","zona":"muslo_izq","juez":"Laura","asalto":2,"combate":")" +
                bout.identidad() + R"(","cuando":200.5,"estado":"pendiente"}])");
  // Just the counted mark reaches the bout's marks and its score: a head mark, 3 points for red.
  ASSERT_EQ(d["golpes"].size(), 1u);
  EXPECT_EQ(d["golpes"][0]["asalto"], 1) << "counted in the round it was tapped in, not the round on now";
  EXPECT_EQ(d["golpes"][0]["tarde"], true);
  EXPECT_EQ(d["golpes"][0]["puntos"], 3);
  EXPECT_EQ(d["resumen"]["rojo"]["puntos"], 3);
}

// The rules the bout was scored and timed by close the file, every zone's value among them, and read back
// as they were.
TEST(ADict, LasReglasVanAlFinalYSeLeenComoEran) {
  Combate bout = entre("Ana", "Beto");
  bout.poner_reglas(prueba::reglas_cambiadas());

  const Json d = historial::a_dict(bout, como_la_ventana, siete_de_marzo());
  EXPECT_EQ(claves_de(d).back(), "reglas");
  EXPECT_EQ(claves_de(d["reglas"]),
            (std::vector<std::string>{"zonas", "faltas_para_amonestacion", "puntos_de_amonestacion", "asaltos",
                                      "segundos_por_asalto", "segundos_de_descanso", "segundos_de_tiempo_medico"}));
  EXPECT_EQ(d["reglas"]["zonas"].size(), 20u) << "every zone, not only the changed ones";
  EXPECT_EQ(json::compacto(d["reglas"]["zonas"]["cabeza"]), R"({"puntos":5,"legal":true})");
  EXPECT_EQ(json::compacto(d["reglas"]["zonas"]["pecho"]), R"({"puntos":0,"legal":false})");
  // A rest of 0 seconds is a value like another and has to be written, not taken for a missing
  // one.
  EXPECT_EQ(d["reglas"]["segundos_de_descanso"], 0);
  // Goes through text and back before the rules are read, as with a saved file, so a value that
  // the text could not carry would show up here.
  const auto leidas = reglas::Reglas::de_dict(Json::parse(json::compacto(d))["reglas"]);
  ASSERT_TRUE(leidas);
  EXPECT_EQ(*leidas, bout.reglas());
}

TEST(ADict, SinMomentoNiNotasUsaAhoraYTextoVacio) {
  // The two readings of the clock enclose the call, so `cuando` must fall between them whatever
  // the moment.
  const double antes = tiempo::ahora();
  const Json d = historial::a_dict(Combate(), como_la_ventana);
  const double despues = tiempo::ahora();
  EXPECT_GE(d["cuando"].get<double>(), antes);
  EXPECT_LE(d["cuando"].get<double>(), despues);
  EXPECT_EQ(d["notas"], "");
  // Worked out from the `cuando` of the same result: date and number have to come from one reading
  // of the clock.
  EXPECT_EQ(d["fecha"], tiempo::local(d["cuando"].get<double>(), "%Y-%m-%d %H:%M:%S"));
}

// ---------------------------------------------------------------- guardar

TEST(Guardar, ElArchivoGuardadoTieneElOrdenLosJuecesYLosAcentos) {
  prueba::CarpetaTemporal carpeta;
  Combate bout(Competidor::nuevo(ROJO, "José Ñúñez", "Dojo Águila"), Competidor::nuevo(AZUL, "Beto", ""), 2);
  bout.registrar(ROJO, "muslo_izq", "tok-Laura-9f8e", 100.5);
  bout.registrar(AZUL, "pecho", "tok-sin-nombre", 101.0);
  bout.registrar(ROJO, "cuello", "", 102.0);
  bout.registrar(AZUL, "cara", "tok-dado-de-baja", 103.0);
  // Ids count from 1, so this voids blue's chest mark. Red is left with 1 for the thigh and a
  // foul, and blue with 3 for the face: blue wins and three marks count.
  bout.anular(2);
  bout.siguiente_asalto();

  const fs::path ruta = historial::guardar(bout, como_la_ventana, carpeta.ruta(), siete_de_marzo());
  EXPECT_EQ(ruta, carpeta / "2025-03-07 18-30 José Ñúñez vs Beto.json");
  // The raw text is kept as well as the parsed object, because accents, indentation and leaked
  // tokens can be seen only in the bytes.
  const std::string texto = prueba::bytes_de(ruta);
  const Json d = Json::parse(texto);

  EXPECT_EQ(claves_de(d), (std::vector<std::string>{"asalto", "asaltos", "faltas_para_amonestacion", "competidores",
                                                    "golpes", "cuando", "fecha", "resumen", "notas", "pausas",
                                                    "combate", "tardios", "reglas"}));
  EXPECT_EQ(d["pausas"], Json::array()) << "a bout without pauses writes an empty list";
  EXPECT_EQ(d["combate"], bout.identidad());
  EXPECT_EQ(d["tardios"], Json::array());
  EXPECT_EQ(d["asalto"], 2);
  EXPECT_EQ(d["asaltos"], 2);
  EXPECT_EQ(d["faltas_para_amonestacion"], 3);
  EXPECT_EQ(claves_de(d["competidores"]), (std::vector<std::string>{"rojo", "azul"}));
  EXPECT_EQ(claves_de(d["competidores"]["rojo"]), (std::vector<std::string>{"rincon", "nombre", "club"}));
  EXPECT_EQ(claves_de(d["resumen"]), (std::vector<std::string>{"ganador", "nombre_del_ganador", "empate", "diferencia",
                                                               "rojo", "azul", "golpes"}));
  EXPECT_EQ(claves_de(d["resumen"]["rojo"]),
            (std::vector<std::string>{"nombre", "club", "puntos", "faltas", "amonestaciones"}));

  ASSERT_EQ(d["golpes"].size(), 4u);
  std::vector<std::string> jueces;
  for (const Json& g : d["golpes"]) {
    // The keys of a mark in file order; `sucesos` is expected just in the voided one.
    std::vector<std::string> claves{"id", "rincon", "zona", "juez", "puntos", "falta", "cuando", "anulado", "asalto"};
    // What was done to a voided mark goes after all of a mark's members of before.
    if (g["anulado"] == true) claves.push_back("sucesos");
    EXPECT_EQ(claves_de(g), claves);
    jueces.push_back(g["juez"]);
  }
  EXPECT_EQ(claves_de(d["golpes"][1]["sucesos"][0]), (std::vector<std::string>{"que", "cuando", "por"}));
  // In order: a named tablet, one without a name, the table itself and a token that the naming
  // does not know.
  EXPECT_EQ(jueces, (std::vector<std::string>{"Laura", "juez", "mesa", "juez"}));
  EXPECT_EQ(d["golpes"][1]["anulado"], true);
  EXPECT_EQ(d["resumen"]["golpes"], 3);
  EXPECT_EQ(d["resumen"]["ganador"], AZUL);
  EXPECT_EQ(d["resumen"]["nombre_del_ganador"], "Beto");
  EXPECT_EQ(d["notas"], "");
  EXPECT_EQ(d["fecha"], "2025-03-07 18:30:05");
  EXPECT_EQ(d["cuando"].get<double>(), siete_de_marzo());

  // The judges' ids in this test start with `tok-` or are empty, so finding that prefix nowhere
  // shows that none was written.
  EXPECT_EQ(texto.find("tok-"), std::string::npos) << "a device token reached the file";
  EXPECT_NE(texto.find("\"nombre\": \"José Ñúñez\""), std::string::npos) << "accents must be written as they are";
  EXPECT_EQ(texto.find("\\u"), std::string::npos);
  // `rfind` with position 0 looks at the start of the text and nowhere else.
  EXPECT_EQ(texto.rfind("{\n  \"asalto\": 2,\n  \"asaltos\": 2,", 0), 0u) << "two-space indentation";
  EXPECT_EQ(nombres_en(carpeta.ruta()), (std::set<std::string>{"2025-03-07 18-30 José Ñúñez vs Beto.json"}))
      << "nothing but the bout file is left behind";
}

TEST(Guardar, ElMismoMinutoNumeraSinPisarNada) {
  prueba::CarpetaTemporal carpeta;
  const Combate bout = entre("Ana", "Beto");
  std::vector<fs::path> rutas;
  // The name goes down to the minute, so these three moments ask for the same one. The second is
  // passed as the notes to tell later which save went to which file.
  for (int segundo : {5, 6, 59})
    rutas.push_back(historial::guardar(bout, como_la_ventana, carpeta.ruta(), siete_de_marzo(18, 30, segundo),
                                       std::to_string(segundo)));
  EXPECT_EQ(rutas, (std::vector<fs::path>{carpeta / "2025-03-07 18-30 Ana vs Beto.json",
                                          carpeta / "2025-03-07 18-30 Ana vs Beto (2).json",
                                          carpeta / "2025-03-07 18-30 Ana vs Beto (3).json"}));
  // Each file still holds its own save.
  EXPECT_EQ((*historial::leer(rutas[0]))["notas"], "5");
  EXPECT_EQ((*historial::leer(rutas[1]))["notas"], "6");
  EXPECT_EQ((*historial::leer(rutas[2]))["notas"], "59");
  // A new minute starts again without a number.
  EXPECT_EQ(historial::guardar(bout, como_la_ventana, carpeta.ruta(), siete_de_marzo(18, 31)),
            carpeta / "2025-03-07 18-31 Ana vs Beto.json");
}

TEST(Guardar, UnNombreOcupadoPorOtraCosaTampocoSePisa) {
  prueba::CarpetaTemporal carpeta;
  prueba::poner_bytes(carpeta / "2025-03-07 18-30 Ana vs Beto.json", "copiado a mano");
  fs::create_directory(carpeta / "2025-03-07 18-30 Ana vs Beto (2).json");
  // A link to nothing: a check that follows links would report the name as free. It must count as
  // taken, and the save must not write through it, which the last line of the test verifies.
  fs::create_symlink(carpeta / "no_existe", carpeta / "2025-03-07 18-30 Ana vs Beto (3).json");

  const fs::path ruta = historial::guardar(entre("Ana", "Beto"), como_la_ventana, carpeta.ruta(), siete_de_marzo());
  EXPECT_EQ(ruta, carpeta / "2025-03-07 18-30 Ana vs Beto (4).json");
  EXPECT_EQ(prueba::bytes_de(carpeta / "2025-03-07 18-30 Ana vs Beto.json"), "copiado a mano");
  EXPECT_TRUE(fs::is_directory(carpeta / "2025-03-07 18-30 Ana vs Beto (2).json"));
  EXPECT_TRUE(fs::is_symlink(carpeta / "2025-03-07 18-30 Ana vs Beto (3).json"));
  EXPECT_FALSE(fs::exists(carpeta / "no_existe"));
}

TEST(Guardar, GuardadosALaVezNuncaSePisan) {
  // Two tables saving into one folder race for the same name: every bout must survive.
  prueba::CarpetaTemporal carpeta;
  // 80 saves with the same names and the same moment, so they compete for one name. The first to
  // get it has no number and the last ends in `(80)`.
  constexpr int HILOS = 8, CADA_UNO = 10;
  std::vector<std::thread> hilos;
  for (int h = 0; h < HILOS; ++h)
    hilos.emplace_back([&, h] {
      // Each thread has its own bout. What they share is the folder, so the race is about file
      // names and not about one object in memory.
      const Combate bout = entre("Ana", "Beto");
      for (int i = 0; i < CADA_UNO; ++i)
        historial::guardar(bout, como_la_ventana, carpeta.ruta(), siete_de_marzo(),
                           std::to_string(h) + "-" + std::to_string(i));
    });
  // The threads hold references to locals of this test and are still writing until they end, so
  // joining comes before any reading.
  for (auto& hilo : hilos) hilo.join();

  std::set<std::string> notas, esperadas;
  for (int h = 0; h < HILOS; ++h)
    for (int i = 0; i < CADA_UNO; ++i) esperadas.insert(std::to_string(h) + "-" + std::to_string(i));
  const auto rutas = historial::listar(carpeta.ruta());
  for (const auto& ruta : rutas) {
    const auto d = historial::leer(ruta);
    ASSERT_TRUE(d.has_value()) << ruta;
    notas.insert((*d)["notas"].get<std::string>());
  }
  // The notes are different in every save, so a bout overwritten by another would be missing from
  // this set.
  EXPECT_EQ(notas, esperadas);
  EXPECT_EQ(nombres_en(carpeta.ruta()).size(), esperadas.size()) << "no staging file may be left";
  EXPECT_TRUE(fs::exists(carpeta / ("2025-03-07 18-30 Ana vs Beto (" + std::to_string(HILOS * CADA_UNO) + ").json")));
}

// ---- Staging files left by saves cut off by a crash ---------------------------------------------

struct Sobrante {
  const char* nombre;
  int minutos;  // age of the file
  bool queda;
};

// Only this program's own staging names older than a minute go; anything else in the folder stays, whatever its
// age, and so does a staging file of a save that may still be running.
TEST(Guardar, BorraLosPreparadosViejosYNadaMas) {
  // The name that goes is a dated bout file followed by a dot, 16 lowercase hex digits and `.tmp`,
  // once or twice. One digit more or less, capitals, a third `.tmp`, no date or another extension,
  // and the file stays. The fourth has the right shape but is new, so a save could still be using
  // it.
  const Sobrante sobrantes[] = {
      {"2025-03-07 18-30 Ana vs Beto.json.0123456789abcdef.tmp", 2, false},
      {"2025-03-07 18-30 Ana vs Beto.json.0123456789abcdef.tmp.tmp", 2, false},
      {"2024-12-31 23-59 José Ñúñez vs sin nombre.json.fedcba9876543210.tmp", 60 * 24 * 30, false},
      {"2025-03-07 18-30 Ana vs Beto.json.00000000ffffffff.tmp", 0, true},
      {"2025-03-07 18-30 Ana vs Beto.json", 2, true},
      {"2025-03-07 18-30 Ana vs Beto.json.tmp", 2, true},
      {"2025-03-07 18-30 Ana vs Beto.json.0123456789ABCDEF.tmp", 2, true},
      {"2025-03-07 18-30 Ana vs Beto.json.0123456789abcde.tmp", 2, true},
      {"2025-03-07 18-30 Ana vs Beto.json.0123456789abcdef0.tmp", 2, true},
      {"2025-03-07 18-30 Ana vs Beto.json.0123456789abcdef.tmp.tmp.tmp", 2, true},
      {"Ana vs Beto.json.0123456789abcdef.tmp", 2, true},
      {"notas.0123456789abcdef.tmp", 2, true},
      {"2025-03-07 18-30 Ana vs Beto.txt.0123456789abcdef.tmp", 2, true},
  };
  prueba::CarpetaTemporal carpeta;
  const auto ahora = fs::file_time_type::clock::now();
  std::set<std::string> quedan;
  for (const Sobrante& sobrante : sobrantes) {
    const fs::path ruta = carpeta / sobrante.nombre;
    prueba::poner_bytes(ruta, "{");
    // After the bytes, because writing them sets the time to now.
    fs::last_write_time(ruta, ahora - std::chrono::minutes(sobrante.minutos));
    if (sobrante.queda) quedan.insert(sobrante.nombre);
  }
  // Named like old staging files, but a folder and a link (to an old staging file): never the program's own.
  const std::string carpeta_vieja = "2025-03-07 18-30 A vs B.json.1111111111111111.tmp";
  const std::string enlace = "2025-03-07 18-30 A vs B.json.2222222222222222.tmp";
  fs::create_directory(carpeta / carpeta_vieja);
  // Made old on purpose: its age would let it go, so what has to keep it is being a folder.
  fs::last_write_time(carpeta / carpeta_vieja, ahora - std::chrono::minutes(5));
  // Its target is the first leftover, which the save deletes. The link itself must remain, even
  // though it then leads nowhere.
  fs::create_symlink(carpeta / sobrantes[0].nombre, carpeta / enlace);
  quedan.insert({carpeta_vieja, enlace});

  // The cleaning happens as part of an ordinary save, of other fighters, so it covers the whole
  // folder and not just files named like the new one.
  const fs::path ruta = historial::guardar(entre("Carla", "Dora"), como_la_ventana, carpeta.ruta(), siete_de_marzo());
  quedan.insert(ruta.filename().string());
  EXPECT_EQ(nombres_en(carpeta.ruta()), quedan);
}

TEST(Guardar, CreaLaCarpetaQueFalta) {
  prueba::CarpetaTemporal base;
  // Two levels are missing, and the save has to create both.
  const fs::path carpeta = base / "otra" / "combates";
  EXPECT_TRUE(historial::listar(carpeta).empty());
  EXPECT_FALSE(fs::exists(carpeta)) << "listing creates nothing";
  const fs::path ruta = historial::guardar(Combate(), como_la_ventana, carpeta, siete_de_marzo());
  EXPECT_EQ(ruta, carpeta / "2025-03-07 18-30 Rojo vs Azul.json");
  EXPECT_EQ(historial::listar(carpeta), std::vector<fs::path>{ruta});
}

TEST(Guardar, UnFalloLlegaAlLlamadorSinDejarNada) {
  prueba::CarpetaTemporal base;
  // A file takes the place of the folder, so the folder cannot be created. The error must reach
  // the caller, and the file must stay as it was.
  prueba::poner_bytes(base / "combates", "un archivo donde iba la carpeta");
  EXPECT_THROW(historial::guardar(Combate(), como_la_ventana, base / "combates", siete_de_marzo()), std::system_error);
  EXPECT_EQ(prueba::bytes_de(base / "combates"), "un archivo donde iba la carpeta");
  EXPECT_EQ(nombres_en(base.ruta()), std::set<std::string>{"combates"});
}

TEST(Guardar, PorOmisionEnLaCarpetaDeCombates) {
  prueba::CarpetaTemporal base;
  // Has to come before the save, which names no folder and so writes under the one set here.
  rutas::usar_carpeta(base.ruta());
  const fs::path ruta = historial::guardar(Combate(), como_la_ventana);
  EXPECT_EQ(ruta.parent_path(), base / "combates");
  EXPECT_EQ(historial::listar(), std::vector<fs::path>{ruta});
  const auto d = historial::leer(ruta);
  ASSERT_TRUE(d.has_value());
  // No moment was given, so the name is worked out again from the stored `cuando`. Two separate
  // readings of the clock could fall in different minutes.
  EXPECT_EQ(ruta.filename().string(), historial::nombre_de_archivo(Combate(), (*d)["cuando"].get<double>()))
      << "the name, `cuando` and `fecha` tell the same moment";
}

// ---------------------------------------------------------------- leer

struct CasoLeer {
  const char* archivo;
  bool se_lee;
};

class Leer : public testing::TestWithParam<CasoLeer> {};

TEST_P(Leer, SoloUnObjetoJsonLegible) {
  const auto& c = GetParam();
  const auto d = historial::leer(FIXTURAS / c.archivo);
  ASSERT_EQ(d.has_value(), c.se_lee);
  if (d) {
    std::string texto = prueba::bytes_de(FIXTURAS / c.archivo);
    // The reader accepts a file with the three-byte UTF-8 mark, so the mark is taken off before
    // the text is parsed for comparison.
    if (texto.rfind("\xEF\xBB\xBF", 0) == 0) texto.erase(0, 3);
    EXPECT_EQ(json::compacto(*d), json::compacto(Json::parse(texto))) << "exactly as stored";
  }
}

// Being valid JSON is not enough: a list, a text or a null at the top is refused like a broken
// file. The case name uses the stem, so `../vacio.json`, which lies one folder up, becomes
// `vacio`, without the slash and dots that Googletest rejects.
INSTANTIATE_TEST_SUITE_P(Danados, Leer,
                         testing::Values(CasoLeer{"no_existe.json", false}, CasoLeer{"../vacio.json", false},
                                         CasoLeer{"cortado_a_medias.json", false}, CasoLeer{"no_es_json.json", false},
                                         CasoLeer{"dos_documentos.json", false},
                                         CasoLeer{"lista_en_la_raiz.json", false},
                                         CasoLeer{"texto_en_la_raiz.json", false},
                                         CasoLeer{"nulo_en_la_raiz.json", false}, CasoLeer{"utf8_invalido.json", false},
                                         CasoLeer{"numero_fuera_de_rango.json", false}),
                         [](const auto& info) { return fs::path(info.param.archivo).stem().string(); });

// Readable objects come back as they are, whatever their keys hold: the viewer is the tolerant one.
INSTANTIATE_TEST_SUITE_P(Legibles, Leer,
                         testing::Values(CasoLeer{"objeto_vacio.json", true}, CasoLeer{"sin_resumen.json", true},
                                         CasoLeer{"tipos_cambiados.json", true},
                                         CasoLeer{"numero_mayor_que_64_bits.json", true},
                                         CasoLeer{"con_marca_de_orden.json", true}),
                         [](const auto& info) { return fs::path(info.param.archivo).stem().string(); });

TEST(LeerRuta, UnaCarpetaNoSeLee) {
  prueba::CarpetaTemporal carpeta;
  // A folder with the extension of a bout file, so the name alone must not make it readable.
  fs::create_directory(carpeta / "x.json");
  EXPECT_FALSE(historial::leer(carpeta / "x.json").has_value());
  EXPECT_FALSE(historial::leer(carpeta.ruta()).has_value());
}

// ---------------------------------------------------------------- listar

struct Archivo {
  std::string nombre;
  int segundos;  // modification time, relative
};

struct CasoListar {
  const char* que;
  std::vector<Archivo> archivos;
  std::vector<std::string> orden;
};

class Listar : public testing::TestWithParam<CasoListar> {};

TEST_P(Listar, LosJsonDelMasNuevoAlMasViejo) {
  const auto& c = GetParam();
  prueba::CarpetaTemporal carpeta;
  // An hour back, so that the offsets, of seconds, keep the files' times in the past.
  const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& a : c.archivos) {
    prueba::poner_bytes(carpeta / a.nombre, "{}");
    // Set by hand, because files written one after another would otherwise have times that depend
    // on how fast the test runs.
    fs::last_write_time(carpeta / a.nombre, base + std::chrono::seconds(a.segundos));
  }
  std::vector<fs::path> esperado;
  for (const auto& nombre : c.orden) esperado.push_back(carpeta / nombre);
  EXPECT_EQ(historial::listar(carpeta.ruta()), esperado);
}

// The modification time decides first: `18-29` leads because it is 4 seconds newer. Among equal
// times the names go in descending order, and since `.` sorts after a space, `B.json` comes before
// `B (2).json`. The ending must be `.json` exactly, so capitals, a trailing space or a further
// `.tmp` leave a file out.
INSTANTIATE_TEST_SUITE_P(Casos, Listar,
                         testing::Values(CasoListar{"por_fecha",
                                                    {{"b.json", 0}, {"a.json", 20}, {"c.json", 10}},
                                                    {"a.json", "c.json", "b.json"}},
                                         CasoListar{
                                             "empate_de_fecha_por_nombre",
                                             {{"2025-03-07 18-30 A vs B.json", 5},
                                              {"2025-03-07 18-30 A vs B (2).json", 5},
                                              {"2025-03-07 18-31 A vs B.json", 5},
                                              {"2025-03-07 18-29 Z vs Z.json", 9}},
                                             {"2025-03-07 18-29 Z vs Z.json", "2025-03-07 18-31 A vs B.json",
                                              "2025-03-07 18-30 A vs B.json", "2025-03-07 18-30 A vs B (2).json"}},
                                         CasoListar{"solo_terminados_en_json_exacto",
                                                    {{"a.json", 0},
                                                     {"b.JSON", 1},
                                                     {"c.json.tmp", 2},
                                                     {"d.json.1a2b3c4d.tmp", 3},
                                                     {"e.txt", 4},
                                                     {"f.jsonx", 5},
                                                     {"g.json ", 6},
                                                     {"json", 7},
                                                     {"h.Json", 8}},
                                                    {"a.json"}},
                                         CasoListar{"vacia", {}, {}}),
                         [](const auto& info) { return std::string(info.param.que); });

TEST(ListarCarpeta, UnArchivoConUnaListaSeListaPeroNoSeLee) {
  prueba::CarpetaTemporal carpeta;
  fs::copy_file(FIXTURAS / "lista_en_la_raiz.json", carpeta / "lista.json");
  historial::guardar(Combate(), como_la_ventana, carpeta.ruta(), siete_de_marzo());
  const auto rutas = historial::listar(carpeta.ruta());
  ASSERT_EQ(rutas.size(), 2u);
  std::vector<bool> legibles;
  for (const auto& ruta : rutas) legibles.push_back(historial::leer(ruta).has_value());
  // Counted rather than looked up by position, as the order depends on the modification time of
  // the copied file.
  EXPECT_EQ(std::count(legibles.begin(), legibles.end(), false), 1);
  EXPECT_FALSE(historial::leer(carpeta / "lista.json").has_value());
}

TEST(ListarCarpeta, SinCarpetaOConUnArchivoEnSuLugarNoHayNada) {
  prueba::CarpetaTemporal base;
  EXPECT_TRUE(historial::listar(base / "no_existe").empty());
  prueba::poner_bytes(base / "archivo", "{}");
  // A file in the folder's place gives an empty list like a missing folder, not an error.
  EXPECT_TRUE(historial::listar(base / "archivo").empty());
}

// ---------------------------------------------------------------- the list's reading

// What the list shows is what `leer` gives less the marks, whatever the file: damaged ones, odd shapes, and
// marks whose texts hold brackets and quotes. Several threads keep each result at its file's place.
TEST(LeerSinGolpes, LoMismoQueLeerMenosLosGolpesEnSuSitio) {
  std::vector<fs::path> rutas;
  for (const auto& entrada : fs::directory_iterator(FIXTURAS)) rutas.push_back(entrada.path());
  prueba::CarpetaTemporal carpeta;
  Combate con_golpes = entre("Ana", "Beto");
  // Red and blue in turn, five marks, so there is something to leave out.
  for (int i = 0; i < 5; ++i) con_golpes.registrar(i % 2 ? AZUL : ROJO, "cabeza", "tok-Laura-9f8e", 1741368605.0 + i);
  rutas.push_back(historial::guardar(con_golpes, como_la_ventana, carpeta.ruta(), siete_de_marzo()));
  // The directory gives its entries in no fixed order; sorting makes a run repeatable.
  std::sort(rutas.begin(), rutas.end());
  // One thread, several, and 0, which is accepted as well, must give the same results.
  for (const unsigned hilos : {1u, 3u, 0u}) {
    const auto leidos = historial::leer_sin_golpes(rutas, hilos);
    ASSERT_EQ(leidos.size(), rutas.size());
    for (std::size_t i = 0; i < rutas.size(); ++i) {
      auto esperado = historial::leer(rutas[i]);
      // An unreadable file stays as an empty optional in its place, so the positions of those
      // after it do not shift. Erasing does nothing in an object without marks.
      if (esperado) esperado->erase("golpes");
      EXPECT_EQ(leidos[i], esperado) << rutas[i] << " con " << hilos << " hilos";
    }
  }
  EXPECT_TRUE(historial::leer_sin_golpes({}).empty());
}

}  // namespace
