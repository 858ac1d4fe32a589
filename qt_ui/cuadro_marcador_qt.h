#pragma once
// The scoreboard's picture, painted in one pass from a snapshot. Every length is a fraction of the height (the
// corner panels' widths of the width), so the picture fills any screen.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>
#include <functional>

#include "qt_ui/estilos_qt.h"
#include "tablet/instantanea.h"

class QPainter;

namespace marcador {

// What one picture shows besides the snapshot.
struct Vista {
  QString titulo;
  double escala_central = 1.0;
  std::array<bool, 2> encendido{};  // red, blue: panel lit by a recent rise
  bool reciente = false;            // the last mark is under five seconds old
};

// The picture's regions, in painting order.
struct Regiones {
  QRectF todo, titulo, rojo, azul, centro, abajo;
};
Regiones regiones(QSize tamano);

// The picture in three layers: what stays from frame to frame (background, title, panels, bands, names), the fouls
// rows (dots and warnings count) over the panels, and the texts that move (the scores, the clock, the round line,
// the lead, the bottom line).
enum Capa : unsigned { FONDO = 1, FALTAS = 2, VIVO = 4, TODO = FONDO | FALTAS | VIVO };

// How a moving text reaches the painter when not drawn there at once: in `caja`, with drawText's `banderas`.
using Escritor = std::function<void(QPainter& pintor, const QRectF& caja, int banderas, const QString& texto,
                                    const QFont& letra, const QColor& color)>;

// Paints those layers of the scoreboard into a box of that size at (0, 0); the whole of it by default.
void pintar(QPainter& pintor, QSize tamano, const mesa::Instantanea& estado, const estilos::Paleta& p,
            const Vista& vista, unsigned capas = TODO, const Escritor& escritor = {});

}  // namespace marcador
