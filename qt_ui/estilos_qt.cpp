/*
 * Composes the application's stylesheet as text from a palette, and helps widgets follow it and
 * windows fit their screen. hoja fills two rule templates with the colours and puts between them
 * the spin box arrow rules, whose images flecha draws on disk when they are not there yet. The
 * order of those parts matters, because among equally specific rules the later one wins.
 * se_ve_oscuro compares the sheet set on the application with a freshly composed light one, so it
 * needs a live application object. dar_papel writes the property that the button rules select on,
 * and repulir makes the style read it again.
 */
#include "qt_ui/estilos_qt.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QSaveFile>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QWidget>

#include "qt_ui/carpeta_temporal.h"

namespace estilos {

// The colours are given by position, in the order of Paleta's fields: fondo, panel, alto, borde,
// texto, tenue, pista. Swapping two lines up, or inserting a field in the middle of the struct,
// still compiles and paints the wrong parts, so both themes must change together with the struct.
Paleta paleta(bool oscuro) {
  if (oscuro) {
    return {QColor(0x14, 0x16, 0x1b), QColor(0x1e, 0x22, 0x2a), QColor(0x2a, 0x30, 0x40), QColor(0x39, 0x40, 0x4f),
            QColor(0xe9, 0xee, 0xf5), QColor(0x9a, 0xa3, 0xb2), QColor(0x0b, 0x0d, 0x12)};
  }
  return {QColor(0xf4, 0xf5, 0xf7), QColor(0xff, 0xff, 0xff), QColor(0xe8, 0xea, 0xee), QColor(0xd0, 0xd4, 0xdc),
          QColor(0x14, 0x16, 0x1b), QColor(0x5a, 0x61, 0x6e), QColor(0xe2, 0xe5, 0xea)};
}

namespace {

// Draws a filled triangle centred vertically in a square image. With a side of 9 the height is
// 4.95, leaving 2.025 above and below, so "arriba" has its tip at (4.5, 2.025) and its base from x
// 1 to x 8 at y 6.975. Any other word gives the one pointing down.
QImage triangulo(const QString& direccion, const QColor& color) {
  QImage imagen(LADO_TRIANGULO, LADO_TRIANGULO, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels; without the fill, noise would show around the
  // triangle.
  imagen.fill(Qt::transparent);
  const double lado = LADO_TRIANGULO;
  const double alto = 0.55 * lado;
  const double arriba = (lado - alto) / 2;  // the space left above and below
  const double abajo = arriba + alto;
  QPolygonF forma;
  if (direccion == QLatin1String("arriba")) {
    forma << QPointF(lado / 2, arriba) << QPointF(lado - 1, abajo) << QPointF(1, abajo);
  } else {
    forma << QPointF(1, arriba) << QPointF(lado - 1, arriba) << QPointF(lado / 2, abajo);
  }
  QPainter pintor(&imagen);
  pintor.setRenderHint(QPainter::Antialiasing);
  pintor.setPen(Qt::NoPen);
  pintor.setBrush(color);
  pintor.drawPolygon(forma);
  return imagen;
}

}  // namespace

// The direction and the colour make up the file name, so the themes and the muted arrows do not
// overwrite each other: "arriba" in #e9eef5 becomes combate_flecha_arriba_e9eef5.png. An existing
// file is reused by name alone, so a change to the triangle's shape or size needs a new name too,
// or images already in the folder go on being shown. An empty result tells hoja to leave the arrow
// rules out.
QString flecha(const QString& direccion, const QColor& color) {
  const auto carpeta = carpeta_temporal::privada();
  if (!carpeta) return {};
  const QString nombre = QStringLiteral("combate_flecha_%1_%2.png").arg(direccion, color.name().mid(1));
  const QString ruta = QDir(*carpeta).filePath(nombre);
  if (!QFileInfo::exists(ruta)) {
    // Whole or not at all: a half-written image would otherwise be reused at every later start.
    QSaveFile archivo(ruta);
    // QSaveFile writes to a temporary file that takes the final name at commit. The checks stop at
    // the first failure, and leaving without a commit discards what was written.
    if (!archivo.open(QIODevice::WriteOnly) || !triangulo(direccion, color).save(&archivo, "PNG") ||
        !archivo.commit()) {
      return {};
    }
  }
  // The path ends up inside url("…") in a stylesheet, where a backslash would start an escape.
  return QDir::fromNativeSeparators(ruta);
}

namespace {

// Fills the %{name} slots of a rule template with the theme's colours and the sizes.
QString rellenar(const char* plantilla, const Paleta& p) {
  QString texto = QString::fromUtf8(plantilla);
  const std::pair<const char*, QColor> valores[] = {
      {"fondo", p.fondo},
      {"panel", p.panel},
      {"alto", p.alto},
      {"borde", p.borde},
      {"texto", p.texto},
      {"tenue", p.tenue},
      {"pista", p.pista},
      {"AZUL_CLARO", AZUL_CLARO},
      {"AZUL", AZUL},
      {"CORRER", CORRER},
      {"PARAR", PARAR},
      {"PELIGRO", PELIGRO},
      {"ACTUALIZAR_TEXTO", ACTUALIZAR_TEXTO},
      {"ACTUALIZAR_CLARO", ACTUALIZAR_CLARO},
      {"ACTUALIZAR_HONDO", ACTUALIZAR_HONDO},
      {"ACTUALIZAR", ACTUALIZAR},
  };
  // The closing brace is part of the searched text, so AZUL cannot match inside %{AZUL_CLARO} and
  // the order of the table does not matter. For the dark theme %{alto} becomes #2a3040. A slot
  // whose name is not in the table stays in the sheet as written, so a new slot needs its entry
  // here.
  for (const auto& [nombre, color] : valores) {
    texto.replace(QStringLiteral("%{") + QLatin1String(nombre) + QLatin1Char('}'), color.name());
  }
  // Sizes go in as bare numbers and the templates add pt or px. The gap is 18 + 4 = 22 px, the
  // right padding that keeps a spin box's digits clear of its buttons.
  texto.replace(QLatin1String("%{PT_BASE}"), QString::number(PT_BASE))
      .replace(QLatin1String("%{ANCHO_FLECHA}"), QString::number(ANCHO_FLECHA))
      .replace(QLatin1String("%{HUECO_DE_FLECHAS}"), QString::number(ANCHO_FLECHA + 4));
  return texto;
}

// The rule giving QSpinBox its right padding has to stay below the one shared with QLineEdit and
// QComboBox, whose padding shorthand would otherwise set that side back to 7px. These are raw
// strings: whatever is typed between the delimiters becomes part of the stylesheet.
const char* const ANTES_DE_LAS_FLECHAS = R"(QWidget { background: %{fondo}; color: %{texto}; font-size: %{PT_BASE}pt; }
QGroupBox { background: %{panel}; border: 1px solid %{borde}; border-radius: 8px; margin-top: 10px; padding: 10px 8px 8px 8px; font-weight: bold; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: %{tenue}; }
QLabel { background: transparent; }
QRadioButton, QCheckBox { background: transparent; spacing: 8px; }
QRadioButton::indicator, QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid %{borde}; background: %{alto}; }
QRadioButton::indicator { border-radius: 10px; }
QCheckBox::indicator { border-radius: 4px; }
QRadioButton::indicator:hover, QCheckBox::indicator:hover { border-color: %{AZUL_CLARO}; }
QRadioButton::indicator:checked, QCheckBox::indicator:checked { background: %{AZUL}; border-color: %{AZUL}; }
QRadioButton::indicator:disabled, QCheckBox::indicator:disabled { border-color: %{borde}; background: %{fondo}; }
QRadioButton:disabled, QCheckBox:disabled { color: %{tenue}; }
QLineEdit, QSpinBox, QComboBox { background: %{alto}; color: %{texto}; border: 1px solid %{borde}; border-radius: 6px; padding: 5px 7px; selection-background-color: %{AZUL}; }
QLineEdit:focus, QSpinBox:focus, QComboBox:focus { border: 1px solid %{AZUL}; }
QLineEdit:disabled, QSpinBox:disabled, QComboBox:disabled { color: %{tenue}; background: %{panel}; }
QSpinBox { padding-right: %{HUECO_DE_FLECHAS}px; }
QSpinBox::up-button, QSpinBox::down-button { subcontrol-origin: border; width: %{ANCHO_FLECHA}px; background: %{alto}; border-left: 1px solid %{borde}; }
QSpinBox::up-button { subcontrol-position: top right; border-top-right-radius: 6px; margin: 1px 1px 0 0; }
QSpinBox::down-button { subcontrol-position: bottom right; border-bottom-right-radius: 6px; margin: 0 1px 1px 0; }
QSpinBox::up-button:disabled, QSpinBox::down-button:disabled { background: %{panel}; }
)";

// The colours chosen by a button's word or role are for a button that can be pressed: they come after the
// disabled rule and would otherwise win over it, leaving a disabled "Quitar" looking ready. Green and orange
// belong to the clock button alone, so that no other "Seguir…" draws the eye as the way to go on. Every
// button keeps a 1px border, so the default's wider one only eats into the padding and nothing moves.
const char* const DESPUES_DE_LAS_FLECHAS =
    R"(QSpinBox::up-button:hover, QSpinBox::down-button:hover { background: %{AZUL}; }
QSpinBox::up-button:pressed, QSpinBox::down-button:pressed { background: %{borde}; }
QComboBox QAbstractItemView { background: %{panel}; color: %{texto}; border: 1px solid %{borde}; selection-background-color: %{AZUL}; }
QPushButton { background: %{alto}; color: %{texto}; border: 1px solid %{borde}; border-radius: 7px; padding: 7px 14px; font-weight: bold; }
QPushButton:hover { background: %{borde}; }
QPushButton:disabled { color: %{tenue}; background: %{panel}; }
QPushButton[papel="correr"]:enabled { background: %{CORRER}; color: #ffffff; border: 1px solid %{CORRER}; }
QPushButton[papel="parar"]:enabled { background: %{PARAR}; color: #ffffff; border: 1px solid %{PARAR}; }
QPushButton[papel="destruir"]:enabled { background: %{PELIGRO}; color: #ffffff; border: 1px solid %{PELIGRO}; }
QPushButton:default:enabled { border: 2px solid %{AZUL}; padding: 6px 13px; }
QTableWidget { background: %{panel}; alternate-background-color: %{alto}; gridline-color: %{borde}; border: 1px solid %{borde}; border-radius: 6px; selection-background-color: %{AZUL}; }
QHeaderView::section { background: %{alto}; color: %{tenue}; padding: 5px; border: none; border-bottom: 1px solid %{borde}; font-weight: bold; }
QScrollBar:vertical { background: %{pista}; width: 12px; margin: 0; }
QScrollBar::handle:vertical { background: %{borde}; border-radius: 6px; min-height: 30px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QToolBar { background: %{panel}; border: none; spacing: 4px; padding: 3px; }
QToolButton { background: transparent; color: %{texto}; border: 1px solid transparent; border-radius: 6px; padding: 5px 9px; }
QToolButton:hover { background: %{alto}; border-color: %{borde}; }
QToolButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: right center; width: 10px; }
QToolBarExtension { padding: 0px; }
QMenu { background: %{panel}; color: %{texto}; border: 1px solid %{borde}; padding: 4px; }
QMenu::item { padding: 7px 22px 7px 14px; border-radius: 5px; }
QMenu::item:selected { background: %{AZUL}; color: #ffffff; }
QMenu::separator { height: 1px; background: %{borde}; margin: 5px 8px; }
QPushButton#actualizacion { background: %{ACTUALIZAR}; color: %{ACTUALIZAR_TEXTO}; border: 1px solid %{ACTUALIZAR}; border-radius: 6px; padding: 5px 12px; font-weight: bold; }
QPushButton#actualizacion:hover { border-color: %{ACTUALIZAR_CLARO}; }
QPushButton#actualizacion:pressed { background: %{ACTUALIZAR_HONDO}; }
QStatusBar { color: %{tenue}; }
QToolTip { background: %{panel}; color: %{texto}; border: 1px solid %{borde}; }
)";

}  // namespace

// Equal themes must give equal text, since se_ve_oscuro compares whole sheets: anything that
// varied from call to call would make a light screen read as dark.
QString hoja(bool oscuro) {
  const Paleta p = paleta(oscuro);
  QString texto = rellenar(ANTES_DE_LAS_FLECHAS, p);
  // The muted pair is for a spin box that is shut, and for a direction at its end. Without both images of a
  // pair its rules are left out: the spin buttons then show no arrow but still step.
  const std::pair<QStringList, QColor> pares[] = {{{QString()}, p.texto},
                                                  {{QStringLiteral(":disabled"), QStringLiteral(":off")}, p.tenue}};
  const QString lado = QString::number(LADO_TRIANGULO);
  for (const auto& [estados, color] : pares) {
    const QString arriba = flecha(QStringLiteral("arriba"), color);
    const QString abajo = flecha(QStringLiteral("abajo"), color);
    if (arriba.isEmpty() || abajo.isEmpty()) continue;
    for (const auto& [regla, ruta] : {std::pair{"up", arriba}, std::pair{"down", abajo}}) {
      // One rule serves the states of a pair. The muted up arrow gets
      // "QSpinBox::up-arrow:disabled, QSpinBox::up-arrow:off" as its selector.
      QStringList selectores;
      for (const QString& estado : estados)
        selectores << QStringLiteral("QSpinBox::%1-arrow%2").arg(QLatin1String(regla), estado);
      // Quoted: a user folder may hold blanks.
      texto += QStringLiteral("%1 { image: url(\"%2\"); width: %3px; height: %3px; }\n")
                   .arg(selectores.join(QStringLiteral(", ")), ruta, lado);
    }
  }
  return texto + rellenar(DESPUES_DE_LAS_FLECHAS, p);
}

// Each side is limited separately and the fraction is cut off, so the proportions may change: a
// wish of 1400 x 600 in a free area of 1366 x 728 gives 1284 x 600. The area's position plays no
// part.
QSize cabida(QSize deseo, const QRect& libre) {
  return {std::min(deseo.width(), static_cast<int>(0.94 * libre.width())),
          std::min(deseo.height(), static_cast<int>(0.94 * libre.height()))};
}

// Sets the size and leaves the position alone. The available geometry excludes taskbars and docks,
// so the limit is taken from the room really left for windows.
void caber(QWidget* ventana, int ancho, int alto) {
  QScreen* pantalla = ventana->screen();
  if (pantalla == nullptr) pantalla = QGuiApplication::primaryScreen();
  if (pantalla == nullptr) {
    ventana->resize(ancho, alto);
    return;
  }
  ventana->resize(cabida({ancho, alto}, pantalla->availableGeometry()));
}

bool se_ve_oscuro() {
  // Made once: the light sheet is the same all the run, and making it looks for the arrows' images on disk.
  static const QString clara = hoja(false);
  // Whatever is not exactly the light sheet counts as dark, an application without a stylesheet
  // included, so the answer means something only once the sheet has been set.
  return qApp->styleSheet() != clara;
}

// A widget that already has the role is left as it is, which makes repeated calls cheap: the
// re-polish happens just when the role changes.
void dar_papel(QWidget* widget, const char* papel) {
  if (widget->property(PAPEL).toString() == QLatin1String(papel)) return;
  widget->setProperty(PAPEL, QString::fromLatin1(papel));
  repulir(widget);
}

// Qt matches property selectors when a widget is polished, so a new value alone changes nothing on
// screen. Unpolishing first drops the look worked out for the old value, and update asks for the
// repaint.
void repulir(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

}  // namespace estilos
