/*
 * Shows the state of the shared tournament in a strip of the main window and carries fights from
 * the link to the table and results back. A timer polls the link's snapshot, and the strip is
 * repainted only when the snapshot's change count has moved. A claim goes out through tomar() and
 * comes back in a later snapshot; _a_la_mesa then starts a bout for it and remembers that bout's
 * identity, by which enviar() knows whose result it is. conectar() has to make a link first:
 * without one, mirar(), tomar() and enviar() do nothing.
 */
#include "qt_ui/mesa_compartida_qt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "compartido/conexion.h"
#include "core/combate.h"
#include "core/errores.h"
#include "qt_ui/app_qt.h"
#include "qt_ui/botones.h"
#include "qt_ui/dialogos_qt.h"

namespace mesa_compartida_qt {

namespace {

QString q(const std::string& texto) { return QString::fromStdString(texto); }

// No value means the fighter of that corner is not known yet. The club goes in brackets only when
// there is one: "Ana Ruiz (Club Norte)", or just "Ana Ruiz".
QString rincon(const std::optional<compartido::Rincon>& quien) {
  if (!quien) return QStringLiteral("(por saber)");
  return quien->club.empty() ? q(quien->nombre) : QStringLiteral("%1 (%2)").arg(q(quien->nombre), q(quien->club));
}

}  // namespace

QString como_se_lee(const compartido::Pelea& p) {
  return QStringLiteral("%1 · %2 · ronda %3: %4 — %5")
      .arg(p.numero)
      .arg(q(p.categoria))
      .arg(p.ronda)
      .arg(rincon(p.rojo), rincon(p.azul));
}

PanelDeMesa::PanelDeMesa(VentanaCombate* ventana) : QFrame(ventana), ventana_(ventana) {
  setObjectName(QStringLiteral("mesaCompartida"));
  setFrameShape(QFrame::StyledPanel);

  luz = new QLabel(QStringLiteral("●"));
  luz->setObjectName(QStringLiteral("luz"));
  estado = new QLabel;
  estado->setObjectName(QStringLiteral("estado"));
  estado->setTextFormat(Qt::PlainText);
  pelea = new QLabel;
  pelea->setObjectName(QStringLiteral("pelea"));
  pelea->setTextFormat(Qt::PlainText);
  boton_tomar = botones::con_nombre(QStringLiteral("Tomar la siguiente"), "tomar");
  boton_tomar->setToolTip(QStringLiteral("Pone en la mesa la primera pelea lista para ella, con sus rincones."));
  connect(boton_tomar, &QPushButton::clicked, this, [this] { tomar(); });
  listas = new QListWidget;
  listas->setObjectName(QStringLiteral("listas"));
  listas->setMaximumHeight(72);
  listas->setToolTip(QStringLiteral("Las peleas listas para esta mesa. Doble clic pone esa en la mesa."));
  connect(listas, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* fila) {
    // The filler line that _pintar adds to an empty list carries no fight number, so a double
    // click on it claims nothing.
    if (fila->data(Qt::UserRole).isValid()) tomar(fila->data(Qt::UserRole).toLongLong());
  });

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(luz);
  arriba->addWidget(estado, 1);
  arriba->addWidget(pelea, 2);
  arriba->addWidget(boton_tomar);
  auto* caja = new QVBoxLayout(this);
  caja->setContentsMargins(8, 4, 8, 4);
  caja->addLayout(arriba);
  caja->addWidget(listas);

  reloj_ = new QTimer(this);
  // The timer is only set up here; conectar() starts it once there is a link.
  reloj_->setInterval(MS_ENTRE_VISTAZOS);
  connect(reloj_, &QTimer::timeout, this, &PanelDeMesa::mirar);
  setVisible(false);
}

PanelDeMesa::~PanelDeMesa() = default;

void PanelDeMesa::conectar(const ajustes::Ajustes& los_ajustes) {
  const compartido::Conexion conexion = compartido::de_ajustes(los_ajustes);
  enlace_.reset();
  // Back to -1 so that the new link's first snapshot counts as changed, even if its count equals
  // the last one seen on the old link.
  cambios_ = -1;
  // A claim made through the old link will not be answered by the new one; left set, this would
  // block tomar().
  esperando_ = false;
  if (conexion.vacia()) {
    reloj_->stop();
    setVisible(false);
    return;
  }
  enlace_ = std::make_unique<compartido::Enlace>(conexion);
  setVisible(true);
  reloj_->start();
  mirar();
}

bool PanelDeMesa::es_su_combate(const combate::Combate& guardado) const {
  // The identity is compared because the operator may have started another bout since the fight
  // was taken; that bout's result must not go to this fight.
  return enlace_ && en_la_mesa_ && guardado.identidad() == combate_de_la_pelea_;
}

