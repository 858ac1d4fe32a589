#pragma once
// Every notice and question of the interface: modal boxes over the caller's window.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace cajas {

// A notice with OK: information, an error, a warning.
void informar(const QString& titulo, const QString& mensaje, QWidget* parent = nullptr);
void avisar_error(const QString& titulo, const QString& mensaje, QWidget* parent = nullptr);
void advertir(const QString& titulo, const QString& mensaje, QWidget* parent = nullptr);

// Which answer Enter gives.
enum class PorOmision { no, si };

// Yes/No; Esc and the close button answer No. True only when Yes was clicked.
bool preguntar_si_no(const QString& titulo, const QString& mensaje, QWidget* parent = nullptr,
                     PorOmision por_omision = PorOmision::no);

// Yes/No before something that cannot be taken back: Yes in the destructive colour, No the default; Esc and the
// close button answer No. True only when Yes was chosen.
bool preguntar_antes(const QString& titulo, const QString& mensaje, QWidget* parent = nullptr);

// Two buttons: `si` (accept role, default) and `no` (reject role). True only when `si` was clicked.
bool confirmar(const QString& titulo, const QString& mensaje, const QString& si = QStringLiteral("Sí"),
               const QString& no = QStringLiteral("No"), QWidget* parent = nullptr);

// The role of a choice box's button: `aceptar` is the default (Enter), `destruir` drops something (red),
// `escape` answers Esc and the close button, `accion` is any other.
enum class Papel { accion, aceptar, destruir, escape };

struct Opcion {
  QString clave;
  QString texto;
  Papel papel = Papel::accion;
};

// The key of the clicked option; without a click, the key of the first "escape" option, or absent.
std::optional<QString> elegir(const QString& titulo, const QString& mensaje, const std::vector<Opcion>& opciones,
                              QWidget* parent = nullptr);

// Stand-in for the operator, for tests: every box is built as usual and handed to it instead of being shown;
// the box is answered as if the returned button had been clicked (nullptr: closed without a click). An empty
// function puts the operator back.
using Contestador = std::function<QAbstractButton*(QMessageBox&)>;
void poner_contestador(Contestador contestador);

// The box's button with that text, or nullptr: for contestadores that answer by the button's label.
QAbstractButton* boton(QMessageBox& caja, const QString& texto);

}  // namespace cajas
