// The clock of a real bout in the main window: corrections by button, by key and typed, the rest between
// Rounds and the medical times in the "Reloj" panel, and their sound cues, on a clock moved by hand..
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "banco_de_ventana.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/poner_reloj_qt.h"
#include "records/historial.h"
#include "texto_mostrado.h"

using banco::Banco;

namespace {

// Takes the first argument of each recorded emission in the order they came, so a run of sounds
// compares as one list: a missing, repeated or swapped cue makes the comparison fail. The spy
// keeps piling up emissions, so a test that wants only the later ones clears it or creates it
// later.
QStringList cues(const QSignalSpy& espia) {
  QStringList lista;
  for (const auto& senal : espia) lista << senal.at(0).toString();
  return lista;
}

// Runs the round clock out with the clock button and stops it, as the operator does.
void acabar_el_asalto(Banco& b) {
  // Needs a stopped clock and a round of 120 s: 121 s carries it one second past zero. With a
  // longer round the second press would only stop it with time left, and no rest would begin.
  b.ventana->_alternar_reloj();
  b.avanzar(121);
  b.ventana->_alternar_reloj();
}

}  // namespace

// Each test builds its own bench, and a slot with a matching _data slot runs once per row with a
// fresh one, so no bout, setting or sound passes from one case to the next.
class PruebaPausas : public QObject {
  Q_OBJECT

 private slots:
  void correcciones_con_los_botones();
  void atajos_que_no_estorban_al_escribir();
  void correcciones_durante_una_pausa_data();
  void correcciones_durante_una_pausa();
  void poner_el_reloj_data();
  void poner_el_reloj();
  void el_descanso_en_el_panel();
  void terminar_el_descanso_data();
  void terminar_el_descanso();
  void tiempo_medico();
  void un_segundo_tiempo_medico_sigue_del_resto();
  void tiempo_medico_de_un_nombre_con_marcado();
  void guardar_con_un_tiempo_medico_agotado();
};

void PruebaPausas::correcciones_con_los_botones() {
  Banco b;
  // The table's count of changes has to rise too, which shows that the correction reached the
  // table and was not merely painted on the label.
  const long long antes = b.mesa->cambios();
  b.ventana->boton_menos->click();
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("1:59"));
  QVERIFY(b.mesa->cambios() > antes);
  b.ventana->boton_mas->click();
  // From 1:59 the first click gives 2:00 and the second would give 2:01, so it is this one that
  // meets the limit.
  b.ventana->boton_mas->click();
  // Never above the round's length.
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("2:00"));

  b.ventana->_alternar_reloj();
  b.avanzar(30);
  // 120 s less 30 leaves 1:30, and the click makes it 1:31; the second that passes afterwards
  // proves that the clock was not stopped by it.
  b.ventana->boton_mas->click();
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("1:31"));
  // A running clock keeps running.
  QCOMPARE(b.ventana->boton_reloj->text(), QStringLiteral("Parar"));
  b.avanzar(1);
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("1:30"));
}

void PruebaPausas::atajos_que_no_estorban_al_escribir() {
  Banco b;
  b.ventana->show();
  // Focus and key shortcuts depend on the window being active, so the keys are sent only after
  // that.
  QVERIFY(QTest::qWaitForWindowActive(b.ventana.get()));
  QLineEdit* nombre = b.ventana->nombres[0];
  nombre->setFocus();
  nombre->clear();
  QTest::keyClicks(nombre, QStringLiteral("Ana-Maria+1"));
  QCOMPARE(nombre->text(), QStringLiteral("Ana-Maria+1"));
  // Typed - and + are text.
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("2:00"));

  // Sent to the name field itself, since the shortcut has to work while the operator is typing
  // there.
  QTest::keyClick(nombre, Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(nombre, Qt::Key_Minus, Qt::ControlModifier);
  b.ventana->_refrescar();
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("1:58"));
  // Two different keys from 1:58 must give exactly 2:00; if either did nothing the label would
  // read 1:59, so the upper limit hides no failure.
  QTest::keyClick(nombre, Qt::Key_Plus, Qt::ControlModifier);
  QTest::keyClick(nombre, Qt::Key_Equal, Qt::ControlModifier);  // the + key without shift
  b.ventana->_refrescar();
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("2:00"));
  // The keys left the name alone.
  QCOMPARE(nombre->text(), QStringLiteral("Ana-Maria+1"));

  QTest::keyClick(b.ventana->segundos, Qt::Key_Minus, Qt::ControlModifier);
  b.ventana->_refrescar();
  // Also from the round length box.
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("1:59"));
  // The box has its own way of stepping its value; the shortcut must correct the clock and leave
  // the length of the round at 120.
  QCOMPARE(b.ventana->segundos->value(), 120);
}

