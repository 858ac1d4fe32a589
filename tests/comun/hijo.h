#pragma once
// A child found by its object name; a missing one ends the test run, naming it.
#include <QObject>
#include <QString>

template <typename T>
T* hijo(QObject& padre, const char* nombre) {
  T* encontrado = padre.findChild<T*>(QString::fromLatin1(nombre));
  if (!encontrado) qFatal("falta el hijo %s", nombre);
  return encontrado;
}
