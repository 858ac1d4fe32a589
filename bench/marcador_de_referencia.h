#pragma once
// The scoreboard's content written plainly with QPainter, nothing kept between frames: the yardstick the real
// painter is measured against.
#include <QPainter>
#include <QSize>

#include "qt_ui/estilos_qt.h"
#include "qt_ui/marcador_qt.h"
#include "tablet/instantanea.h"

namespace referencia {

void pintar(QPainter& pintor, QSize tamano, const mesa::Instantanea& estado, const estilos::Paleta& p,
            const marcador::Vista& vista);

}  // namespace referencia
