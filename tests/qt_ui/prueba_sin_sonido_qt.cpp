// Silence told aloud: with no sound server the status bar says so for good, whatever else it shows, and
// «Probar el sonido» in the about box plays the bell and tells what came of it.
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "banco_de_ventana.h"
#include "qt_ui/campana.h"

using banco::Banco;

namespace {

const QString SIN_SONIDO = QStringLiteral("Sin salida de sonido: la campana y los avisos no se oyen");

}  // namespace

class PruebaSinSonido : public QObject {
  Q_OBJECT

 private slots:
  // Before anything opens a sound device: a server that is not there.
  void initTestCase() { qputenv("PULSE_SERVER", "unix:/nonexistent/velkaro-sin-sonido"); }

  void el_aviso_queda_mientras_no_suena();
  void probar_el_sonido_en_acerca_de();
};

void PruebaSinSonido::el_aviso_queda_mientras_no_suena() {
  Banco b;
  QSignalSpy cues(b.ventana.get(), &VentanaCombate::sono);
  b.ventana->_refrescar();
  QLabel* aviso = b.ventana->aviso_de_sonido;
  QVERIFY2(aviso->isVisibleTo(b.ventana.get()), "told from the start");
  QCOMPARE(aviso->text(), SIN_SONIDO);
  // Every cue that could not play keeps it; a one-off message does not cover it.
  b.ventana->_alternar_reloj();
  b.avanzar(115);
  QVERIFY(cues.count() >= 2);
  b.ventana->statusBar()->showMessage(QStringLiteral("Otra cosa"), 6000);
  b.avanzar(1);
  QVERIFY(aviso->isVisibleTo(b.ventana.get()));
  QVERIFY(b.ventana->statusBar()->isVisibleTo(b.ventana.get()));
}

void PruebaSinSonido::probar_el_sonido_en_acerca_de() {
  Banco b;
  QSignalSpy cues(b.ventana.get(), &VentanaCombate::sono);
  b.operador.pulsara(QStringLiteral("Probar el sonido"));
  b.operador.pulsara(QStringLiteral("Cerrar"));
  b.ventana->_acerca_de();
  QCOMPARE(b.operador.titulos(), (QStringList{"Nosotros", "Nosotros"}));
  QVERIFY(!b.operador.cajas[0].texto.contains(SIN_SONIDO));
  // The box comes back saying what the bell did.
  QVERIFY2(b.operador.cajas[1].texto.endsWith(SIN_SONIDO + QLatin1Char('.')), qPrintable(b.operador.cajas[1].texto));
  QCOMPARE(cues.count(), 1);
  QCOMPARE(cues.at(0).at(0).toString(), QStringLiteral("campana"));
  QVERIFY(b.ventana->aviso_de_sonido->isVisibleTo(b.ventana.get()));
}

QTEST_MAIN(PruebaSinSonido)
#include "prueba_sin_sonido_qt.moc"
