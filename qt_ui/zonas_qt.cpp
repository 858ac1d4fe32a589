/*
 * Draws a clickable figure of scoring zones and wraps it in a dialog that edits what each zone is
 * worth. The painter and the hit test share one scale, the same shapes and the same zone order, so
 * a click finds what is painted there. A click passes the zone's key to the dialog, which fills
 * its panel from the table; edits in the panel go into the dialog's table and ask the figure to
 * repaint. The table reaches the disk only when the operator saves. Code that fills the panel
 * blocks its signals, or showing a value would count as an edit.
 */
#include "qt_ui/zonas_qt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>
#include <variant>
#include <vector>

#include "core/errores.h"
#include "core/zonas.h"
#include "qt_ui/dialogos_qt.h"
#include "records/rutas.h"

namespace zonas_qt {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The "sinvalor" entry must stay: painting falls back to it for a class without a colour,
// and at() would throw if it were gone.
const std::map<std::string, QColor>& COLORES() {
  static const std::map<std::string, QColor> colores = {
      {"vale3", QColor(0x3d, 0x7a, 0x4e)},     {"vale2", QColor(0x4d, 0x6b, 0x8a)},
      {"vale1", QColor(0x5a, 0x5f, 0x72)},     {"sinvalor", QColor(0x3a, 0x3f, 0x4c)},
      {"prohibida", QColor(0x7a, 0x2f, 0x2f)},
  };
  return colores;
}

// The smaller of the two ratios keeps the proportions and fits the whole figure. The space left
// over is halved into dx and dy to centre it, so at least one of them is about 0.
Escala _escala(QSize tamanio) {
  const double s = std::min(tamanio.width() / double(munieco::ANCHO), tamanio.height() / double(munieco::ALTO));
  return {s, (tamanio.width() - munieco::ANCHO * s) / 2, (tamanio.height() - munieco::ALTO * s) / 2};
}

namespace {

QRectF caja_de(int cx, int cy, int rx, int ry) { return QRectF(cx - rx, cy - ry, 2.0 * rx, 2.0 * ry); }

// Each distance from the centre is measured in radii, so the edge is where the squares add up to
// 1. With cx 10 and rx 4, x = 12 gives u = 0.5 and 0.25 towards that sum. A radius of zero or less
// contains nothing, which also avoids dividing by zero.
bool en_la_elipse(double x, double y, double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return false;
  const double u = (x - cx) / rx;
  const double v = (y - cy) / ry;
  return u * u + v * v <= 1;
}

// Joins several lambdas into one callable for std::visit, which picks the overload by the type
// held. A new kind of shape that no lambda accepts stops the build instead of being skipped.
template <class... Casos>
struct Visitante : Casos... {
  using Casos::operator()...;
};

}  // namespace

QPainterPath _camino(const munieco::Forma& forma) {
  QPainterPath camino;
  std::visit(Visitante{
                 [&](const munieco::Rect& r) { camino.addRoundedRect(QRectF(r.x, r.y, r.ancho, r.alto), r.r, r.r); },
                 [&](const munieco::Elipse& e) { camino.addEllipse(caja_de(e.cx, e.cy, e.rx, e.ry)); },
                 [&](const munieco::Media& m) {
                   // From the cut's right end, over the top for the upper half or under the bottom for the lower.
                   const QRectF caja = caja_de(m.cx, m.cy, m.rx, m.ry);
                   // Without this move the arc would be joined by a line from the path's starting
                   // point at 0,0.
                   camino.arcMoveTo(caja, 0);
                   // Qt counts angles from three o'clock, positive being counter-clockwise on
                   // screen, so 180 passes over the top and -180 under the bottom.
                   camino.arcTo(caja, 0, m.arriba ? 180 : -180);
                   // Closes the half with the straight line of the cut.
                   camino.closeSubpath();
                 },
             },
             forma);
  return camino;
}

// Works in the drawing's own units, not widget pixels; zona_en converts the point first.
bool _contiene(const munieco::Forma& forma, double x, double y) {
  return std::visit(
      Visitante{
          [&](const munieco::Rect& r) { return x >= r.x && x <= r.x + r.ancho && y >= r.y && y <= r.y + r.alto; },
          [&](const munieco::Elipse& e) { return en_la_elipse(x, y, e.cx, e.cy, e.rx, e.ry); },
          [&](const munieco::Media& m) {
            // A point on the cut belongs to both halves; the scan order decides between them.
            if (m.arriba ? y > m.cy : y < m.cy) return false;
            return en_la_elipse(x, y, m.cx, m.cy, m.rx, m.ry);
          },
      },
      forma);
}

}  // namespace zonas_qt

