// The bout controls of the main window: names, swap, clock, duration, rounds, voiding, saving and a new
// bout, with the operator's answers scripted.
#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "banco_de_ventana.h"
#include "records/historial.h"
#include "records/personas.h"
#include "tablet/jueces.h"
#include "tablet/servidor.h"

using banco::Banco;

namespace {

// A copy of one corner's name and club, so that a test can compare them after the lock on the bout
// has been released.
struct Esquina {
  std::string nombre;
  std::string club;
};

// Holds the lock while the competitor is copied out. The result of competidor is dereferenced
// unchecked, so rincon must be a corner the bout has, "rojo" or "azul" in these tests.
Esquina esquina(Banco& b, const std::string& rincon) {
  const auto cerrojo = b.mesa->bloquear();
  const auto competidor = *b.mesa->combate().competidor(rincon);
  return {competidor.nombre, competidor.club};
}

// The corner's score as the bout itself counts it, so it includes a point won through the other
// corner's warning, not just the corner's own marks.
int puntos(Banco& b, const std::string& rincon) {
  const auto cerrojo = b.mesa->bloquear();
  return b.mesa->combate().puntos(rincon);
}

// One flag per mark, oldest first. A voided mark stays in the list with its flag set, so the size
// of the result is the number of marks entered, whether or not they still count.
std::vector<bool> anulados(Banco& b) {
  const auto cerrojo = b.mesa->bloquear();
  std::vector<bool> lista;
  for (const auto& golpe : b.mesa->combate().golpes()) lista.push_back(golpe.anulado);
  return lista;
}

// Lists the window's folder on disk, so the saving tests check the files themselves and not just
// what the window says about them.
std::vector<std::filesystem::path> guardados(Banco& b) { return historial::listar(b.ventana->carpeta); }

// Makes the bouts folder unusable: a plain file stands where the folder should be.
void estorbar_la_carpeta(Banco& b) { std::ofstream(b.ventana->carpeta) << "no es una carpeta"; }

// The first argument of each recorded emission, in the order they came, so a whole run of sounds
// can be compared as one list.
QStringList cues(const QSignalSpy& espia) {
  QStringList lista;
  for (const auto& senal : espia) lista << senal.at(0).toString();
  return lista;
}

}  // namespace

// Each test, and each row of a test with a _data function, builds its own Banco, so nothing passes
// from one to the next. Calls go to the window as the operator would make them, or straight to
// mesa to act behind the window's back. An answer to a question must be scripted on operador
// before the call that asks it. The boxes shown pile up in operador.cajas, which is why several
// tests clear it after their preparation.
class PruebaControles : public QObject {
  Q_OBJECT

 private slots:
  void construir_no_cambia_nada();
  void nombres_y_clubes();
  void nombres_pegados_se_cortan_data();
  void nombres_pegados_se_cortan();
  void poner_competidor();
  void sugerencias_del_registro();
  void sugerencias_sin_acentos_data();
  void sugerencias_sin_acentos();
  void intercambiar_data();
  void intercambiar();
  void intercambiar_con_un_nombre_vaciado();
  void sonidos_del_boton_data();
  void sonidos_del_boton();
  void duracion_con_el_reloj_en_marcha();
  void duracion_fuera_de_rango();
  void ultimo_asalto();
  void quitar_el_elegido();
  void quitar_el_ultimo();
  void guardar_sin_golpes();
  void guardar_nombra_a_los_jueces();
  void guardar_que_falla();
  void combate_nuevo_data();
  void combate_nuevo();
  void combate_nuevo_sin_golpes_no_pregunta();
  void las_cuentas_concuerdan_data();
  void las_cuentas_concuerdan();
};

// The setting (90) and the bout's own length (120) differ on purpose: if filling the spin box
// reached the bout, the duration below would read 90.
void PruebaControles::construir_no_cambia_nada() {
  Banco b({{"segundos_por_asalto", 90}}, 120, 3);
  // The one move is the fouls per warning set again from the settings; the spin boxes, filled before
  // their signals were connected, changed neither the clock nor the rounds.
  QCOMPARE(b.mesa->cambios(), 1LL);
  QCOMPARE(b.mesa->estado()["reloj"]["duracion"].get<int>(), 120);
  QCOMPARE(b.ventana->segundos->value(), 90);
  QCOMPARE(b.ventana->cuantos_asaltos->value(), 3);
  QCOMPARE(b.ventana->nombres[0]->text(), QStringLiteral("Rojo"));
  QCOMPARE(b.ventana->nombres[1]->text(), QStringLiteral("Azul"));
  // The one change counted above must not make a fresh bout look unsaved.
  QVERIFY(b.ventana->guardado());
}

