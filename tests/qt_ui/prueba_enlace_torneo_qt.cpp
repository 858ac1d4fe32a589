// The link between the bout on the table and the current tournament, end to end: fights put on the table,
// real bouts saved into the bouts folder, results read back from torneo.json as the next start would.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "banco_de_ventana.h"
#include "qt_ui/torneo_qt.h"
#include "records/historial.h"
#include "records/torneo.h"

using banco::Banco;

namespace {

// Opening of the "Guardado" box; the path of the saved file follows it.
const QString GUARDADO_EN = QStringLiteral("El combate quedó guardado en:\n");
// Added after the path when the save also recorded a result. Its presence or absence is how the
// tests tell the two kinds of save apart.
const QString LINEA_DEL_TORNEO = QStringLiteral("\n\nY el resultado quedó apuntado en el torneo.");

// One hit to put on the table: the corner as registrar takes it, and the zone. The rows below show
// what the zones are worth: "cabeza" 3, "pecho" 2, a leg 1 and "brazo_izq" 0.
struct Marca {
  std::string rincon;
  std::string zona;
};

}  // namespace

// Needed for the column of hits in the data tables. It has to be outside the anonymous namespace,
// which is why that one is closed and opened again around it.
Q_DECLARE_METATYPE(std::vector<Marca>)

namespace {

// A tournament named "Copa" with its fights already drawn up; armar() is what makes them from the
// list of names.
torneo::Torneo armado(const std::string& tipo, const std::vector<std::string>& quienes) {
  torneo::Torneo nuevo("Copa", tipo, "", quienes);
  nuevo.armar();
  return nuevo;
}

// The hits go straight to the table, behind the window's back, so the window is refreshed
// afterwards. A QVERIFY that fails here marks the test as failed but returns from this helper
// alone; the test itself runs on.
void marcar(Banco& b, const std::vector<Marca>& marcas) {
  for (const Marca& marca : marcas) QVERIFY(b.mesa->registrar(marca.rincon, marca.zona, "juez"));
  b.ventana->_refrescar();
}

std::string en_el_rincon(Banco& b, const std::string& rincon) {
  // The lock is held while the bout is read, and the name is copied into the result before the
  // lock is let go.
  const auto cerrojo = b.mesa->bloquear();
  return b.mesa->combate().competidor(rincon)->nombre;
}

std::string club_en_el_rincon(Banco& b, const std::string& rincon) {
  const auto cerrojo = b.mesa->bloquear();
  return b.mesa->combate().competidor(rincon)->club;
}

// Counts hits and not points, so a hit worth 0 is counted as well.
std::size_t golpes_en_la_mesa(Banco& b) {
  const auto cerrojo = b.mesa->bloquear();
  return b.mesa->combate().golpes().size();
}

// The tournament as the next start reads it.
torneo::Torneo en_el_archivo(Banco& b) {
  const std::optional<torneo::Torneo> leido = torneo::Torneo::cargar(b.ventana->ruta_del_torneo);
  // QVERIFY cannot be used in a function that returns a value, and there is no tournament to hand
  // back, so an unreadable file ends the whole run.
  if (!leido) qFatal("torneo.json does not read as a tournament");
  return *leido;
}

// With the error_code form a folder that does not exist yet gives an empty listing instead of an
// exception, so the answer is 0 before anything has been archived.
std::size_t archivados(Banco& b) {
  std::error_code error;
  std::size_t cuantos = 0;
  for (const auto& entrada : std::filesystem::directory_iterator(b.ventana->carpeta_de_torneos, error)) {
    if (entrada.path().extension() == ".json") ++cuantos;
  }
  return cuantos;
}

// The fight ids of a bracket of four: 1 Ana vs Berta, 2 Carla vs Dora; the final comes third.
constexpr long long PRIMERA = 1;
// Holds for the names in the order Ana, Berta, Carla, Dora. The tests with two people use PRIMERA
// alone.
constexpr long long SEGUNDA = 2;

}  // namespace

// Qt Test runs these slots in the order they are declared, and once per row where a _data slot
// stands beside them. Each run builds its own Banco, so no test leans on what another left behind.
class PruebaEnlaceTorneo : public QObject {
  Q_OBJECT

 private slots:
  void el_torneo_se_lee_al_arrancar_data();
  void el_torneo_se_lee_al_arrancar();
  void pelear_pone_la_pelea_en_la_mesa();
  void lo_que_no_se_puede_pelear_data();
  void lo_que_no_se_puede_pelear();
  void resultado_de_la_mesa_data();
  void resultado_de_la_mesa();
  void el_cuadro_avanza_con_los_combates_guardados();
  void guardar_dos_veces_apunta_una();
  void un_combate_nuevo_a_mano_conserva_la_pelea();
  void empezar_el_siguiente_data();
  void empezar_el_siguiente();
  void guardar_y_seguir_con_la_misma_pelea();
  void poner_torneo_archiva_data();
  void poner_torneo_archiva();
  void un_archivo_que_no_se_escribe_no_para_nada();
  void al_salir_se_apunta_el_resultado_data();
  void al_salir_se_apunta_el_resultado();
  void el_menu_abre_el_torneo();
};

