/*
 * Asks for the time left and hands back seconds only if the text could be read. Each press of
 * "Poner" parses the field into `segundos_`; a failure empties it and keeps the dialog open, and a
 * success closes it at once. A cancelled dialog therefore leaves `segundos()` empty.
 */
#include "qt_ui/poner_reloj_qt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/reloj.h"
#include "qt_ui/botones.h"
#include "qt_ui/estilos_qt.h"

namespace poner_reloj_qt {

DialogoPonerReloj::DialogoPonerReloj(const QString& ahora, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialogoPonerReloj"));
  setWindowTitle(QStringLiteral("Poner el reloj"));
  setModal(true);

  auto* pregunta =
      new QLabel(QStringLiteral("¿Cuánto le queda al asalto? Escribe minutos y segundos (1:30) o solo "
                                "segundos (90)."));
  pregunta->setWordWrap(true);
  campo = new QLineEdit(ahora);
  campo->setObjectName(QStringLiteral("tiempo"));
  // With the offered time selected, the first key typed replaces it.
  campo->selectAll();
  error = new QLabel;
  error->setObjectName(QStringLiteral("error"));
  error->setStyleSheet(QStringLiteral("color: %1;").arg(estilos::ROJO_CLARO.name()));
  // Hidden explicitly, so showing the dialog does not show it too; `_poner` does that when the
  // text cannot be read.
  error->hide();

  QPushButton* poner = botones::con_nombre(QStringLiteral("Poner"), "poner");
  connect(poner, &QPushButton::clicked, this, &DialogoPonerReloj::_poner);

  auto* caja = new QVBoxLayout(this);
  caja->addWidget(pregunta);
  caja->addWidget(campo);
  caja->addWidget(error);
  caja->addLayout(botones::cancelar_y(this, poner));
}

void DialogoPonerReloj::_poner() {
  segundos_ = reloj::segundos_de(campo->text().toStdString());
  if (!segundos_) {
    error->setText(QStringLiteral("Escribe el tiempo como 1:30 o como 90."));
    error->show();
    return;
  }
  error->hide();
  accept();
}

}  // namespace poner_reloj_qt
