#pragma once
// Columns as wide as their widest cell and their header, as QHeaderView::ResizeToContents makes them, but
// measuring only texts a column has not shown before: a row put on top of a long list does not have every row
// of it measured again.
#include <QString>
#include <set>
#include <vector>

class QTableView;

namespace anchos_qt {

class AnchosPorContenido {
 public:
  // Fixes the width of those columns of the table, from now on set here.
  AnchosPorContenido(QTableView* tabla, std::vector<int> columnas);

  // Widens the columns where that row's cells need it.
  void medir(int fila);
  // Forgets every cell measured, for a list filled anew: the columns may become narrower.
  void olvidar();

 private:
  void poner(std::size_t i);

  QTableView* tabla_;
  std::vector<int> columnas_;
  std::vector<std::set<QString>> medidos_;
  std::vector<int> anchos_;  // per column, the widest cell measured
};

}  // namespace anchos_qt
