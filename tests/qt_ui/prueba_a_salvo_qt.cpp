// Nothing undone by accident in the main window: where the keys land after each kind of pause, the questions
// before refilling the clock, moving on a round or voiding an old mark, and a voided mark given back.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "banco_de_ventana.h"
#include "records/historial.h"
#include "tablet/jueces.h"

using banco::Banco;

namespace {

using Paso = std::function<void(Banco&)>;

// A round of 120 s run out and stopped at zero with Space on the clock button, as the operator does: the rest
// begins.
void hasta_el_descanso(Banco& b) {
  QTest::keyClick(b.ventana->boton_reloj, Qt::Key_Space);
  // One second more than the round, in 484 refreshes of a quarter second, so the clock already
  // stands at zero when the second Space stops it.
  b.avanzar(121);
  QTest::keyClick(b.ventana->boton_reloj, Qt::Key_Space);
}

// Gives the voided flag of each mark in the order the bout holds them. The lock is held for the
// whole walk because other threads may share the bout; the returned copy can be used without it.
std::vector<bool> anulados(Banco& b) {
  const auto cerrojo = b.mesa->bloquear();
  std::vector<bool> lista;
  for (const auto& golpe : b.mesa->combate().golpes()) lista.push_back(golpe.anulado);
  return lista;
}

// The row of the list that shows that mark.
int fila_de(Banco& b, long long id) {
  // Rows move as marks come in, so the row is looked up by the id kept under Qt::UserRole in
  // column 0. With no such row the result is -1.
  for (int fila = 0; fila < b.ventana->tabla->rowCount(); ++fila) {
    if (b.ventana->tabla->item(fila, 0)->data(Qt::UserRole).toLongLong() == id) return fila;
  }
  return -1;
}

}  // namespace

// Qt Test runs each private slot as a test, and the slot of the same name plus `_data` fills the
// rows it runs through. Rows carry functions (Paso) as well as expected values, so one test body
// can set up very different situations, each on a fresh Banco.
class PruebaASalvo : public QObject {
  Q_OBJECT

 private slots:
  void el_foco_tras_una_pausa_data();
  void el_foco_tras_una_pausa();
  void preguntas_antes_de_deshacer_data();
  void preguntas_antes_de_deshacer();
  void devolver_un_golpe_quitado_data();
  void devolver_un_golpe_quitado();
};

void PruebaASalvo::el_foco_tras_una_pausa_data() {
  QTest::addColumn<Paso>("pausa");       // begins the pause
  QTest::addColumn<Paso>("fin");         // ends it
  QTest::addColumn<QString>("durante");  // the focused widget's object name during the pause
  QTest::addColumn<QString>("despues");  // and after it
  // Uses up 30 s of the round before calling the doctor, so 1:30 stays on the clock and a refill
  // to 2:00 would be noticed afterwards.
  const Paso medico = [](Banco& b) {
    QTest::keyClick(b.ventana->boton_reloj, Qt::Key_Space);
    b.avanzar(30);
    b.ventana->botones_medico[1]->click();
  };
  // Space goes to whatever widget holds the focus, not to a named button: it ends the pause only
  // if beginning the pause moved the focus to boton_pausa.
  const Paso con_espacio = [](Banco& b) { QTest::keyClick(b.ventana->focusWidget(), Qt::Key_Space); };
  QTest::newRow("Reanudar un tiempo médico con la tecla") << medico << con_espacio << "boton_pausa"
                                                          << "boton_reloj";
  QTest::newRow("Reanudar con un clic") << medico << Paso([](Banco& b) { b.ventana->boton_pausa->click(); })
                                        << "boton_pausa"
                                        << "boton_reloj";
  QTest::newRow("Terminar el descanso con la tecla") << Paso(hasta_el_descanso) << con_espacio << "boton_pausa"
                                                     << "boton_reloj";
  // Nobody presses anything here: the rest ends by itself during the 61 s of refreshes, and the
  // focus must still go back to the clock.
  QTest::newRow("el descanso se agota") << Paso(hasta_el_descanso) << Paso([](Banco& b) { b.avanzar(61); })
                                        << "boton_pausa"
                                        << "boton_reloj";
  QTest::newRow("Siguiente asalto en el descanso")
      << Paso(hasta_el_descanso) << Paso([](Banco& b) { b.ventana->boton_asalto->click(); }) << "boton_pausa"
      << "boton_reloj";
  // Someone typing a name keeps the keys: nothing is taken from under their fingers.
  QTest::newRow("escribiendo un nombre") << Paso([](Banco& b) {
    hasta_el_descanso(b);
    b.ventana->nombres[0]->setFocus();
  }) << Paso([](Banco& b) { b.avanzar(61); })
                                         << "nombre_rojo"
                                         << "nombre_rojo";
}

