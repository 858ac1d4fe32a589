/*
 * Draws the scoreboard in layers and keeps the costly ones as images. `Pintor::pintar` copies a
 * background that `fondo` finds or makes, then has the free `pintar` draw the rest, with its texts
 * handed to `escribir`, which copies a kept image or renders one. Between frames, `adelantar` runs
 * that same free function on a scratch painter, so the texts of likely next marks wait in
 * `adelantados_`, where `escribir` looks before rendering. It does nothing until a first frame has
 * left its scale and font behind.
 */
#include "qt_ui/pintor_marcador_qt.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <iterator>

#include "core/combate.h"

namespace marcador {

namespace {

constexpr std::size_t FONDOS_GUARDADOS = 2;
constexpr std::size_t CLASES_GUARDADAS = 6;
constexpr std::size_t ANTERIORES_GUARDADOS = 64;

}  // namespace

Pintor::Pintor(estilos::Paleta p) : p_(std::move(p)) {}

const QImage& Pintor::fondo(const QPainter& pintor, QSize tamano, const mesa::Instantanea& estado, const Vista& vista) {
  // Scale and font come from the painter, so a window moved to a screen of another density gets
  // its own image.
  ClaveDelFondo clave{
      tamano,
      pintor.device()->devicePixelRatioF(),
      pintor.font(),
      vista.titulo,
      vista.escala_central,
      vista.encendido,
      estado.marcador,
  };
  // Points, fouls and warnings leave the key, so a change in them finds the same background again.
  for (combate::Tanteo& rincon : clave.marcador.rincones) rincon.puntos = rincon.faltas = rincon.amonestaciones = 0;
  const auto guardado = std::find_if(fondos_.begin(), fondos_.end(), [&](const Fondo& f) { return f.clave == clave; });
  if (guardado != fondos_.end()) return guardado->imagen;
  ++fondos_hechos_;
  QImage imagen = pintar_fondo(clave);
  // The oldest made goes first, since a hit doesn't reorder them. The reference returned holds
  // only until the next call that adds one.
  if (fondos_.size() == FONDOS_GUARDADOS) fondos_.erase(fondos_.begin());
  fondos_.push_back({std::move(clave), std::move(imagen)});
  return fondos_.back().imagen;
}

QImage Pintor::pintar_fondo(const ClaveDelFondo& clave) const {
  // Only what the key holds reaches the picture: whatever else the layer read would show as blank here, never as
  // a stale value of an earlier frame.
  mesa::Instantanea solo_la_clave;
  solo_la_clave.marcador = clave.marcador;
  Vista vista;
  vista.titulo = clave.titulo;
  vista.escala_central = clave.escala_central;
  vista.encendido = clave.encendido;
  // Opaque like a window's surface, so its text is rendered as it would be there.
  QImage imagen(clave.tamano * clave.escala_del_dispositivo, QImage::Format_RGB32);
  // Lets the drawing go on in logical units: 800x600 at scale 1.5 is an image of 1200x900 pixels.
  imagen.setDevicePixelRatio(clave.escala_del_dispositivo);
  QPainter suyo(&imagen);
  suyo.setFont(clave.letra);
  marcador::pintar(suyo, clave.tamano, solo_la_clave, p_, vista, FONDO);
  suyo.end();
  return imagen;
}

Pintor::Texto Pintor::hacer(const ClaveDelTexto& c) {
  // The ink's own box where the line falls in `caja`, grown by a pixel for the antialiasing and taken in whole
  // device pixels, so that the glyphs fall on the same fractions of a pixel as when drawn straight there.
  const qreal escala = c.escala_del_dispositivo;
  const QFontMetricsF medidas(c.letra);
  const QRectF linea = medidas.boundingRect(c.caja, c.banderas, c.texto);
  // The ink's box is relative to the baseline, hence the ascent: a line starting at y 100 with
  // ascent 40 has its baseline at 140, and ink from -30 to 0 lands at 110 to 140.
  const QRectF tinta = medidas.boundingRect(c.texto).translated(linea.left(), linea.top() + medidas.ascent());
  const QRect en_pixeles =
      QRectF(tinta.topLeft() * escala, tinta.size() * escala).adjusted(-2, -2, 2, 2).toAlignedRect();
  QImage imagen(en_pixeles.size(), QImage::Format_ARGB32_Premultiplied);
  imagen.setDevicePixelRatio(escala);
  imagen.fill(Qt::transparent);
  // Back to logical units: ink at 10.2 with scale 1.5 is pixel 15.3, less 2 is 13.3, taken down to
  // 13, so the image goes at 8.67.
  const QPointF donde = QPointF(en_pixeles.topLeft()) / escala;
  QPainter suyo(&imagen);
  suyo.setRenderHint(QPainter::Antialiasing);
  suyo.setRenderHint(QPainter::TextAntialiasing);
  // With this shift the text is drawn with the frame's own coordinates.
  suyo.translate(-donde);
  suyo.setFont(c.letra);
  suyo.setPen(QColor::fromRgba(c.color));
  suyo.drawText(c.caja, c.banderas, c.texto);
  suyo.end();
  return {c, std::move(imagen), donde, 0};
}

void Pintor::escribir(QPainter& pintor, const ClaveDelTexto& clave) {
  const auto es = [&](const Texto& t) { return t.clave == clave; };
  auto guardado = std::find_if(textos_.begin(), textos_.end(), es);
  if (guardado == textos_.end()) {
    const auto adelantado = std::find_if(adelantados_.begin(), adelantados_.end(), es);
    if (adelantado != adelantados_.end()) {
      // Copied, not moved: the entry stays in `adelantados_`, so `adelantar_texto` still finds it
      // for this base.
      textos_.push_back(*adelantado);
    } else {
      ++textos_hechos_;
      textos_.push_back(hacer(clave));
    }
    // Taken anew because the insertion may have moved the vector's storage.
    guardado = std::prev(textos_.end());
  }
  guardado->usado = cuadros_;
  pintor.drawImage(guardado->donde, guardado->imagen);
}

void Pintor::adelantar_texto(const ClaveDelTexto& clave) {
  const auto es = [&](const Texto& t) { return t.clave == clave; };
  if (std::any_of(textos_.begin(), textos_.end(), es) || std::any_of(adelantados_.begin(), adelantados_.end(), es))
    return;
  // A text already rendered for an earlier base is reused, and only a new one costs a rendering.
  const auto anterior = std::find_if(anteriores_.begin(), anteriores_.end(), es);
  adelantados_.push_back(anterior != anteriores_.end() ? *anterior : hacer(clave));
}

bool Pintor::adelantar(QSize tamano, const mesa::Instantanea& estado, const Vista& vista) {
  if (!pintado_) return false;
  // The lit panels are not compared, so a flash going out doesn't start the preparation over.
  const bool misma_base = base_ && base_->tamano == tamano && base_->estado == estado &&
                          base_->titulo == vista.titulo && base_->escala_central == vista.escala_central;
  if (!misma_base) {
    if (const auto& u = estado.ultimo; u && (u->falta || u->puntos > 0)) {
      // The corner is left out of the comparison: the same mark by either one is a single kind,
      // which moves to the newest place.
      std::erase_if(clases_, [&](const mesa::ResumenDeGolpe& c) {
        return c.zona == u->zona && c.nombre == u->nombre && c.puntos == u->puntos && c.falta == u->falta;
      });
      clases_.push_back(*u);
      if (clases_.size() > CLASES_GUARDADAS) clases_.erase(clases_.begin());
    }
    // A second that went by changes little of what is ahead: what was ready is taken again, not rendered.
    std::move(adelantados_.begin(), adelantados_.end(), std::back_inserter(anteriores_));
    adelantados_.clear();
    if (anteriores_.size() > ANTERIORES_GUARDADOS)
      anteriores_.erase(anteriores_.begin(), anteriores_.end() - ANTERIORES_GUARDADOS);
    base_ = Base{tamano, estado, vista.titulo, vista.escala_central};
    siguiente_ = 0;
  }
  // Each kind is tried for each corner; once the clock has run out there is nothing to prepare.
  const std::size_t cuantos = estado.reloj.se_acabo ? 0 : combate::RINCONES.size() * clases_.size();
  if (siguiente_ >= cuantos) {
    anteriores_.clear();
    return false;
  }
  // Corners alternate within a kind, newest kind first: with two corners and three kinds, step 3
  // is corner 1 with `clases_[1]`.
  const std::size_t rincon = siguiente_ % combate::RINCONES.size();
  const mesa::ResumenDeGolpe& clase = clases_[clases_.size() - 1 - siguiente_ / combate::RINCONES.size()];
  ++siguiente_;

  mesa::Instantanea despues = estado;
  despues.ultimo = clase;
  despues.ultimo->rincon = combate::RINCONES[rincon];
  Vista encendida{vista.titulo, vista.escala_central, {}, true};
  if (!clase.falta) {
    despues.marcador.rincones[rincon].puntos += clase.puntos;
    encendida.encendido[rincon] = true;
  } else if (const int n = estado.faltas_para_amonestacion;
             n > 0 && (estado.marcador.rincones[rincon].faltas + 1) % n == 0) {
    // The foul that completes a warning gives its points to the other corner, whose panel lights.
    const std::size_t otro = combate::RINCONES.size() - 1 - rincon;
    // With a warning every 3 fouls, a corner on 2 gets here (3 % 3 is 0) and one on 3 doesn't (4 %
    // 3 is 1). The test for `n > 0` comes first because the remainder by zero is undefined.
    despues.marcador.rincones[otro].puntos += estado.puntos_de_amonestacion;
    encendida.encendido[otro] = true;
  }
  // One pixel is enough: the painter is there for its scale and font, and the texts are collected,
  // not drawn.
  QImage borrador(1, 1, QImage::Format_RGB32);
  borrador.setDevicePixelRatio(escala_);
  QPainter suyo(&borrador);
  suyo.setFont(letra_);
  // The keys must equal, field by field, those `pintar` will build, or `escribir` won't find the
  // texts.
  marcador::pintar(suyo, tamano, despues, p_, encendida, VIVO,
                   [this](QPainter&, const QRectF& caja, int banderas, const QString& texto, const QFont& letra,
                          const QColor& color) {
                     adelantar_texto({texto, letra, color.rgba(), caja, banderas, escala_});
                   });
  return siguiente_ < cuantos;
}

void Pintor::pintar(QPainter& pintor, QSize tamano, const mesa::Instantanea& estado, const Vista& vista) {
  // Counted before any text is written, because `escribir` stamps each one with this number.
  ++cuadros_;
  pintado_ = true;
  escala_ = pintor.device()->devicePixelRatioF();
  letra_ = pintor.font();
  pintor.drawImage(QPointF(0, 0), fondo(pintor, tamano, estado, vista));
  marcador::pintar(pintor, tamano, estado, p_, vista, FALTAS | VIVO,
                   [this](QPainter& q, const QRectF& caja, int banderas, const QString& texto, const QFont& letra,
                          const QColor& color) {
                     escribir(q, {texto, letra, color.rgba(), caja, banderas, q.device()->devicePixelRatioF()});
                   });
  // At frame 10, texts last used in frame 9 or 10 stay and those from 8 or before go.
  std::erase_if(textos_, [this](const Texto& t) { return t.usado < cuadros_ - 1; });
}

}  // namespace marcador
