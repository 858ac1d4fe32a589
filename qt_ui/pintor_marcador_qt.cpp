#include "qt_ui/pintor_marcador_qt.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace marcador {

namespace {

constexpr std::size_t FONDOS_GUARDADOS = 2;

}  // namespace

Pintor::Pintor(estilos::Paleta p) : p_(std::move(p)) {}

const QImage& Pintor::fondo(const QPainter& pintor, QSize tamano, const mesa::Instantanea& estado, const Vista& vista) {
  const qreal escala = pintor.device()->devicePixelRatioF();
  ClaveDelFondo clave{tamano,
                      escala,
                      vista.titulo,
                      vista.escala_central,
                      vista.encendido,
                      estado.marcador,
                      estado.faltas_para_amonestacion};
  for (combate::Tanteo& rincon : clave.marcador.rincones) rincon.puntos = 0;
  const auto guardado = std::find_if(fondos_.begin(), fondos_.end(), [&](const Fondo& f) { return f.clave == clave; });
  if (guardado != fondos_.end()) return guardado->imagen;

  // Opaque like a window's surface, so its text is rendered as it would be there.
  QImage imagen(tamano * escala, QImage::Format_RGB32);
  imagen.setDevicePixelRatio(escala);
  QPainter suyo(&imagen);
  suyo.setFont(pintor.font());
  marcador::pintar(suyo, tamano, estado, p_, vista, FONDO);
  suyo.end();
  if (fondos_.size() == FONDOS_GUARDADOS) fondos_.erase(fondos_.begin());
  fondos_.push_back({std::move(clave), std::move(imagen)});
  return fondos_.back().imagen;
}

void Pintor::escribir(QPainter& pintor, const QRectF& caja, int banderas, const QString& texto, const QFont& letra,
                      const QColor& color) {
  const qreal escala = pintor.device()->devicePixelRatioF();
  auto guardado = std::find_if(textos_.begin(), textos_.end(), [&](const Texto& t) {
    return t.texto == texto && t.color == color.rgba() && t.caja == caja && t.banderas == banderas &&
           t.escala_del_dispositivo == escala && t.letra == letra;
  });
  if (guardado == textos_.end()) {
    // The ink's own box where the line falls in `caja`, grown by a pixel for the antialiasing and taken in whole
    // device pixels, so that the glyphs fall on the same fractions of a pixel as when drawn straight there.
    const QFontMetricsF medidas(letra);
    const QRectF linea = medidas.boundingRect(caja, banderas, texto);
    const QRectF tinta = medidas.boundingRect(texto).translated(linea.left(), linea.top() + medidas.ascent());
    const QRect en_pixeles =
        QRectF(tinta.topLeft() * escala, tinta.size() * escala).adjusted(-2, -2, 2, 2).toAlignedRect();
    QImage imagen(en_pixeles.size(), QImage::Format_ARGB32_Premultiplied);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::transparent);
    const QPointF donde = QPointF(en_pixeles.topLeft()) / escala;
    QPainter suyo(&imagen);
    suyo.setRenderHint(QPainter::Antialiasing);
    suyo.setRenderHint(QPainter::TextAntialiasing);
    suyo.translate(-donde);
    suyo.setFont(letra);
    suyo.setPen(color);
    suyo.drawText(caja, banderas, texto);
    suyo.end();
    textos_.push_back({texto, letra, color.rgba(), caja, banderas, escala, std::move(imagen), donde, cuadros_});
    guardado = std::prev(textos_.end());
  }
  guardado->usado = cuadros_;
  pintor.drawImage(guardado->donde, guardado->imagen);
}

void Pintor::pintar(QPainter& pintor, QSize tamano, const mesa::Instantanea& estado, const Vista& vista) {
  ++cuadros_;
  pintor.drawImage(QPointF(0, 0), fondo(pintor, tamano, estado, vista));
  marcador::pintar(pintor, tamano, estado, p_, vista, VIVO,
                   [this](QPainter& q, const QRectF& caja, int banderas, const QString& texto, const QFont& letra,
                          const QColor& color) { escribir(q, caja, banderas, texto, letra, color); });
  std::erase_if(textos_, [this](const Texto& t) { return t.usado < cuadros_ - 1; });
}

}  // namespace marcador
