#pragma once
// The round clock at hand from anywhere in the program: one key that starts and stops it whatever window or
// field has the keyboard, dialogs and message boxes included, and a small clock that stands beside any open
// dialog so the running time is never out of sight.
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "qt_ui/teclas.h"

class QColor;
class QLabel;

namespace reloj_a_mano_qt {

// The key the help and the clock button's tooltip name, read from its one name.
inline const Qt::Key TECLA = QKeySequence(QLatin1String(teclas::DEL_RELOJ))[0].key();

// Installed on the application, it sees the key before any widget does: no text field can take it and no
// modal dialog can block it. An autorepeat of a held key is no second press.
class TeclaDelReloj : public QObject {
  Q_OBJECT

 public:
  TeclaDelReloj(std::function<void()> alternar, QObject* parent);
  ~TeclaDelReloj() override;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  std::function<void()> alternar_;
};

// A frameless window that never takes the focus, shown beside the dialog in front (the modal one first) while
// any dialog of the program is open, and hidden otherwise.
class RelojALaVista : public QWidget {
  Q_OBJECT

 public:
  explicit RelojALaVista(QWidget* ventana);

  // What the big clock shows now: its text, colour and a line over it (the round, or the rest).
  void pintar(const QString& texto, const QColor& color, const QString& rotulo);
  // Shows it beside the dialog in front, or hides it when there is none.
  void seguir();

  QLabel* rotulo;
  QLabel* reloj;

 private:
  QString color_;
  QPointer<QWidget> delante_;  // the dialog it stands beside
};

}  // namespace reloj_a_mano_qt
