/*
 * Draws a tournament onto A4 pages with a QPainter over a QPdfWriter, then moves the finished file
 * into place. dibujar sets up the page and calls cabecera, which returns the height where the body
 * begins; from there cuadro lays out a column of cards per round, or tabla lists the standings
 * over as many pages as they need. Coordinates are device units with the origin inside the
 * margins, and mm converts millimetres to them. Text goes through linea, which cuts it to its box.
 */
#include "qt_ui/pdf_torneo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/combate.h"
#include "core/tiempo.h"
#include "core/version.h"
#include "qt_ui/archivos_qt.h"
#include "qt_ui/estilos_qt.h"
#include "records/exportacion.h"

namespace pdf_torneo {

namespace {

// mm works from this figure and dibujar sets the same one on the writer; if the two differed, the
// whole drawing would come out at the wrong scale.
constexpr int PUNTOS_POR_PULGADA = 300;
constexpr double MARGEN_MM = 12;
constexpr double ENTRE_RONDAS_MM = 6;
constexpr double TARJETA_MAXIMA_MM = 16;  // a card's height when the round has room
constexpr double ANCHO_MAXIMO_MM = 70;    // a round's width when the page has room
const QColor TINTA(0x20, 0x20, 0x20);
const QColor TENUE(0x70, 0x70, 0x70);
const QColor BORDE(0xb0, 0xb0, 0xb0);
const QColor FONDO_DE_TARJETA(0xf4, 0xf4, 0xf4);

QString q(const std::string& texto) { return QString::fromStdString(texto); }

// An inch is 25.4 mm, so at 300 units per inch 10 mm become about 118 units.
double mm(double milimetros) { return milimetros * PUNTOS_POR_PULGADA / 25.4; }

QFont letra(double alto_mm, bool negrita = false) {
  QFont fuente;
  // Sized in pixels so that letters and boxes share one unit. The cast drops the fraction (3 mm
  // are 35.4 units and give 35), and the floor of 1 is there because Qt refuses a pixel size of
  // zero.
  fuente.setPixelSize(std::max(1, static_cast<int>(mm(alto_mm))));
  fuente.setBold(negrita);
  // No ligatures: "fi" stays two letters that a search or a copy of the text finds.
  fuente.setStyleStrategy(QFont::PreferNoShaping);
  return fuente;
}

// One line of text in `caja`, cut with an ellipsis when it does not fit.
void linea(QPainter& pintor, const QRectF& caja, const QString& texto, const QFont& fuente, const QColor& color,
           Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter) {
  pintor.setFont(fuente);
  pintor.setPen(color);
  const QString cabe = QFontMetricsF(fuente).elidedText(texto, Qt::ElideRight, caja.width());
  pintor.drawText(caja, alineacion, cabe);
}

// Name, category and type, the date it was made, and the champion once there is one; gives where the rest
// of the page begins.
double cabecera(QPainter& pintor, const ::torneo::Torneo& el_torneo, double ancho) {
  double y = 0;
  linea(pintor, QRectF(0, y, ancho, mm(9)), q(el_torneo.nombre()), letra(6.5, true), TINTA);
  y += mm(10);
  QStringList detalles;
  if (!el_torneo.categoria().empty()) detalles << q(el_torneo.categoria());
  detalles << (el_torneo.tipo() == ::torneo::PUNTUACION ? QStringLiteral("Por puntuación")
                                                        : QStringLiteral("Por eliminación"));
  detalles << QStringLiteral("Creado el %1").arg(q(tiempo::local(el_torneo.creado(), "%Y-%m-%d")));
  linea(pintor, QRectF(0, y, ancho, mm(6)), detalles.join(QStringLiteral(" · ")), letra(4), TENUE);
  y += mm(7);
  const ::torneo::Nombre campeon = el_torneo.campeon();
  linea(pintor, QRectF(0, y, ancho, mm(7)),
        campeon ? QStringLiteral("Campeón: %1").arg(q(*campeon)) : QStringLiteral("Campeón: por decidir"),
        letra(5, true), campeon ? TINTA : TENUE);
  // The champion's line takes its room even while undecided, so the body starts 10 + 7 + 11 = 28
  // mm down in either case.
  return y + mm(11);
}

// Fills the last 5 mm of a page. The body stops 7 mm from the bottom, in dibujar for the bracket
// and in tabla for the standings, which leaves 2 mm between them. The time shown is that of the
// drawing.
void pie(QPainter& pintor, double ancho, double alto) {
  linea(pintor, QRectF(0, alto - mm(5), ancho, mm(5)),
        QStringLiteral("%1 %2 · %3")
            .arg(QLatin1String(version::NOMBRE), QLatin1String(version::VERSION),
                 q(tiempo::local(tiempo::ahora(), "%Y-%m-%d %H:%M"))),
        letra(3), TENUE, Qt::AlignRight | Qt::AlignVCenter);
}

// A fight's card as the dialog's: a bye or an undecided fight in the muted colour; otherwise one line per
// corner in its colour, the winner in bold and ticked.
void tarjeta(QPainter& pintor, const QRectF& caja, const ::torneo::Pelea& pelea) {
  pintor.setPen(QPen(BORDE, mm(0.3)));
  pintor.setBrush(FONDO_DE_TARJETA);
  pintor.drawRoundedRect(caja, mm(1.5), mm(1.5));
  // The margin is 2 mm until the card is lower than about 13.3 mm; from there it shrinks to 15% of
  // the height, so that a crowded round keeps room for its text.
  const double margen = std::min(mm(2), caja.height() * 0.15);
  const QRectF dentro = caja.adjusted(margen, margen / 2, -margen, -margen / 2);
  const double renglon = dentro.height() / 2;
  // Letters take 62% of a line, turned back into millimetres because letra expects them. A 16 mm
  // card has 14 mm inside, so 7 mm per line and letters of about 4.3 mm.
  const double alto_de_letra_mm = renglon * 0.62 * 25.4 / PUNTOS_POR_PULGADA;
  const QRectF arriba(dentro.left(), dentro.top(), dentro.width(), renglon);
  const QRectF abajo(dentro.left(), dentro.top() + renglon, dentro.width(), renglon);
  // The one name of a bye may be in either corner, so the red one is tried first and then the
  // blue.
  if (pelea.es_pase()) {
    linea(pintor, arriba, q(pelea.rojo ? *pelea.rojo : *pelea.azul), letra(alto_de_letra_mm), TENUE);
    linea(pintor, abajo, QStringLiteral("pasa directo"), letra(alto_de_letra_mm), TENUE);
    return;
  }
  if (pelea.vacia()) {
    linea(pintor, arriba, QStringLiteral("Por definir"), letra(alto_de_letra_mm), TENUE);
    return;
  }
  // Both names are read here without a check, so a fight that lacks one has to return before this
  // loop.
  for (const std::string& rincon : ::combate::RINCONES) {
    const bool gano = pelea.ganador == rincon;
    const QRectF donde = rincon == ::combate::ROJO ? arriba : abajo;
    const QFont fuente = letra(alto_de_letra_mm, gano);
    // The tick's width, with a space, is taken off the name's box: a long winner's name ends in an
    // ellipsis before the tick instead of running under it.
    const double marca = gano ? QFontMetricsF(fuente).horizontalAdvance(QStringLiteral(" ✔")) : 0;
    linea(pintor, donde.adjusted(0, 0, -marca, 0), q(rincon == ::combate::ROJO ? *pelea.rojo : *pelea.azul), fuente,
          rincon == ::combate::ROJO ? ::estilos::ROJO : ::estilos::AZUL);
    if (gano) linea(pintor, donde, QStringLiteral("✔"), fuente, TINTA, Qt::AlignRight | Qt::AlignVCenter);
  }
}

void cuadro(QPainter& pintor, const ::torneo::Torneo& el_torneo, const QRectF& zona) {
  const std::vector<long long> rondas = el_torneo.rondas_armadas();
  // Besides leaving the page without columns, this keeps the division by the number of rounds from
  // being one by zero.
  if (rondas.empty()) return;
  const double n = static_cast<double>(rondas.size());
  // The width left after the gaps is shared evenly up to a cap. Landscape A4 has 273 mm between
  // the margins: five rounds get (273 - 24) / 5 = 49.8 mm each, while three would get 87 mm and
  // are held at 70.
  const double ancho = std::min(mm(ANCHO_MAXIMO_MM), (zona.width() - (n - 1) * mm(ENTRE_RONDAS_MM)) / n);
  const double alto_de_cabecera = mm(8);
  for (std::size_t i = 0; i < rondas.size(); ++i) {
    const double x = zona.left() + static_cast<double>(i) * (ancho + mm(ENTRE_RONDAS_MM));
    linea(pintor, QRectF(x, zona.top(), ancho, alto_de_cabecera),
          q(::exportacion::nombre_de_la_ronda(el_torneo, rondas[i])), letra(4, true), TINTA, Qt::AlignCenter);
    const std::vector<::torneo::Pelea> peleas = el_torneo.por_ronda(rondas[i]);
    // As the dialog spreads the cards of a short round: even shares of the height, each card in the middle
    // of its share.
    const double resto = zona.height() - alto_de_cabecera;
    const double parte = resto / static_cast<double>(peleas.size());
    // At 85% of a share, neighbouring cards cannot touch. Below the headings there are 143 mm:
    // eight fights have 17.9 mm each and cards of 15.2 mm, while four fights reach the 16 mm cap.
    const double alto = std::min(mm(TARJETA_MAXIMA_MM), parte * 0.85);
    for (std::size_t k = 0; k < peleas.size(); ++k) {
      // With four fights the centres fall at 1/8, 3/8, 5/8 and 7/8 of the height, and with two at
      // 1/4 and 3/4, so each card of the shorter round is level with the middle of a pair in the
      // longer one.
      const double centro = zona.top() + alto_de_cabecera + parte * (static_cast<double>(k) + 0.5);
      tarjeta(pintor, QRectF(x, centro - alto / 2, ancho, alto), peleas[k]);
    }
  }
}

// The standings as the dialog's table shows them; a table longer than the page goes on to the next one.
void tabla(QPdfWriter& escritor, QPainter& pintor, const ::torneo::Torneo& el_torneo, double y, double ancho,
           double alto) {
  const QStringList cabeceras{QStringLiteral("#"),       QStringLiteral("Nombre"),  QStringLiteral("Combates"),
                              QStringLiteral("Ganados"), QStringLiteral("Empates"), QStringLiteral("Perdidos"),
                              QStringLiteral("Puntos"),  QStringLiteral("Dif.")};
  // Each number column as wide as its heading, the name taking what they leave.
  const QFontMetricsF medida(letra(3.2, true));
  std::vector<double> anchos;
  for (const QString& cabecera : cabeceras) anchos.push_back(medida.horizontalAdvance(cabecera) + mm(5));
  double de_los_numeros = 0;
  for (std::size_t c = 0; c < anchos.size(); ++c)
    if (c != 1) de_los_numeros += anchos[c];
  // Column 1 is the name: the width measured from its heading is replaced by what the others
  // leave, with a floor of 30 mm.
  anchos[1] = std::max(mm(30), ancho - de_los_numeros);
  const double renglon = mm(8);
  // Draws one row at y and moves y down. As y is captured by reference, the page check in the loop
  // below sees where the next row would go.
  const auto fila = [&](const QStringList& celdas, bool negrita, const QColor& fondo) {
    pintor.fillRect(QRectF(0, y, ancho, renglon), fondo);
    double x = 0;
    for (int c = 0; c < celdas.size(); ++c) {
      const double w = anchos[static_cast<std::size_t>(c)];
      linea(pintor, QRectF(x + mm(1.5), y, w - mm(3), renglon), celdas[c], letra(3.2, negrita), TINTA,
            (c == 1 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
      x += w;
    }
    y += renglon;
  };
  fila(cabeceras, true, QColor(0xdd, 0xdd, 0xdd));
  // Runs on across pages, so the stripes keep alternating after a page break.
  int n = 0;
  for (const ::torneo::Fila& una : el_torneo.tabla()) {
    // Tested before the row is drawn, so a row is not split between pages. The new page needs its
    // own foot and headings, and y must go back to the top before fila draws them.
    if (y + renglon > alto - mm(7)) {
      escritor.newPage();
      pie(pintor, ancho, alto);
      y = 0;
      fila(cabeceras, true, QColor(0xdd, 0xdd, 0xdd));
    }
    // A positive difference gets its sign by hand, as number() writes only the minus: +3, 0, -2.
    const long long diferencia = una.a_favor - una.en_contra;
    fila({QString::number(una.puesto), q(una.nombre), QString::number(una.combates), QString::number(una.ganados),
          QString::number(una.empatados), QString::number(una.perdidos), QString::number(una.puntos),
          (diferencia > 0 ? QStringLiteral("+") : QString()) + QString::number(diferencia)},
         false, n++ % 2 ? QColor(0xf4, 0xf4, 0xf4) : QColor(Qt::white));
  }
}

}  // namespace

namespace {

void dibujar(const ::torneo::Torneo& el_torneo, const std::filesystem::path& temporal) {
  const bool por_puntos = el_torneo.tipo() == ::torneo::PUNTUACION;
  QPdfWriter escritor(archivos_qt::texto_de(temporal));
  escritor.setResolution(PUNTOS_POR_PULGADA);
  // The layout is set before the painter begins so that the first page already has it, and before
  // the width and height are read, since both depend on it.
  escritor.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     por_puntos ? QPageLayout::Portrait : QPageLayout::Landscape,
                                     QMarginsF(MARGEN_MM, MARGEN_MM, MARGEN_MM, MARGEN_MM), QPageLayout::Millimeter));
  escritor.setTitle(q(el_torneo.nombre()));
  escritor.setCreator(QStringLiteral("%1 %2").arg(QLatin1String(version::NOMBRE), QLatin1String(version::VERSION)));
  // Declared after the writer so that it is destroyed first, also when an exception leaves the
  // function: a painter must not outlive its device.
  QPainter pintor;
  if (!pintor.begin(&escritor)) throw std::runtime_error("no se pudo crear el archivo");
  pintor.setRenderHint(QPainter::Antialiasing);
  pintor.setRenderHint(QPainter::TextAntialiasing);
  const double ancho = escritor.width();
  const double alto = escritor.height();
  const double y = cabecera(pintor, el_torneo, ancho);
  pie(pintor, ancho, alto);
  if (por_puntos) {
    tabla(escritor, pintor, el_torneo, y, ancho, alto);
  } else {
    cuadro(pintor, el_torneo, QRectF(0, y, ancho, alto - y - mm(7)));
  }
  // The destructor would end the painting too, but would lose the result; ended here, a failure
  // reaches escribir before the file is moved.
  if (!pintor.end()) throw std::runtime_error("no se pudo escribir el archivo");
}

}  // namespace

void escribir(const ::torneo::Torneo& el_torneo, const std::filesystem::path& ruta) {
  std::filesystem::path temporal = ruta;
  // Added to the whole name (cuadro.pdf gives cuadro.pdf.tmp), so the file stays in the same
  // folder and the move is a plain rename.
  temporal += ".tmp";
  try {
    dibujar(el_torneo, temporal);
    // The writer is gone once dibujar returns, so the file being renamed is no longer open.
    std::filesystem::rename(temporal, ruta);
  } catch (...) {
    // This form of remove reports through the code instead of throwing, so a failed clean-up
    // cannot take the place of the error passed on below.
    std::error_code ignorado;
    std::filesystem::remove(temporal, ignorado);
    throw;
  }
}

}  // namespace pdf_torneo