// Typing goes through the real fields one key at a time, and the bout is read after it without any
// explicit refresh or confirmation.
void PruebaControles::nombres_y_clubes() {
  Banco b;
  // The field starts out holding "Rojo"; without clearing it the keys would be added to that name.
  b.ventana->nombres[0]->clear();
  QTest::keyClicks(b.ventana->nombres[0], "Ana");
  QTest::keyClicks(b.ventana->clubes[0], "Tigres");
  QCOMPARE(esquina(b, "rojo").nombre, std::string("Ana"));
  QCOMPARE(esquina(b, "rojo").club, std::string("Tigres"));
  QVERIFY(!b.ventana->guardado());
  // An emptied name field leaves the bout with the last name it held.
  b.ventana->nombres[0]->clear();
  QCOMPARE(esquina(b, "rojo").nombre, std::string("Ana"));
  const Json estado = b.mesa->estado();
  QCOMPARE(estado["marcador"]["rojo"]["nombre"].get<std::string>(), std::string("Ana"));
}

// The limit is 80 code points, not visible letters or UTF-16 units. The 100 emojis are cut to 80,
// which take 160 units; the 60 accented letters are 120 code points and keep 80 of them, which is
// 40 whole pairs.
void PruebaControles::nombres_pegados_se_cortan_data() {
  QTest::addColumn<QString>("pegado");
  QTest::addColumn<QString>("queda");
  const auto veces = [](const QString& texto, int n) { return texto.repeated(n); };
  QTest::newRow("cinco_megas") << veces(QStringLiteral("n"), 5'000'000) << veces(QStringLiteral("n"), 80);
  // One code point each but two UTF-16 units: a field's maximum length would keep 40 of them.
  QTest::newRow("emojis") << veces(QStringLiteral("🥋"), 100) << veces(QStringLiteral("🥋"), 80);
  // A letter and its accent as two code points: the cut never parts them.
  QTest::newRow("acentos_aparte") << veces(QStringLiteral("e\u0301"), 60) << veces(QStringLiteral("e\u0301"), 40);
  // Exactly at the limit: nothing may be cut, which catches a bound that is off by one.
  QTest::newRow("justo_ochenta") << veces(QStringLiteral("ñ"), 80) << veces(QStringLiteral("ñ"), 80);
}

void PruebaControles::nombres_pegados_se_cortan() {
  QFETCH(QString, pegado);
  QFETCH(QString, queda);
  Banco b;
  for (QLineEdit* campo : {b.ventana->nombres[0], b.ventana->clubes[0]}) {
    // The default text has to go first, or it would use up part of the 80 and the expected rest
    // would not match.
    campo->clear();
    campo->insert(pegado);  // what pasting does
    QCOMPARE(campo->text(), queda);
  }
  // The bout must hold the cut text as well, not the pasted one, since both are fed by the same
  // edit.
  QCOMPARE(esquina(b, "rojo").nombre, queda.toStdString());
  QCOMPARE(esquina(b, "rojo").club, queda.toStdString());
  // A key typed at the end of a full name is not taken either.
  QTest::keyClicks(b.ventana->nombres[0], "x");
  QCOMPARE(b.ventana->nombres[0]->text(), queda);
}

// An unknown corner gives an empty result and leaves the change counter where it was. A known one
// returns the name that was set and updates the bout and both fields together.
void PruebaControles::poner_competidor() {
  Banco b;
  const long long antes = b.mesa->cambios();
  QVERIFY(!b.ventana->poner_competidor("verde", "Nadie"));
  QCOMPARE(b.mesa->cambios(), antes);
  QCOMPARE(b.ventana->poner_competidor("azul", "Berta", "Leones"), std::optional<std::string>("Berta"));
  QCOMPARE(b.ventana->nombres[1]->text(), QStringLiteral("Berta"));
  QCOMPARE(b.ventana->clubes[1]->text(), QStringLiteral("Leones"));
  QCOMPARE(esquina(b, "azul").club, std::string("Leones"));
  // Without a club the field is emptied.
  b.ventana->poner_competidor("azul", "Carla");
  QCOMPARE(b.ventana->clubes[1]->text(), QString());
  QCOMPARE(esquina(b, "azul").nombre, std::string("Carla"));
  QCOMPARE(esquina(b, "azul").club, std::string());
}

