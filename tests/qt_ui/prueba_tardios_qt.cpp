// The late marks in the main window: the marks panel's button and its count, the dialog that counts a mark in
// its own round or discards it, the status line's notice, and the question before saving.
#include <QApplication>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "banco_de_ventana.h"
#include "qt_ui/tardios_qt.h"
#include "records/historial.h"
#include "tablet/tardios.h"

using banco::Banco;

namespace {

// The registry gives these two texts out as Ana's and Beto's tokens, and the helpers below pass
// them as the judge of a mark. That link is how a table cell can show "Ana" for a mark that
// carries just the token.
const std::string DE_ANA = "t-ana-0123456789abcdefghijklmnopqrstuvwxyz";
const std::string DE_BETO = "t-beto-0123456789abcdefghijklmnopqrstuvwxy";

// A window over a service whose registry knows Ana (red's tablet) and Beto (blue's).
struct ConTablets : Banco {
  // The tag argument picks the Banco constructor that takes tablets. Each tablet's corner here
  // must agree with the token that llega_tarde picks for that corner.
  ConTablets()
      : Banco(Banco::TabletsConSuReloj{}, {Json{{"nombre", "Ana"}, {"token", DE_ANA}, {"rincon", "rojo"}},
                                           Json{{"nombre", "Beto"}, {"token", DE_BETO}, {"rincon", "azul"}}}) {}

  // The lock is held while the bout is read, and the text is returned by value, so the caller
  // keeps its own copy after the lock is let go.
  std::string identidad() {
    const auto cerrojo = mesa->bloquear();
    return mesa->combate().identidad();
  }
  // A late mark as the service lists it: of this bout, or of the one before.
  void llega_tarde(const std::string& rincon, int asalto = 1, bool de_antes = false) {
    // Red takes Ana's token and any other corner takes Beto's. With de_antes the mark carries a
    // fixed identity in place of the current bout's, and so gets listed as one of an earlier bout.
    mesa->anotar_tardio(rincon, "cabeza", rincon == "rojo" ? DE_ANA : DE_BETO,
                        de_antes ? std::string("0000000000000000") : identidad(), asalto);
  }
  // Red's late marks, each left as `como` says: "p" undecided, "c" counted, "d" discarded, "a" of an earlier bout.
  void llegan_tarde(const QString& como) {
    // The loop index is also the mark's position in the service's list, so this must start from an
    // empty list. For "cp", mark 0 arrives and is counted, then mark 1 arrives and is left
    // undecided.
    for (int i = 0; i < como.size(); ++i) {
      llega_tarde("rojo", 1, como[i] == 'a');
      // Both calls return something that tests false when they succeed. A failed QVERIFY leaves
      // this helper but not the test that called it.
      if (como[i] == 'c') QVERIFY(!::tardios::contar(*mesa, i));
      if (como[i] == 'd') QVERIFY(!::tardios::descartar(*mesa, i));
    }
  }
  // Round 2 of a bout of two, with a mark counted in round 1.
  void en_el_segundo_asalto() {
    // The mark has to be registered before siguiente_asalto, or it would belong to round 2. Two
    // rounds are set first so that there is a second one to move on to.
    mesa->poner_asaltos(2);
    mesa->arrancar();
    mesa->registrar("azul", "pecho", DE_BETO);
    mesa->siguiente_asalto();
  }
  tardios_qt::DialogoTardios* abrir() {
    // Refreshing by hand makes the window take in marks that arrived a moment ago, with no wait
    // for a timer. The dialog must open without blocking, since the search for it runs after
    // click() returns. The result is null when no dialog is found, so callers check it.
    ventana->_refrescar();
    ventana->boton_tardios->click();
    return ventana->findChild<tardios_qt::DialogoTardios*>(QStringLiteral("dialogoTardios"));
  }
  // The presence of a stylesheet on the button is what counts as standing out; which colours it
  // sets is not looked at.
  bool destaca() const { return !ventana->boton_tardios->styleSheet().isEmpty(); }
};

// An unset cell or one outside the table gives an empty text, so a wrong table fails a comparison
// instead of crashing the run.
QString celda(QTableWidget* tabla, int fila, int columna) {
  const QTableWidgetItem* item = tabla->item(fila, columna);
  return item ? item->text() : QString();
}

}  // namespace

// QTest runs each slot once per row of the _data slot with the same name, or once if it has none.
// Each run builds its own ConTablets, so no mark, answer or message box carries over from one case
// to the next.
class PruebaTardios : public QObject {
  Q_OBJECT