// Both rows make the same three corrections, one second less in all, and differ in which clock
// takes it.
void PruebaPausas::correcciones_durante_una_pausa_data() {
  QTest::addColumn<bool>("descanso");
  QTest::addColumn<QString>("reloj");        // the big clock after −1 s, −1 s, +1 s
  QTest::addColumn<double>("queda_asalto");  // the round's clock then
  QTest::addColumn<double>("queda_pausa");   // the pause's
  // 60 s of rest less one is 59, while the round stays at 0.
  QTest::newRow("en el descanso, el descanso") << true << "59" << 0.0 << 59.0;
  // The round had 120 − 10 = 110 s and goes to 109; the medical time keeps its 120.
  QTest::newRow("en el tiempo médico, el asalto") << false << "1:49" << 109.0 << 120.0;
}

void PruebaPausas::correcciones_durante_una_pausa() {
  QFETCH(bool, descanso);
  QFETCH(QString, reloj);
  QFETCH(double, queda_asalto);
  QFETCH(double, queda_pausa);
  Banco b({}, 120, 3);
  b.ventana->_alternar_reloj();
  // A rest needs the round run out and then stopped, with another round to come. The medical time
  // is called with the clock running and 1:50 left.
  if (descanso) {
    b.avanzar(121);
    b.ventana->_alternar_reloj();
  } else {
    b.avanzar(10);
    b.ventana->botones_medico[0]->click();
  }
  b.ventana->boton_menos->click();
  b.ventana->boton_menos->click();
  b.ventana->boton_mas->click();
  QCOMPARE(b.ventana->etiqueta_reloj->text(), reloj);
  const auto estado = b.mesa->instantanea();
  // QCOMPARE allows doubles only a relative difference, so the 0.0 expected in the rest row is met
  // by an exact zero alone.
  QCOMPARE(estado.reloj.queda, queda_asalto);
  QVERIFY(estado.pausa);
  QCOMPARE(estado.pausa->queda, queda_pausa);
}

void PruebaPausas::poner_el_reloj_data() {
  QTest::addColumn<int>("largo");
  QTest::addColumn<bool>("descanso");
  // The texts entered one after another in the same box; an empty one stands for cancelling.
  QTest::addColumn<QStringList>("escrito");
  QTest::addColumn<QString>("reloj");
  // One entry for each text entered, empty if it was accepted. Cancelling adds none, so a
  // cancelled row has one error fewer than its texts.
  QTest::addColumn<QStringList>("errores");
  // The round is stopped 10 s in; the rest (60 s) is 10 s in.
  const QString mal = QStringLiteral("Escribe el tiempo como 1:30 o como 90.");
  QTest::newRow("minutos y segundos") << 120 << false << QStringList{"1:05"} << "1:05" << QStringList{""};
  QTest::newRow("solo segundos") << 120 << false << QStringList{"45"} << "45" << QStringList{""};
  // The limit itself is accepted: 30 s in a round of 30.
  QTest::newRow("justo lo que dura") << 30 << false << QStringList{"0:30"} << "30" << QStringList{""};
  // 45 s is more than the round's 30, so it is refused, and cancelling leaves the 30 − 10 = 20 s
  // that were there.
  QTest::newRow("más que el asalto") << 30 << false << QStringList{"0:45", ""} << "20"
                                     << QStringList{"El asalto dura 0:30."};
  QTest::newRow("más que el asalto y luego bien")
      << 120 << false << QStringList{"5:00", "1:50"} << "1:50" << QStringList{"El asalto dura 2:00.", ""};
  QTest::newRow("mal escrito y luego bien")
      << 120 << false << QStringList{"1:5", "1:40"} << "1:40" << QStringList{mal, ""};
  QTest::newRow("cancelado") << 120 << false << QStringList{"1:5", ""} << "1:50" << QStringList{mal};
  QTest::newRow("el descanso") << 30 << true << QStringList{"0:20"} << "20" << QStringList{""};
  // 90 s and 75 s both exceed the 60 s of rest, in either way of writing them; after the cancel
  // the rest still has 60 − 10 = 50 s.
  QTest::newRow("más que el descanso") << 30 << true << QStringList{"1:30", "75", ""} << "50"
                                       << QStringList{"El descanso dura 1:00.", "El descanso dura 1:00."};
}