void PruebaASalvo::el_foco_tras_una_pausa() {
  QFETCH(Paso, pausa);
  QFETCH(Paso, fin);
  QFETCH(QString, durante);
  QFETCH(QString, despues);
  Banco b({}, 120, 3);
  b.ventana->nombres[0]->setObjectName(QStringLiteral("nombre_rojo"));
  b.ventana->show();
  // Keyboard focus belongs to the active window, so the test waits for this one before it looks at
  // the focus or sends keys.
  QVERIFY(QTest::qWaitForWindowActive(b.ventana.get()));
  b.ventana->boton_reloj->setFocus();
  pausa(b);
  QCOMPARE(b.ventana->focusWidget()->objectName(), durante);
  fin(b);
  b.ventana->_refrescar();
  QCOMPARE(b.ventana->focusWidget()->objectName(), despues);
  // The row with a name being typed ends here, as Space would go into the text field.
  if (despues != QLatin1String("boton_reloj")) return;
  // Space now runs the clock on from where it stood; it never refills it.
  const double queda = b.mesa->instantanea().reloj.queda;
  QTest::keyClick(b.ventana->focusWidget(), Qt::Key_Space);
  b.avanzar(2);
  // After a doctor's pause `queda` is 90 s, so two seconds of running leave 88; a refilled clock
  // would show 118.
  const auto reloj = b.mesa->instantanea().reloj;
  QVERIFY(reloj.corriendo);
  QCOMPARE(reloj.queda, queda - 2);
}