 private slots:
  void el_boton_cuenta_los_sin_decidir_data();
  void el_boton_cuenta_los_sin_decidir();
  void contar_o_descartar_desde_el_dialogo_data();
  void contar_o_descartar_desde_el_dialogo();
  void uno_de_un_combate_anterior_no_se_cuenta();
  void la_lista_se_renueva_mientras_esta_abierta();
  void la_linea_de_estado_avisa_data();
  void la_linea_de_estado_avisa();
  void guardar_pregunta_antes_data();
  void guardar_pregunta_antes();
};

void PruebaTardios::el_boton_cuenta_los_sin_decidir_data() {
  QTest::addColumn<QString>("tardios");  // as llegan_tarde takes them
  QTest::addColumn<QString>("texto");
  QTest::addColumn<bool>("destaca");
  QTest::newRow("ninguno") << ""
                           << "Golpes que llegaron tarde" << false;
  QTest::newRow("dos_sin_decidir") << "pp"
                                   << "Golpes que llegaron tarde (2)" << true;
  // The counted mark drops out of the number: two arrived, one is decided, so the button says 1.
  QTest::newRow("uno_contado_y_otro_no") << "cp"
                                         << "Golpes que llegaron tarde (1)" << true;
  QTest::newRow("todos_decididos") << "cd"
                                   << "Golpes que llegaron tarde" << false;
  // A mark of an earlier bout keeps the button lit until it is discarded, even though it cannot be
  // counted.
  QTest::newRow("uno_de_antes_sin_descartar") << "a"
                                              << "Golpes que llegaron tarde (1)" << true;
}

void PruebaTardios::el_boton_cuenta_los_sin_decidir() {
  QFETCH(QString, tardios);
  QFETCH(QString, texto);
  QFETCH(bool, destaca);
  ConTablets b;
  // The window is drawn once with no late marks, so the second refresh has to change a button that
  // was already painted.
  b.ventana->_refrescar();
  b.llegan_tarde(tardios);
  b.ventana->_refrescar();
  QCOMPARE(b.ventana->boton_tardios->text(), texto);
  QCOMPARE(b.destaca(), destaca);
}

void PruebaTardios::contar_o_descartar_desde_el_dialogo_data() {
  QTest::addColumn<bool>("contar");
  QTest::addColumn<QString>("estado");
  // Rows in the main window's table afterwards. en_el_segundo_asalto leaves one mark there, so
  // counting the late one makes 2 and discarding it keeps 1.
  QTest::addColumn<int>("golpes");
  QTest::newRow("contar_en_su_asalto") << true << "Contado" << 2;
  QTest::newRow("descartar") << false << "Descartado" << 1;
}

void PruebaTardios::contar_o_descartar_desde_el_dialogo() {
  QFETCH(bool, contar);
  QFETCH(QString, estado);
  QFETCH(int, golpes);
  ConTablets b;
  // The bout stands in round 2 while the late mark says round 1, which lets the test tell the
  // mark's own round from the current one.
  b.en_el_segundo_asalto();
  b.llega_tarde("rojo", 1);
  auto* dialogo = b.abrir();
  QVERIFY(dialogo);
  QCOMPARE(dialogo->tabla->rowCount(), 1);
  QCOMPARE(celda(dialogo->tabla, 0, 1), QStringLiteral("Ana"));
  QCOMPARE(celda(dialogo->tabla, 0, 2), QStringLiteral("rojo"));
  QCOMPARE(celda(dialogo->tabla, 0, 3), QString::fromStdString(combate::nombre_de("cabeza")));
  QCOMPARE(celda(dialogo->tabla, 0, 4), QStringLiteral("1"));
  QCOMPARE(celda(dialogo->tabla, 0, 5), QStringLiteral("Sin decidir"));
  QVERIFY2(!dialogo->boton_contar->isEnabled(), "nothing chosen yet");
  dialogo->tabla->selectRow(0);
  QVERIFY(dialogo->boton_contar->isEnabled());
  QVERIFY(dialogo->boton_descartar->isEnabled());

  (contar ? dialogo->boton_contar : dialogo->boton_descartar)->click();
  // No refresh is called after the click, so the dialog, the button and the main table must all be
  // updated by the click itself. A decided mark stays listed with its new state.
  QCOMPARE(celda(dialogo->tabla, 0, 5), estado);
  QVERIFY2(!dialogo->boton_contar->isEnabled() && !dialogo->boton_descartar->isEnabled(), "decided once");
  QCOMPARE(b.ventana->boton_tardios->text(), QStringLiteral("Golpes que llegaron tarde"));
  QCOMPARE(b.ventana->tabla->rowCount(), golpes);
  if (contar) {
    // On top as the newest, in round 1 where it was tapped, while the bout is in round 2.
    QCOMPARE(celda(b.ventana->tabla, 0, 1), QStringLiteral("1 · tarde"));
    QCOMPARE(celda(b.ventana->tabla, 0, 5), QStringLiteral("Ana"));
    // The mark that arrived in time moves down to the second row and shows its round without the
    // "tarde" suffix.
    QCOMPARE(celda(b.ventana->tabla, 1, 1), QStringLiteral("1"));
  }
  // Neither counting nor discarding puts up a message box when it succeeds.
  QVERIFY(b.operador.cajas.empty());
}