void PruebaPausas::poner_el_reloj() {
  QFETCH(int, largo);
  QFETCH(bool, descanso);
  QFETCH(QStringList, escrito);
  QFETCH(QString, reloj);
  QFETCH(QStringList, errores);
  Banco b({}, largo, 3);
  b.ventana->_alternar_reloj();
  // One second beyond the length runs the round out, so the next press begins the rest; otherwise
  // the press just stops the round with 10 s gone.
  b.avanzar(descanso ? largo + 1 : 10);
  b.ventana->_alternar_reloj();
  if (descanso) b.avanzar(10);
  const QString ofrecido = b.ventana->etiqueta_reloj->text();
  QStringList vistos;
  // Queued before the click because the click does not return until the dialog closes: this runs
  // inside the dialog's own event loop. The locals captured by reference are still alive then. If
  // no dialog appeared, the list of errors seen would stay empty and differ from every row's.
  QTimer::singleShot(0, [&] {
    auto* dialogo = qobject_cast<poner_reloj_qt::DialogoPonerReloj*>(QApplication::activeModalWidget());
    QVERIFY(dialogo);
    // A failed check leaves the lambda early: the dialog must not stay open on it.
    const auto cerrar = qScopeGuard([dialogo] {
      if (dialogo->isVisible()) dialogo->reject();
    });
    QCOMPARE(dialogo->windowTitle(), QStringLiteral("Poner el reloj"));
    QVERIFY(dialogo->pregunta->text().startsWith(descanso ? QStringLiteral("¿Cuánto le queda al descanso?")
                                                          : QStringLiteral("¿Cuánto le queda al asalto?")));
    // Offers the time on the clock.
    QCOMPARE(dialogo->campo->text(), ofrecido);
    for (const QString& texto : escrito) {
      if (texto.isEmpty()) {
        dialogo->reject();
        return;
      }
      dialogo->campo->setText(texto);
      dialogo->_poner();
      // Still open means the text was refused. The wait lets the layout make room for the error
      // before the heights are measured.
      if (dialogo->isVisible()) {
        QTest::qWait(0);
        // Nothing cut off with the error shown.
        for (QLabel* linea : {dialogo->pregunta, dialogo->error}) {
          QVERIFY2(linea->height() >= linea->heightForWidth(linea->width()), qPrintable(linea->text()));
        }
      }
      // Visibility is asked relative to the dialog, because an accepted text has already closed it
      // and plain isVisible() would be false whatever the error's state. This also shows that an
      // earlier error is taken away once a good time is entered.
      vistos << (dialogo->error->isVisibleTo(dialogo) ? dialogo->error->text() : QString());
    }
  });
  // A click on the clock label opens the box.
  QTest::mouseClick(b.ventana->etiqueta_reloj, Qt::LeftButton);
  QCOMPARE(vistos, errores);
  QCOMPARE(b.ventana->etiqueta_reloj->text(), reloj);
  QVERIFY2(!b.mesa->se_puede_marcar(), "a stopped clock stays stopped");
  // Held while the pause and the round's clock are read straight from the table; declared after
  // the bench, it is released before the bench is destroyed.
  const auto cerrojo = b.mesa->bloquear();
  QCOMPARE(b.mesa->pausa_en_curso().has_value(), descanso);
  // The rest's time goes to the rest; the round that ran out stays at 0.
  if (descanso) QCOMPARE(b.mesa->cronometro().queda(), 0.0);
}