void PruebaControles::sugerencias_del_registro() {
  Banco b;
  b.ventana->competidores.agregar("Ana Pérez", "Tigres");
  b.ventana->competidores.agregar("Luis Peña", "Leones");
  // The two people were added straight to the registry, so the window is told to take up the names
  // before its completer is consulted.
  b.ventana->_recordar_nombres();
  QCompleter* completador = b.ventana->nombres[0]->completer();
  QVERIFY(completador != nullptr);
  // Any part of the name, in any case.
  completador->setCompletionPrefix("PÉR");
  QCOMPARE(completador->completionCount(), 1);
  QCOMPARE(completador->currentCompletion(), QStringLiteral("Ana Pérez"));
  // Both names contain an "a" somewhere, "Ana Pérez" at its start and "Luis Peña" at its end, so a
  // match on beginnings alone would find one.
  completador->setCompletionPrefix("A");
  QCOMPARE(completador->completionCount(), 2);
  // Choosing a suggestion brings its club; a name nobody registered leaves the club as it was.
  emit completador->activated(QStringLiteral("Luis Peña"));
  QCOMPARE(b.ventana->clubes[0]->text(), QStringLiteral("Leones"));
  // The club is looked up with case and outer blanks set aside: " ana pérez " still finds "Ana
  // Pérez" and replaces the club "Leones" set just before.
  b.ventana->_eligio_sugerencia("rojo", " ana pérez ");
  QCOMPARE(b.ventana->clubes[0]->text(), QStringLiteral("Tigres"));
  b.ventana->_eligio_sugerencia("rojo", "Desconocida");
  QCOMPARE(b.ventana->clubes[0]->text(), QStringLiteral("Tigres"));
  // The suggestions were chosen for red, so blue's club must still be empty.
  QCOMPARE(b.ventana->clubes[1]->text(), QString());
}

// What is typed is compared as the people dialog's search compares: case, accents, apostrophes and hyphens
// aside; the field receives the name as it was registered.
void PruebaControles::sugerencias_sin_acentos_data() {
  // Outer blanks are dropped, as "  sean " shows, but a blank inside counts: "ra g" matches across
  // the end of "Laura" and the start of "Gómez". The single "a" finds all four people, "Seán"
  // through its accented letter.
  QTest::addColumn<QString>("escrito");
  QTest::addColumn<QStringList>("sugeridos");
  QTest::newRow("sin tilde") << "gomez" << QStringList{"Laura Gómez"};
  QTest::newRow("en mayusculas con tilde") << "GÓMEZ" << QStringList{"Laura Gómez"};
  QTest::newRow("la enie sin su tilde") << "nunez" << QStringList{"Iñaki Núñez"};
  QTest::newRow("sin apostrofo") << "obrien" << QStringList{"Seán O'Brien"};
  QTest::newRow("sin guion") << "garciamarquez" << QStringList{"Eva García-Márquez"};
  QTest::newRow("con blancos alrededor") << "  sean " << QStringList{"Seán O'Brien"};
  QTest::newRow("en medio del nombre") << "ra g" << QStringList{"Laura Gómez"};
  QTest::newRow("varios") << "a" << QStringList{"Laura Gómez", "Iñaki Núñez", "Seán O'Brien", "Eva García-Márquez"};
  QTest::newRow("nadie") << "pedro" << QStringList{};
}

void PruebaControles::sugerencias_sin_acentos() {
  QFETCH(QString, escrito);
  QFETCH(QStringList, sugeridos);
  Banco b;
  for (const auto& [nombre, club] : {std::pair{"Laura Gómez", "Tigres"}, std::pair{"Iñaki Núñez", "Leones"},
                                     std::pair{"Seán O'Brien", ""}, std::pair{"Eva García-Márquez", ""}})
    b.ventana->competidores.agregar(nombre, club);
  b.ventana->_recordar_nombres();
  // Both corners have a completer of their own, so the same search is tried on each.
  for (QLineEdit* campo : b.ventana->nombres) {
    QCompleter* completador = campo->completer();
    QVERIFY(completador != nullptr);
    completador->setCompletionPrefix(escrito);
    QStringList vistos;
    // setCurrentRow returns false once the row is past the last match, and that ends the loop;
    // with no match it never runs and vistos stays empty.
    for (int i = 0; completador->setCurrentRow(i); ++i) vistos << completador->currentCompletion();
    // The order of the suggestions is not under test, so both lists are sorted before they are
    // compared.
    vistos.sort();
    sugeridos.sort();
    QCOMPARE(vistos, sugeridos);
    // What the popup shows is the name as registered too.
    for (int i = 0; i < completador->completionModel()->rowCount(); ++i)
      QVERIFY(sugeridos.contains(completador->completionModel()->index(i, 0).data().toString()));
  }
}

// NoButton stands for a box closed without a choice, which must count as a no. In the first row no
// question is expected, so there the scripted answer goes unused.
void PruebaControles::intercambiar_data() {
  QTest::addColumn<bool>("con_golpes");
  QTest::addColumn<int>("respuesta");  // the button clicked on the question, if one is asked
  QTest::addColumn<bool>("pregunta");
  QTest::addColumn<bool>("cambia");
  QTest::newRow("sin golpes no pregunta") << false << int(QMessageBox::NoButton) << false << true;
  QTest::newRow("con golpes, sí") << true << int(QMessageBox::Yes) << true << true;
  QTest::newRow("con golpes, no") << true << int(QMessageBox::No) << true << false;
  QTest::newRow("con golpes, cerrada") << true << int(QMessageBox::NoButton) << true << false;
}

