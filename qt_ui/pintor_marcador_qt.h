#pragma once
// The scoreboard's picture as the widget paints it, frame after frame: what did not change since the last frame
// is not drawn again but copied from images kept for it, so a tick costs a few copies instead of large glyphs.
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

#include "qt_ui/cuadro_marcador_qt.h"

namespace marcador {

class Pintor {
 public:
  explicit Pintor(estilos::Paleta p);

  // The same picture as `pintar`, with the painter's clip (a widget's update region) limiting what is copied.
  void pintar(QPainter& pintor, QSize tamano, const mesa::Instantanea& estado, const Vista& vista);

 private:
  // Everything the lower layer shows: the scores are not part of it.
  struct ClaveDelFondo {
    QSize tamano;
    qreal escala_del_dispositivo;
    QString titulo;
    double escala_central;
    std::array<bool, 2> encendido;
    combate::Marcador marcador;
    int faltas_para_amonestacion;
    bool operator==(const ClaveDelFondo&) const = default;
  };
  struct Fondo {
    ClaveDelFondo clave;
    QImage imagen;
  };
  struct Texto {
    QString texto;
    QFont letra;
    QRgb color;
    QRectF caja;
    int banderas;
    qreal escala_del_dispositivo;
    QImage imagen;
    QPointF donde;
    long long usado;
  };

  const QImage& fondo(const QPainter& pintor, QSize tamano, const mesa::Instantanea& estado, const Vista& vista);
  void escribir(QPainter& pintor, const QRectF& caja, int banderas, const QString& texto, const QFont& letra,
                const QColor& color);

  estilos::Paleta p_;
  std::vector<Fondo> fondos_;  // the two latest: a flash going out finds the resting picture still there
  std::vector<Texto> textos_;  // those of the two latest frames
  long long cuadros_ = 0;
};

}  // namespace marcador
