#pragma once
// Every notice and question of the interface: modal boxes over the caller's window.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace messagebox {

void showinfo(const QString& titulo, const QString& mensaje, QWidget* parent = nullptr);
void showerror(const QString& titulo, const QString& mensaje, QWidget* parent = nullptr);
void showwarning(const QString& titulo, const QString& mensaje, QWidget* parent = nullptr);

// Yes/No; No is the default unless `si_por_omision`. Esc and the close button answer No.
bool askyesno(const QString& titulo, const QString& mensaje, QWidget* parent = nullptr, bool si_por_omision = false);

// Yes/No before something that cannot be taken back: Yes in the destructive colour, No the default; Esc and the
// close button answer No. True only when Yes was chosen.
bool confirmar(const QString& titulo, const QString& mensaje, QWidget* parent = nullptr);

// Two buttons: `si` (accept role, default) and `no` (reject role). True only when `si` was clicked.
bool preguntar(const QString& titulo, const QString& mensaje, const QString& si = QStringLiteral("Sí"),
               const QString& no = QStringLiteral("No"), QWidget* parent = nullptr);

// One option of a choice box. `papel`: "aceptar" (default button, Enter), "destruir", "escape" (Esc and the
// close button), anything else an action.
struct Opcion {
  QString clave;
  QString texto;
  QString papel;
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

}  // namespace messagebox