void PruebaEnlaceTorneo::el_torneo_se_lee_al_arrancar_data() {
  QTest::addColumn<QByteArray>("contenido");  // empty: a real tournament is written
  QTest::addColumn<bool>("hay_torneo");
  QTest::newRow("un torneo guardado") << QByteArray() << true;
  // Cut off in the middle of the list, so it is not JSON at all. The next row is sound JSON with a
  // number where the list of names belongs; both have to leave the window without a tournament.
  QTest::newRow("un archivo dañado") << QByteArray("{\"nombre\": \"Copa\", \"peleas\": [") << false;
  QTest::newRow("participantes que no son una lista") << QByteArray("{\"participantes\": 5}") << false;
}

void PruebaEnlaceTorneo::el_torneo_se_lee_al_arrancar() {
  QFETCH(QByteArray, contenido);
  QFETCH(bool, hay_torneo);
  Banco b;
  // The bench's own window starts before the file is written and has to come up without a
  // tournament. That way what the second window holds can only come from the file.
  QVERIFY(!b.ventana->torneo);
  if (contenido.isEmpty()) {
    armado(torneo::ELIMINACION, {"Ana", "Berta", "Carla"}).guardar(rutas::TORNEO_PATH());
  } else {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the second window reads it.
    std::ofstream(rutas::TORNEO_PATH()) << contenido.toStdString();
  }
  // Stands for the next start of the program: a second window over the same table that reads the
  // tournament as it is built.
  VentanaDePrueba otra(b.mesa, nullptr, banco::ajustes_de_prueba());
  QCOMPARE(otra.ruta_del_torneo, rutas::TORNEO_PATH());
  QCOMPARE(otra.carpeta_de_torneos, rutas::TORNEOS_DIR());
  QCOMPARE(otra.torneo.has_value(), hay_torneo);
  if (hay_torneo) QCOMPARE(otra.torneo->participantes(), (std::vector<std::string>{"Ana", "Berta", "Carla"}));
  // Reading a tournament does not bring back a fight in progress; that is set when a fight is put
  // on the table.
  QVERIFY(!otra.pelea_en_curso);
}

// Puts one fight on a table that still carries the names, round settings and running clock of the
// bout before, then checks what was replaced and what was kept.
void PruebaEnlaceTorneo::pelear_pone_la_pelea_en_la_mesa() {
  Banco b;
  b.ventana->competidores.agregar("Ana", "Tigres");
  b.ventana->competidores.agregar("berta ", "Leones");
  b.ventana->poner_torneo(armado(torneo::ELIMINACION, {"Ana", "Berta", "Carla", "Dora"}));
  // The last bout had the same red fighter: the fields do not change, the new bout must still be named.
  b.ventana->poner_competidor("rojo", "Ana", "Tigres");
  // The blue corner holds somebody else, so both cases are covered at once: a field that changes
  // and one that does not.
  b.ventana->poner_competidor("azul", "Zoe", "Otro club");
  // Three rounds of 90 seconds must outlive the change of bout; they are read back from the table
  // below.
  b.ventana->cuantos_asaltos->setValue(3);
  b.ventana->segundos->setValue(90);
  // Started on purpose: the new bout has to find the clock stopped and back at the full time.
  b.mesa->arrancar();

  const auto pelea = b.ventana->pelear_del_torneo(b.ventana->torneo->pelea(PRIMERA));
  QVERIFY(pelea);
  QCOMPARE(pelea->id, PRIMERA);
  QCOMPARE(b.operador.cajas.size(), std::size_t{0});  // nothing on the table to lose
  QCOMPARE(en_el_rincon(b, "rojo"), std::string("Ana"));
  QCOMPARE(en_el_rincon(b, "azul"), std::string("Berta"));
  // Clubs from the registry: a name matches whatever its case and surrounding blanks.
  QCOMPARE(club_en_el_rincon(b, "rojo"), std::string("Tigres"));
  QCOMPARE(club_en_el_rincon(b, "azul"), std::string("Leones"));
  // Index 1 is the blue corner. The field on the window has to agree with the table, not just the
  // table with the registry.
  QCOMPARE(b.ventana->clubes[1]->text(), QStringLiteral("Leones"));
  QCOMPARE(b.ventana->pelea_en_curso, std::optional<long long>(PRIMERA));
  // A bout without hits counts as saved, so starting yet another would ask nothing.
  QVERIFY(b.ventana->guardado());
  const Json estado = b.mesa->estado();
  QCOMPARE(estado["reloj"]["duracion"].get<int>(), 90);
  QVERIFY(!estado["reloj"]["corriendo"].get<bool>());
  // The 90 seconds set above, shown as minutes and seconds: 1:30.
  QCOMPARE(estado["reloj"]["texto"].get<std::string>(), std::string("1:30"));
  QCOMPARE(estado["asalto"].get<int>(), 1);
  QCOMPARE(estado["asaltos"].get<int>(), 3);
  QCOMPARE(b.ventana->statusBar()->currentMessage(),
           QStringLiteral("Del torneo: Ana vs Berta. Arranca el reloj cuando estén listos."));
  // The club of somebody not registered is empty.
  QCOMPARE(b.ventana->_club_de("Carla"), std::string());
}

