/*
 * Turns a notice or a question into a QMessageBox built on the stack, runs it through correr, and
 * translates the button that comes back into a bool or an option's key. Buttons are told apart by
 * pointer, not by label, and they belong to the box, so the comparison has to happen before the
 * box goes out of scope. The installed Contestador is the one piece of shared state: while it is
 * non-empty, correr asks it instead of showing the box.
 */
#include "qt_ui/dialogos_qt.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "qt_ui/estilos_qt.h"

namespace cajas {

namespace {

Contestador& contestador() {
  static Contestador quien;
  return quien;
}

// Runs the box (or hands it to the stand-in) and gives the button that ended it, or nullptr. The text is
// always plain: it may hold a name sent by a device, which as guessed rich text could load files from disk.
QAbstractButton* correr(QMessageBox& caja) {
  caja.setTextFormat(Qt::PlainText);
  if (contestador()) return contestador()(caja);
  caja.exec();
  return caja.clickedButton();
}

void avisar(QMessageBox::Icon icono, const QString& titulo, const QString& mensaje, QWidget* parent) {
  QMessageBox caja(icono, titulo, mensaje, QMessageBox::Ok, parent);
  correr(caja);
}

// A Yes/No box; `peligro` paints Yes in the destructive colour, marked before the box polishes it.
bool si_o_no(const QString& titulo, const QString& mensaje, QWidget* parent, bool si_por_omision, bool peligro) {
  QMessageBox caja(QMessageBox::Question, titulo, mensaje, QMessageBox::Yes | QMessageBox::No, parent);
  caja.setDefaultButton(si_por_omision ? QMessageBox::Yes : QMessageBox::No);
  caja.setEscapeButton(QMessageBox::No);
  if (peligro) caja.button(QMessageBox::Yes)->setProperty("papel", QStringLiteral("destruir"));
  QAbstractButton* pulsado = correr(caja);
  return pulsado != nullptr && pulsado == caja.button(QMessageBox::Yes);
}

}  // namespace

void informar(const QString& titulo, const QString& mensaje, QWidget* parent) {
  avisar(QMessageBox::Information, titulo, mensaje, parent);
}

void avisar_error(const QString& titulo, const QString& mensaje, QWidget* parent) {
  avisar(QMessageBox::Critical, titulo, mensaje, parent);
}

void advertir(const QString& titulo, const QString& mensaje, QWidget* parent) {
  avisar(QMessageBox::Warning, titulo, mensaje, parent);
}

bool preguntar_si_no(const QString& titulo, const QString& mensaje, QWidget* parent, PorOmision por_omision) {
  return si_o_no(titulo, mensaje, parent, por_omision == PorOmision::si, false);
}

bool preguntar_antes(const QString& titulo, const QString& mensaje, QWidget* parent) {
  return si_o_no(titulo, mensaje, parent, false, true);
}

bool confirmar(const QString& titulo, const QString& mensaje, const QString& si, const QString& no, QWidget* parent) {
  // No standard buttons: the two added below, with the caller's labels, are the whole choice. A
  // box closed without a click gives nullptr, which differs from boton_si and so counts as no.
  QMessageBox caja(QMessageBox::Question, titulo, mensaje, QMessageBox::NoButton, parent);
  QPushButton* boton_si = caja.addButton(si, QMessageBox::AcceptRole);
  QPushButton* boton_no = caja.addButton(no, QMessageBox::RejectRole);
  caja.setDefaultButton(boton_si);
  caja.setEscapeButton(boton_no);
  return correr(caja) == boton_si;
}

std::optional<QString> elegir(const QString& titulo, const QString& mensaje, const std::vector<Opcion>& opciones,
                              QWidget* parent) {
  QMessageBox caja(QMessageBox::Question, titulo, mensaje, QMessageBox::NoButton, parent);
  // Pairs each button with its option's key, so two options may share a text and still be told
  // apart by pointer.
  std::vector<std::pair<QAbstractButton*, QString>> claves;
  std::optional<QString> al_escapar;
  bool hay_defecto = false;
  for (const Opcion& opcion : opciones) {
    QMessageBox::ButtonRole papel = QMessageBox::ActionRole;
    if (opcion.papel == Papel::aceptar) papel = QMessageBox::AcceptRole;
    if (opcion.papel == Papel::destruir) papel = QMessageBox::DestructiveRole;
    if (opcion.papel == Papel::escape) papel = QMessageBox::RejectRole;
    auto* boton = new QPushButton(opcion.texto);
    // The stylesheet paints the destructive one by its role.
    if (opcion.papel == Papel::destruir) ::estilos::dar_papel(boton, ::estilos::DESTRUIR);
    caja.addButton(boton, papel);
    claves.emplace_back(boton, opcion.clave);
    // The first accepting option becomes the default and later ones keep the role alone. Escape
    // works alike: with escape options "a" and then "b", closing gives "a", while a click on the
    // second still gives "b".
    if (papel == QMessageBox::AcceptRole && !hay_defecto) {
      caja.setDefaultButton(boton);
      hay_defecto = true;
    }
    if (papel == QMessageBox::RejectRole && !al_escapar) {
      caja.setEscapeButton(boton);
      al_escapar = opcion.clave;
    }
  }
  QAbstractButton* pulsado = correr(caja);
  for (const auto& [boton, clave] : claves) {
    if (boton == pulsado) return clave;
  }
  // Reached when the answer is nullptr or a button that is not among the options; still empty if
  // no option had the escape role.
  return al_escapar;
}

void poner_contestador(Contestador nuevo) { contestador() = std::move(nuevo); }

// Compares the whole label, so a mnemonic's "&" counts as part of it. With repeated labels the
// first in the box's own list wins.
QAbstractButton* boton(QMessageBox& caja, const QString& texto) {
  for (QAbstractButton* b : caja.buttons()) {
    if (b->text() == texto) return b;
  }
  return nullptr;
}

}  // namespace cajas