void PruebaControles::intercambiar() {
  QFETCH(bool, con_golpes);
  QFETCH(int, respuesta);
  QFETCH(bool, pregunta);
  QFETCH(bool, cambia);
  Banco b;
  b.ventana->poner_competidor("rojo", "Ana", "Tigres");
  b.ventana->poner_competidor("azul", "Berta", "Leones");
  // A head mark gives red 3 points, which the end of the test looks for again.
  if (con_golpes) b.mesa->registrar("rojo", "cabeza");
  if (respuesta == QMessageBox::NoButton) {
    b.operador.cerrara();
  } else {
    b.operador.pulsara(QMessageBox::StandardButton(respuesta));
  }
  b.ventana->_intercambiar();

  // An empty list of titles proves that no box came up at all, not even a notice after the swap.
  QCOMPARE(b.operador.titulos(), pregunta ? QStringList{"Cambiar los rincones"} : QStringList{});
  if (pregunta) {
    QCOMPARE(b.operador.cajas[0].texto, QStringLiteral("Ya hay golpes anotados y NO se van a cambiar de lado: solo "
                                                       "se intercambian los nombres.\n\n¿Seguir?"));
    QCOMPARE(b.operador.cajas[0].icono, QMessageBox::Question);
  }
  const Esquina rojo = esquina(b, "rojo");
  const Esquina azul = esquina(b, "azul");
  QCOMPARE(rojo.nombre, std::string(cambia ? "Berta" : "Ana"));
  QCOMPARE(rojo.club, std::string(cambia ? "Leones" : "Tigres"));
  QCOMPARE(azul.nombre, std::string(cambia ? "Ana" : "Berta"));
  QCOMPARE(azul.club, std::string(cambia ? "Tigres" : "Leones"));
  // One name field and one club field, on opposite sides, are checked against the bout, so a swap
  // that changed the bout but left the window behind would show.
  QCOMPARE(b.ventana->nombres[0]->text(), QString::fromStdString(rojo.nombre));
  QCOMPARE(b.ventana->clubes[1]->text(), QString::fromStdString(azul.club));
  // The marks stay with their corner.
  QCOMPARE(puntos(b, "rojo"), con_golpes ? 3 : 0);
  QCOMPARE(puntos(b, "azul"), 0);
}

// The swap must take the names from the bout and not from the fields. Read from the field, red's
// name would be blank and blue would not receive "Ana".
void PruebaControles::intercambiar_con_un_nombre_vaciado() {
  Banco b;
  b.ventana->poner_competidor("rojo", "Ana");
  b.ventana->poner_competidor("azul", "Berta");
  b.ventana->nombres[0]->clear();  // the bout keeps "Ana"
  b.ventana->_intercambiar();
  QCOMPARE(esquina(b, "rojo").nombre, std::string("Berta"));
  QCOMPARE(esquina(b, "azul").nombre, std::string("Ana"));
  QCOMPARE(b.ventana->nombres[1]->text(), QStringLiteral("Ana"));
}

// The round lasts 120 seconds. After 85 there are 35 left and neither the bell nor a tick has
// sounded. After 112 there are 8 left, with the bell and two ticks heard. After 121 the nine ticks
// and the end have gone by, and the second press adds no "pausa" because the clock had already run
// out.
void PruebaControles::sonidos_del_boton_data() {
  QTest::addColumn<double>("corre");  // seconds run before the second press
  QTest::addColumn<QStringList>("se_oye");
  QTest::newRow("parar a 0:35") << 85.0 << QStringList{"comienzo", "pausa"};
  QTest::newRow("parar en los segundos finales") << 112.0 << QStringList{"comienzo", "campana", "tic", "tic", "pausa"};
  QTest::newRow("parar en cero") << 121.0
                                 << (QStringList{"comienzo", "campana"} + QStringList(9, "tic") + QStringList{"final"});
}

void PruebaControles::sonidos_del_boton() {
  QFETCH(double, corre);
  QFETCH(QStringList, se_oye);
  Banco b;
  // The spy listens to the window's signal, so the order of the sounds can be checked on a machine
  // with no sound device. It is set up before the first press so as not to miss "comienzo".
  QSignalSpy espia(b.ventana.get(), &VentanaCombate::sono);
  QTest::mouseClick(b.ventana->boton_reloj, Qt::LeftButton);
  b.avanzar(corre);
  QTest::mouseClick(b.ventana->boton_reloj, Qt::LeftButton);
  QCOMPARE(cues(espia), se_oye);
  // Whether the clock was stopped by hand or ran out, marking must be closed afterwards.
  QVERIFY(!b.mesa->se_puede_marcar());
  // Any start plays the start, also after a stop at zero.
  QTest::mouseClick(b.ventana->boton_reloj, Qt::LeftButton);
  QCOMPARE(cues(espia).last(), QStringLiteral("comienzo"));
}