// The text in the column picks both the tournament that is set up and the fight that is asked for.
void PruebaEnlaceTorneo::lo_que_no_se_puede_pelear_data() {
  QTest::addColumn<QString>("caso");
  QTest::newRow("sin torneo") << "sin torneo";
  QTest::newRow("ninguna pelea") << "ninguna";
  QTest::newRow("una pelea que no está") << "no está";
  QTest::newRow("un pase") << "pase";
  QTest::newRow("por definir") << "por definir";
  QTest::newRow("ya decidida") << "decidida";
}

void PruebaEnlaceTorneo::lo_que_no_se_puede_pelear() {
  QFETCH(QString, caso);
  Banco b;
  // Three people: fight 1 is Ana's bye, fight 2 Berta vs Carla.
  if (caso != "sin torneo") b.ventana->poner_torneo(armado(torneo::ELIMINACION, {"Ana", "Berta", "Carla"}));
  // Written out as JSON because armado would fill the names in. Here fight 1 has null in both
  // corners; the two names in the list do not make it ready to be fought.
  if (caso == "por definir") {
    b.ventana->poner_torneo(*torneo::Torneo::de_dict(Json::parse(
        R"({"nombre": "Copa", "participantes": ["Ana", "Berta"], "rondas": 1,
            "peleas": [{"id": 1, "ronda": 1, "rojo": null, "azul": null}]})")));
  }
  // Decided in the window's tournament; the fight asked for below is built apart and does not
  // carry that result.
  if (caso == "decidida") b.ventana->torneo->poner_ganador(2, "rojo");
  // A number that belongs to none of the fights asked for, so if a refusal cleared or replaced it,
  // the check at the end would show it.
  b.ventana->pelea_en_curso = 7;
  b.ventana->poner_competidor("rojo", "Luis");
  // With an unsaved hit on the table, a refusal that came after the question about saving would
  // leave a box in the list, and one that came too late would wipe the hit.
  marcar(b, {{"rojo", "cabeza"}});

  // Left empty for "ninguna": asking for no fight at all.
  std::optional<torneo::Pelea> pedida;
  if (caso == "no está") pedida = torneo::Pelea(99, 1, "Ana", "Berta");
  if (caso == "pase" || caso == "por definir") pedida = b.ventana->torneo->pelea(1);
  // Carries just the id, round and names. For "decidida" the refusal therefore has to come from
  // what the tournament says about fight 2, not from the copy passed in.
  if (caso == "decidida" || caso == "sin torneo") pedida = torneo::Pelea(2, 1, "Berta", "Carla");
  // Taken after the set-up, so that it counts just what the refused call does to the table.
  const long long cambios = b.mesa->cambios();

  QVERIFY(!b.ventana->pelear_del_torneo(pedida));
  // Nothing changes and nothing is shown.
  QCOMPARE(b.operador.cajas.size(), std::size_t{0});
  QCOMPARE(b.mesa->cambios(), cambios);
  QCOMPARE(golpes_en_la_mesa(b), std::size_t{1});
  QCOMPARE(en_el_rincon(b, "rojo"), std::string("Luis"));
  QCOMPARE(b.ventana->pelea_en_curso, std::optional<long long>(7));
  QVERIFY(b.ventana->statusBar()->currentMessage().isEmpty());
}

// The expected points follow from the hits: "cabeza" against "pecho" is 3 to 2. Where the winner
// is empty the two point columns are not used, because nothing is recorded.
void PruebaEnlaceTorneo::resultado_de_la_mesa_data() {
  QTest::addColumn<QString>("tipo");
  QTest::addColumn<std::vector<Marca>>("marcas");
  QTest::addColumn<QString>("ganador");  // empty: nothing recorded
  QTest::addColumn<int>("rojo");
  QTest::addColumn<int>("azul");
  QTest::addColumn<QStringList>("cajas");
  const QStringList guardado{"Guardado"};
  QTest::newRow("cuadro, gana rojo") << torneo::ELIMINACION << std::vector<Marca>{{"rojo", "cabeza"}, {"azul", "pecho"}}
                                     << "rojo" << 3 << 2 << guardado;
  // Red has one leg hit, 1 point. Blue has a head and a chest hit, 3 + 2 = 5.
  QTest::newRow("cuadro, gana azul") << torneo::ELIMINACION
                                     << std::vector<Marca>{{"rojo", "pierna_izq"},
                                                           {"azul", "cabeza"},
                                                           {"azul", "pecho"}}
                                     << "azul" << 1 << 5 << guardado;
  // Two points each. A bracket needs somebody to go through, so the operator is first told of the
  // draw and then of the save.
  QTest::newRow("cuadro, empate") << torneo::ELIMINACION << std::vector<Marca>{{"rojo", "pecho"}, {"azul", "pecho"}}
                                  << "" << 0 << 0 << QStringList{"Empate en el cuadro", "Guardado"};
  // There is a hit on the table but it is worth nothing, so this is a draw at 0 to 0 and is
  // treated like the one above.
  QTest::newRow("cuadro, empate a cero con un golpe que no vale")
      << torneo::ELIMINACION << std::vector<Marca>{{"rojo", "brazo_izq"}} << "" << 0 << 0
      << QStringList{"Empate en el cuadro", "Guardado"};
  // Played for points, the same 2 to 2 is a result like any other and is recorded as "empate".
  QTest::newRow("puntos, empate") << torneo::PUNTUACION << std::vector<Marca>{{"rojo", "pecho"}, {"azul", "pecho"}}
                                  << "empate" << 2 << 2 << guardado;
  QTest::newRow("puntos, gana azul") << torneo::PUNTUACION << std::vector<Marca>{{"azul", "pierna_der"}} << "azul" << 0
                                     << 1 << guardado;
}

void PruebaEnlaceTorneo::resultado_de_la_mesa() {
  QFETCH(QString, tipo);
  QFETCH(std::vector<Marca>, marcas);
  QFETCH(QString, ganador);
  QFETCH(int, rojo);
  QFETCH(int, azul);
  QFETCH(QStringList, cajas);
  Banco b;
  b.ventana->poner_torneo(armado(tipo.toStdString(), {"Ana", "Berta", "Carla", "Dora"}));
  // A copy taken before the bout, as a caller would hold it; the results are read from the
  // tournament further down.
  const torneo::Pelea pelea = *b.ventana->torneo->pelea(PRIMERA);
  QVERIFY(b.ventana->pelear_del_torneo(pelea));
  marcar(b, marcas);

  const auto ruta = b.ventana->_guardar_combate();
  QVERIFY(ruta);
  // The bout is saved all the same.
  QCOMPARE(historial::listar(b.ventana->carpeta).size(), std::size_t{1});
  // The order counts: the notice of the draw comes before the one about the save.
  QCOMPARE(b.operador.titulos(), cajas);
  const QString texto = GUARDADO_EN + QString::fromStdString(ruta->string());
  // The whole test turns on this: with a result, the save says so and lets go of the fight;
  // without one, the fight stays pending and open.
  const bool apuntado = !ganador.isEmpty();
  QCOMPARE(b.operador.cajas.back().texto, apuntado ? texto + LINEA_DEL_TORNEO : texto);
  if (!apuntado) {
    QCOMPARE(b.operador.cajas[0].texto,
             QStringLiteral("El combate quedó empatado y en un torneo por eliminación alguien tiene que pasar.\n\n"
                            "Abre «Torneo…» y elige quién gana."));
    QCOMPARE(b.operador.cajas[0].icono, QMessageBox::Information);
  }

  // The fight stays on the table until its result is recorded.
  QCOMPARE(b.ventana->pelea_en_curso, apuntado ? std::nullopt : std::optional<long long>(PRIMERA));
  // The same checks on the tournament in memory and on the one read back from the file, so neither
  // can run ahead of the other.
  for (const torneo::Torneo& visto : {*b.ventana->torneo, en_el_archivo(b)}) {
    const torneo::Pelea ahora = *visto.pelea(PRIMERA);
    // The winner is held as a corner, "rojo" or "azul", or as "empate", not as the fighter's name.
    QCOMPARE(ahora.ganador, apuntado ? torneo::Nombre(ganador.toStdString()) : torneo::NADIE);
    // An undecided fight has an empty object for its points, not a pair of zeros, so it cannot be
    // mistaken for a 0 to 0 result.
    const Json puntos = apuntado ? Json{{"rojo", rojo}, {"azul", azul}} : Json::object();
    QVERIFY2(ahora.puntos == puntos, ahora.puntos.dump().c_str());
  }
}

// Fights a bracket of four to its end, taking the next fight from the tournament each time and
// reading the file after the saves.
void PruebaEnlaceTorneo::el_cuadro_avanza_con_los_combates_guardados() {
  Banco b;
  // Only Dora is registered, so the final can show that her club is looked up again when she comes
  // back to the table.
  b.ventana->competidores.agregar("Dora", "Pumas");
  b.ventana->poner_torneo(armado(torneo::ELIMINACION, {"Ana", "Berta", "Carla", "Dora"}));

  b.ventana->pelear_del_torneo(b.ventana->torneo->pelea(PRIMERA));
  // Blue wins the first fight, so Berta goes through and not the first name on the list.
  marcar(b, {{"azul", "cabeza"}});
  QVERIFY(b.ventana->_guardar_combate());
  // Half the round decided: no final yet, on the table or in the file.
  QCOMPARE(en_el_archivo(b).rondas_armadas(), std::vector<long long>{1});

  // With fight 1 decided, the next one has to be fight 2. The bout before is saved, so no question
  // comes up.
  b.ventana->pelear_del_torneo(b.ventana->torneo->siguiente());
  QCOMPARE(b.ventana->pelea_en_curso, std::optional<long long>(SEGUNDA));
  marcar(b, {{"azul", "pecho"}});
  QVERIFY(b.ventana->_guardar_combate());

  const torneo::Torneo leido = en_el_archivo(b);
  // The second result completes round 1, and the final is drawn up and written by that same save.
  QCOMPARE(leido.rondas_armadas(), (std::vector<long long>{1, 2}));
  const torneo::Pelea final = leido.por_ronda(2).at(0);
  // The winner of fight 1 takes the red corner of the final and the winner of fight 2 the blue
  // one.
  QCOMPARE(final.rojo, torneo::Nombre("Berta"));
  QCOMPARE(final.azul, torneo::Nombre("Dora"));

  QVERIFY(b.ventana->pelear_del_torneo(b.ventana->torneo->siguiente()));
  QCOMPARE(en_el_rincon(b, "azul"), std::string("Dora"));
  QCOMPARE(club_en_el_rincon(b, "azul"), std::string("Pumas"));
  // One point to none is enough to decide the final for Berta, who is in red.
  marcar(b, {{"rojo", "pierna_izq"}});
  QVERIFY(b.ventana->_guardar_combate());
  QCOMPARE(en_el_archivo(b).campeon(), torneo::Nombre("Berta"));
  QVERIFY(en_el_archivo(b).terminado());
  // One bout file for each of the three fights.
  QCOMPARE(historial::listar(b.ventana->carpeta).size(), std::size_t{3});
}

void PruebaEnlaceTorneo::guardar_dos_veces_apunta_una() {
  Banco b;
  b.ventana->poner_torneo(armado(torneo::PUNTUACION, {"Ana", "Berta", "Carla"}));
  // Taken from the tournament itself, so the test does not depend on the order in which a
  // tournament for points pairs its people.
  const long long id = b.ventana->torneo->siguiente()->id;
  b.ventana->pelear_del_torneo(b.ventana->torneo->pelea(id));
  marcar(b, {{"rojo", "cabeza"}});
  QVERIFY(b.ventana->_guardar_combate());
  // What the first save wrote: red wins by 3 to 0. The second save is measured against it.
  const torneo::Pelea primera_vez = *en_el_archivo(b).pelea(id);

  // The bout goes on and turns round; the second save writes a file but records nothing.
  marcar(b, {{"azul", "cabeza"}, {"azul", "pecho"}});
  // Blue now leads by 5 to 3, so a second recording would turn the winner round. The first save
  // has already let go of the fight, and this one has none to record for.
  const auto otra = b.ventana->_guardar_combate();
  QVERIFY(otra);
  QCOMPARE(historial::listar(b.ventana->carpeta).size(), std::size_t{2});
  // The text ends at the path: the line about the tournament must be missing.
  QCOMPARE(b.operador.cajas.back().texto, GUARDADO_EN + QString::fromStdString(otra->string()));
  const torneo::Pelea segunda_vez = *en_el_archivo(b).pelea(id);
  QCOMPARE(segunda_vez.ganador, torneo::Nombre("rojo"));
  QVERIFY2(segunda_vez.puntos == primera_vez.puntos, segunda_vez.puntos.dump().c_str());
  // The time of the result is compared too, so rewriting the same result would also be noticed.
  QCOMPARE(segunda_vez.cuando, primera_vez.cuando);
  // The table is led by whoever was in the red corner of that fight; blue's later points do not
  // reach it.
  QCOMPARE(en_el_archivo(b).tabla().at(0).nombre, *primera_vez.rojo);
}

void PruebaEnlaceTorneo::un_combate_nuevo_a_mano_conserva_la_pelea() {
  Banco b;
  b.ventana->poner_torneo(armado(torneo::ELIMINACION, {"Ana", "Berta"}));
  b.ventana->pelear_del_torneo(b.ventana->torneo->pelea(PRIMERA));
  marcar(b, {{"rojo", "cabeza"}});
  // The answer is lined up first, because _combate_nuevo asks before it returns.
  b.operador.pulsara("Empezar otro sin guardar");
  b.ventana->_combate_nuevo();
  // Throwing away the bout does not throw away the fight: the names are still those of fight 1,
  // which is still to be decided.
  QCOMPARE(b.ventana->pelea_en_curso, std::optional<long long>(PRIMERA));
  // The bout fought again counts for the fight.
  marcar(b, {{"azul", "pecho"}});
  QVERIFY(b.ventana->_guardar_combate());
  // Blue wins by 2 to 0. Had the red hit of the discarded bout still counted, red would have won
  // by 3 to 2 and Ana would be the champion. With two people the one fight is the final.
  QCOMPARE(en_el_archivo(b).campeon(), torneo::Nombre("Berta"));
}

// Closing the box must do the same as "No empezar". The last column is the number of bout files
// afterwards.
void PruebaEnlaceTorneo::empezar_el_siguiente_data() {
  QTest::addColumn<QString>("respuesta");  // empty: the box is closed
  QTest::addColumn<bool>("empieza");
  QTest::addColumn<bool>("apunta_la_anterior");
  QTest::addColumn<int>("archivos");
  QTest::newRow("guardar y seguir") << "Guardar y seguir" << true << true << 1;
  QTest::newRow("seguir sin guardar") << "Seguir sin guardar" << true << false << 0;
  QTest::newRow("no empezar") << "No empezar" << false << false << 0;
  QTest::newRow("cerrada") << "" << false << false << 0;
}

void PruebaEnlaceTorneo::empezar_el_siguiente() {
  QFETCH(QString, respuesta);
  QFETCH(bool, empieza);
  QFETCH(bool, apunta_la_anterior);
  QFETCH(int, archivos);
  Banco b;
  b.ventana->poner_torneo(armado(torneo::ELIMINACION, {"Ana", "Berta", "Carla", "Dora"}));
  b.ventana->pelear_del_torneo(b.ventana->torneo->pelea(PRIMERA));
  // Two hits, 3 points to 2, so saving gives red the fight. The question below speaks of the 2
  // hits, not of the points.
  marcar(b, {{"rojo", "cabeza"}, {"azul", "pecho"}});
  if (respuesta.isEmpty()) {
    b.operador.cerrara();
  } else {
    b.operador.pulsara(respuesta);
  }

  const auto pelea = b.ventana->pelear_del_torneo(b.ventana->torneo->pelea(SEGUNDA));
  QCOMPARE(pelea.has_value(), empieza);
  // The question is the first box. When the answer is to save, the notice of the save comes after
  // it, and that is the one looked at further down.
  QCOMPARE(b.operador.cajas.at(0).titulo, QStringLiteral("Empezar el siguiente"));
  QCOMPARE(b.operador.cajas.at(0).texto,
           QStringLiteral("El combate de ahora tiene 2 golpes anotados y no está guardado."));
  QCOMPARE(static_cast<int>(historial::listar(b.ventana->carpeta).size()), archivos);
  if (apunta_la_anterior) QCOMPARE(b.operador.cajas.back().texto.endsWith(LINEA_DEL_TORNEO), true);
  // Read from the file: a bout that was not saved must leave fight 1 undecided there, even when
  // the next one starts.
  QCOMPARE(en_el_archivo(b).pelea(PRIMERA)->ganador, apunta_la_anterior ? torneo::Nombre("rojo") : torneo::NADIE);
  QCOMPARE(b.ventana->pelea_en_curso, std::optional<long long>(empieza ? SEGUNDA : PRIMERA));
  // Red is Carla once fight 2 is on the table, and still Ana if it was not started.
  QCOMPARE(en_el_rincon(b, "rojo"), std::string(empieza ? "Carla" : "Ana"));
  // A new bout starts without hits; a refused one keeps its two.
  QCOMPARE(golpes_en_la_mesa(b), empieza ? std::size_t{0} : std::size_t{2});
}

// The fight asked for is the one whose bout is being saved, so it is open when the question
// appears and decided once it has been answered. It has to be looked at again after the save.
void PruebaEnlaceTorneo::guardar_y_seguir_con_la_misma_pelea() {
  Banco b;
  b.ventana->poner_torneo(armado(torneo::ELIMINACION, {"Ana", "Berta", "Carla", "Dora"}));
  b.ventana->pelear_del_torneo(b.ventana->torneo->pelea(PRIMERA));
  marcar(b, {{"azul", "cabeza"}});
  b.operador.pulsara("Guardar y seguir");
  // Asked for the fight already on the table: the save decides it, so it is not set up again for nothing.
  QVERIFY(!b.ventana->pelear_del_torneo(b.ventana->torneo->pelea(PRIMERA)));
  QCOMPARE(en_el_archivo(b).pelea(PRIMERA)->ganador, torneo::Nombre("azul"));
  // The saved bout is still on the table with its hit, and no fight is pending any more.
  QCOMPARE(golpes_en_la_mesa(b), std::size_t{1});
  QVERIFY(!b.ventana->pelea_en_curso);
}

// Whether the replaced tournament is kept depends on its having fights, not on whether they were
// fought: four people and no result yet still leave one file.
void PruebaEnlaceTorneo::poner_torneo_archiva_data() {
  QTest::addColumn<int>("antes");  // participants of the tournament replaced; -1: none
  QTest::addColumn<bool>("a_medias");
  QTest::addColumn<int>("archivos");
  QTest::newRow("sin torneo antes") << -1 << false << 0;
  QTest::newRow("uno sin peleas") << 1 << false << 0;
  QTest::newRow("uno sin empezar") << 4 << false << 1;
  QTest::newRow("uno a medias") << 4 << true << 1;
}

void PruebaEnlaceTorneo::poner_torneo_archiva() {
  QFETCH(int, antes);
  QFETCH(bool, a_medias);
  QFETCH(int, archivos);
  Banco b;
  const std::vector<std::string> cuatro{"Ana", "Berta", "Carla", "Dora"};
  if (antes >= 0) {
    // Takes the first names of the four: 1 gives just Ana, who has nobody to fight, and 4 gives
    // the whole bracket.
    b.ventana->poner_torneo(
        armado(torneo::ELIMINACION, std::vector<std::string>(cuatro.begin(), cuatro.begin() + antes)));
    // Leaves a fight in progress where there is one, so the check below can show that the new
    // tournament clears it. Its id would otherwise point into the wrong tournament.
    b.ventana->pelear_del_torneo(b.ventana->torneo->siguiente());
  }
  // Set in memory without saving the file, so the archived copy must carry a result that
  // torneo.json did not have yet.
  if (a_medias) b.ventana->torneo->poner_ganador(PRIMERA, "rojo");
  QCOMPARE(archivados(b), std::size_t{0});

  torneo::Torneo& nuevo = b.ventana->poner_torneo(armado(torneo::PUNTUACION, {"Eva", "Flor"}));
  // The reference handed back is the window's own tournament, so changing it changes what the
  // window holds.
  QCOMPARE(&nuevo, &*b.ventana->torneo);
  QCOMPARE(static_cast<int>(archivados(b)), archivos);
  QVERIFY(!b.ventana->pelea_en_curso);
  QCOMPARE(en_el_archivo(b).participantes(), (std::vector<std::string>{"Eva", "Flor"}));
  if (archivos > 0) {
    // The first entry is enough, as the count above has just found a single file.
    const auto entrada = *std::filesystem::directory_iterator(b.ventana->carpeta_de_torneos);
    const torneo::Torneo copia = *torneo::Torneo::cargar(entrada.path());
    QCOMPARE(copia.participantes(), cuatro);
    // Fight 1 is finished in the copy just when the old tournament was half done.
    QCOMPARE(copia.pelea(PRIMERA)->terminada(), a_medias);
  }
}

// Blocks first the tournament file and then the archive folder, and checks that the evening goes
// on from memory and that the file catches up when the window closes.
void PruebaEnlaceTorneo::un_archivo_que_no_se_escribe_no_para_nada() {
  Banco b;
  b.ventana->poner_torneo(armado(torneo::ELIMINACION, {"Ana", "Berta", "Carla", "Dora"}));
  // A folder where torneo.json should be: no file can be moved over it.
  std::filesystem::remove(b.ventana->ruta_del_torneo);
  std::filesystem::create_directory(b.ventana->ruta_del_torneo);
  // The failure is told by the return value alone; no box is shown for it.
  QVERIFY(!b.ventana->guardar_torneo());

  b.ventana->pelear_del_torneo(b.ventana->torneo->pelea(PRIMERA));
  marcar(b, {{"rojo", "cabeza"}});
  // The bouts folder is not affected, so the bout itself is saved and its path comes back.
  QVERIFY(b.ventana->_guardar_combate());
  // Recorded in memory with no complaint, and said so.
  QCOMPARE(b.operador.titulos(), QStringList{"Guardado"});
  QVERIFY(b.operador.cajas.back().texto.endsWith(LINEA_DEL_TORNEO));
  QCOMPARE(b.ventana->torneo->pelea(PRIMERA)->ganador, torneo::Nombre("rojo"));
  // Archiving it fails as well, and the new tournament comes in all the same.
  std::filesystem::create_directories(b.ventana->carpeta_de_torneos.parent_path());
  // A plain file where the archive folder should be, so the folder can be neither made nor written
  // into. Its parent has to exist for this file to be created.
  std::ofstream(b.ventana->carpeta_de_torneos) << "no es una carpeta";
  b.ventana->poner_torneo(armado(torneo::ELIMINACION, {"Eva", "Flor"}));
  QCOMPARE(b.ventana->torneo->participantes(), (std::vector<std::string>{"Eva", "Flor"}));
  // Held in memory alone: the path of torneo.json is still taken by the folder.
  b.ventana->torneo->poner_ganador(PRIMERA, "azul");

  // Once the way is clear, the close writes what the file missed.
  std::filesystem::remove(b.ventana->ruta_del_torneo);
  // The last chance to write the tournament. The bout on the table was saved above, so the close
  // does not stop to ask.
  QVERIFY(b.ventana->close());
  // Flor is in the blue corner of the one fight, so the result set in memory did reach the file.
  QCOMPARE(en_el_archivo(b).campeon(), torneo::Nombre("Flor"));
}

// The same rules as for a save during the evening, now reached through the question asked on
// closing.
void PruebaEnlaceTorneo::al_salir_se_apunta_el_resultado_data() {
  QTest::addColumn<QString>("tipo");
  QTest::addColumn<std::vector<Marca>>("marcas");
  QTest::addColumn<QString>("ganador");  // empty: nothing recorded
  QTest::newRow("cuadro, gana rojo") << torneo::ELIMINACION << std::vector<Marca>{{"rojo", "cabeza"}} << "rojo";
  QTest::newRow("cuadro, empate") << torneo::ELIMINACION << std::vector<Marca>{{"rojo", "pecho"}, {"azul", "pecho"}}
                                  << "";
  QTest::newRow("puntos, empate") << torneo::PUNTUACION << std::vector<Marca>{{"rojo", "pecho"}, {"azul", "pecho"}}
                                  << "empate";
}

void PruebaEnlaceTorneo::al_salir_se_apunta_el_resultado() {
  QFETCH(QString, tipo);
  QFETCH(std::vector<Marca>, marcas);
  QFETCH(QString, ganador);
  Banco b;
  b.ventana->poner_torneo(armado(tipo.toStdString(), {"Ana", "Berta"}));
  b.ventana->pelear_del_torneo(b.ventana->torneo->pelea(PRIMERA));
  marcar(b, marcas);
  // Lined up before close(), which asks its question and waits for the answer before it returns.
  b.operador.pulsara("Guardar y salir");
  // The window has to close in the drawn bracket too: having no winner to record must not hold the
  // operator back.
  QVERIFY(b.ventana->close());
  QCOMPARE(historial::listar(b.ventana->carpeta).size(), std::size_t{1});
  // The bout file is there in each row; the fight in the tournament stays undecided for the draw
  // in the bracket.
  QCOMPARE(en_el_archivo(b).pelea(PRIMERA)->ganador,
           ganador.isEmpty() ? torneo::NADIE : torneo::Nombre(ganador.toStdString()));
}

void PruebaEnlaceTorneo::el_menu_abre_el_torneo() {
  Banco b;
  b.ventana->poner_torneo(armado(torneo::ELIMINACION, {"Ana", "Berta"}));
  QVERIFY(b.ventana->menu_opciones->actions().contains(b.ventana->accion_torneo));
  QCOMPARE(b.ventana->accion_torneo->text(), QStringLiteral("Torneo…"));
  // Filled in while the dialog is open and checked after it has gone. If the dialog did not
  // appear, it stays empty and the comparison below fails.
  QString visto;
  // The operator fights the one fight from the map; the window shows it at once.
  QTimer::singleShot(0, [&visto] {
    auto* dialogo = qobject_cast<torneo_qt::DialogoTorneo*>(QApplication::activeModalWidget());
    if (dialogo == nullptr) return;
    visto = dialogo->titulo->text();
    dialogo->boton_siguiente->click();
  });
  // Blocks while the dialog is open; the single shot set above fires from the dialog's own event
  // loop. The click on the button has to end the dialog as well, or this call would not return.
  b.ventana->accion_torneo->trigger();
  QCOMPARE(visto, QStringLiteral("Copa · eliminación"));
  QCOMPARE(b.ventana->pelea_en_curso, std::optional<long long>(PRIMERA));
  // Index 1 is the blue corner, as with the club fields.
  QCOMPARE(b.ventana->nombres[1]->text(), QStringLiteral("Berta"));
}

// Makes main() with a QApplication for the windows. The moc file comes after it because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(PruebaEnlaceTorneo)
#include "prueba_enlace_torneo_qt.moc"
