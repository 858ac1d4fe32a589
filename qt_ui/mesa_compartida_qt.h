#pragma once
// The mat's part of a shared tournament, a strip of the main window shown only while «Torneo compartido» is
// set: a light and the link's state, the fights ready for this mat and a button that takes the next. The
// window never waits on the network: the link's own thread does the work, and this strip reads its snapshot
// on a timer. The fight taken goes onto the table as a fresh bout, and «Guardar combate» hands its result to
// the link, which writes it into the outbox before it sends it.
#include <QFrame>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "compartido/enlace.h"
#include "core/json.h"
#include "records/ajustes.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class VentanaCombate;

namespace combate {
class Combate;
}

namespace mesa_compartida_qt {

// How often the strip reads the link's snapshot.
inline constexpr int MS_ENTRE_VISTAZOS = 250;

// The light's colours: the store answers, or not.
inline constexpr char COLOR_CON_SERVIDOR[] = "#2e9e4f";
inline constexpr char COLOR_SIN_SERVIDOR[] = "#d23c3c";

// A fight as a line of a list: "12 · Cadetes −60 kg · Semifinal: Ana Ruiz (Club Norte) — Eva Gil (Sur)".
QString como_se_lee(const compartido::Pelea& pelea);

class PanelDeMesa : public QFrame {
  Q_OBJECT

 public:
  explicit PanelDeMesa(VentanaCombate* ventana);
  ~PanelDeMesa() override;

  // Starts the link from the settings, or drops it when they hold no host (the strip hides then). A link already
  // running is made again, so a changed setting takes effect at once.
  void conectar(const ajustes::Ajustes& los_ajustes);
  compartido::Enlace* enlace() const { return enlace_.get(); }

  // The fight on the table, when it came from the store and the bout is still the one it started.
  const std::optional<compartido::Tomada>& en_la_mesa() const { return en_la_mesa_; }
  bool es_su_combate(const combate::Combate& guardado) const;
  // Hands the saved bout's result to the link (the outbox first) and gives the «Guardado» box's line about it.
  // `archivo` is the bout as its file holds it.
  QString enviar(const combate::Combate& guardado, const Json& archivo);

  // «Tomar la siguiente», or the fight `numero` of the list; asks first when the bout on the table is unsaved.
  void tomar(std::optional<long long> numero = std::nullopt);
  // Reads the snapshot and paints what changed; the timer calls it.
  void mirar();

  QLabel* luz = nullptr;
  QLabel* estado = nullptr;
  QListWidget* listas = nullptr;
  QPushButton* boton_tomar = nullptr;
  QLabel* pelea = nullptr;

 private:
  void _pintar(const compartido::Vista& vista);
  void _a_la_mesa(const compartido::Tomada& tomada);

  VentanaCombate* ventana_;
  std::unique_ptr<compartido::Enlace> enlace_;
  QTimer* reloj_ = nullptr;
  long long cambios_ = -1;
  bool esperando_ = false;
  std::optional<compartido::Tomada> en_la_mesa_;
  std::string combate_de_la_pelea_;
};

}  // namespace mesa_compartida_qt
