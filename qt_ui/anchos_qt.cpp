/*
 * Keeps a running maximum width per column: medir() raises it row by row, olvidar() resets it, and
 * both go through poner() to resize the header section.
 */
#include "qt_ui/anchos_qt.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace anchos_qt {

// The vectors are sized from the member columnas_, declared before them; the parameter has already
// been moved from.
AnchosPorContenido::AnchosPorContenido(QTableView* tabla, std::vector<int> columnas)
    : tabla_(tabla), columnas_(std::move(columnas)), medidos_(columnas_.size()), anchos_(columnas_.size(), 0) {
  for (int columna : columnas_) tabla_->horizontalHeader()->setSectionResizeMode(columna, QHeaderView::Fixed);
}

void AnchosPorContenido::medir(int fila) {
  for (std::size_t i = 0; i < columnas_.size(); ++i) {
    const QModelIndex celda = tabla_->model()->index(fila, columnas_[i]);
    // Only the text is the key, so a repeated text in another font is not measured again until
    // olvidar().
    if (!medidos_[i].insert(celda.data().toString()).second) continue;
    anchos_[i] = std::max(anchos_[i], tabla_->sizeHintForIndex(celda).width());
    poner(i);
  }
}

void AnchosPorContenido::olvidar() {
  for (std::size_t i = 0; i < columnas_.size(); ++i) {
    medidos_[i].clear();
    anchos_[i] = 0;
    poner(i);
  }
}

void AnchosPorContenido::poner(std::size_t i) {
  QHeaderView* cabecera = tabla_->horizontalHeader();
  // What the view and the header ask for a column fitted to its contents: the grid takes one more pixel.
  const int celdas = anchos_[i] > 0 ? anchos_[i] + (tabla_->showGrid() ? 1 : 0) : 0;
  // With the grid shown, a widest cell of 80 gives 81; a header needing 95 wins, within the
  // header's limits.
  const int ancho = std::clamp(std::max(celdas, cabecera->sectionSizeHint(columnas_[i])),
                               cabecera->minimumSectionSize(), cabecera->maximumSectionSize());
  if (cabecera->sectionSize(columnas_[i]) != ancho) cabecera->resizeSection(columnas_[i], ancho);
}

}  // namespace anchos_qt
