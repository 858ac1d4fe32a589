#include "qt_ui/campo_de_nombre_qt.h"

#include <QLineEdit>
#include <algorithm>

#include "records/largo_de_nombre.h"

namespace campo_de_nombre_qt {

void limitar(QLineEdit* campo) {
  // Connected before anyone reads the field: they all see the name already cut.
  QObject::connect(campo, &QLineEdit::textChanged, campo, [campo](const QString& texto) {
    const std::string escrito = texto.toStdString();
    if (!nombre_demasiado_largo(escrito)) return;
    const QString cortado = QString::fromStdString(nombre_cortado(escrito));
    const int cursor = std::min(campo->cursorPosition(), static_cast<int>(cortado.size()));
    campo->setText(cortado);
    campo->setCursorPosition(cursor);
  });
}

}  // namespace campo_de_nombre_qt
