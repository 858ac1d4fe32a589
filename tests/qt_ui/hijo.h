#pragma once
// A dialog's child found by its object name; a missing one ends the test run, naming it.
#include <QString>
#include <QWidget>

template <typename T>
T* hijo(QWidget& padre, const char* nombre) {
  T* encontrado = padre.findChild<T*>(QString::fromLatin1(nombre));
  if (!encontrado) qFatal("falta el hijo %s", nombre);
  return encontrado;
}