// ---------------------------------------------------------------- the drawing

MuniecoEditable::MuniecoEditable(const zonas::Tabla& tabla, std::string vista,
                                 std::function<void(const std::string&)> al_elegir, QWidget* parent)
    : QWidget(parent), tabla_(tabla), _vista(std::move(vista)), _al_elegir(std::move(al_elegir)) {
  setObjectName(QStringLiteral("munieco"));
  setMinimumSize(220, 420);
  setCursor(Qt::PointingHandCursor);
}

// Drops the chosen zone, as it belongs to the view being left. A caller that wants one chosen in
// the new view must call elegir afterwards.
void MuniecoEditable::poner_vista(const std::string& vista) {
  _vista = vista;
  _elegida.reset();
  update();
}

// Only marks and repaints; it does not call _al_elegir, so the dialog can call it from its own
// selection code without a loop.
void MuniecoEditable::elegir(std::optional<std::string> clave) {
  _elegida = std::move(clave);
  update();
}

std::optional<std::string> MuniecoEditable::zona_en(QPointF punto) const {
  const zonas_qt::Escala e = zonas_qt::_escala(size());
  // A widget with no area gives a scale of 0, which the next lines would divide by.
  if (e.s <= 0) return std::nullopt;
  // Undoes the painter's transform: with s = 2 and dx = 10, a click at x = 110 falls on 50 in the
  // drawing.
  const double x = (punto.x() - e.dx) / e.s;
  const double y = (punto.y() - e.dy) / e.s;
  // From the last zone back, as the one painted last lies on top.
  const std::vector<zonas::Zona> de_la_vista = tabla_.de_vista(_vista);
  for (auto zona = de_la_vista.rbegin(); zona != de_la_vista.rend(); ++zona) {
    const auto forma = munieco::forma_de(zona->clave);
    // A zone with no shape cannot be hit, just as paintEvent does not draw it.
    if (forma && zonas_qt::_contiene(*forma, x, y)) return zona->clave;
  }
  return std::nullopt;
}

void MuniecoEditable::paintEvent(QPaintEvent*) {
  const QColor pista = estilos::paleta(true).pista;
  QPainter pintor(this);
  pintor.setRenderHint(QPainter::Antialiasing);
  pintor.fillRect(rect(), pista);
  const zonas_qt::Escala e = zonas_qt::_escala(size());
  // Translate goes before scale so the margins stay in widget pixels; the other way round they
  // would be multiplied by the scale too.
  pintor.translate(e.dx, e.dy);
  pintor.scale(e.s, e.s);

  pintor.setPen(Qt::NoPen);
  for (const munieco::Forma& forma : munieco::inertes_de(_vista)) {
    pintor.fillPath(zonas_qt::_camino(forma), zonas_qt::INERTE);
  }

  QFont letra = font();
  // In drawing units, since the painter is already scaled: the figures grow and shrink with the
  // zones.
  letra.setPixelSize(13);
  letra.setBold(true);
  pintor.setFont(letra);
  const auto& colores = zonas_qt::COLORES();
  for (const zonas::Zona& zona : tabla_.de_vista(_vista)) {
    const auto forma = munieco::forma_de(zona.clave);
    if (!forma) continue;
    const bool elegida = _elegida == zona.clave;
    const auto color = colores.find(munieco::clase(zona));
    const QColor relleno =
        elegida ? zonas_qt::ELEGIDA : (color != colores.end() ? color->second : colores.at("sinvalor"));
    const QPainterPath camino = zonas_qt::_camino(*forma);
    pintor.fillPath(camino, relleno);
    // An outline in the background colour keeps neighbouring zones of the same class apart.
    pintor.strokePath(camino, QPen(pista, 1));
    const munieco::Punto centro = munieco::centro(*forma);
    pintor.setPen(elegida ? QColor(0x1a, 0x1a, 0x17) : QColor(255, 255, 255, 184));
    pintor.drawText(QRectF(centro.x - 20, centro.y - 10, 40, 20), Qt::AlignCenter,
                    QString::fromStdString(munieco::valor(zona)));
  }
}