// A length set while the clock runs is kept in the setting and reaches the clock later. Here 60 is
// chosen three seconds into a round of 120; the clock stays at 120 until the refill, which brings
// it to 60 and shows 1:00.
void PruebaControles::duracion_con_el_reloj_en_marcha() {
  Banco b;
  b.ventana->_alternar_reloj();
  b.avanzar(3);
  const long long antes = b.mesa->cambios();
  b.ventana->segundos->setValue(60);
  // Refused in silence: the clock keeps its length, the setting and the spin box keep the new one.
  QCOMPARE(b.operador.cajas.size(), std::size_t{0});
  QCOMPARE(b.mesa->estado()["reloj"]["duracion"].get<int>(), 120);
  QCOMPARE(b.mesa->cambios(), antes);
  QCOMPARE(b.ventana->ajustes.segundos_por_asalto, 60);
  QCOMPARE(b.ventana->segundos->value(), 60);
  // The next refill takes it, once the operator confirmed it.
  b.operador.pulsara(QMessageBox::Yes);
  b.ventana->_reiniciar_reloj();
  QCOMPARE(b.operador.titulos(), QStringList{"Reiniciar el reloj"});
  QCOMPARE(b.mesa->estado()["reloj"]["duracion"].get<int>(), 60);
  QCOMPARE(b.mesa->estado()["reloj"]["texto"].get<std::string>(), std::string("1:00"));
  // Before the round has begun it applies at once.
  b.ventana->segundos->setValue(90);
  QCOMPARE(b.mesa->estado()["reloj"]["duracion"].get<int>(), 90);
}

// The 5 is given twice, as the setting and as the bout's own length. Loading raises the setting
// and the spin box to 10, while the bout keeps its 5 until the clock is refilled from the setting.
void PruebaControles::duracion_fuera_de_rango() {
  Banco b({{"segundos_por_asalto", 5}}, 5);
  QCOMPARE(b.ventana->segundos->value(), 10);
  QCOMPARE(b.mesa->estado()["reloj"]["duracion"].get<int>(), 5);
  // Brought into range once, at load, and said so.
  QCOMPARE(b.ventana->ajustes.segundos_por_asalto, 10);
  QCOMPARE(b.ventana->statusBar()->currentMessage(),
           QStringLiteral("Ajuste fuera de su rango, corregido: segundos_por_asalto"));
  b.ventana->_reiniciar_reloj();
  QCOMPARE(b.mesa->estado()["reloj"]["duracion"].get<int>(), 10);
}

// With two rounds, the first call moves on to round 2 and the second finds no round left. The 45
// seconds set beforehand must be what the new round starts with, on a stopped clock.
void PruebaControles::ultimo_asalto() {
  Banco b({}, 120, 2);
  b.ventana->segundos->setValue(45);
  b.ventana->_alternar_reloj();
  b.avanzar(10);
  // A running clock does not hold up the next round, once the operator confirmed it.
  b.operador.pulsara(QMessageBox::Yes);
  b.ventana->_siguiente_asalto();
  QCOMPARE(b.operador.titulos(), QStringList{"Siguiente asalto"});
  const Json estado = b.mesa->estado();
  QCOMPARE(estado["asalto"].get<int>(), 2);
  QCOMPARE(estado["reloj"]["duracion"].get<int>(), 45);
  QVERIFY(!estado["reloj"]["corriendo"].get<bool>());
  const long long antes = b.mesa->cambios();
  // Drops the confirmation of the first call, so that the titles checked next belong to the second
  // call alone.
  b.operador.cajas.clear();
  // On the last round there is nothing to decide: the box is a notice, and the change counter
  // shows that the bout was not touched.
  b.ventana->_siguiente_asalto();
  QCOMPARE(b.operador.titulos(), QStringList{"Último asalto"});
  QCOMPARE(b.operador.cajas[0].texto, QStringLiteral("Este es el último asalto del combate."));
  QCOMPARE(b.operador.cajas[0].icono, QMessageBox::Information);
  QCOMPARE(b.mesa->cambios(), antes);
  // The rounds spin box writes the setting and the bout.
  b.ventana->cuantos_asaltos->setValue(4);
  QCOMPARE(b.ventana->ajustes.asaltos, 4);
  QCOMPARE(b.mesa->estado()["asaltos"].get<int>(), 4);
  // The bout was in its last round until the count rose from 2 to 4; now there are rounds to go
  // to.
  QVERIFY(b.ventana->boton_asalto->isEnabled());
}