// Gives an empty text for a bout that is not the shared fight, so the caller's box gains no line.
// Otherwise the text says whether the link took the result.
QString PanelDeMesa::enviar(const combate::Combate& guardado, const Json& archivo) {
  if (!es_su_combate(guardado)) return {};
  compartido::Resultado resultado;
  resultado.numero = en_la_mesa_->pelea.numero;
  resultado.intento = en_la_mesa_->intento;
  // A bout without a winner is sent as "empate".
  resultado.ganador = guardado.ganador().value_or("empate");
  resultado.puntos = {{combate::ROJO, guardado.puntos(combate::ROJO)}, {combate::AZUL, guardado.puntos(combate::AZUL)}};
  resultado.combate = archivo;
  try {
    enlace_->anotar(resultado);
  } catch (const std::exception& error) {
    // The fight is kept on failure, so saving the same bout again makes another attempt.
    return QStringLiteral("\n\nPero el resultado no se pudo guardar para el torneo compartido (%1): apúntalo a mano.")
        .arg(q(errores::texto_de(error)));
  }
  // Forgotten only after anotar() has returned. From here es_su_combate() is false, so a second
  // save of the same bout sends nothing.
  en_la_mesa_.reset();
  combate_de_la_pelea_.clear();
  mirar();
  return QStringLiteral("\n\nY el resultado va al torneo compartido.");
}

// Only asks for the fight; it reaches the table later, through mirar(). A second request is
// ignored while one is pending, and nothing is claimed when the operator chooses to keep the
// current bout.
void PanelDeMesa::tomar(std::optional<long long> numero) {
  if (!enlace_ || esperando_) return;
  if (!ventana_->_dejar_el_combate({QStringLiteral("Tomar la siguiente"),
                                    QStringLiteral("El combate de ahora tiene %1 golpes anotados y no está guardado."),
                                    QStringLiteral("Guardar y seguir"), QStringLiteral("tirar"),
                                    QStringLiteral("Seguir sin guardar"), QStringLiteral("No tomar")}))
    return;
  esperando_ = true;
  boton_tomar->setEnabled(false);
  enlace_->tomar(numero);
}

void PanelDeMesa::mirar() {
  if (!enlace_) return;
  const compartido::Vista vista = enlace_->vista();
  if (vista.cambios == cambios_) return;
  cambios_ = vista.cambios;
  // The esperando_ test lets one claim start one bout: _a_la_mesa clears it, so a later snapshot
  // that still holds the same fight does not restart the table.
  if (vista.tomada && esperando_) _a_la_mesa(*vista.tomada);
  std::vector<std::string> avisos = enlace_->tomar_avisos();
  // A claim ends with its fight, with a word from the store, or with the link lost on the way.
  if (!avisos.empty() || !vista.con_servidor) esperando_ = false;
  if (!avisos.empty()) ventana_->statusBar()->showMessage(q(avisos.back()), 10000);
  _pintar(vista);
}

void PanelDeMesa::_a_la_mesa(const compartido::Tomada& tomada) {
  esperando_ = false;
  const auto nombre_y_club = [](const std::optional<compartido::Rincon>& quien) {
    return quien ? std::pair{quien->nombre, quien->club} : std::pair<std::string, std::string>{};
  };
  ventana_->empezar_pelea({nombre_y_club(tomada.pelea.rojo), nombre_y_club(tomada.pelea.azul)});
  // Read after empezar_pelea(), since the identity wanted is that of the bout just started, not of
  // the one it replaced.
  combate_de_la_pelea_ = ventana_->combate_en_la_mesa();
  en_la_mesa_ = tomada;
  ventana_->statusBar()->showMessage(
      QStringLiteral("Del torneo compartido: %1. Arranca el reloj cuando estén listos.").arg(como_se_lee(tomada.pelea)),
      10000);
}

void PanelDeMesa::_pintar(const compartido::Vista& vista) {
  const auto conexion = compartido::de_ajustes(ventana_->ajustes_en_vigor());
  luz->setStyleSheet(
      QStringLiteral("color: %1;").arg(QLatin1String(vista.con_servidor ? COLOR_CON_SERVIDOR : COLOR_SIN_SERVIDOR)));
  luz->setToolTip(vista.con_servidor ? QStringLiteral("El servidor del torneo responde.")
                                     : QStringLiteral("Sin servidor: %1").arg(q(vista.error)));
  if (vista.con_servidor) {
    estado->setText(QStringLiteral("Mesa «%1» · %2 · %3 resultados pendientes")
                        .arg(q(conexion.mesa), q(compartido::como_se_lee(conexion)))
                        .arg(vista.pendientes));
  } else {
    estado->setText(q(enlace_->aviso_de_estado()));
  }
  pelea->setText(en_la_mesa_ ? QStringLiteral("En la mesa: %1").arg(como_se_lee(en_la_mesa_->pelea)) : QString());
  // Needs a server that answers, no claim on its way and at least one ready fight.
  boton_tomar->setEnabled(vista.con_servidor && !esperando_ && !vista.listas.empty());
  listas->clear();
  for (const compartido::Pelea& lista : vista.listas) {
    auto* fila = new QListWidgetItem(como_se_lee(lista), listas);
    fila->setData(Qt::UserRole, lista.numero);
  }
  if (vista.listas.empty())
    listas->addItem(vista.con_servidor ? QStringLiteral("Ninguna pelea lista para esta mesa ahora.")
                                       : QStringLiteral("Se sigue puntuando: los resultados esperan en esta mesa."));
}

}  // namespace mesa_compartida_qt
