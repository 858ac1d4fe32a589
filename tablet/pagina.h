#pragma once
// The judge page: one self-contained HTML document built from the embedded template,
// stylesheet and script, the body drawing and the zone table.
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/version.h"
#include "core/zonas.h"
#include "tablet/munieco.h"

namespace pagina {

// The texts of tablet/pagina/, built into the program.
extern const std::string_view PLANTILLA;
extern const std::string_view ESTILOS;
extern const std::string_view CODIGO;
// The video that keeps a judge's screen on where the browser grants no wake lock (MP4).
extern const std::string_view DESPIERTA;
// The public scoreboard page, with "<!--NOMBRE-->" where the table's name goes.
extern const std::string_view MARCADOR;

// The public scoreboard page; `nombre` fills its title.
std::string marcador(const std::string& nombre = version::NOMBRE);

// The whole page over one copy of the zone table, so the drawing and the client table always agree;
// `nombre` fills the document title and the entry heading.
std::string html(const std::string& nombre, const std::vector<zonas::Zona>& tabla);

// The drawing of one view as inline SVG: inert parts, then the view's zones that have a shape (`tabla` is
// the whole table; only `vista` is kept).
std::string silueta(const std::string& vista, const std::vector<zonas::Zona>& tabla);
// Buttons for the view's zones that have no shape; empty when every zone has one.
std::string sueltas(const std::string& vista, const std::vector<zonas::Zona>& tabla);

// One button per non-body foul, in foul-table order.
std::string hoja_de_faltas();

// Every markable key → {"nombre", "puntos", "falta"}: zones in table order, then the fouls.
Json tabla_de_zonas(const std::vector<zonas::Zona>& tabla);

// One shape as an SVG element.
std::string _svg(const munieco::Forma& forma);

}  // namespace pagina
