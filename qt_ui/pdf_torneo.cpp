#include "qt_ui/pdf_torneo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <optional>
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

constexpr int PUNTOS_POR_PULGADA = 300;
constexpr double MARGEN_MM = 12;
constexpr double ENTRE_RONDAS_MM = 6;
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

// --- the bracket ---------------------------------------------------------------------------------

constexpr double PT_MINIMO = 8;  // nothing on the wall smaller than this
constexpr double PT_PREFERIDO = 10;

double pt(double puntos) { return puntos * PUNTOS_POR_PULGADA / 72.0; }

QFont letra_pt(double puntos, bool negrita = false) {
  QFont fuente;
  fuente.setPixelSize(std::max(1, static_cast<int>(std::lround(pt(puntos)))));
  fuente.setBold(negrita);
  fuente.setStyleStrategy(QFont::PreferNoShaping);
  return fuente;
}

// One corner of a card, as it will be drawn: the name (the club added where two share it), the points.
struct Rincon {
  QString nombre;
  QString puntos;
  bool gano = false;
  QColor color = TINTA;
};

// A slot of the bracket: a fight drawn, a bye, or one still to come (with whoever is known to reach it).
struct Casilla {
  bool pase = false;
  Rincon rojo;
  Rincon azul;
};

QString puntos_de(const ::torneo::Pelea& pelea, const std::string& rincon) {
  const auto it = pelea.puntos.find(rincon);
  if (it == pelea.puntos.end() || !it->is_number()) return {};
  return QString::number(json::entero_truncado(*it).value_or(0));
}

Rincon rincon_de(const ::torneo::Torneo& el_torneo, const ::torneo::Pelea& pelea, const std::string& rincon) {
  const ::torneo::Nombre& nombre = rincon == ::combate::ROJO ? pelea.rojo : pelea.azul;
  Rincon uno;
  uno.nombre = nombre ? q(el_torneo.como_se_llama(pelea, rincon)) : QStringLiteral("Por definir");
  uno.color = !nombre ? TENUE : rincon == ::combate::ROJO ? ::estilos::ROJO : ::estilos::AZUL;
  uno.gano = pelea.ganador == rincon;
  if (pelea.terminada() && !pelea.es_pase()) uno.puntos = puntos_de(pelea, rincon);
  return uno;
}

// Every round of the bracket, slot by slot: the rounds drawn as they are, the rest "Por definir" but for the
// winners already known, each of whom is shown in the slot the fight they won feeds.
std::vector<std::vector<Casilla>> casillas(const ::torneo::Torneo& el_torneo) {
  const long long rondas = std::max(1LL, el_torneo.rondas());
  std::vector<std::vector<Casilla>> todas;
  std::vector<std::optional<Rincon>> ganadores;  // of the round before, slot by slot
  for (long long r = 1; r <= rondas; ++r) {
    const auto cuantas = static_cast<std::size_t>(1LL << (rondas - r));
    const std::vector<::torneo::Pelea> peleas = el_torneo.por_ronda(r);
    std::vector<Casilla> ronda(cuantas);
    std::vector<std::optional<Rincon>> siguen(cuantas);
    for (std::size_t k = 0; k < cuantas; ++k) {
      Casilla& casilla = ronda[k];
      if (k < peleas.size()) {
        const ::torneo::Pelea& pelea = peleas[k];
        casilla.pase = pelea.es_pase();
        casilla.rojo = rincon_de(el_torneo, pelea, ::combate::ROJO);
        casilla.azul = rincon_de(el_torneo, pelea, ::combate::AZUL);
        if (pelea.terminada() && pelea.quien_gano()) {
          Rincon ganador = pelea.ganador == ::combate::AZUL ? casilla.azul : casilla.rojo;
          ganador.puntos.clear();
          ganador.gano = false;
          siguen[k] = ganador;
        }
      } else {
        casilla.rojo.nombre = casilla.azul.nombre = QStringLiteral("Por definir");
        casilla.rojo.color = casilla.azul.color = TENUE;
        if (2 * k < ganadores.size() && ganadores[2 * k]) casilla.rojo = *ganadores[2 * k];
        if (2 * k + 1 < ganadores.size() && ganadores[2 * k + 1]) casilla.azul = *ganadores[2 * k + 1];
        if (casilla.rojo.nombre != QStringLiteral("Por definir")) casilla.rojo.color = ::estilos::ROJO;
        if (casilla.azul.nombre != QStringLiteral("Por definir")) casilla.azul.color = ::estilos::AZUL;
      }
    }
    todas.push_back(std::move(ronda));
    ganadores = std::move(siguen);
  }
  return todas;
}

