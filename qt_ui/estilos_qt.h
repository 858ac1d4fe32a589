#pragma once
// The system's colours and its one application stylesheet. ROJO and AZUL mean the two corners and
// nothing else, on every screen in the hall.
#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace estilos {

inline constexpr QColor ROJO{0xd9, 0x30, 0x25};
inline constexpr QColor ROJO_CLARO{0xff, 0x6b, 0x5e};
inline constexpr QColor ROJO_HONDO{0x8c, 0x1d, 0x16};
inline constexpr QColor AZUL{0x1a, 0x73, 0xe8};
inline constexpr QColor AZUL_CLARO{0x6b, 0xa6, 0xff};
inline constexpr QColor AZUL_HONDO{0x0f, 0x4a, 0x99};
inline constexpr QColor ACTUALIZAR{0x1c, 0xcf, 0xd4};
inline constexpr QColor ACTUALIZAR_TEXTO{0x1f, 0x1f, 0x1c};
inline constexpr QColor ACTUALIZAR_CLARO{0x7b, 0xe6, 0xe9};
inline constexpr QColor ACTUALIZAR_HONDO{0x12, 0xa0, 0xa4};
inline constexpr QColor AMARILLO{0xff, 0xd5, 0x4a};
inline constexpr QColor CORRER{0x2f, 0x8a, 0x4a};
inline constexpr QColor PARAR{0xe8, 0x71, 0x1c};
inline constexpr QColor PELIGRO{0xb8, 0x37, 0x36};

inline constexpr int PT_BASE = 10;        // base font size, points
inline constexpr int ANCHO_FLECHA = 18;   // width of a spin box's up and down buttons, px
inline constexpr int LADO_TRIANGULO = 9;  // side of the arrow images, px

// The seven colours of a theme.
struct Paleta {
  QColor fondo;  // window background
  QColor panel;  // group boxes, toolbar, tables, menus
  QColor alto;   // raised surfaces: fields, buttons
  QColor borde;  // borders, grid lines
  QColor texto;  // text
  QColor tenue;  // muted text
  QColor pista;  // the scoreboard's background
};

Paleta paleta(bool oscuro = true);

// The whole application stylesheet of a theme, arrow rules included when their images could be written.
QString hoja(bool oscuro = true);

// Whether the stylesheet on screen is the dark one. It is made once at start-up, so the theme on screen is the
// one it was made for, whatever the setting says since.
bool se_ve_oscuro();

// The path (with forward slashes) of the arrow image "arriba" or "abajo" in that colour, drawn into the
// private temporary folder the first time; empty when it cannot be written.
QString flecha(const QString& direccion, const QColor& color);

// A wished size fitted to 94 % of a screen's free area.
QSize cabida(QSize deseo, const QRect& libre);

// Sizes a window to a wish without leaving its screen (or the primary screen); with no screen at all, exactly
// the wished size.
void caber(QWidget* ventana, int ancho, int alto);

// What a button is for, in its `papel` property: the stylesheet colours it by that, never by its text. The clock's
// button runs (green) or stops (orange) the clock; a destructive one (red) drops or voids something.
inline constexpr const char* PAPEL = "papel";
inline constexpr const char* CORRER_EL_RELOJ = "correr";
inline constexpr const char* PARAR_EL_RELOJ = "parar";
inline constexpr const char* DESTRUIR = "destruir";
// Gives `widget` that role, re-polished so the colour follows at once.
void dar_papel(QWidget* widget, const char* papel);

// Re-polishes a widget so rules chosen by a property's value follow the new value.
void repulir(QWidget* widget);

}  // namespace estilos