void PruebaTardios::uno_de_un_combate_anterior_no_se_cuenta() {
  ConTablets b;
  b.llega_tarde("azul", 1, true);
  auto* dialogo = b.abrir();
  QVERIFY(dialogo);
  QCOMPARE(celda(dialogo->tabla, 0, 1), QStringLiteral("Beto"));
  QCOMPARE(celda(dialogo->tabla, 0, 5), QStringLiteral("Sin decidir · de un combate anterior"));
  // Choosing the row enables just the button that makes sense: this mark can be discarded but not
  // counted.
  dialogo->tabla->selectRow(0);
  QVERIFY(!dialogo->boton_contar->isEnabled());
  QVERIFY(dialogo->boton_descartar->isEnabled());
  // Asked anyway, the table refuses and the operator is told why.
  dialogo->contar();
  QCOMPARE(b.operador.titulos(), QStringList{QStringLiteral("No se puede contar")});
  QCOMPARE(b.operador.cajas[0].texto, QStringLiteral("Ese golpe es de un combate anterior: no se puede contar."));
  b.ventana->_refrescar();
  // The refusal left the bout untouched: no mark reached the main table.
  QCOMPARE(b.ventana->tabla->rowCount(), 0);
  // The row is still chosen after the refusal, so discarding works without selecting it again.
  dialogo->boton_descartar->click();
  QCOMPARE(celda(dialogo->tabla, 0, 5), QStringLiteral("Descartado · de un combate anterior"));
}

void PruebaTardios::la_lista_se_renueva_mientras_esta_abierta() {
  ConTablets b;
  b.llega_tarde("rojo");
  auto* dialogo = b.abrir();
  QVERIFY(dialogo);
  // The row is chosen before the second mark arrives, so the refresh has a selection that it could
  // lose.
  dialogo->tabla->selectRow(0);
  b.llega_tarde("azul");
  b.ventana->_refrescar();
  QCOMPARE(dialogo->tabla->rowCount(), 2);
  // The newcomer goes below the first mark, so the chosen row keeps its number.
  QCOMPARE(celda(dialogo->tabla, 1, 1), QStringLiteral("Beto"));
  QCOMPARE(dialogo->tabla->currentRow(), 0);
  QVERIFY2(dialogo->boton_contar->isEnabled(), "the chosen row stays chosen");
  QCOMPARE(b.ventana->boton_tardios->text(), QStringLiteral("Golpes que llegaron tarde (2)"));
  // One dialog: the button raises the open one.
  b.ventana->boton_tardios->click();
  QCOMPARE(b.ventana->findChildren<tardios_qt::DialogoTardios*>().size(), 1);
}

void PruebaTardios::la_linea_de_estado_avisa_data() {
  QTest::addColumn<QStringList>("rincones");
  QTest::addColumn<QString>("aviso");
  QTest::newRow("del_rojo") << QStringList{"rojo"} << "Llegó tarde un golpe del juez del rojo";
  QTest::newRow("del_azul") << QStringList{"azul"} << "Llegó tarde un golpe del juez del azul";
  // Two marks from one corner give a single notice, while one from each corner gives two joined by
  // a dot.
  QTest::newRow("dos_del_mismo") << QStringList{"azul", "azul"} << "Llegó tarde un golpe del juez del azul";
  QTest::newRow("uno_de_cada") << QStringList{"rojo", "azul"}
                               << "Llegó tarde un golpe del juez del rojo · Llegó tarde un golpe del juez del azul";
}