// The font size, between PT_PREFERIDO and PT_MINIMO, at which `texto` fits `ancho`; PT_MINIMO when none does.
double tamano_que_cabe(const QString& texto, double ancho, bool negrita) {
  for (double puntos = PT_PREFERIDO; puntos > PT_MINIMO; puntos -= 0.5)
    if (QFontMetricsF(letra_pt(puntos, negrita)).horizontalAdvance(texto) <= ancho) return puntos;
  return PT_MINIMO;
}

// A name shrunk to fit its place; one that does not fit even at PT_MINIMO goes on to a second line.
void nombre_en(QPainter& pintor, const QRectF& caja, const QString& texto, bool negrita, const QColor& color) {
  const double puntos = tamano_que_cabe(texto, caja.width(), negrita);
  pintor.setFont(letra_pt(puntos, negrita));
  pintor.setPen(color);
  pintor.drawText(caja, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, texto);
}

// How the bracket is laid on paper: 2^partes pieces of the first rounds, one to a page, then a page with the
// last rounds when the bracket was split.
struct Reparto {
  QPageLayout::Orientation orientacion = QPageLayout::Landscape;
  int partes = 0;           // the bracket is split in 2^partes pieces
  double renglon = 0;       // a corner's line in a card
  bool dos_lineas = false;  // some name needs two lines even at PT_MINIMO
};

constexpr double ANCHO_DE_PUNTOS_MM = 7;
constexpr double ENTRE_TARJETAS_MM = 2.5;

QSizeF zona_de_la_pagina(QPageLayout::Orientation orientacion) {
  const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
  const QSizeF hoja = orientacion == QPageLayout::Landscape ? a4.transposed() : a4;
  // Less the margins, the heading and the foot.
  return {mm(hoja.width() - 2 * MARGEN_MM), mm(hoja.height() - 2 * MARGEN_MM - 45)};
}

double ancho_de_ronda(double ancho, int columnas) { return (ancho - (columnas - 1) * mm(ENTRE_RONDAS_MM)) / columnas; }

Reparto repartir(const std::vector<std::vector<Casilla>>& rondas) {
  double mas_ancho = 0;
  for (const auto& ronda : rondas)
    for (const Casilla& c : ronda)
      for (const Rincon* r : {&c.rojo, &c.azul})
        mas_ancho = std::max(mas_ancho, QFontMetricsF(letra_pt(PT_MINIMO, true)).horizontalAdvance(r->nombre));
  const int total = static_cast<int>(rondas.size());
  const double linea = QFontMetricsF(letra_pt(PT_MINIMO)).lineSpacing() * 1.15;
  for (int partes = 0; partes < total; ++partes) {
    for (const auto orientacion : {QPageLayout::Landscape, QPageLayout::Portrait}) {
      const QSizeF zona = zona_de_la_pagina(orientacion);
      const int columnas = total - partes;
      const double texto = ancho_de_ronda(zona.width(), columnas) - mm(ANCHO_DE_PUNTOS_MM) - mm(4);
      const bool dos = mas_ancho > texto;
      const double renglon = dos ? 2 * linea : linea;
      const double casillas_por_pagina = static_cast<double>(rondas.front().size() >> partes);
      const double alto = zona.height() / casillas_por_pagina;
      if (alto >= 2 * renglon + mm(ENTRE_TARJETAS_MM) && (!dos || mas_ancho <= 2 * texto))
        return {orientacion, partes, std::max(renglon, std::min(alto * 0.4, pt(PT_PREFERIDO) * 1.6)), dos};
    }
  }
  return {QPageLayout::Portrait, total - 1, 2 * linea, true};
}