void MuniecoEditable::mousePressEvent(QMouseEvent* evento) {
  const auto clave = zona_en(evento->position());
  if (!clave) return;
  // Marked here first, so the figure answers the click even when no callback was given.
  elegir(clave);
  if (_al_elegir) _al_elegir(*clave);
}

// ---------------------------------------------------------------- the dialog

namespace {

QString q(const std::string& texto) { return QString::fromStdString(texto); }

QString con_mayuscula(const std::string& texto) {
  QString titulo = q(texto);
  if (!titulo.isEmpty()) titulo[0] = titulo[0].toUpper();
  return titulo;
}

}  // namespace

DialogoZonas::DialogoZonas(zonas::Tabla tabla, QWidget* parent) : QDialog(parent), tabla_(std::move(tabla)) {
  setWindowTitle(QStringLiteral("Zonas y puntos"));
  setObjectName(QStringLiteral("dialogoZonas"));
  estilos::caber(this, 760, 620);

  auto* caja = new QVBoxLayout(this);
  auto* ayuda =
      new QLabel(QStringLiteral("Toca una zona del muñeco y ponle lo que vale. Es el mismo dibujo que ve el "
                                "juez en su tablet."));
  ayuda->setWordWrap(true);
  caja->addWidget(ayuda);

  auto* cuerpo = new QHBoxLayout;
  // The callback uses panel widgets created further down. That holds because it runs only on a
  // mouse press, never during construction.
  dibujo = new MuniecoEditable(tabla_, zonas::FRENTE, [this](const std::string& clave) { _elegir(clave); });
  cuerpo->addWidget(dibujo, 1);

  auto* panel = new QWidget;
  // Fixed, so the drawing keeps its place whatever the length of the zone's note.
  panel->setFixedWidth(260);
  auto* columna = new QVBoxLayout(panel);
  nombre = new QLabel;
  nombre->setObjectName(QStringLiteral("nombre"));
  nombre->setWordWrap(true);
  nombre->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt;"));
  columna->addWidget(nombre);
  auto* formulario = new QFormLayout;
  puntos = new QSpinBox;
  puntos->setObjectName(QStringLiteral("puntos"));
  puntos->setRange(0, 9);
  puntos->setSuffix(QStringLiteral(" pts"));
  connect(puntos, &QSpinBox::valueChanged, this, &DialogoZonas::_cambiar_puntos);
  formulario->addRow(QStringLiteral("Vale"), puntos);
  falta = new QCheckBox(QStringLiteral("Es falta de quien pega"));
  falta->setObjectName(QStringLiteral("falta"));
  connect(falta, &QCheckBox::toggled, this, &DialogoZonas::_cambiar_falta);
  formulario->addRow(falta);
  columna->addLayout(formulario);
  nota = new QLabel;
  nota->setObjectName(QStringLiteral("nota"));
  nota->setWordWrap(true);
  nota->setStyleSheet(QStringLiteral("color: %1;").arg(estilos::paleta(true).tenue.name()));
  columna->addWidget(nota);
  columna->addStretch();
  cuerpo->addWidget(panel);
  caja->addLayout(cuerpo, 1);

  auto* fila_vistas = new QHBoxLayout;
  vistas = new QButtonGroup(this);
  vistas->setExclusive(true);
  for (const std::string& vista : zonas::VISTAS) {
    auto* boton = new QPushButton(con_mayuscula(vista));
    boton->setCheckable(true);
    boton->setChecked(vista == zonas::FRENTE);
    // The view on show is marked like the chosen zone, so it reads at a glance in either theme.
    boton->setStyleSheet(QStringLiteral("QPushButton:checked { background: %1; color: #1a1a17; border: none; }")
                             .arg(zonas_qt::ELEGIDA.name()));
    vistas->addButton(boton);
    // The view is captured by copy, as the loop variable is gone when the click comes. The clicked
    // signal ignores setChecked, so _cambiar_vista can set the buttons without calling itself.
    connect(boton, &QPushButton::clicked, this, [this, vista] { _cambiar_vista(vista); });
    fila_vistas->addWidget(boton);
  }
  fila_vistas->addStretch();
  caja->addLayout(fila_vistas);

  auto* fila_botones = new QHBoxLayout;
  restaurar = new QPushButton(QStringLiteral("Restaurar los de fábrica"));
  connect(restaurar, &QPushButton::clicked, this, &DialogoZonas::_restaurar);
  fila_botones->addWidget(restaurar);
  fila_botones->addStretch();
  cancelar = new QPushButton(QStringLiteral("Cancelar"));
  connect(cancelar, &QPushButton::clicked, this, &DialogoZonas::reject);
  fila_botones->addWidget(cancelar);
  guardar = new QPushButton(QStringLiteral("Guardar"));
  guardar->setDefault(true);
  connect(guardar, &QPushButton::clicked, this, &DialogoZonas::_guardar);
  fila_botones->addWidget(guardar);
  caja->addLayout(fila_botones);

  const std::vector<zonas::Zona>& todas = tabla_.todas();
  // Must come last, as _elegir touches the drawing and each panel widget. An empty table leaves
  // the panel with a dash and its controls disabled.
  _elegir(todas.empty() ? std::nullopt : std::optional(todas.front().clave));
}

