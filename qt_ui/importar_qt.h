#pragma once
// Before a list from a spreadsheet is added: what will happen ("Se añaden 37 · 3 ya estaban · 1 fila sin
// nombre") and the first rows as they will be read. "Importar" accepts, "Cancelar" changes nothing.
#include <QDialog>
#include <QString>
#include <filesystem>

#include "records/importacion.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace importar_qt {

// Rows of the file shown before importing.
inline constexpr int FILAS_A_LA_VISTA = 10;

// "Se añaden %d", then " · %d ya estaban" and " · %d filas sin nombre" when there are any, singular for one.
QString resumen(const ::importacion::Plan& plan);
// The box's text for a file that holds no list to import, naming the file.
QString motivo(::importacion::Rechazo rechazo, const QString& archivo);

class DialogoImportar : public QDialog {
  Q_OBJECT

 public:
  DialogoImportar(QWidget* parent, const ::importacion::Plan& plan, const std::filesystem::path& archivo,
                  bool con_categoria);

  QLabel* como_se_leyo;
  QLabel* que_pasara;
  QTableWidget* filas;
  QLabel* mas_filas;
  QPushButton* boton_importar;
};

}  // namespace importar_qt
