#pragma once
// Push buttons named for what they do, so tests and rules can find them whatever their text says.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

namespace botones {

inline QPushButton* con_nombre(const QString& texto, const char* nombre) {
  auto* boton = new QPushButton(texto);
  boton->setObjectName(QString::fromLatin1(nombre));
  return boton;
}

// The closing row of a dialog: "Cancelar", which rejects it, and the default button `aceptar`, on the right.
inline QHBoxLayout* cancelar_y(QDialog* dialogo, QPushButton* aceptar) {
  QPushButton* cancelar = con_nombre(QStringLiteral("Cancelar"), "cancelar");
  cancelar->setAutoDefault(false);
  QObject::connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
  aceptar->setDefault(true);
  auto* fila = new QHBoxLayout;
  fila->addStretch(1);
  fila->addWidget(cancelar);
  fila->addWidget(aceptar);
  return fila;
}

}  // namespace botones
