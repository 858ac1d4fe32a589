/*
 * Keeps the drawing of the body as fixed tables of shapes and turns it, together with the rules'
 * zones, into the JSON that clients paint from. The tables are built on first use and only read
 * afterwards, so references to them stay valid. Control starts at tabla, which collects the inert
 * shapes view by view and passes each zone through de_zona. That step finds the shape by the
 * zone's key and derives centre, class and label from shape and zone.
 */
#include "tablet/munieco.h"

#include <algorithm>

#include "core/faltas.h"

namespace munieco {

Forma rect(int x, int y, int ancho, int alto, int r) { return Rect{x, y, ancho, alto, r}; }
Forma elipse(int cx, int cy, int rx, int ry) { return Elipse{cx, cy, rx, ry}; }
Forma media(int cx, int cy, int rx, int ry, bool arriba) { return Media{cx, cy, rx, ry, arriba}; }

// Keys must match zona.clave exactly. The _izq and _der pairs mirror each other about x = 100:
// brazo_izq ends at 27 + 22 = 49, so brazo_der starts at 200 - 49 = 151. Move both sides together.
const std::map<std::string, Forma>& FORMAS() {
  // The head is one oval: skull and face on the front, the nape on the back.
  // Left and right as the judge sees the drawing: every _izq zone has the smaller x.
  static const std::map<std::string, Forma> formas = {
      {"cabeza", media(100, 34, 23, 28, true)},   {"cara", media(100, 34, 23, 28, false)},
      {"cuello", rect(89, 61, 22, 14, 4)},        {"pecho", rect(66, 75, 68, 45, 6)},
      {"abdomen", rect(68, 120, 64, 48, 6)},      {"costado_izq", rect(51, 79, 15, 85, 7)},
      {"costado_der", rect(134, 79, 15, 85, 7)},  {"ingle", rect(82, 168, 36, 22, 8)},
      {"brazo_izq", rect(27, 80, 22, 104, 11)},   {"brazo_der", rect(151, 80, 22, 104, 11)},
      {"muslo_izq", rect(66, 190, 30, 76, 12)},   {"muslo_der", rect(104, 190, 30, 76, 12)},
      {"pierna_izq", rect(70, 268, 24, 92, 11)},  {"pierna_der", rect(106, 268, 24, 92, 11)},
      {"nuca", elipse(100, 34, 23, 28)},          {"espalda_alta", rect(60, 75, 80, 51, 8)},
      {"espalda_baja", rect(64, 126, 72, 44, 6)}, {"gluteos", rect(66, 170, 68, 38, 15)},
      {"corva_izq", rect(68, 256, 28, 28, 8)},    {"corva_der", rect(104, 256, 28, 28, 8)},
  };
  return formas;
}

// On the back these pieces fill the gaps between touchable zones: gluteos end at 170 + 38 = 208,
// where the inert thighs start, and those end at 256, where the corvas begin. Changing one height
// means moving its neighbours in both tables.
const std::map<std::string, std::vector<Forma>>& INERTES() {
  static const std::map<std::string, std::vector<Forma>> inertes = {
      {zonas::FRENTE,
       {
           elipse(38, 192, 11, 11), elipse(162, 192, 11, 11),    // hands
           rect(68, 360, 28, 12, 5), rect(104, 360, 28, 12, 5),  // feet
       }},
      {zonas::ESPALDA,
       {
           rect(89, 61, 22, 14, 4),                                // neck
           rect(27, 80, 22, 104, 11), rect(151, 80, 22, 104, 11),  // arms
           elipse(38, 192, 11, 11), elipse(162, 192, 11, 11),      // hands
           rect(66, 208, 30, 48, 12), rect(104, 208, 30, 48, 12),  // thighs below the buttocks
           rect(70, 284, 24, 76, 11), rect(106, 284, 24, 76, 11),  // legs below the knee backs
           rect(68, 360, 28, 12, 5), rect(104, 360, 28, 12, 5),    // feet
       }},
  };
  return inertes;
}

std::optional<Forma> forma_de(const std::string& clave) {
  const auto it = FORMAS().find(clave);
  if (it == FORMAS().end()) return std::nullopt;
  return it->second;
}

const std::vector<Forma>& inertes_de(const std::string& vista) {
  // Static because a reference to it is returned; a plain local would be gone by the time the
  // caller read it.
  static const std::vector<Forma> ninguna;
  const auto it = INERTES().find(vista);
  return it == INERTES().end() ? ninguna : it->second;
}

namespace {

// std::visit needs an overload for every alternative of Forma, so a new kind of shape does not
// compile until it is added here and in EnJson.
struct Centro {
  // Dividing by 2.0 keeps the half of an odd side: costado_izq gives 51 + 15 / 2.0 = 58.5.
  Punto operator()(const Rect& f) const { return {f.x + f.ancho / 2.0, f.y + f.alto / 2.0}; }
  Punto operator()(const Elipse& f) const { return {double(f.cx), double(f.cy)}; }
  // 0.45 × ry off the cut, computed in hundredths so that 34 − 12.6 comes out as the double nearest 21.4.
  Punto operator()(const Media& f) const {
    const long long desvio = 45LL * f.ry;
    // y grows downwards, so the upper half subtracts. For cara, 3400 + 45 × 28 = 4660, which
    // becomes 46.6.
    const long long y = 100LL * f.cy + (f.arriba ? -desvio : desvio);
    return {double(f.cx), double(y) / 100.0};
  }
};

struct EnJson {
  Json operator()(const Rect& f) const {
    return Json{{"tipo", "rect"}, {"x", f.x}, {"y", f.y}, {"ancho", f.ancho}, {"alto", f.alto}, {"r", f.r}};
  }
  Json operator()(const Elipse& f) const {
    return Json{{"tipo", "elipse"}, {"cx", f.cx}, {"cy", f.cy}, {"rx", f.rx}, {"ry", f.ry}};
  }
  Json operator()(const Media& f) const {
    return Json{{"tipo", "media"}, {"cx", f.cx}, {"cy", f.cy}, {"rx", f.rx}, {"ry", f.ry}, {"arriba", f.arriba}};
  }
};

Json lista(const std::vector<Forma>& formas) {
  // Starts as an array so that an empty list goes out as [] and not as null.
  Json salida = Json::array();
  for (const Forma& f : formas) salida.push_back(a_json(f));
  return salida;
}

}  // namespace

Punto centro(const Forma& forma) { return std::visit(Centro{}, forma); }

Json a_json(const Forma& forma) { return std::visit(EnJson{}, forma); }

std::string valor(const zonas::Zona& zona) { return zona.prohibida() ? "X" : std::to_string(zona.puntos); }

std::string clase(const zonas::Zona& zona) {
  // Tested before the points, so a forbidden zone gets this class whatever its points are.
  if (zona.prohibida()) return "prohibida";
  if (zona.puntos <= 0) return "sinvalor";
  return "vale" + std::to_string(std::min(zona.puntos, 3));
}

Json de_zona(const zonas::Zona& zona) {
  const std::optional<Forma> forma = forma_de(zona.clave);
  // A zone without a shape gets the centre (0, 0) and a null "forma"; a reader must check "forma"
  // before using the centre.
  const Punto punto = forma ? centro(*forma) : Punto{};
  // Centres stay doubles, so that 100 goes out as 100.0 like every other centre.
  return Json{
      {"clave", zona.clave},
      {"nombre", zona.nombre},
      {"puntos", zona.puntos},
      {"falta", zona.prohibida()},
      {"vista", zona.vista},
      {"nota", zona.nota},
      {"clase", clase(zona)},
      {"valor", valor(zona)},
      {"forma", forma ? a_json(*forma) : Json(nullptr)},
      {"centro", Json::array({punto.x, punto.y})},
  };
}

Json tabla(const zonas::Tabla& zonas) {
  Json vistas = Json::array();
  Json inertes = Json::object();
  // Going over VISTAS gives every view an entry in "inertes", an empty array if it has no such
  // shapes.
  for (const std::string& vista : zonas::VISTAS) {
    vistas.push_back(vista);
    inertes[vista] = lista(inertes_de(vista));
  }
  Json de_la_tabla = Json::array();
  for (const zonas::Zona& zona : zonas.todas()) de_la_tabla.push_back(de_zona(zona));
  return Json{
      {"lienzo", Json::array({ANCHO, ALTO})},
      {"vistas", vistas},
      {"zonas", de_la_tabla},
      {"inertes", inertes},
      {"faltas", faltas::tabla()},
  };
}

}  // namespace munieco
