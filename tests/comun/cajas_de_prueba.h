#pragma once
// The operator at the message boxes: each box is noted as it was shown, with the button it offered as
// default, then answered from a queue; with nothing queued it clicks OK where there is one and closes the
// box otherwise.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "qt_ui/dialogos_qt.h"

namespace cajas {

struct Caja {
  QString titulo;
  QString texto;
  QMessageBox::Icon icono;
  QMessageBox::StandardButton por_omision;  // NoButton when there is no default
  Qt::TextFormat formato;
  bool si_en_peligro;  // its Yes is drawn as the destructive choice
};

class Operador {
 public:
  Operador() {
    cajas::poner_contestador([this](QMessageBox& caja) -> QAbstractButton* {
      const QAbstractButton* si = caja.button(QMessageBox::Yes);
      cajas.push_back({caja.windowTitle(), caja.text(), caja.icon(), caja.standardButton(caja.defaultButton()),
                       caja.textFormat(), si != nullptr && si->property("papel").toString() == "destruir"});
      if (respuestas_.empty()) return caja.button(QMessageBox::Ok);
      auto respuesta = std::move(respuestas_.front());
      respuestas_.pop_front();
      return respuesta(caja);
    });
  }
  ~Operador() { cajas::poner_contestador({}); }
  Operador(const Operador&) = delete;
  Operador& operator=(const Operador&) = delete;

  // The next box gets a click on the button with this text.
  void pulsara(const QString& texto) {
    respuestas_.push_back([texto](QMessageBox& caja) { return cajas::boton(caja, texto); });
  }
  // The next box gets a click on that button; NoButton closes it without a click, as cerrara() does.
  void pulsara(QMessageBox::StandardButton cual) {
    respuestas_.push_back([cual](QMessageBox& caja) { return caja.button(cual); });
  }
  // The next box is closed without a click (Esc, or the window's close button).
  void cerrara() { pulsara(QMessageBox::NoButton); }

  QStringList titulos() const {
    QStringList lista;
    for (const Caja& caja : cajas) lista << caja.titulo;
    return lista;
  }

  std::vector<Caja> cajas;

 private:
  std::deque<std::function<QAbstractButton*(QMessageBox&)>> respuestas_;
};

}  // namespace cajas
