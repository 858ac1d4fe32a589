/*
 * Gives the audience scoreboard a top-level window, places it on a chosen screen and switches it
 * between full screen and a framed window. A screen is named by its index in the toolkit's list,
 * which la_pantalla turns into a live screen or a fallback. Opening and later moves share one
 * path: mover_a records the choice and the corner, then hands over to completo, which shows the
 * window.
 */
#include "qt_ui/pantalla_marcador_qt.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include "qt_ui/estilos_qt.h"

namespace marcador {

std::vector<std::pair<int, QString>> pantallas() {
  std::vector<std::pair<int, QString>> lista;
  const QList<QScreen*> todas = QGuiApplication::screens();
  for (int i = 0; i < todas.size(); ++i) {
    const QRect area = todas[i]->geometry();
    const QString principal = todas[i] == QGuiApplication::primaryScreen() ? QStringLiteral(" (principal)") : QString();
    lista.emplace_back(i,
                       QStringLiteral("%1 · %2×%3%4").arg(i + 1).arg(area.width()).arg(area.height()).arg(principal));
  }
  return lista;
}

QScreen* la_pantalla(std::optional<int> indice) {
  const QList<QScreen*> todas = QGuiApplication::screens();
  if (todas.isEmpty()) return nullptr;
  // An index kept from before can outlive its screen, so its range is checked on each call: with
  // two screens 0 and 1 are taken, and 2 falls through to the default choice.
  if (indice && *indice >= 0 && *indice < todas.size()) return todas[*indice];
  QScreen* principal = QGuiApplication::primaryScreen();
  for (QScreen* pantalla : todas) {
    if (pantalla != principal) return pantalla;
  }
  return principal != nullptr ? principal : todas.front();
}

PantallaMarcador::PantallaMarcador(Fuente fuente, const QString& titulo, std::optional<int> indice, bool completo,
                                   bool oscuro)
    : marcador_(new Marcador(std::move(fuente), titulo, this, oscuro, 1.0)) {
  setWindowTitle(QStringLiteral("%1 — Marcador").arg(titulo));
  setObjectName(QStringLiteral("pantallaMarcador"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  // This already shows the window, by way of completo; the members it sets must be in place by
  // now.
  mover_a(indice, completo);
}

void PantallaMarcador::mover_a(std::optional<int> indice, bool completo) {
  indice_ = indice;
  if (QScreen* pantalla = la_pantalla(indice)) {
    winId();  // the native window must exist before it can be put on a screen
    // A screen of another desktop (an X screen of its own) has the toolkit build the window again there, and
    // one that was showing would stay unmapped: hidden first, it is shown again below.
    if (isVisible() && !windowHandle()->screen()->virtualSiblings().contains(pantalla)) hide();
    windowHandle()->setScreen(pantalla);
    setGeometry(pantalla->geometry());
    // Remembered for completo, which needs it when the window leaves full screen later on.
    esquina_ = pantalla->geometry().topLeft();
  }
  this->completo(completo);
}

void PantallaMarcador::completo(bool si) {
  completo_ = si;
  if (si) {
    showFullScreen();
    return;
  }
  showNormal();
  estilos::caber(this, 1100, 620);
  if (esquina_) move(*esquina_);  // the frame, title bar included, starts at the screen's corner
}

// There is no layout: the scoreboard is a plain child, fitted to the whole window here.
void PantallaMarcador::resizeEvent(QResizeEvent*) { marcador_->setGeometry(rect()); }

void PantallaMarcador::keyPressEvent(QKeyEvent* evento) {
  switch (evento->key()) {
    case Qt::Key_Escape:
      close();
      return;
    case Qt::Key_F11:
    case Qt::Key_F:
      completo(!completo_);
      return;
    default:
      QWidget::keyPressEvent(evento);
  }
}

void PantallaMarcador::mouseDoubleClickEvent(QMouseEvent*) { completo(!completo_); }

void PantallaMarcador::closeEvent(QCloseEvent* evento) {
  // Sent before the base class handles the close, while the window and its scoreboard can still be
  // read.
  emit cerrada();
  QWidget::closeEvent(evento);
}

PantallaMarcador* abrir(Fuente fuente, const QString& titulo, std::optional<int> indice, bool completo, bool oscuro) {
  auto* ventana = new PantallaMarcador(std::move(fuente), titulo, indice, completo, oscuro);
  ventana->show();
  ventana->raise();
  ventana->activateWindow();
  return ventana;
}

}  // namespace marcador
