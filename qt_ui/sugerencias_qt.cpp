/*
 * Completes a name from a list by comparing folded forms, while showing and returning the names as
 * they were given. Each model row holds both, and the completer looks for the folded typed text
 * anywhere inside the folded name.
 */
#include "qt_ui/sugerencias_qt.h"

#include <QStandardItemModel>

#include "records/personas.h"
#include "records/unicode.h"

namespace sugerencias_qt {

namespace {

// Where each name keeps its folded form, the one the completer compares.
constexpr int ROL_PLEGADO = Qt::UserRole + 1;

QString plegado(const std::string& texto) { return QString::fromStdString(personas::para_buscar(texto)); }

}  // namespace

Sugerencias::Sugerencias(const std::vector<std::string>& nombres, QObject* padre) : QCompleter(padre) {
  auto* modelo = new QStandardItemModel(this);
  for (const std::string& nombre : nombres) {
    auto* fila = new QStandardItem(QString::fromStdString(nombre));
    fila->setData(plegado(nombre), ROL_PLEGADO);
    modelo->appendRow(fila);
  }
  setModel(modelo);
  setCompletionRole(ROL_PLEGADO);
  setFilterMode(Qt::MatchContains);
  setCaseSensitivity(Qt::CaseSensitive);  // both sides are folded already
}

QStringList Sugerencias::splitPath(const QString& escrito) const {
  // One element, because the model is flat: the whole text, inner spaces included, is matched at
  // one level.
  return {plegado(unicode::recortado(escrito.toStdString()))};
}

QString Sugerencias::pathFromIndex(const QModelIndex& indice) const { return indice.data(Qt::DisplayRole).toString(); }

}  // namespace sugerencias_qt