void PruebaPausas::el_descanso_en_el_panel() {
  Banco b({}, 120, 3);
  // Listens from before the round starts, so the list holds the start, the bell, nine ticks and
  // the end.
  QSignalSpy sonidos(b.ventana.get(), &VentanaCombate::sono);
  QVERIFY(!b.ventana->etiqueta_pausa->isVisibleTo(b.ventana.get()));
  acabar_el_asalto(b);
  // Stopping at zero is silent and begins the rest.
  QCOMPARE(cues(sonidos), (QStringList{"comienzo", "campana", "tic", "tic", "tic", "tic", "tic", "tic", "tic", "tic",
                                       "tic", "final"}));
  // From here on only the sounds of the rest are counted.
  sonidos.clear();

  QVERIFY(b.ventana->etiqueta_pausa->isVisibleTo(b.ventana.get()));
  // The big clock counts the rest.
  QCOMPARE(b.ventana->etiqueta_pausa->text(), QStringLiteral("DESCANSO"));
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("1:00"));
  QVERIFY(b.ventana->boton_pausa->isVisibleTo(b.ventana.get()));
  QCOMPARE(b.ventana->boton_pausa->text(), QStringLiteral("Terminar el descanso"));
  // During the rest neither the round clock nor a medical time can be started, and the round
  // number does not move until the rest is over.
  QVERIFY(!b.ventana->boton_reloj->isEnabled());
  QVERIFY(!b.ventana->botones_medico[0]->isEnabled());
  QVERIFY(!b.ventana->botones_medico[1]->isEnabled());
  QCOMPARE(b.ventana->etiqueta_asalto->text(), QStringLiteral("1 de 3"));

  // 60 − 15 = 45 s, still outside the yellow stretch; 35 s more leaves 10, where the colour and
  // the bell arrive together.
  b.avanzar(15);
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("45"));
  QVERIFY(!b.ventana->etiqueta_reloj->styleSheet().contains(estilos::AMARILLO.name()));
  b.avanzar(35);
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("10"));
  // Its last ten seconds in the round's yellow.
  QVERIFY(b.ventana->etiqueta_reloj->styleSheet().contains(estilos::AMARILLO.name()));
  // The bell ten seconds before the rest ends.
  QCOMPARE(cues(sonidos), QStringList{"campana"});
  // The rest ends by itself at zero: the second round is ready with its full 2:00, but stopped
  // until the operator starts it.
  b.avanzar(10);
  QCOMPARE(cues(sonidos), (QStringList{"campana", "final"}));
  QVERIFY(!b.ventana->etiqueta_pausa->isVisibleTo(b.ventana.get()));
  QVERIFY(!b.ventana->boton_pausa->isVisibleTo(b.ventana.get()));
  QCOMPARE(b.ventana->etiqueta_asalto->text(), QStringLiteral("2 de 3"));
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("2:00"));
  QVERIFY(b.ventana->boton_reloj->isEnabled());
  QCOMPARE(b.ventana->boton_reloj->text(), QStringLiteral("Arrancar"));
  b.avanzar(5);
  // Each sounds once.
  QCOMPARE(cues(sonidos), (QStringList{"campana", "final"}));
}

void PruebaPausas::terminar_el_descanso_data() {
  // Both buttons must end the rest in the same way, moving on a single round; a second step would
  // show 3 de 3.
  QTest::addColumn<bool>("con_siguiente_asalto");
  QTest::newRow("Terminar el descanso") << false;
  QTest::newRow("Siguiente asalto") << true;
}

void PruebaPausas::terminar_el_descanso() {
  QFETCH(bool, con_siguiente_asalto);
  Banco b({}, 120, 3);
  acabar_el_asalto(b);
  b.ventana->segundos->setValue(90);  // refused for the round that ran out, taken by the next one
  b.avanzar(20);
  // Created after the round has run out, so that its own cues do not count.
  QSignalSpy sonidos(b.ventana.get(), &VentanaCombate::sono);
  if (con_siguiente_asalto)
    b.ventana->boton_asalto->click();
  else
    b.ventana->boton_pausa->click();
  // One round on.
  QCOMPARE(b.ventana->etiqueta_asalto->text(), QStringLiteral("2 de 3"));
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("1:30"));
  QVERIFY(!b.ventana->etiqueta_pausa->isVisibleTo(b.ventana.get()));
  // Only 40 s of the rest were left, so 60 s goes past the moment when its end would have sounded.
  b.avanzar(60);
  QVERIFY2(sonidos.isEmpty(), "a rest ended by hand sounds no end");
  QVERIFY(b.operador.cajas.empty());
}

