#pragma once
// Where the operator brings the judges' tablets in: the service switch, a one-time registration for a
// corner chosen here (QR code and typed code), the registered tablets, a change of corner and removal.
// The service registers devices on its own threads; this dialog only looks at it once a second.
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/json.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace personas {
class Registro;
}
namespace servidor {
class Servidor;
}

namespace tablet_qt {

// Period of the look for a tablet that has just registered, ms.
inline constexpr int MS_ENTRE_REVISIONES = 1000;
// Pixels per module of the QR image.
inline constexpr int LADO_DEL_CUADRITO = 6;
// The public scoreboard's QR code is smaller: it stays on show the whole time, below the list.
inline constexpr int LADO_DEL_CUADRITO_PUBLICO = 3;
// Light modules around the symbol: fewer than the standard's 4 keep the image small, and cameras read it.
inline constexpr int MARGEN_DEL_QR = 2;

// The QR code of a text (error correction M), black on white, `lado` pixels per module; a null pixmap
// when the text does not fit in any symbol.
QPixmap imagen_de_qr(const QString& texto, int lado = LADO_DEL_CUADRITO);

}  // namespace tablet_qt

class DialogoTablets : public QDialog {
  Q_OBJECT

 public:
  // `jueces` offers names for the combo box (none when null); `alternar` switches the service on or off
  // and records the setting; without it the dialog has no service button.
  DialogoTablets(std::shared_ptr<servidor::Servidor> servidor, QWidget* parent = nullptr,
                 const personas::Registro* jueces = nullptr, std::function<void()> alternar = {});
  ~DialogoTablets() override;

  // Every way of closing comes through here: the open registration must not outlive the dialog.
  void done(int resultado) override;

  void _sin_alta();
  void _pintar_conexion();
  void _alternar_conexion();
  // The public scoreboard's address and QR code, under "Marcador para el público".
  void _pintar_publico();
  void _abrir_alta(const std::string& rincon);
  void _revisar();
  void _pintar_lista();
  // The "Visto" column alone, kept live by the once-a-second look.
  void _pintar_vistos();
  void _cambiar_rincon();
  void _dar_de_baja();

  QLabel* direccion = nullptr;
  QLabel* qr = nullptr;
  QLabel* explicacion = nullptr;
  QComboBox* juez = nullptr;
  QPushButton* alta_rojo = nullptr;
  QPushButton* alta_azul = nullptr;
  QTableWidget* lista = nullptr;
  QLabel* qr_publico = nullptr;
  QLabel* direccion_publica = nullptr;
  QPushButton* conexion = nullptr;  // null without a toggle
  QPushButton* cambiar = nullptr;
  QPushButton* quitar = nullptr;
  QPushButton* cerrar = nullptr;
  QTimer* revision = nullptr;

 private:
  // The registry entry of the tablet on the selected row, looked up by its token at this moment.
  std::optional<Json> _elegida();
  // Runs a change of the registry that saves it; a failed write is shown and the list repainted either way.
  void _cambiar_registro(const std::function<void()>& cambio);

  std::shared_ptr<servidor::Servidor> _servidor;
  std::function<void()> _alternar;
};