// Rows without a question expect the same result after No and after Yes, as the queued answer is
// never asked for.
void PruebaASalvo::preguntas_antes_de_deshacer_data() {
  QTest::addColumn<Paso>("antes");
  QTest::addColumn<Paso>("accion");
  QTest::addColumn<QString>("titulo");  // empty: no question
  QTest::addColumn<QString>("texto");
  QTest::addColumn<std::function<QString(Banco&)>>("resultado");  // what the bout shows after a No
  QTest::addColumn<QString>("con_no");
  QTest::addColumn<QString>("con_si");

  const auto reloj = [](Banco& b) { return b.ventana->etiqueta_reloj->text(); };
  const auto asalto = [](Banco& b) { return b.ventana->etiqueta_asalto->text(); };
  // One letter per mark, in bout order: x for a voided one, o for one that counts.
  const auto cuentan = [](Banco& b) {
    QString lista;
    for (bool anulado : anulados(b)) lista += anulado ? QLatin1Char('x') : QLatin1Char('o');
    return lista;
  };
  const Paso treinta_segundos = [](Banco& b) {
    b.ventana->_alternar_reloj();
    b.avanzar(30);
  };
  const Paso reiniciar = [](Banco& b) { b.ventana->_reiniciar_reloj(); };
  const Paso siguiente = [](Banco& b) { b.ventana->_siguiente_asalto(); };
  const Paso quitar_ultimo = [](Banco& b) { b.ventana->_quitar_ultimo(); };
  // A red head mark of Ana in round 1, at 10 s.
  const auto golpe_de_ana = [](Banco& b) {
    b.ventana->nombres[0]->setText(QStringLiteral("Ana"));
    b.ventana->_alternar_reloj();
    b.avanzar(10);
    b.mesa->registrar("rojo", "cabeza");
  };
  // The text stops just before the time the mark was noted, which the test cannot foresee, so only
  // the beginning is compared. %1 takes the round of the mark.
  const QString ana = QStringLiteral("El último golpe que cuenta es de Ana: Cabeza, +3, del asalto %1, anotado a las ");

  QTest::newRow("Reiniciar con el asalto en marcha")
      << treinta_segundos << reiniciar << "Reiniciar el reloj"
      << "Al asalto 1 le quedan 1:30. Reiniciar vuelve a llenar el reloj (2:00) y lo deja parado.\n\n¿Reiniciarlo?"
      << std::function<QString(Banco&)>(reloj) << "1:30"
      << "2:00";
  QTest::newRow("Reiniciar parado a medias") << Paso([&](Banco& b) {
    treinta_segundos(b);
    b.ventana->_alternar_reloj();
  }) << reiniciar << "Reiniciar el reloj"
                                             << "Al asalto 1 le quedan 1:30. Reiniciar vuelve a llenar el reloj (2:00) "
                                                "y lo deja parado.\n\n¿Reiniciarlo?"
                                             << std::function<QString(Banco&)>(reloj) << "1:30"
                                             << "2:00";
  // A full clock has nothing to lose by a refill, and neither has one that has run out, so this
  // row and the next expect no question.
  QTest::newRow("Reiniciar sin empezar") << Paso([](Banco&) {}) << reiniciar << ""
                                         << "" << std::function<QString(Banco&)>(reloj) << "2:00"
                                         << "2:00";
  QTest::newRow("Reiniciar con el asalto acabado") << Paso([](Banco& b) {
    b.ventana->_alternar_reloj();
    // 125 s outlast the round of 120 s, so the clock is at zero.
    b.avanzar(125);
  }) << reiniciar << ""
                                                   << "" << std::function<QString(Banco&)>(reloj) << "2:00"
                                                   << "2:00";
  QTest::newRow("Siguiente asalto con tiempo")
      << treinta_segundos << siguiente << "Siguiente asalto"
      << "Al asalto 1 todavía le quedan 1:30 de reloj.\n\n¿Pasar ya al asalto 2?"
      << std::function<QString(Banco&)>(asalto) << "1 de 3"
      << "2 de 3";
  // Unlike a refill, moving on asks even when the round has not begun, since its whole 2:00 would
  // be skipped.
  QTest::newRow("Siguiente asalto sin empezar")
      << Paso([](Banco&) {}) << siguiente << "Siguiente asalto"
      << "Al asalto 1 todavía le quedan 2:00 de reloj.\n\n¿Pasar ya al asalto 2?"
      << std::function<QString(Banco&)>(asalto) << "1 de 3"
      << "2 de 3";
  QTest::newRow("Siguiente asalto con el reloj acabado") << Paso([](Banco& b) {
    b.ventana->_alternar_reloj();
    b.avanzar(125);
  }) << siguiente << ""
                                                         << "" << std::function<QString(Banco&)>(asalto) << "2 de 3"
                                                         << "2 de 3";
  // While the clock runs, the last mark of the current round is voided at once. The three rows
  // that follow ask first: in the rest, in a doctor's pause, and when the mark belongs to an
  // earlier round.
  QTest::newRow("Quitar el último en el asalto") << Paso(golpe_de_ana) << quitar_ultimo << ""
                                                 << "" << std::function<QString(Banco&)>(cuentan) << "x"
                                                 << "x";
  QTest::newRow("Quitar el último en el descanso") << Paso([&](Banco& b) {
    golpe_de_ana(b);
    // 10 s before the mark and 115 after it make 125, so the round is over and stopping the clock
    // begins the rest.
    b.avanzar(115);
    b.ventana->_alternar_reloj();
  }) << quitar_ultimo << "Quitar el último" << ana.arg(1)
                                                   << std::function<QString(Banco&)>(cuentan) << "o"
                                                   << "x";
  QTest::newRow("Quitar el último en un tiempo médico") << Paso([&](Banco& b) {
    golpe_de_ana(b);
    b.ventana->botones_medico[0]->click();
  }) << quitar_ultimo << "Quitar el último" << ana.arg(1)
                                                        << std::function<QString(Banco&)>(cuentan) << "o"
                                                        << "x";
  QTest::newRow("Quitar el último de un asalto anterior") << Paso([&](Banco& b) {
    golpe_de_ana(b);
    // The round is moved on through the table, not the window, so the setup raises no question.
    // The clock then runs in round 2, which leaves the mark's own round as the reason to ask.
    b.mesa->siguiente_asalto();
    b.mesa->arrancar();
  }) << quitar_ultimo << "Quitar el último" << ana.arg(1) << std::function<QString(Banco&)>(cuentan)
                                                          << "o"
                                                          << "x";
}

void PruebaASalvo::preguntas_antes_de_deshacer() {
  QFETCH(Paso, antes);
  QFETCH(Paso, accion);
  QFETCH(QString, titulo);
  QFETCH(QString, texto);
  QFETCH(std::function<QString(Banco&)>, resultado);
  QFETCH(QString, con_no);
  QFETCH(QString, con_si);
  // Each row runs twice on a fresh bench, first answering No, then Yes. The answer is queued
  // before the action, since the box is answered while the action is still running.
  for (const bool si : {false, true}) {
    Banco b({}, 120, 3);
    antes(b);
    b.operador.cajas.clear();
    b.operador.pulsara(si ? QMessageBox::Yes : QMessageBox::No);
    accion(b);
    b.ventana->_refrescar();
    if (titulo.isEmpty()) {
      QCOMPARE(b.operador.cajas.size(), std::size_t{0});
    } else {
      QCOMPARE(b.operador.titulos(), QStringList{titulo});
      const cajas::Caja& caja = b.operador.cajas[0];
      QVERIFY2(caja.texto.startsWith(texto), qPrintable(caja.texto));
      QCOMPARE(caja.icono, QMessageBox::Question);
      // The safe answer is the one Enter gives; the other one is drawn as what it is.
      QCOMPARE(caja.por_omision, QMessageBox::No);
      QVERIFY(caja.si_en_peligro);
    }
    QCOMPARE(resultado(b), si ? con_si : con_no);
  }
}