void PruebaControles::quitar_el_elegido() {
  Banco b;
  b.mesa->registrar("rojo", "cabeza");
  b.mesa->registrar("azul", "pecho");
  b.ventana->_refrescar();
  // Saved first, so that the bout turning unsaved further down can come only from the voiding.
  QVERIFY(b.ventana->_guardar_combate());
  b.operador.cajas.clear();

  // No row has been chosen yet, so this call must explain itself and void nothing.
  b.ventana->_quitar_elegido();
  QCOMPARE(b.operador.titulos(), QStringList{"Sin elegir"});
  QCOMPARE(b.operador.cajas.back().texto, QStringLiteral("Elige primero un golpe de la lista."));

  b.ventana->tabla->selectRow(1);  // the older mark, red's head
  b.ventana->_quitar_elegido();
  // The table shows the newest mark first and this list the oldest first, so row 1 of the table is
  // the first flag here.
  QCOMPARE(anulados(b), (std::vector<bool>{true, false}));
  QCOMPARE(puntos(b, "rojo"), 0);
  QVERIFY(!b.ventana->guardado());
  // Still just the box about choosing: voiding a chosen mark asks nothing and announces nothing.
  QCOMPARE(b.operador.cajas.size(), std::size_t{1});

  // The list was rebuilt; choosing the same mark again finds it voided.
  b.ventana->tabla->selectRow(1);
  b.ventana->_quitar_elegido();
  QCOMPARE(b.operador.titulos(), (QStringList{"Sin elegir", "Ya estaba quitado"}));
  QCOMPARE(b.operador.cajas.back().texto, QStringLiteral("Ese golpe ya no cuenta."));

  // A mark voided by someone else since the list was built.
  b.ventana->tabla->selectRow(0);
  // Mark 2, blue's chest, is row 0. It is voided directly on mesa and the window is not refreshed,
  // so the window has to ask the bout and not rely on the row it shows.
  b.mesa->anular(2);
  b.ventana->_quitar_elegido();
  QCOMPARE(b.operador.titulos().last(), QStringLiteral("Ya estaba quitado"));
}

// Red has 3 points from the head mark and 1 from blue's warning, 4 in all. Mark 5 is already
// voided, so the first call passes over it and takes mark 4, the third foul; the warning goes with
// it and red is back at 3. The second call takes mark 3.
void PruebaControles::quitar_el_ultimo() {
  Banco b;
  const std::string tablet = ::jueces::token_de_dispositivo();
  b.mesa->registrar("rojo", "cabeza", tablet);
  b.mesa->registrar("azul", "agarrar");  // a foul of blue
  b.mesa->registrar("azul", "agarrar");
  b.mesa->registrar("azul", "agarrar");  // the third foul: a warning, red gets a point
  b.mesa->registrar("azul", "pecho", tablet);
  b.mesa->anular(5);
  QCOMPARE(puntos(b, "rojo"), 4);
  // Twice: the two latest marks that still count, whoever entered them.
  b.ventana->_quitar_ultimo();
  b.ventana->_quitar_ultimo();
  QCOMPARE(anulados(b), (std::vector<bool>{false, false, true, true, true}));
  // A voided foul no longer counts towards the warning.
  QCOMPARE(puntos(b, "rojo"), 3);
  QVERIFY(b.operador.cajas.empty());
  // Marks 2 and 1 go the same way, which leaves five marks that are all voided.
  b.ventana->_quitar_ultimo();
  b.ventana->_quitar_ultimo();
  // Voided marks are still something to save. Saving here also gives the last check its meaning: a
  // call that finds nothing to void must leave the bout saved.
  QVERIFY(b.ventana->_guardar_combate());
  b.operador.cajas.clear();
  b.ventana->_quitar_ultimo();
  QCOMPARE(b.operador.titulos(), QStringList{"Nada que quitar"});
  QCOMPARE(b.operador.cajas[0].texto, QStringLiteral("No hay golpes que quitar."));
  QVERIFY(b.ventana->guardado());
}

// With no marks the save is refused with a notice, the result is empty and no file appears.
void PruebaControles::guardar_sin_golpes() {
  Banco b;
  QVERIFY(!b.ventana->_guardar_combate());
  QCOMPARE(b.operador.titulos(), QStringList{"Nada que guardar"});
  QCOMPARE(b.operador.cajas[0].texto, QStringLiteral("Todavía no se ha anotado ningún golpe."));
  QVERIFY(guardados(b).empty());
}

