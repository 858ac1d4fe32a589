// The round clock at hand: F5 starts and stops it with every dialog of the program open, whatever field has the
// keyboard, and the small clock stands beside the dialog while it is open.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "banco_de_ventana.h"
#include "qt_ui/reloj_a_mano_qt.h"

using banco::Banco;

namespace {

using Abrir = std::function<void(VentanaCombate&)>;

bool corre(Banco& b) { return b.mesa->instantanea().reloj.corriendo; }

// The dialog in front once it is there: the modal one, else any dialog on screen.
QWidget* dialogo_abierto() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (QWidget* ventana : QApplication::topLevelWidgets()) {
    if (ventana->isVisible() && qobject_cast<QDialog*>(ventana) != nullptr) return ventana;
  }
  return nullptr;
}

// With the dialog open: F5 from its first text field (or the dialog itself) starts the clock and leaves the
// text alone, the small clock shows the time beside the dialog, and F5 again stops the clock.
void probar_con(Banco& b, QWidget* dialogo) {
  QLineEdit* campo = nullptr;
  for (QLineEdit* uno : dialogo->findChildren<QLineEdit*>()) {
    if (uno->isVisible() && uno->isEnabled() && !uno->isReadOnly()) {
      campo = uno;
      break;
    }
  }
  const QString escrito = campo != nullptr ? campo->text() : QString();
  if (campo != nullptr) campo->setFocus();
  QWidget* destino = campo != nullptr ? static_cast<QWidget*>(campo) : dialogo;
  QVERIFY(!corre(b));
  QTest::keyClick(destino, reloj_a_mano_qt::TECLA);
  QVERIFY2(corre(b), qPrintable(dialogo->windowTitle()));
  if (campo != nullptr) QCOMPARE(campo->text(), escrito);

  b.avanzar(3);
  const auto* vista = b.ventana->reloj_a_la_vista;
  QVERIFY(vista->isVisible());
  QCOMPARE(vista->reloj->text(), QStringLiteral("1:57"));
  QCOMPARE(vista->rotulo->text(), QStringLiteral("ASALTO 1 DE 1"));
  // Beside the dialog, covering nothing of it, wherever the screen has room on one side.
  const QRect marco = dialogo->frameGeometry();
  const QRect pantalla = dialogo->screen()->availableGeometry();
  const bool cabe =
      marco.right() + vista->width() < pantalla.right() || marco.left() - vista->width() > pantalla.left();
  QVERIFY(!cabe || !vista->geometry().intersects(marco));

  // A key held down repeats: no second press.
  QKeyEvent repetida(QEvent::KeyPress, reloj_a_mano_qt::TECLA, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(destino, &repetida);
  QVERIFY(corre(b));
  QTest::keyClick(destino, reloj_a_mano_qt::TECLA);
  QVERIFY(!corre(b));
}

}  // namespace

class PruebaRelojAMano : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("COMBATE_SIN_RED", "1"); }
  void con_cada_dialogo_abierto_data();
  void con_cada_dialogo_abierto();
  void con_una_caja_de_mensaje();
  void escribiendo_un_nombre();
};

void PruebaRelojAMano::con_cada_dialogo_abierto_data() {
  QTest::addColumn<Abrir>("abrir");
  QTest::newRow("Poner el reloj") << Abrir([](VentanaCombate& v) { v._poner_reloj(); });
  QTest::newRow("Tablets") << Abrir([](VentanaCombate& v) { v._abrir_tablets(); });
  QTest::newRow("Zonas y puntos") << Abrir([](VentanaCombate& v) { v._abrir_zonas(); });
  QTest::newRow("Competidores") << Abrir([](VentanaCombate& v) { v._abrir_competidores(); });
  QTest::newRow("Jueces") << Abrir([](VentanaCombate& v) { v._abrir_jueces(); });
  QTest::newRow("Reglas y pantalla") << Abrir([](VentanaCombate& v) { v._abrir_opciones(); });
  QTest::newRow("Combates guardados") << Abrir([](VentanaCombate& v) { v._ver_guardados(); });
  QTest::newRow("Torneo") << Abrir([](VentanaCombate& v) { v._abrir_torneo(); });
  QTest::newRow("Golpes que llegaron tarde") << Abrir([](VentanaCombate& v) { v._abrir_tardios(); });
  QTest::newRow("Cómo se usa") << Abrir([](VentanaCombate& v) { v._como_se_usa(); });
  QTest::newRow("Consejos") << Abrir([](VentanaCombate& v) { v._consejos(); });
  QTest::newRow("Acerca de Velkaro") << Abrir([](VentanaCombate& v) { v._acerca_de(); });
}

void PruebaRelojAMano::con_cada_dialogo_abierto() {
  QFETCH(Abrir, abrir);
  Banco b;
  b.ventana->show();
  QVERIFY(QTest::qWaitForWindowExposed(b.ventana.get()));
  bool probado = false;
  // Looked for until the dialog runs, modal or not, and then closed whatever the checks found.
  QTimer mirar;
  mirar.setInterval(10);
  QObject::connect(&mirar, &QTimer::timeout, [&] {
    QWidget* dialogo = dialogo_abierto();
    if (dialogo == nullptr || probado) return;
    probado = true;
    mirar.stop();
    probar_con(b, dialogo);
    dialogo->close();
  });
  mirar.start();
  abrir(*b.ventana);
  // A dialog that is not modal is open by now.
  if (!probado) QTRY_VERIFY_WITH_TIMEOUT(probado, 2000);
  QVERIFY(!QTest::currentTestFailed());
  b.ventana->_refrescar();
  QVERIFY2(!b.ventana->reloj_a_la_vista->isVisible(), "gone with the dialog");
}

void PruebaRelojAMano::con_una_caja_de_mensaje() {
  Banco b;
  b.ventana->show();
  QVERIFY(QTest::qWaitForWindowExposed(b.ventana.get()));
  bool probado = false;
  // The box as the operator sees it, shown for real instead of answered at once.
  cajas::poner_contestador([&](QMessageBox& caja) -> QAbstractButton* {
    caja.show();
    if (!QTest::qWaitForWindowExposed(&caja)) return nullptr;
    probar_con(b, &caja);
    probado = true;
    return caja.button(QMessageBox::Ok);
  });
  // Any of the program's notices will do: they all go through the one module of the boxes.
  cajas::informar(QStringLiteral("Combate guardado"), QStringLiteral("Se guardó el combate."), b.ventana.get());
  QVERIFY(probado);
}

void PruebaRelojAMano::escribiendo_un_nombre() {
  Banco b;
  b.ventana->show();
  QVERIFY(QTest::qWaitForWindowActive(b.ventana.get()));
  QLineEdit* nombre = b.ventana->nombres[0];
  nombre->setFocus();
  nombre->clear();
  QTest::keyClicks(nombre, QStringLiteral("Ana"));
  QTest::keyClick(nombre, reloj_a_mano_qt::TECLA);
  QVERIFY(corre(b));
  QCOMPARE(nombre->text(), QStringLiteral("Ana"));
  QVERIFY2(nombre->hasFocus(), "the name keeps the keys");
  b.ventana->_refrescar();
  QVERIFY2(!b.ventana->reloj_a_la_vista->isVisible(), "no dialog, no small clock: the big one is in sight");
  QTest::keyClick(nombre, reloj_a_mano_qt::TECLA);
  QVERIFY(!corre(b));
}

QTEST_MAIN(PruebaRelojAMano)
#include "prueba_reloj_a_mano_qt.moc"
