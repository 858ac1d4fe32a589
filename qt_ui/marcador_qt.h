#pragma once
// The audience scoreboard: one widget that polls the table's snapshot and repaints what moved (see
// cuadro_marcador_qt.h for the picture itself).
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <tuple>

#include "qt_ui/estilos_qt.h"
#include "qt_ui/pintor_marcador_qt.h"
#include "tablet/instantanea.h"
#include "tablet/publico.h"

class QPainter;
class QTimer;

namespace marcador {

inline constexpr double ESCALA_EN_LA_VENTANA = 1.5;   // central texts of the copy in the operator's window
inline constexpr int MS_ENTRE_VISTAZOS = 100;         // polling period
inline constexpr double SEGUNDOS_DE_DESTELLO = 0.45;  // a corner panel stays lit after its score rose
// The bottom line tells the last mark as long as the public page does.
using publico::SEGUNDOS_DEL_ULTIMO;

// Where the snapshot comes from, e.g. [&mesa] { return mesa.instantanea(); }. Called on the GUI thread.
using Fuente = std::function<mesa::Instantanea()>;

// Time sources: monotonic seconds for the flash, wall-clock seconds for the last mark's age.
struct Relojes {
  std::function<double()> monotono;
  std::function<double()> ahora;
  static Relojes del_sistema();
};

class Marcador : public QWidget {
  Q_OBJECT

 public:
  Marcador(Fuente fuente, QString titulo, QWidget* parent = nullptr, bool oscuro = true, double escala_central = 1.0,
           Relojes relojes = Relojes::del_sistema());

  // One tick: a fresh snapshot, flashes for rising scores, and a repaint only when something shown moved.
  // Returns whether a repaint was asked for.
  bool revisar();

  const mesa::Instantanea& estado() const { return estado_; }
  double escala_central() const { return escala_central_; }
  bool destellando() const;
  bool reciente() const;

 protected:
  void paintEvent(QPaintEvent* evento) override;

 private:
  // Change count, clock text, clock running, pause text, pause exhausted.
  using Huella = std::tuple<long long, std::string, bool, std::string, bool>;

  bool encendido(std::size_t rincon) const;
  Vista vista() const;

  Fuente fuente_;
  QString titulo_;
  double escala_central_;
  Relojes relojes_;
  mesa::Instantanea estado_;
  std::array<int, 2> puntos_{};
  std::array<std::optional<double>, 2> destello_{};  // monotonic time of each corner's last rise
  std::optional<Huella> huella_;
  bool vivo_antes_ = false;
  Pintor pintor_;
  QTimer* reloj_;
  QTimer* adelanto_;  // idle work after a paint: see Pintor::adelantar
};

}  // namespace marcador