// Brings the drawing and the panel to the same zone. With no key, or one the table doesn't know,
// both controls are disabled before the early return.
void DialogoZonas::_elegir(std::optional<std::string> clave) {
  _clave = std::move(clave);
  dibujo->elegir(_clave);
  const std::optional<zonas::Zona> zona = _clave ? tabla_.zona(*_clave) : std::nullopt;
  // A zone that is not legal has its points locked, while the foul box stays enabled so it can be
  // made legal again.
  puntos->setEnabled(zona && zona->legal);
  falta->setEnabled(zona.has_value());
  if (!zona) {
    nombre->setText(QStringLiteral("—"));
    nota->clear();
    return;
  }
  nombre->setText(q(zona->nombre));
  nota->setText(q(zona->nota));
  // _clave already names the new zone, so without the blockers these two setters would run
  // _cambiar_puntos and _cambiar_falta and write to it merely because it was selected.
  const QSignalBlocker sin_puntos(puntos);
  const QSignalBlocker sin_falta(falta);
  puntos->setValue(zona->puntos);
  falta->setChecked(zona->prohibida());
}

void DialogoZonas::_cambiar_vista(const std::string& vista) {
  // The group is exclusive, so Qt ignores unchecking the current button and releases it when
  // another is checked; the order of the loop does not matter.
  for (QAbstractButton* boton : vistas->buttons()) boton->setChecked(boton->text() == con_mayuscula(vista));
  // Before _elegir, because poner_vista clears the drawing's chosen zone.
  dibujo->poner_vista(vista);
  const std::vector<zonas::Zona> de_la_vista = tabla_.de_vista(vista);
  _elegir(de_la_vista.empty() ? std::nullopt : std::optional(de_la_vista.front().clave));
}

void DialogoZonas::_cambiar_puntos(int valor) {
  if (!_clave) return;
  tabla_.cambiar(*_clave, valor);
  dibujo->update();
}

void DialogoZonas::_cambiar_falta(bool es_falta) {
  if (!_clave) return;
  // Only the legal flag is given. The points to show are read from the zone the table returns, not
  // worked out here.
  const auto zona = tabla_.cambiar(*_clave, std::nullopt, !es_falta);
  puntos->setEnabled(!es_falta);
  if (zona) {
    // Otherwise showing the new value would come back through _cambiar_puntos as if the operator
    // had typed it.
    const QSignalBlocker sin_puntos(puntos);
    puntos->setValue(zona->puntos);
  }
  dibujo->update();
}

void DialogoZonas::_restaurar() {
  if (!cajas::preguntar_si_no(QStringLiteral("Restaurar"),
                              QStringLiteral("Todas las zonas vuelven a lo que valían de fábrica: cabeza 3, tronco 2, "
                                             "pierna 1.\n\n¿Seguir?"),
                              this)) {
    return;
  }
  tabla_ = zonas::Tabla();
  // Reads the same zone again from the new table, which refreshes the panel and repaints the
  // drawing. Nothing is written to disk until _guardar.
  _elegir(_clave);
}

// A failed write is reported but the dialog is still accepted, so the caller gets the same result
// in both cases and cannot tell from it whether the file was written.
void DialogoZonas::_guardar() {
  try {
    zonas::guardar(tabla_, rutas::ZONAS_PATH());
  } catch (const std::exception& error) {
    cajas::avisar_error(QStringLiteral("No se pudo guardar"),
                        QStringLiteral("Los valores no se pudieron escribir en disco:\n%1\n\nSe puede seguir, pero "
                                       "al cerrar el programa se pierden.")
                            .arg(QString::fromStdString(::errores::texto_de(error))),
                        this);
  }
  accept();
}