// A card: one line per corner, the winner in bold with a tick and each one's points; a bye is its name alone.
void tarjeta(QPainter& pintor, const QRectF& caja, const Casilla& casilla) {
  if (casilla.pase) {
    const QRectF linea_del_pase(caja.left(), caja.center().y() - caja.height() / 4, caja.width(), caja.height() / 2);
    nombre_en(pintor, linea_del_pase.adjusted(mm(1), 0, 0, 0), casilla.rojo.nombre + QStringLiteral(" · pasa directo"),
              false, TENUE);
    return;
  }
  pintor.setPen(QPen(BORDE, mm(0.3)));
  pintor.setBrush(FONDO_DE_TARJETA);
  pintor.drawRoundedRect(caja, mm(1.2), mm(1.2));
  const double renglon = caja.height() / 2;
  for (int i = 0; i < 2; ++i) {
    const Rincon& r = i == 0 ? casilla.rojo : casilla.azul;
    const QRectF fila(caja.left() + mm(1.5), caja.top() + i * renglon, caja.width() - mm(3), renglon);
    const QRectF puntos(fila.right() - mm(ANCHO_DE_PUNTOS_MM), fila.top(), mm(ANCHO_DE_PUNTOS_MM), renglon);
    nombre_en(pintor, fila.adjusted(0, 0, -mm(ANCHO_DE_PUNTOS_MM), 0), r.nombre, r.gano, r.color);
    const QString derecha =
        r.gano ? (r.puntos.isEmpty() ? QStringLiteral("✔") : r.puntos + QStringLiteral(" ✔")) : r.puntos;
    if (!derecha.isEmpty()) {
      pintor.setFont(letra_pt(PT_MINIMO + 1, r.gano));
      pintor.setPen(TINTA);
      pintor.drawText(puntos, Qt::AlignRight | Qt::AlignVCenter, derecha);
    }
  }
}