void PruebaControles::guardar_nombra_a_los_jueces() {
  Banco b;
  const std::string laura = ::jueces::token_de_dispositivo();
  // Ties the name to the device's token. Marks carry the token, and the saved file must show
  // "Laura" in its place; a mark entered without a token is saved as "mesa".
  b.ventana->servidor->jueces().anadir("Laura", laura, "rojo");
  b.ventana->poner_competidor("rojo", "Ana", "Tigres");
  b.mesa->arrancar();
  b.mesa->registrar("rojo", "cabeza", laura);
  b.mesa->registrar("azul", "pecho");
  b.ventana->_refrescar();
  QVERIFY(!b.ventana->guardado());

  const auto ruta = b.ventana->_guardar_combate();
  QVERIFY(ruta.has_value());
  // Exactly one file, and it is the one whose path was returned.
  QCOMPARE(guardados(b), std::vector<std::filesystem::path>{*ruta});
  QCOMPARE(b.operador.titulos(), QStringList{"Guardado"});
  QCOMPARE(b.operador.cajas[0].texto,
           QStringLiteral("El combate quedó guardado en:\n%1").arg(QString::fromStdString(ruta->string())));
  QCOMPARE(b.operador.cajas[0].icono, QMessageBox::Information);
  QVERIFY(b.ventana->guardado());
  const Json archivo = *historial::leer(*ruta);
  QCOMPARE(archivo["golpes"][0]["juez"].get<std::string>(), std::string("Laura"));
  QCOMPARE(archivo["golpes"][1]["juez"].get<std::string>(), std::string("mesa"));
  QCOMPARE(archivo["competidores"]["rojo"]["nombre"].get<std::string>(), std::string("Ana"));
  // Saving neither clears the bout nor stops the clock; a running clock keeps the bout saved.
  QVERIFY(b.mesa->se_puede_marcar());
  b.avanzar(2);
  QVERIFY(b.ventana->guardado());
  QVERIFY(!b.ventana->linea_de_estado->text().contains("sin guardar"));
  // A new mark makes it unsaved again; a second save writes a second file.
  b.mesa->registrar("azul", "cara");
  // The mark went straight to mesa, so the window is refreshed before its status line is read.
  b.ventana->_refrescar();
  QVERIFY(!b.ventana->guardado());
  QVERIFY(b.ventana->linea_de_estado->text().endsWith(" · sin guardar"));
  QVERIFY(b.ventana->_guardar_combate());
  QCOMPARE(guardados(b).size(), std::size_t{2});
}

void PruebaControles::guardar_que_falla() {
  Banco b;
  b.mesa->registrar("rojo", "cabeza");
  b.ventana->_refrescar();
  // Done after the mark is entered and before saving, so the failure comes from writing the file
  // and not from an empty bout.
  estorbar_la_carpeta(b);
  QVERIFY(!b.ventana->_guardar_combate());
  QCOMPARE(b.operador.titulos(), QStringList{"No se pudo guardar"});
  QCOMPARE(b.operador.cajas[0].icono, QMessageBox::Critical);
  const QString texto = b.operador.cajas[0].texto;
  const QString principio =
      QStringLiteral("No se pudo escribir en %1:\n").arg(QString::fromStdString(b.ventana->carpeta.string()));
  QVERIFY2(texto.startsWith(principio), qPrintable(texto));
  QVERIFY(texto.size() > principio.size());  // the system's reason follows
  // A save that failed must not count as one, or the operator could drop the bout without being
  // asked.
  QVERIFY(!b.ventana->guardado());
}

// The last column lists every box in order, so it also shows what follows the question. When
// saving fails, the error box comes second and the new bout does not begin, since that would lose
// the marks.
void PruebaControles::combate_nuevo_data() {
  QTest::addColumn<QString>("boton");  // empty: the box is closed without a click
  QTest::addColumn<bool>("falla_el_guardado");
  QTest::addColumn<bool>("empieza");
  QTest::addColumn<int>("archivos");
  QTest::addColumn<QStringList>("cajas");
  const QString pregunta = QStringLiteral("Combate nuevo");
  QTest::newRow("seguir con este") << "Seguir con este" << false << false << 0 << QStringList{pregunta};
  QTest::newRow("cerrada") << "" << false << false << 0 << QStringList{pregunta};
  QTest::newRow("sin guardar") << "Empezar otro sin guardar" << false << true << 0 << QStringList{pregunta};
  QTest::newRow("guardar") << "Guardar y empezar otro" << false << true << 1 << QStringList{pregunta, "Guardado"};
  QTest::newRow("guardar falla") << "Guardar y empezar otro" << true << false << 0
                                 << QStringList{pregunta, "No se pudo guardar"};
}

