#pragma once
// The one geometry of the body drawn by every screen: shapes per zone on a 200 × 385 canvas,
// the parts that are drawn but cannot be touched, and what a painter derives from the zone table.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/json.h"
#include "core/zonas.h"

namespace munieco {

// The canvas, origin at the top left, y growing downwards; every client scales it uniformly.
inline constexpr int ANCHO = 200;
inline constexpr int ALTO = 385;

// Rectangle with top-left corner (x, y) and corner radius r in both directions.
struct Rect {
  int x = 0, y = 0, ancho = 0, alto = 0, r = 6;
  bool operator==(const Rect&) const = default;
};
// Ellipse with centre (cx, cy) and radii rx (horizontal), ry (vertical).
struct Elipse {
  int cx = 0, cy = 0, rx = 0, ry = 0;
  bool operator==(const Elipse&) const = default;
};
// Half of that ellipse, cut along the horizontal line through its centre: the upper half when `arriba`.
struct Media {
  int cx = 0, cy = 0, rx = 0, ry = 0;
  bool arriba = true;
  bool operator==(const Media&) const = default;
};
using Forma = std::variant<Rect, Elipse, Media>;

Forma rect(int x, int y, int ancho, int alto, int r = 6);
Forma elipse(int cx, int cy, int rx, int ry);
Forma media(int cx, int cy, int rx, int ry, bool arriba);

// Zone key → shape, one per zone of the factory table.
const std::map<std::string, Forma>& FORMAS();
// View key → the shapes painted under that view's zones, never touchable, in painting order.
const std::map<std::string, std::vector<Forma>>& INERTES();

// The shape of a zone, or absent when the drawing has none for that key.
std::optional<Forma> forma_de(const std::string& clave);
// The inert shapes of a view (none for an unknown view).
const std::vector<Forma>& inertes_de(const std::string& vista);

struct Punto {
  double x = 0;
  double y = 0;
};

// Where the zone's label is written; a half ellipse keeps it inside its half, off the cut line.
Punto centro(const Forma& forma);
// "X" for a forbidden zone, otherwise its points in decimal.
std::string valor(const zonas::Zona& zona);
// "prohibida", "sinvalor", or "vale1" … "vale3" (3 and more share "vale3").
std::string clase(const zonas::Zona& zona);

// The shape as sent to clients: "tipo" first, then its kind's keys, all whole numbers.
Json a_json(const Forma& forma);
// Everything needed to paint and explain one zone.
Json de_zona(const zonas::Zona& zona);

// The drawing table served at GET /zonas, computed afresh from the bout's zone table.
Json tabla(const zonas::Tabla& zonas);

}  // namespace munieco