// Rounds `desde` to the last of `rondas` (the first `columnas` of them), slots [primera, primera + n) of the
// first, each round's slots below the two that feed them, with lines between.
void columnas_del_cuadro(QPainter& pintor, const ::torneo::Torneo& el_torneo,
                         const std::vector<std::vector<Casilla>>& rondas, std::size_t desde, std::size_t columnas,
                         std::size_t primera, std::size_t n, const QRectF& zona, const Reparto& reparto) {
  const double ancho = ancho_de_ronda(zona.width(), static_cast<int>(columnas));
  const double cabeza = mm(8);
  const double arriba = zona.top() + cabeza;
  const double alto = zona.height() - cabeza;
  std::vector<QPointF> salidas;  // the right-hand middle of each card of the round before
  for (std::size_t c = 0; c < columnas; ++c) {
    const std::size_t r = desde + c;
    const double x = zona.left() + static_cast<double>(c) * (ancho + mm(ENTRE_RONDAS_MM));
    linea(pintor, QRectF(x, zona.top(), ancho, cabeza),
          q(::exportacion::nombre_de_la_ronda(el_torneo, static_cast<long long>(r + 1))), letra_pt(PT_PREFERIDO, true),
          TINTA, Qt::AlignCenter);
    const std::size_t en_esta = std::max<std::size_t>(1, n >> c);
    const std::size_t desde_casilla = primera >> c;
    const double parte = alto / static_cast<double>(en_esta);
    const double alto_de_tarjeta = 2 * reparto.renglon;
    std::vector<QPointF> estas;
    for (std::size_t k = 0; k < en_esta && desde_casilla + k < rondas[r].size(); ++k) {
      const double centro = arriba + parte * (static_cast<double>(k) + 0.5);
      const QRectF caja(x, centro - alto_de_tarjeta / 2, ancho, alto_de_tarjeta);
      tarjeta(pintor, caja, rondas[r][desde_casilla + k]);
      // Lines from the two cards that feed this one, bent halfway between the rounds.
      pintor.setPen(QPen(BORDE, mm(0.35)));
      const double medio = x - mm(ENTRE_RONDAS_MM) / 2;
      for (std::size_t de = 2 * k; de < 2 * k + 2 && de < salidas.size(); ++de) {
        const QPointF& salida = salidas[de];
        pintor.drawPolyline(QPolygonF{salida, QPointF(medio, salida.y()), QPointF(medio, centro), QPointF(x, centro)});
      }
      estas.emplace_back(x + ancho, centro);
    }
    salidas = std::move(estas);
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
  anchos[1] = std::max(mm(30), ancho - de_los_numeros);
  const double renglon = mm(8);
  const auto fila = [&](const QStringList& celdas, bool negrita, const QColor& fondo) {
    pintor.fillRect(QRectF(0, y, ancho, renglon), fondo);
    double x = 0;
    for (int c = 0; c < celdas.size(); ++c) {
      const double w = anchos[static_cast<std::size_t>(c)];
      const QRectF celda(x + mm(1.5), y, w - mm(3), renglon);
      // A name is shrunk, then given a second line, rather than cut.
      if (c == 1 && !negrita) {
        nombre_en(pintor, celda, celdas[c], false, TINTA);
      } else {
        linea(pintor, celda, celdas[c], letra(3.2, negrita), TINTA,
              (c == 1 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
      }
      x += w;
    }
    y += renglon;
  };
  fila(cabeceras, true, QColor(0xdd, 0xdd, 0xdd));
  int n = 0;
  for (const ::torneo::Fila& una : el_torneo.tabla()) {
    if (y + renglon > alto - mm(7)) {
      escritor.newPage();
      pie(pintor, ancho, alto);
      y = 0;
      fila(cabeceras, true, QColor(0xdd, 0xdd, 0xdd));
    }
    const long long diferencia = una.a_favor - una.en_contra;
    fila(
        {QString::number(una.puesto), q(el_torneo.como_se_llama(una.nombre, una.club)), QString::number(una.combates),
         QString::number(una.ganados), QString::number(una.empatados), QString::number(una.perdidos),
         QString::number(una.puntos), (diferencia > 0 ? QStringLiteral("+") : QString()) + QString::number(diferencia)},
        false, n++ % 2 ? QColor(0xf4, 0xf4, 0xf4) : QColor(Qt::white));
  }
}

}  // namespace

namespace {

QPageLayout pagina(QPageLayout::Orientation orientacion) {
  return QPageLayout(QPageSize(QPageSize::A4), orientacion, QMarginsF(MARGEN_MM, MARGEN_MM, MARGEN_MM, MARGEN_MM),
                     QPageLayout::Millimeter);
}

// The bracket over as many pages as it needs for every name to be read at PT_MINIMO or more: whole on one, or
// its halves, quarters… each on its own page with the round titles, and then the last rounds together.
void dibujar_cuadro(QPdfWriter& escritor, QPainter& pintor, const ::torneo::Torneo& el_torneo) {
  const std::vector<std::vector<Casilla>> rondas = casillas(el_torneo);
  const Reparto reparto = repartir(rondas);
  const std::size_t piezas = std::size_t{1} << reparto.partes;
  const std::size_t columnas = rondas.size() - static_cast<std::size_t>(reparto.partes);
  const std::size_t por_pieza = rondas.front().size() / piezas;
  const std::size_t paginas = piezas > 1 ? piezas + 1 : 1;
  for (std::size_t p = 0; p < paginas; ++p) {
    if (p > 0) escritor.newPage();
    const double ancho = escritor.width();
    const double alto = escritor.height();
    double y = cabecera(pintor, el_torneo, ancho);
    if (paginas > 1) {
      linea(pintor, QRectF(0, y - mm(4), ancho, mm(5)),
            p < piezas ? QStringLiteral("Parte %1 de %2").arg(p + 1).arg(piezas) : QStringLiteral("Las últimas rondas"),
            letra_pt(PT_PREFERIDO), TENUE, Qt::AlignRight | Qt::AlignVCenter);
    }
    pie(pintor, ancho, alto);
    const QRectF zona(0, y, ancho, alto - y - mm(7));
    if (p < piezas) {
      columnas_del_cuadro(pintor, el_torneo, rondas, 0, columnas, p * por_pieza, por_pieza, zona, reparto);
    } else {
      columnas_del_cuadro(pintor, el_torneo, rondas, columnas, rondas.size() - columnas, 0, rondas[columnas].size(),
                          zona, reparto);
    }
  }
}

void dibujar(const ::torneo::Torneo& el_torneo, const std::filesystem::path& temporal) {
  const bool por_puntos = el_torneo.tipo() == ::torneo::PUNTUACION;
  QPdfWriter escritor(archivos_qt::texto_de(temporal));
  escritor.setResolution(PUNTOS_POR_PULGADA);
  const auto orientacion = por_puntos ? QPageLayout::Portrait : repartir(casillas(el_torneo)).orientacion;
  escritor.setPageLayout(pagina(orientacion));
  escritor.setTitle(q(el_torneo.nombre()));
  escritor.setCreator(QStringLiteral("%1 %2").arg(QLatin1String(version::NOMBRE), QLatin1String(version::VERSION)));
  QPainter pintor;
  if (!pintor.begin(&escritor)) throw std::runtime_error("no se pudo crear el archivo");
  pintor.setRenderHint(QPainter::Antialiasing);
  pintor.setRenderHint(QPainter::TextAntialiasing);
  if (por_puntos) {
    const double ancho = escritor.width();
    const double alto = escritor.height();
    const double y = cabecera(pintor, el_torneo, ancho);
    pie(pintor, ancho, alto);
    tabla(escritor, pintor, el_torneo, y, ancho, alto);
  } else {
    dibujar_cuadro(escritor, pintor, el_torneo);
  }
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