// Three ways to void the same mark, told apart by who is written down for it: the first two are
// done at the table, the last by the judge who gave the mark.
void PruebaASalvo::devolver_un_golpe_quitado_data() {
  QTest::addColumn<Paso>("quitar");
  QTest::addColumn<QString>("por");  // who voided it, as the file says
  QTest::newRow("quitado desde la lista") << Paso([](Banco& b) {
    b.ventana->tabla->selectRow(fila_de(b, 1));
    b.ventana->_quitar_elegido();
  }) << "mesa";
  QTest::newRow("con «Quitar el último»") << Paso([](Banco& b) { b.ventana->_quitar_ultimo(); }) << "mesa";
  QTest::newRow("deshecho por su juez") << Paso([](Banco& b) {
    const auto cerrojo = b.mesa->bloquear();
    b.mesa->deshacer(b.mesa->combate().golpes()[0].juez);
  }) << "juez";
}

void PruebaASalvo::devolver_un_golpe_quitado() {
  QFETCH(Paso, quitar);
  QFETCH(QString, por);
  Banco b;
  b.ventana->_alternar_reloj();
  // The mark carries a device token, so the row that undoes it as its judge has one to name.
  b.mesa->registrar("rojo", "cabeza", ::jueces::token_de_dispositivo());
  b.ventana->_refrescar();
  b.ventana->tabla->selectRow(fila_de(b, 1));
  QVERIFY2(!b.ventana->boton_devolver->isEnabled(), "a mark that counts has nothing to give back");

  quitar(b);
  b.ventana->_refrescar();
  QCOMPARE(anulados(b), std::vector<bool>{true});
  b.ventana->tabla->selectRow(fila_de(b, 1));
  QVERIFY(b.ventana->boton_devolver->isEnabled());
  b.mesa->registrar("azul", "pecho");
  b.ventana->_refrescar();
  // The new mark pushed the rows down; the button still follows the chosen one.
  QVERIFY(b.ventana->boton_devolver->isEnabled());
  b.ventana->boton_devolver->click();
  QCOMPARE(anulados(b), (std::vector<bool>{false, false}));
  QCOMPARE(b.ventana->etiqueta_golpes->text(), QStringLiteral("2 golpes · 2 cuentan"));
  QVERIFY(!b.ventana->boton_devolver->isEnabled());
  QVERIFY(!b.ventana->guardado());

  const auto ruta = b.ventana->_guardar_combate();
  QVERIFY(ruta);
  const auto datos = historial::leer(*ruta);
  QVERIFY(datos);
  const Json& golpe = (*datos)["golpes"][0];
  QVERIFY(golpe["anulado"] == false);
  // Giving a mark back adds to its history and does not erase the voiding: first `anulado` with
  // whoever did it, then `devuelto`, put down to the table in each row because the window's button
  // did it.
  const Json& sucesos = golpe["sucesos"];
  QCOMPARE(sucesos.size(), std::size_t{2});
  QCOMPARE(sucesos[0]["que"].get<std::string>(), std::string("anulado"));
  QCOMPARE(QString::fromStdString(sucesos[0]["por"].get<std::string>()), por);
  QCOMPARE(sucesos[1]["que"].get<std::string>(), std::string("devuelto"));
  QCOMPARE(sucesos[1]["por"].get<std::string>(), std::string("mesa"));
  // Equal times are accepted, as both events can fall on the same clock reading.
  QVERIFY(sucesos[1]["cuando"].get<double>() >= sucesos[0]["cuando"].get<double>());
  QVERIFY2(!(*datos)["golpes"][1].contains("sucesos"), "a mark nobody touched is written as before");
  QCOMPARE((*datos)["resumen"]["golpes"].get<int>(), 2);
}

// QTEST_MAIN supplies main and the application object. The .moc include after it is needed because
// the Q_OBJECT class is declared in a source file rather than in a header.
QTEST_MAIN(PruebaASalvo)
#include "prueba_a_salvo_qt.moc"
