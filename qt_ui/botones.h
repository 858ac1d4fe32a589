#pragma once
// Push buttons named for what they do, so tests and rules can find them whatever their text says.
#include <QPushButton>
#include <QString>

namespace botones {

inline QPushButton* con_nombre(const QString& texto, const char* nombre) {
  auto* boton = new QPushButton(texto);
  boton->setObjectName(QString::fromLatin1(nombre));
  return boton;
}

}  // namespace botones