void PruebaPausas::tiempo_medico() {
  Banco b(Json{{"segundos_de_tiempo_medico", 90}}, 120, 3);
  b.ventana->nombres[1]->setText(QStringLiteral("Luz"));
  b.ventana->_alternar_reloj();
  b.avanzar(20);
  QSignalSpy sonidos(b.ventana.get(), &VentanaCombate::sono);
  // Pressed with the clock running at 120 − 20 = 1:40; it stops the round there, and blows are no
  // longer accepted.
  b.ventana->botones_medico[1]->click();
  QCOMPARE(b.ventana->etiqueta_pausa->text(), QStringLiteral("Tiempo médico de Luz · 1:30"));
  QCOMPARE(b.ventana->boton_pausa->text(), QStringLiteral("Reanudar"));
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("1:40"));
  QVERIFY2(!b.ventana->boton_reloj->isEnabled(), "the round clock stands");
  QVERIFY(!b.mesa->se_puede_marcar());

  // Exactly the 90 s of the setting: the time is used up at zero. The further 30 s must neither
  // repeat the sound nor close the pause.
  b.avanzar(90);
  QCOMPARE(b.ventana->etiqueta_pausa->text(), QStringLiteral("Tiempo médico de Luz agotado"));
  b.avanzar(30);
  // Once, and the operator decides what follows.
  QCOMPARE(cues(sonidos), QStringList{"final"});
  QVERIFY(b.ventana->etiqueta_pausa->isVisibleTo(b.ventana.get()));

  b.ventana->boton_pausa->click();
  QVERIFY(!b.ventana->etiqueta_pausa->isVisibleTo(b.ventana.get()));
  QVERIFY(b.ventana->boton_reloj->isEnabled());
  // The round has been partly fought, so the button offers to go on, unlike the Arrancar of a
  // fresh one; the 1:40 is untouched by the two minutes of pause.
  QCOMPARE(b.ventana->boton_reloj->text(), QStringLiteral("Seguir"));
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("1:40"));
}

void PruebaPausas::tiempo_medico_de_un_nombre_con_marcado() {
  // A name typed at the table or brought in from a club's list is read as typed on the pause's line.
  const QString marca = mostrado::con_marcado();
  Banco b;
  b.ventana->nombres[0]->setText(marca);
  b.ventana->botones_medico[0]->click();
  QCOMPARE(b.ventana->etiqueta_pausa->text(), QStringLiteral("Tiempo médico de %1 · 2:00").arg(marca));
  QCOMPARE(mostrado::como_marcado(*b.ventana, marca), QStringList());
  // One second past the default 120 s. The line changes its wording when the time runs out, so the
  // name is checked again in the second text.
  b.avanzar(121);
  QCOMPARE(b.ventana->etiqueta_pausa->text(), QStringLiteral("Tiempo médico de %1 agotado").arg(marca));
  QCOMPARE(mostrado::como_marcado(*b.ventana, marca), QStringList());
}

void PruebaPausas::un_segundo_tiempo_medico_sigue_del_resto() {
  Banco b;
  b.ventana->botones_medico[0]->click();
  // 120 − 30 leaves red 90 s, which is where its second medical time starts. Blue still has its
  // whole 2:00, since each corner's time is counted apart.
  b.avanzar(30);
  b.ventana->boton_pausa->click();
  b.ventana->botones_medico[0]->click();
  QCOMPARE(b.ventana->etiqueta_pausa->text(), QStringLiteral("Tiempo médico de Rojo · 1:30"));
  b.ventana->boton_pausa->click();
  b.ventana->botones_medico[1]->click();
  QCOMPARE(b.ventana->etiqueta_pausa->text(), QStringLiteral("Tiempo médico de Azul · 2:00"));
  b.ventana->boton_pausa->click();

  b.ventana->_combate_nuevo();
  b.ventana->botones_medico[0]->click();
  // A new bout gives the whole time again.
  QCOMPARE(b.ventana->etiqueta_pausa->text(), QStringLiteral("Tiempo médico de Rojo · 2:00"));
}

void PruebaPausas::guardar_con_un_tiempo_medico_agotado() {
  Banco b(Json{{"segundos_de_tiempo_medico", 30}});
  b.ventana->_alternar_reloj();
  // Marked while the clock runs, because the medical time that follows closes the scoring.
  b.mesa->registrar("azul", "cabeza");
  b.ventana->botones_medico[0]->click();
  // 40 s against a time of 30: the saved pause must say 30.0 seconds and used up, without the 10 s
  // of excess.
  b.avanzar(40);
  // Saved with the pause still open, as nobody has pressed Reanudar; it must be in the file all
  // the same.
  const auto ruta = b.ventana->_guardar_combate();
  QVERIFY(ruta);
  const auto datos = historial::leer(*ruta);
  QVERIFY(datos);
  // Compared as compact text, so the order of the keys and the decimal in 30.0 count as well.
  QCOMPARE(json::compacto((*datos)["pausas"]),
           std::string(R"([{"tipo":"medico","rincon":"rojo","asalto":1,"segundos":30.0,"agotado":true}])"));
}

// The class with Q_OBJECT lives in a .cpp, so the source that moc generates for it has to be
// included here, after its definition.
QTEST_MAIN(PruebaPausas)
#include "prueba_pausas_qt.moc"
