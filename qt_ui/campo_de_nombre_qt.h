#pragma once
// A field that takes a name (a competitor's, a club, a judge's): what is typed or pasted in it is cut to
// LARGO_DE_NOMBRE characters as it is taken. A maximum length of the field would count UTF-16 units and
// could split a character made of several code points, and it does not stop a program setting the text.
class QLineEdit;

namespace campo_de_nombre_qt {

void limitar(QLineEdit* campo);

}  // namespace campo_de_nombre_qt
