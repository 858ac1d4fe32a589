#pragma once
// Before a list from a spreadsheet is added: what will happen ("Se añaden 37 · 3 ya estaban · 1 fila sin
// nombre") and the first rows as they will be read. "Importar" accepts, "Cancelar" changes nothing.
#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "records/importacion.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace importar_qt {

// Rows of the file shown before importing.
inline constexpr int FILAS_A_LA_VISTA = 10;

// "Se añaden %d", then " · %d ya estaban", " · %d repetidas en el archivo", " · %d filas sin nombre" and
// " · %d nombres cortados" when there are any, singular for one.
QString resumen(const ::importacion::Plan& plan);
// One line per row that is not added, and per name that was cut: "Línea %d: " and why.
QStringList saltadas(const ::importacion::Plan& plan);
// What else the operator should know: a doubtful separator, lines with bytes that were not UTF-8.
QString avisos(const ::importacion::Plan& plan);
// The encoding's and the separator's names as the preview says them.
QString codificacion(::csv::Codificacion cual);
QString separador(char cual);
// The box's text for a file that holds no list to import, naming the file.
QString motivo(::importacion::Rechazo rechazo, const QString& archivo);

// A header that names no column as the name: asks which one is, or whether the first row is people after
// all, and notes the answer in `opciones`. False when the operator gives up.
bool elegir_columna(QWidget* parent, const std::vector<std::string>& cabecera, const QString& archivo,
                    ::importacion::Opciones& opciones);

class DialogoImportar : public QDialog {
  Q_OBJECT

 public:
  // The file read again with another separator; absent when it then holds no list.
  using OtroSeparador = std::function<std::optional<::importacion::Plan>(char)>;

  // With `otro_separador` the operator can choose the separator, and the preview follows.
  DialogoImportar(QWidget* parent, const ::importacion::Plan& plan, const std::filesystem::path& archivo,
                  bool con_categoria, OtroSeparador otro_separador = {});

  // The plan as the preview shows it now: what "Importar" adds.
  const ::importacion::Plan& plan() const { return plan_; }

  QLabel* como_se_leyo;
  QLabel* que_pasara;
  QLabel* aviso;
  QComboBox* separadores;
  QTableWidget* filas;
  QLabel* mas_filas;
  QListWidget* no_entran;
  QPushButton* boton_importar;

 private:
  void _pintar();
  void _cambiar_separador(int indice);

  ::importacion::Plan plan_;
  std::filesystem::path archivo_;
  bool con_categoria_;
  OtroSeparador otro_separador_;
};

}  // namespace importar_qt