void PruebaControles::combate_nuevo() {
  QFETCH(QString, boton);
  QFETCH(bool, falla_el_guardado);
  QFETCH(bool, empieza);
  QFETCH(int, archivos);
  QFETCH(QStringList, cajas);
  Banco b({}, 120, 3);
  b.ventana->poner_competidor("rojo", "Ana", "Tigres");
  b.operador.pulsara(QMessageBox::Yes);
  // Moves to round 2, so that a new bout going back to round 1 can be told apart from one left as
  // it was.
  b.ventana->_siguiente_asalto();
  b.operador.cajas.clear();
  b.mesa->registrar("rojo", "cabeza");
  b.mesa->registrar("azul", "pecho");
  // One of the two marks is voided, yet the question below still speaks of 2: it counts what was
  // entered, not what still scores.
  b.mesa->anular(2);
  b.ventana->_refrescar();
  // The new bout has to take these two values, 90 seconds and 2 rounds, in place of the 120 and 3
  // this one was built with.
  b.ventana->segundos->setValue(90);
  b.ventana->cuantos_asaltos->setValue(2);
  if (falla_el_guardado) estorbar_la_carpeta(b);
  if (boton.isEmpty()) {
    b.operador.cerrara();
  } else {
    b.operador.pulsara(boton);
  }
  b.ventana->_combate_nuevo();

  QCOMPARE(b.operador.titulos(), cajas);
  QCOMPARE(b.operador.cajas[0].texto,
           QStringLiteral("El combate de ahora tiene 2 golpes anotados y no está guardado."));
  QCOMPARE(b.operador.cajas[0].icono, QMessageBox::Question);
  // When the save is made to fail a plain file stands where the folder should be, so there is no
  // folder to list.
  if (!falla_el_guardado) QCOMPARE(static_cast<int>(guardados(b).size()), archivos);
  const Json estado = b.mesa->estado();
  if (empieza) {
    QCOMPARE(anulados(b).size(), std::size_t{0});
    QCOMPARE(estado["asalto"].get<int>(), 1);
    QCOMPARE(estado["asaltos"].get<int>(), 2);
    QCOMPARE(estado["reloj"]["duracion"].get<int>(), 90);
    QCOMPARE(estado["reloj"]["gastado"].get<double>(), 0.0);
    QCOMPARE(esquina(b, "rojo").nombre, std::string("Rojo"));
    QCOMPARE(esquina(b, "rojo").club, std::string());
    QCOMPARE(b.ventana->nombres[0]->text(), QStringLiteral("Rojo"));
    QCOMPARE(b.ventana->nombres[1]->text(), QStringLiteral("Azul"));
    QCOMPARE(b.ventana->clubes[0]->text(), QString());
    QVERIFY(b.ventana->guardado());
    QCOMPARE(b.ventana->etiqueta_golpes->text(), QStringLiteral("0 golpes · 0 cuentan"));
    // Numbering starts again.
    QCOMPARE(b.mesa->registrar("azul", "cara")->id, 1LL);
  } else {
    // Whatever the reason for staying, both marks, the round and the names must be as they were,
    // and the bout still unsaved.
    QCOMPARE(anulados(b).size(), std::size_t{2});
    QCOMPARE(estado["asalto"].get<int>(), 2);
    QCOMPARE(esquina(b, "rojo").nombre, std::string("Ana"));
    QVERIFY(!b.ventana->guardado());
  }
}

// Every count on the window agrees with its number: «1 golpe», «2 golpes».
void PruebaControles::las_cuentas_concuerdan_data() {
  // The first number counts the marks entered and the second those not voided, and each picks its
  // own verb or noun: two marks with one voided read "2 golpes · 1 cuenta". Zero takes the plural,
  // "0 cuentan". The question uses the first number only.
  QTest::addColumn<int>("golpes");
  QTest::addColumn<int>("anulados");
  QTest::addColumn<QString>("etiqueta");
  QTest::addColumn<QString>("pregunta");
  QTest::newRow("uno") << 1 << 0 << "1 golpe · 1 cuenta"
                       << "El combate de ahora tiene 1 golpe anotado y no está guardado.";
  QTest::newRow("uno anulado") << 1 << 1 << "1 golpe · 0 cuentan"
                               << "El combate de ahora tiene 1 golpe anotado y no está guardado.";
  QTest::newRow("dos, uno anulado") << 2 << 1 << "2 golpes · 1 cuenta"
                                    << "El combate de ahora tiene 2 golpes anotados y no está guardado.";
  QTest::newRow("dos") << 2 << 0 << "2 golpes · 2 cuentan"
                       << "El combate de ahora tiene 2 golpes anotados y no está guardado.";
}

void PruebaControles::las_cuentas_concuerdan() {
  QFETCH(int, golpes);
  QFETCH(int, anulados);
  QFETCH(QString, etiqueta);
  QFETCH(QString, pregunta);
  Banco b;
  for (int i = 0; i < golpes; ++i) b.mesa->registrar("rojo", "cabeza");
  // Numbers start at 1 in a new bout, so this voids the oldest marks first.
  for (int i = 1; i <= anulados; ++i) b.mesa->anular(i);
  b.ventana->_refrescar();
  QCOMPARE(b.ventana->etiqueta_golpes->text(), etiqueta);
  // Closing the box is enough here: the text of the question is what matters, and the bout stays
  // as it is.
  b.operador.cerrara();
  b.ventana->_combate_nuevo();
  QCOMPARE(b.operador.cajas.size(), std::size_t{1});
  QCOMPARE(b.operador.cajas[0].texto, pregunta);
}

// A changed name alone is not worth a question. With no marks the new bout starts at once and red
// is called "Rojo" again.
void PruebaControles::combate_nuevo_sin_golpes_no_pregunta() {
  Banco b;
  b.ventana->poner_competidor("rojo", "Ana");
  b.ventana->_combate_nuevo();
  QVERIFY(b.operador.cajas.empty());
  QCOMPARE(esquina(b, "rojo").nombre, std::string("Rojo"));
}

// The class with Q_OBJECT is defined in this .cpp, so the code moc makes for it has to be included
// after the class; without it the program would not link.
QTEST_MAIN(PruebaControles)
#include "prueba_controles_qt.moc"
