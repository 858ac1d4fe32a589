// Silence told aloud: with no sound server the status bar says so for good, whatever else it shows, and
// «Probar el sonido» in the about page plays the bell and says what came of it.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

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
  QString dicho;
  bool visto_antes = true;
  QTimer::singleShot(0, [&] {
    QWidget* pagina = QApplication::activeModalWidget();
    if (pagina == nullptr) return;
    auto* prueba = pagina->findChild<QLabel*>(QStringLiteral("prueba_de_sonido"));
    visto_antes = prueba->isVisibleTo(pagina);
    pagina->findChild<QPushButton*>(QStringLiteral("probar"))->click();
    dicho = prueba->isVisibleTo(pagina) ? prueba->text() : QString();
    pagina->close();
  });
  b.ventana->_acerca_de();
  QVERIFY2(!visto_antes, "nothing said before the bell is tried");
  // The page says what the bell did.
  QCOMPARE(dicho, SIN_SONIDO + QLatin1Char('.'));
  QCOMPARE(cues.count(), 1);
  QCOMPARE(cues.at(0).at(0).toString(), QStringLiteral("campana"));
  QVERIFY(b.ventana->aviso_de_sonido->isVisibleTo(b.ventana.get()));
}

QTEST_MAIN(PruebaSinSonido)
#include "prueba_sin_sonido_qt.moc"
