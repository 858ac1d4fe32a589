#pragma once
// The people lists: one dialog for both registries. For the competitors it shows categories and the two
// buttons that send the chosen person to a corner; for the judges, neither. Every change is saved at once.
#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/personas.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace personas_qt {

inline constexpr int ANCHO = 720;  // the list's wished size, px, fitted to the screen
inline constexpr int ALTO = 560;

// The small form to register one person (`quien` null) or correct one.
class DialogoDeAlguien : public QDialog {
  Q_OBJECT

 public:
  DialogoDeAlguien(QWidget* parent, const ::personas::Alguien& quien, const std::vector<std::string>& categorias,
                   bool con_categoria = true);

  struct Datos {
    std::string nombre;
    std::string club;
    std::string categoria;  // empty without categories
  };
  // What the form holds, each value trimmed.
  Datos datos() const;

  QLineEdit* nombre;
  QLineEdit* club;
  QComboBox* categoria = nullptr;  // only with categories
};

// A large button under the list; it gets the chosen person and the dialog closes after it.
struct Accion {
  QString texto;
  std::optional<QColor> color;  // its background, with white text and no border
  std::function<void(const ::personas::Persona&)> hacer;
};

class DialogoPersonas : public QDialog {
  Q_OBJECT

 public:
  // `registro` is shown and changed in place; it must outlive the dialog.
  DialogoPersonas(QWidget* parent, ::personas::Registro& registro, const QString& titulo = QStringLiteral("Gente"),
                  bool con_categoria = true, std::vector<Accion> acciones = {});

  ::personas::Registro& registro;
  const bool con_categoria;
  const std::vector<Accion> acciones;
  // The people in the table, row i being element i.
  std::vector<::personas::Alguien> mostrados;

  QLineEdit* buscador;
  QComboBox* filtro = nullptr;  // only with categories
  QTableWidget* tabla;
  std::vector<QPushButton*> botones_de_accion;
  QPushButton* boton_agregar;
  QPushButton* boton_importar;
  QPushButton* boton_corregir;
  QPushButton* boton_quitar;
  QLabel* cuenta;

  // The person of the current row, or null.
  ::personas::Alguien elegido() const;

  void _pintar();
  void _agregar();
  // "Importar…": a spreadsheet's list, shown as it will be read before anything is added.
  void _importar();
  void _corregir();
  void _quitar();
  void _hacer(std::size_t cual);
  // Writes the registry; a failure is told and the change stays in memory. Whether it was written.
  bool _guardar();

 private:
  // Repaints and makes `quien` current when it is shown.
  void _pintar_con(const ::personas::Alguien& quien);
  void _llenar_filtro();
  bool _se_muestra(const ::personas::Persona& persona, const ::personas::Busqueda& busqueda,
                   const QString& categoria) const;
};

// The competitors, with categories and the buttons that put the chosen one in the red or the blue corner.
// `poner` takes the corner ("rojo" or "azul") and the one chosen.
using PonerEnLaEsquina = std::function<void(const std::string& rincon, const ::personas::Persona& persona)>;
std::unique_ptr<DialogoPersonas> abrir_contrincantes(QWidget* padre, ::personas::Registro& competidores,
                                                     const PonerEnLaEsquina& poner);
// The judges: no categories, no actions. A judge's corner comes with the tablet, never from here.
std::unique_ptr<DialogoPersonas> abrir_jueces(QWidget* padre, ::personas::Registro& jueces);

}  // namespace personas_qt
