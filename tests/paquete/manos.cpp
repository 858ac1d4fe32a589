// A user's hands for the installed program, loaded into it with LD_PRELOAD so that the package's program stays
// as shipped: they press "Arrancar", and "Guardar combate" once the file $MANOS_SENAL exists; they note in
// $MANOS_DIARIO what they did and every message box (title and text), answer each box with its default button,
// and close the window after "Guardado".
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

void anotar(const QString& linea) {
  QFile diario(qEnvironmentVariable("MANOS_DIARIO"));
  if (diario.open(QIODevice::Append | QIODevice::Text)) diario.write((linea + "\n").toUtf8());
}

template <class Cosa>
Cosa* buscar(const QString& texto) {
  for (QWidget* ventana : QApplication::topLevelWidgets()) {
    for (Cosa* cosa : ventana->findChildren<Cosa*>()) {
      if (cosa->text() == texto) return cosa;
    }
  }
  return nullptr;
}

void mirar() {
  static bool arrancado = false;
  static bool guardando = false;
  if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
    anotar("caja: " + caja->windowTitle() + " | " + caja->text().replace('\n', ' '));
    const bool guardado = caja->windowTitle() == QStringLiteral("Guardado");
    QTimer::singleShot(0, caja, [caja] { caja->defaultButton() ? caja->defaultButton()->click() : caja->accept(); });
    if (guardado) {
      QTimer::singleShot(200, [] {
        for (QWidget* ventana : QApplication::topLevelWidgets())
          if (qobject_cast<QMainWindow*>(ventana)) ventana->close();
      });
    }
    return;
  }
  if (!arrancado) {
    auto* boton = buscar<QAbstractButton>(QStringLiteral("Arrancar"));
    if (boton == nullptr || !boton->isVisible()) return;
    boton->click();
    arrancado = true;
    anotar(QStringLiteral("arrancado"));
    return;
  }
  if (!guardando && QFile::exists(qEnvironmentVariable("MANOS_SENAL"))) {
    if (auto* accion = buscar<QAction>(QStringLiteral("Guardar combate"))) {
      guardando = true;
      anotar(QStringLiteral("guardando"));
      QTimer::singleShot(0, accion, &QAction::trigger);
    }
  }
}

void empezar() {
  auto* reloj = new QTimer(QCoreApplication::instance());
  QObject::connect(reloj, &QTimer::timeout, mirar);
  reloj->start(200);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(empezar)
