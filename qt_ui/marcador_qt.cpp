#include "qt_ui/marcador_qt.h"

#include <QPainter>
#include <QTimer>
#include <utility>

#include "core/tiempo.h"

namespace marcador {

namespace {

// Whether two snapshots differ only in the clock's or the pause's countdown and its colour, which only the centre
// column shows.
bool solo_el_reloj(mesa::Instantanea antes, const mesa::Instantanea& ahora) {
  if (antes.reloj.corriendo != ahora.reloj.corriendo || antes.reloj.se_acabo != ahora.reloj.se_acabo) return false;
  antes.reloj = ahora.reloj;
  if (antes.pausa && ahora.pausa && antes.pausa->agotado == ahora.pausa->agotado) {
    antes.pausa->queda = ahora.pausa->queda;
    antes.pausa->texto = ahora.pausa->texto;
  }
  return antes == ahora;
}

std::string texto_de_la_pausa(const mesa::Instantanea& estado) { return estado.pausa ? estado.pausa->texto : ""; }

}  // namespace

Relojes Relojes::del_sistema() { return {&tiempo::monotono, &tiempo::ahora}; }

Marcador::Marcador(Fuente fuente, QString titulo, QWidget* parent, bool oscuro, double escala_central, Relojes relojes)
    : QWidget(parent),
      fuente_(std::move(fuente)),
      titulo_(std::move(titulo)),
      escala_central_(escala_central),
      relojes_(std::move(relojes)),
      pintor_(estilos::paleta(oscuro)),
      reloj_(new QTimer(this)),
      adelanto_(new QTimer(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted, so nothing is erased first
  setMinimumSize(320, 200);
  estado_ = fuente_();
  // A bout that already has points does not flash when the scoreboard opens.
  for (std::size_t i = 0; i < puntos_.size(); ++i) puntos_[i] = estado_.marcador.rincones[i].puntos;
  connect(reloj_, &QTimer::timeout, this, &Marcador::revisar);
  reloj_->start(MS_ENTRE_VISTAZOS);
  // One step per turn of the event loop, so an operator's click never waits for all of them.
  adelanto_->setSingleShot(true);
  adelanto_->setInterval(0);
  connect(adelanto_, &QTimer::timeout, this, [this] {
    if (pintor_.adelantar(size(), estado_, vista())) adelanto_->start();
  });
}

bool Marcador::revisar() {
  const mesa::Instantanea antes = std::exchange(estado_, fuente_());
  for (std::size_t i = 0; i < puntos_.size(); ++i) {
    const int ahora = estado_.marcador.rincones[i].puntos;
    if (ahora > puntos_[i]) destello_[i] = relojes_.monotono();
    puntos_[i] = ahora;
  }
  Huella huella{estado_.cambios, estado_.reloj.texto, estado_.reloj.corriendo, texto_de_la_pausa(estado_),
                estado_.pausa && estado_.pausa->agotado};
  const bool vivo = destellando() || reciente();
  // One more paint after a flash or the last mark's line has ended, so neither stays on a still picture.
  const bool quieto = !vivo && !vivo_antes_;
  const bool pintar_ahora = huella != huella_ || !quieto;
  vivo_antes_ = vivo;
  if (!pintar_ahora) return false;
  const bool primera = !huella_;
  huella_ = std::move(huella);
  if (!primera && quieto && solo_el_reloj(antes, estado_)) {
    // The gap to the panels covers the clock's ink beyond its advance.
    const double holgura = 0.0125 * height();
    update(regiones(size()).centro.adjusted(-holgura, 0, holgura, 0).toAlignedRect());
  } else {
    update();
  }
  return true;
}

bool Marcador::encendido(std::size_t rincon) const {
  return destello_[rincon] && relojes_.monotono() - *destello_[rincon] < SEGUNDOS_DE_DESTELLO;
}

bool Marcador::destellando() const { return encendido(0) || encendido(1); }

bool Marcador::reciente() const {
  return estado_.ultimo && relojes_.ahora() - estado_.ultimo->cuando < SEGUNDOS_DEL_ULTIMO;
}

Vista Marcador::vista() const { return {titulo_, escala_central_, {encendido(0), encendido(1)}, reciente()}; }

void Marcador::paintEvent(QPaintEvent*) {
  QPainter pintor(this);
  pintor_.pintar(pintor, size(), estado_, vista());
  adelanto_->start();
}

}  // namespace marcador