void PruebaTardios::la_linea_de_estado_avisa() {
  QFETCH(QStringList, rincones);
  QFETCH(QString, aviso);
  ConTablets b;
  b.ventana->_refrescar();
  // The line is empty to begin with, so the text checked below can come from nothing but the late
  // marks.
  QCOMPARE(b.ventana->statusBar()->currentMessage(), QString());
  for (const QString& rincon : rincones) b.llega_tarde(rincon.toStdString());
  b.ventana->_refrescar();
  QCOMPARE(b.ventana->statusBar()->currentMessage(), aviso);
  // Told once: another change of the table tells nothing more.
  b.ventana->statusBar()->clearMessage();
  // An ordinary mark changes the table, which gives the next refresh something to redraw without
  // any new late mark.
  b.mesa->registrar("rojo", "pecho", DE_ANA);
  b.ventana->_refrescar();
  QCOMPARE(b.ventana->statusBar()->currentMessage(), QString());
  // A new bout's first late mark is news again.
  b.mesa->reiniciar();
  // This comes after reiniciar because llega_tarde reads the bout's identity as it runs; called
  // earlier, it would tie the mark to the bout that has just ended.
  b.llega_tarde(rincones.first().toStdString());
  b.ventana->_refrescar();
  QCOMPARE(b.ventana->statusBar()->currentMessage(),
           QStringLiteral("Llegó tarde un golpe del juez del ") + rincones.first());
}

void PruebaTardios::guardar_pregunta_antes_data() {
  QTest::addColumn<QString>("tardios");  // as llegan_tarde takes them
  QTest::addColumn<QMessageBox::StandardButton>("respuesta");
  QTest::addColumn<bool>("pregunta");
  QTest::addColumn<bool>("se_guarda");
  QTest::newRow("sin_decidir_y_si") << "pp" << QMessageBox::Yes << true << true;
  QTest::newRow("sin_decidir_y_no") << "p" << QMessageBox::No << true << false;
  QTest::newRow("sin_decidir_y_esc") << "p" << QMessageBox::NoButton << true << false;
  QTest::newRow("todos_decididos") << "cd" << QMessageBox::NoButton << false << true;
  // An undecided mark of an earlier bout does not hold up saving this one, although the button
  // still counts it.
  QTest::newRow("solo_de_un_combate_anterior") << "a" << QMessageBox::NoButton << false << true;
}

void PruebaTardios::guardar_pregunta_antes() {
  QFETCH(QString, tardios);
  QFETCH(QMessageBox::StandardButton, respuesta);
  QFETCH(bool, pregunta);
  QFETCH(bool, se_guarda);
  ConTablets b;
  b.mesa->arrancar();
  b.mesa->registrar("rojo", "pecho", DE_ANA);
  b.llegan_tarde(tardios);
  b.ventana->_refrescar();
  const QString antes = b.ventana->boton_tardios->text();
  // The answer is queued beforehand because the question comes up inside _guardar_combate. Where
  // no question is expected nothing is queued.
  if (pregunta) b.operador.pulsara(respuesta);
  const auto ruta = b.ventana->_guardar_combate();
  QCOMPARE(ruta.has_value(), se_guarda);
  QCOMPARE(b.ventana->guardado(), se_guarda);
  QCOMPARE(b.operador.titulos().contains(QStringLiteral("Golpes que llegaron tarde")), pregunta);
  if (pregunta) {
    const auto& caja = b.operador.cajas[0];
    // No is the default button, so a hasty Enter does not save over undecided marks.
    QCOMPARE(caja.por_omision, QMessageBox::No);
    // The length of the letters stands for the number undecided, which holds because the rows that
    // ask are made of "p" alone.
    QVERIFY2(caja.texto.startsWith(tardios.size() == 1 ? QStringLiteral("1 golpe llegó tarde y está sin decidir")
                                                       : QStringLiteral("2 golpes llegaron tarde y están sin decidir")),
             qPrintable(caja.texto));
  }
  if (!se_guarda) {
    // No leaves the window as it was: nothing written, nothing decided.
    QVERIFY(!std::filesystem::exists(b.ruta("combates")) || std::filesystem::is_empty(b.ruta("combates")));
    b.ventana->_refrescar();
    QCOMPARE(b.ventana->boton_tardios->text(), antes);
    return;
  }
  const auto datos = historial::leer(*ruta);
  QVERIFY(datos);
  // The file keeps all the late marks whatever became of them: "cd" writes two and "a" writes one.
  QCOMPARE(static_cast<int>((*datos)["tardios"].size()), static_cast<int>(tardios.size()));
}

// Q_OBJECT sits in a .cpp file, so moc's output has to be included here for the slots to link.
QTEST_MAIN(PruebaTardios)
#include "prueba_tardios_qt.moc"
