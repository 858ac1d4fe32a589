#pragma once
// The operator at the dialogs' message boxes: each box is noted with the button it offered as default,
// then answered with the next queued button (none queued: OK where there is one, else closed).
#include <QAbstractButton>
#include <QMessageBox>
#include <QString>
#include <deque>

#include "qt_ui/dialogos_qt.h"

namespace cajas {

struct Vista {
  QString titulo;
  QString texto;
  QMessageBox::Icon icono;
  QMessageBox::StandardButton por_omision;  // NoButton when there is no default
};

class Operador {
 public:
  Operador() {
    messagebox::poner_contestador([this](QMessageBox& caja) -> QAbstractButton* {
      vistas.push_back({caja.windowTitle(), caja.text(), caja.icon(), caja.standardButton(caja.defaultButton())});
      if (respuestas_.empty()) return caja.button(QMessageBox::Ok);
      const QMessageBox::StandardButton cual = respuestas_.front();
      respuestas_.pop_front();
      return caja.button(cual);
    });
  }
  ~Operador() { messagebox::poner_contestador({}); }
  Operador(const Operador&) = delete;
  Operador& operator=(const Operador&) = delete;

  // The next box gets a click on that button; NoButton closes it without a click (Esc, the close button).
  void pulsara(QMessageBox::StandardButton cual) { respuestas_.push_back(cual); }

  std::deque<Vista> vistas;

 private:
  std::deque<QMessageBox::StandardButton> respuestas_;
};

}  // namespace cajas
