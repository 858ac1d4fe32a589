/*
 * Lets one key start and stop the round clock from any window, and keeps a small copy of the clock
 * beside an open dialog. The key is caught by an event filter on the whole application, which
 * calls the function it was given. The small clock has no timer of its own: its owner calls pintar
 * with what to show and then seguir, which finds the dialog in front and shows, moves or hides the
 * window.
 */
#include "qt_ui/reloj_a_mano_qt.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace reloj_a_mano_qt {

namespace {

constexpr int SEPARACION = 8;

// The dialog in front: the modal one the operator is answering, else any other dialog on screen.
QWidget* dialogo_delante(const QWidget* excepto) {
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != excepto) return modal;
  for (QWidget* ventana : QApplication::topLevelWidgets()) {
    if (ventana != excepto && ventana->isVisible() && qobject_cast<QDialog*>(ventana) != nullptr) return ventana;
  }
  return nullptr;
}

}  // namespace

TeclaDelReloj::TeclaDelReloj(std::function<void()> alternar, QObject* parent)
    : QObject(parent), alternar_(std::move(alternar)) {
  // qApp must exist already, so this object is made after the application and destroyed before it.
  qApp->installEventFilter(this);
}

TeclaDelReloj::~TeclaDelReloj() { qApp->removeEventFilter(this); }

bool TeclaDelReloj::eventFilter(QObject* objeto, QEvent* evento) {
  const bool tecla = evento->type() == QEvent::KeyPress || evento->type() == QEvent::ShortcutOverride;
  if (!tecla || static_cast<QKeyEvent*>(evento)->key() != TECLA ||
      static_cast<QKeyEvent*>(evento)->modifiers() != Qt::NoModifier) {
    return QObject::eventFilter(objeto, evento);
  }
  // Claimed before any shortcut can have it; the press itself then comes here.
  if (evento->type() == QEvent::ShortcutOverride) {
    evento->accept();
    return true;
  }
  // The repeats of a held key are swallowed too but do not toggle, so holding it does not stop
  // what it has just started.
  if (!static_cast<QKeyEvent*>(evento)->isAutoRepeat()) alternar_();
  return true;
}

RelojALaVista::RelojALaVista(QWidget* ventana)
    : QWidget(ventana, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("relojALaVista"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  rotulo = new QLabel;
  rotulo->setAlignment(Qt::AlignCenter);
  rotulo->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: bold;"));
  reloj = new QLabel;
  reloj->setAlignment(Qt::AlignCenter);
  auto* tecla = new QLabel(QStringLiteral("%1 arranca y para").arg(QLatin1String(teclas::DEL_RELOJ)));
  tecla->setAlignment(Qt::AlignCenter);
  tecla->setStyleSheet(QStringLiteral("font-size: 12px;"));
  auto* caja = new QVBoxLayout(this);
  caja->setContentsMargins(14, 8, 14, 8);
  caja->setSpacing(2);
  caja->addWidget(rotulo);
  caja->addWidget(reloj);
  caja->addWidget(tecla);
  setStyleSheet(QStringLiteral("#relojALaVista { border: 2px solid palette(mid); }"));
  hide();
}

void RelojALaVista::pintar(const QString& texto, const QColor& color, const QString& linea) {
  if (reloj->text() != texto) reloj->setText(texto);
  if (rotulo->text() != linea) rotulo->setText(linea);
  if (color.name() != color_) {
    color_ = color.name();
    reloj->setStyleSheet(QStringLiteral("font-size: 40px; font-weight: bold; color: %1;").arg(color_));
  }
}

void RelojALaVista::seguir() {
  QWidget* dialogo = dialogo_delante(this);
  if (dialogo == nullptr) {
    delante_ = nullptr;
    hide();
    return;
  }
  // The size must follow the text just painted, because width and height place the window below.
  adjustSize();
  const QRect marco = dialogo->frameGeometry();
  const QRect pantalla = dialogo->screen()->availableGeometry();
  // Beside the dialog, right or left, where it covers nothing of it; over its corner when neither fits.
  QPoint donde(marco.right() + SEPARACION, marco.top());
  // On a screen from 0 to 1919, a clock 200 wide by a dialog from 100 to 1799 gives 1807 + 200 =
  // 2007, too far right; the left side gives 100 - 8 - 200 = -108, off the screen; so it ends at
  // 1799 - 200 = 1599, over the dialog's corner.
  if (donde.x() + width() > pantalla.right()) donde.setX(marco.left() - SEPARACION - width());
  if (donde.x() < pantalla.left()) donde.setX(marco.right() - width());
  // The inner max keeps the upper bound from falling below the lower one on a screen smaller than
  // the window, which clamp does not allow.
  donde.setX(std::clamp(donde.x(), pantalla.left(), std::max(pantalla.left(), pantalla.right() - width())));
  donde.setY(std::clamp(donde.y(), pantalla.top(), std::max(pantalla.top(), pantalla.bottom() - height())));
  if (pos() != donde) move(donde);
  // Over a dialog that has just come in front, once: that one may have been drawn over it.
  if (!isVisible() || dialogo != delante_) {
    delante_ = dialogo;
    show();
    raise();
  }
}

}  // namespace reloj_a_mano_qt
