/*
 * Draws one whole scoreboard frame from a snapshot, working out every size, font and shortened
 * name again on each call. pintar fills the background, places title, side panels, centre column
 * and bottom strip as fractions of the given size, and hands each corner to panel. Both write
 * through texto with fonts from letra. Later shapes cover earlier ones, so the order of calls
 * matters.
 */
#include "bench/marcador_de_referencia.h"

#include <QFontMetricsF>
#include <cstdlib>

namespace referencia {

namespace {

// Truncates to whole pixels and never goes below 8, as Qt needs a pixel size above zero.
QFont letra(double alto, bool negrita = true) {
  QFont f;
  f.setPixelSize(std::max(8, static_cast<int>(alto)));
  f.setBold(negrita);
  return f;
}

void texto(QPainter& q, const QRectF& caja, const QString& t, const QFont& f, const QColor& c,
           int donde = Qt::AlignCenter) {
  q.setFont(f);
  q.setPen(c);
  q.drawText(caja, donde | Qt::TextDontClip, t);
}

// From top to bottom the name band takes 17% of the height, the score 63% and the foul dots the
// remaining 20%. n is a divisor and a modulus here, so it must be above 0.
void panel(QPainter& q, const QRectF& B, const QColor& C, const combate::Tanteo& t, int n, bool lit,
           const estilos::Paleta& p) {
  const double b = 0.17 * B.height();
  q.setPen(Qt::NoPen);
  q.setBrush(C.darker(lit ? 150 : 360));
  q.drawRoundedRect(B, 0.04 * B.width(), 0.04 * B.width());
  const QRectF banda(B.left(), B.top(), B.width(), b);
  q.setBrush(C);
  q.drawRoundedRect(banda, 0.25 * b, 0.25 * b);
  // Squares off the band's lower corners, so that only the top ones stay rounded.
  q.fillRect(QRectF(B.left(), B.top() + b / 2, B.width(), b / 2), C);
  const QFont de_nombre = letra(0.52 * b);
  const QString nombre =
      QStringLiteral("%1 · %2").arg(QString::fromStdString(t.nombre), QString::fromStdString(t.club));
  texto(q, banda, QFontMetricsF(de_nombre).elidedText(nombre, Qt::ElideRight, 0.92 * banda.width()), de_nombre,
        Qt::white);
  const QRectF puntos(B.left(), B.top() + b, B.width(), 0.63 * B.height());
  texto(q, puntos, QString::number(t.puntos), letra(0.96 * puntos.height()), lit ? Qt::white : p.texto);

  const QRectF F(B.left(), puntos.bottom(), B.width(), B.bottom() - puntos.bottom());
  // The n dots and n - 1 equal gaps span 2n - 1 diameters. With n = 3 and F 360 by 100, s is
  // min(42, 50) = 42, and the row is 210 wide, starting 105 left of centre.
  const double s = std::min(0.42 * F.height(), F.width() / (2.4 * n));
  const double x0 = F.center().x() - s * (2 * n - 1) / 2;
  for (int i = 0; i < n; ++i) {
    const QRectF punto(x0 + 2 * i * s, F.center().y() - s / 2, s, s);
    // Whole sets of n drop out: with n = 3, 4 fouls fill one dot and 3 fill none.
    if (i < t.faltas % n) {
      q.setPen(Qt::NoPen);
      q.setBrush(estilos::PARAR);
    } else {
      q.setPen(QPen(p.tenue, 0.08 * s));
      q.setBrush(Qt::NoBrush);
    }
    q.drawEllipse(punto);
  }
  if (t.amonestaciones > 0) {
    texto(q, QRectF(F.left(), F.top(), F.width() / 2 - s * (2 * n - 1) / 2 - 0.3 * s, F.height()),
          QStringLiteral("%1×").arg(t.amonestaciones), letra(0.9 * s), estilos::PARAR,
          Qt::AlignRight | Qt::AlignVCenter);
  }
}

}  // namespace

void pintar(QPainter& q, QSize tamano, const mesa::Instantanea& e, const estilos::Paleta& p, const marcador::Vista& v) {
  q.setRenderHint(QPainter::Antialiasing);
  q.setRenderHint(QPainter::TextAntialiasing);
  const double W = tamano.width(), H = tamano.height();
  const double m = 0.025 * H, arriba = 0.11 * H, abajo = 0.86 * H, P = 0.355 * W;
  q.fillRect(QRectF(0, 0, W, H), p.pista);
  const QRectF titulo(0, m, W, arriba - 1.5 * m);
  texto(q, titulo, v.titulo, letra(0.62 * titulo.height() * v.escala_central, false), p.tenue);

  const auto& [rojo, azul] = e.marcador.rincones;
  panel(q, QRectF(m, arriba, P, abajo - arriba), estilos::ROJO, rojo, e.faltas_para_amonestacion, v.encendido[0], p);
  panel(q, QRectF(W - m - P, arriba, P, abajo - arriba), estilos::AZUL, azul, e.faltas_para_amonestacion,
        v.encendido[1], p);

  // The centre gets what the panels leave: at 1600 by 900, m is 22.5 and P is 568, so Z starts at
  // 613 and is 374 wide.
  const QRectF Z(2 * m + P, arriba, W - 2 * (2 * m + P), abajo - arriba);
  const double h = Z.height() * 0.3 * v.escala_central;
  const QRectF reloj(Z.left(), Z.top() + 0.16 * Z.height(), Z.width(), 1.15 * h);
  texto(q, reloj, QString::fromStdString(e.reloj.texto), letra(h), e.reloj.corriendo ? p.texto : p.tenue);
  texto(q, QRectF(Z.left(), reloj.bottom(), Z.width(), 0.12 * Z.height()),
        QStringLiteral("ASALTO %1 DE %2").arg(e.asalto).arg(e.asaltos),
        letra(0.075 * Z.height() * v.escala_central, false), p.tenue);
  // The lead is written without its sign and the colour tells who holds it; equal scores give +0
  // in AZUL.
  texto(q, QRectF(Z.left(), Z.top() + 0.66 * Z.height(), Z.width(), 0.2 * Z.height()),
        QStringLiteral("+%1").arg(std::abs(rojo.puntos - azul.puntos)), letra(0.11 * Z.height() * v.escala_central),
        rojo.puntos > azul.puntos ? estilos::ROJO : estilos::AZUL);

  if (e.ultimo) {
    const QString linea = QStringLiteral("%1 +%2 · %3")
                              .arg(QString::fromStdString(rojo.nombre).toUpper())
                              .arg(e.ultimo->puntos)
                              .arg(QString::fromStdString(e.ultimo->nombre).toUpper());
    texto(q, QRectF(0, abajo, W, H - abajo - m), linea, letra(0.62 * (H - abajo - m)), estilos::ROJO);
  }
}

}  // namespace referencia
