/*
 * Asks for the time left and closes as accepted only with one that can be read and fits. The
 * button runs `_poner`, which either accepts or shows the reason under the field and leaves the
 * dialog open for another try.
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

DialogoPonerReloj::DialogoPonerReloj(const QString& ahora, const QString& de_que, int largo, QWidget* parent)
    : QDialog(parent), de_que_(de_que), largo_(largo) {
  setObjectName(QStringLiteral("dialogoPonerReloj"));
  setWindowTitle(QStringLiteral("Poner el reloj"));
  setModal(true);

  pregunta = new QLabel(QStringLiteral("¿Cuánto le queda al %1? Escribe minutos y segundos (1:30) o solo "
                                       "segundos (90).")
                            .arg(de_que));
  pregunta->setObjectName(QStringLiteral("pregunta"));
  pregunta->setWordWrap(true);
  campo = new QLineEdit(ahora);
  campo->setObjectName(QStringLiteral("tiempo"));
  // Selected whole, so the first key typed replaces the old time.
  campo->selectAll();
  error = new QLabel;
  error->setObjectName(QStringLiteral("error"));
  error->setStyleSheet(QStringLiteral("color: %1;").arg(estilos::ROJO_CLARO.name()));
  error->setWordWrap(true);
  error->hide();

  QPushButton* poner = botones::con_nombre(QStringLiteral("Poner"), "poner");
  connect(poner, &QPushButton::clicked, this, &DialogoPonerReloj::_poner);

  // The layout gives the widgets added to it this dialog as parent, which then deletes them.
  auto* caja = new QVBoxLayout(this);
  caja->addWidget(pregunta);
  caja->addWidget(campo);
  caja->addWidget(error);
  caja->addLayout(botones::cancelar_y(this, poner));
}

void DialogoPonerReloj::_poner() {
  // An empty result means unreadable text. The full length is accepted: with `largo_` at 180, 180
  // passes and 181 is refused.
  segundos_ = reloj::segundos_de(campo->text().toStdString());
  QString mal;
  if (!segundos_) {
    mal = QStringLiteral("Escribe el tiempo como 1:30 o como 90.");
  } else if (*segundos_ > largo_) {
    mal = QStringLiteral("El %1 dura %2.").arg(de_que_, QString::fromStdString(reloj::minutos_y_segundos(largo_)));
  }
  if (mal.isEmpty()) {
    error->hide();
    accept();
    return;
  }
  // Cleared so that `segundos` doesn't return a refused time if the dialog is then cancelled.
  segundos_.reset();
  error->setText(mal);
  error->show();
  // The dialog grows to hold the line, so that neither it nor the question gets cut off.
  layout()->activate();
  // The wrapped labels' height depends on the width, which is kept; the dialog grows here but
  // doesn't shrink.
  const int alto = heightForWidth(width());
  if (alto > height()) resize(width(), alto);
}

}  // namespace poner_reloj_qt
