#pragma once
// The scoreboard's picture as the widget paints it, frame after frame: what did not change since the last frame
// is not drawn again but copied from images kept for it, so a tick costs a few copies instead of large glyphs. The
// fouls rows, a few dots and a short count, are drawn each frame over the kept background instead: a foul then
// changes no kept image.
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "qt_ui/cuadro_marcador_qt.h"

namespace marcador {

class Pintor {
 public:
  explicit Pintor(estilos::Paleta p);

  // The same picture as `pintar`, with the painter's clip (a widget's update region) limiting what is copied.
  void pintar(QPainter& pintor, QSize tamano, const mesa::Instantanea& estado, const Vista& vista);

  // Idle work after a frame of that picture: renders the texts the first frame after the next mark would need
  // (each corner making a mark of a kind seen in this bout, a foul with the warning it may complete included), one
  // such mark per call, so that frame only copies. Returns whether marks remain to prepare.
  bool adelantar(QSize tamano, const mesa::Instantanea& estado, const Vista& vista);

  // Texts rendered while painting, not ahead of time.
  long long textos_hechos() const { return textos_hechos_; }
  // Backgrounds rendered.
  long long fondos_hechos() const { return fondos_hechos_; }

 private:
  // Everything the lower layer shows: the scores and the fouls rows are not part of it.
  struct ClaveDelFondo {
    QSize tamano;
    qreal escala_del_dispositivo;
    QFont letra;
    QString titulo;
    double escala_central;
    std::array<bool, 2> encendido;
    combate::Marcador marcador;
    bool operator==(const ClaveDelFondo&) const = default;
  };
  struct Fondo {
    ClaveDelFondo clave;
    QImage imagen;
  };
  struct ClaveDelTexto {
    QString texto;
    QFont letra;
    QRgb color;
    QRectF caja;
    int banderas;
    qreal escala_del_dispositivo;
    bool operator==(const ClaveDelTexto&) const = default;
  };
  struct Texto {
    ClaveDelTexto clave;
    QImage imagen;
    QPointF donde;
    long long usado;
  };

  // The background for this frame, kept by its key; a new one is painted from the key alone.
  const QImage& fondo(const QPainter& pintor, QSize tamano, const mesa::Instantanea& estado, const Vista& vista);
  QImage pintar_fondo(const ClaveDelFondo& clave) const;
  void escribir(QPainter& pintor, const ClaveDelTexto& clave);
  void adelantar_texto(const ClaveDelTexto& clave);
  static Texto hacer(const ClaveDelTexto& clave);

  // The picture the texts ahead were prepared from.
  struct Base {
    QSize tamano;
    mesa::Instantanea estado;
    QString titulo;
    double escala_central;
  };

  estilos::Paleta p_;
  std::vector<Fondo> fondos_;  // the two latest: a flash going out finds the resting picture still there
  std::vector<Texto> textos_;  // those of the two latest frames
  long long cuadros_ = 0;
  long long textos_hechos_ = 0;
  long long fondos_hechos_ = 0;
  qreal escala_ = 1.0;  // of the device and the font of the latest frame
  QFont letra_;
  bool pintado_ = false;
  std::optional<Base> base_;
  std::vector<mesa::ResumenDeGolpe> clases_;  // the kinds of scoring mark seen, newest last
  std::size_t siguiente_ = 0;                 // the next (corner, kind) to prepare
  std::vector<Texto> adelantados_;            // rendered ahead for the current base
  std::vector<Texto> anteriores_;             // those of earlier bases, until this one is prepared
};

}  // namespace marcador
