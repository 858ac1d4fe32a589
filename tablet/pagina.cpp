/*
 * Assembles the judge page and the public scoreboard as HTML text by filling markers in embedded
 * templates. For the judge page, html makes one sheet per view and one for the fouls, then inserts
 * them with the styles, the script and the client's zone table. Within a view, forma_de decides
 * where a zone goes: silueta draws those with a shape and sueltas makes buttons for the rest.
 * Zones and fouls alike carry their key in data-zona, and the same key finds their entry in
 * tabla_de_zonas. Nothing is kept between calls, but the order of the replacements in html
 * matters.
 */
#include "tablet/pagina.h"

#include <charconv>
#include <system_error>

#include "core/faltas.h"

namespace pagina {
namespace {

// Text for markup or a quoted attribute: nothing in it can open a tag, an entity or end the quotes.
std::string escapar(std::string_view texto) {
  std::string salida;
  salida.reserve(texto.size());
  // One pass over the original text, so the ampersands it writes are not escaped again. Bytes
  // outside these five characters pass unchanged, which keeps UTF-8 whole.
  for (const char c : texto) {
    switch (c) {
      case '&':
        salida += "&amp;";
        break;
      case '<':
        salida += "&lt;";
        break;
      case '>':
        salida += "&gt;";
        break;
      case '"':
        salida += "&quot;";
        break;
      case '\'':
        salida += "&#39;";
        break;
      default:
        salida += c;
    }
  }
  return salida;
}

// Shortest general form, at most six significant digits, independent of the process locale
// (the operator's program runs under the desktop's, where a comma may be the decimal mark).
std::string numero(double valor) {
  char texto[32];
  const auto [fin, error] = std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::general, 6);
  if (error != std::errc()) return "0";
  // to_chars writes no terminating zero, so the end comes from fin. Here 100.0 becomes "100" and
  // 21.4 stays "21.4".
  return std::string(texto, fin);
}

// The leading space lets calls be chained straight after the element's name. The name is not
// escaped, so pass only literals.
std::string atributo(const char* nombre, double valor) {
  return std::string(" ") + nombre + "=\"" + numero(valor) + "\"";
}

struct EnSvg {
  std::string operator()(const munieco::Rect& f) const {
    return "<rect" + atributo("x", f.x) + atributo("y", f.y) + atributo("width", f.ancho) + atributo("height", f.alto) +
           atributo("rx", f.r) + "/>";
  }
  std::string operator()(const munieco::Elipse& f) const {
    return "<ellipse" + atributo("cx", f.cx) + atributo("cy", f.cy) + atributo("rx", f.rx) + atributo("ry", f.ry) +
           "/>";
  }
  // An arc from the left end of the cut to its right end, over the top or under the bottom, closed along the cut.
  std::string operator()(const munieco::Media& f) const {
    // For cabeza this gives "M 77 34 A 23 28 0 0 1 123 34 Z". The last flag is the sweep: 1 runs
    // clockwise on the screen, over the top, and 0 runs under the bottom.
    return "<path d=\"M " + numero(f.cx - f.rx) + " " + numero(f.cy) + " A " + numero(f.rx) + " " + numero(f.ry) +
           " 0 0 " + (f.arriba ? "1" : "0") + " " + numero(f.cx + f.rx) + " " + numero(f.cy) + " Z\"/>";
  }
};

// Returns plain text; the caller escapes it for the attribute.
std::string etiqueta(const zonas::Zona& zona) {
  return zona.nombre + ", " + (zona.prohibida() ? std::string("prohibida") : std::to_string(zona.puntos) + " puntos");
}

// Shape and label share one group, so a tap on either falls inside the element that carries
// data-zona. The class and the shape's markup go in unescaped because they consist of fixed words
// and numbers.
std::string zona_dibujada(const zonas::Zona& zona, const munieco::Forma& forma) {
  const munieco::Punto punto = munieco::centro(forma);
  return "<g class=\"zona " + munieco::clase(zona) + "\" data-zona=\"" + escapar(zona.clave) +
         "\" role=\"button\" tabindex=\"0\" aria-label=\"" + escapar(etiqueta(zona)) + "\">" + _svg(forma) +
         "<text class=\"valor\"" + atributo("x", punto.x) + atributo("y", punto.y) + ">" +
         escapar(munieco::valor(zona)) + "</text></g>";
}

std::string boton_suelto(const zonas::Zona& zona) {
  const std::string cuanto = zona.prohibida() ? std::string("falta") : "+" + std::to_string(zona.puntos);
  return "<button class=\"suelta " + munieco::clase(zona) + "\" data-zona=\"" + escapar(zona.clave) + "\"><span>" +
         escapar(zona.nombre) + "</span><small>" + cuanto + "</small></button>";
}

// The content is inserted as markup, so whoever builds it must have escaped its texts already.
std::string hoja(const std::string& vista, bool oculta, const std::string& contenido) {
  return std::string("<div class=\"hoja") + (oculta ? " oculto" : "") + "\" data-vista=\"" + escapar(vista) + "\">" +
         contenido + "</div>";
}

// Inside <script type="application/json"> nothing may read as markup: "<" becomes its JSON escape,
// so no text of the table can close the element or look like a placeholder.
std::string json_para_script(const Json& valor) {
  const std::string plano = json::compacto(valor);
  std::string salida;
  salida.reserve(plano.size());
  for (const char c : plano) {
    // In JSON a "<" can only stand inside a string, where the escape is valid and parses back to
    // the same character.
    if (c == '<')
      salida += "\\u003c";
    else
      salida += c;
  }
  return salida;
}

// Inserted text is not searched again, so a replacement that contains the marker cannot loop. The
// marker must not be empty, or the search would never advance.
void reemplazar(std::string& texto, std::string_view marca, std::string_view por) {
  std::string salida;
  salida.reserve(texto.size() + por.size());
  std::size_t desde = 0;
  for (std::size_t en = texto.find(marca); en != std::string::npos; en = texto.find(marca, desde)) {
    salida.append(texto, desde, en - desde);
    salida.append(por);
    desde = en + marca.size();
  }
  salida.append(texto, desde, std::string::npos);
  texto = std::move(salida);
}

}  // namespace

std::string _svg(const munieco::Forma& forma) { return std::visit(EnSvg{}, forma); }

std::string silueta(const std::string& vista, const std::vector<zonas::Zona>& tabla) {
  std::string svg = "<svg viewBox=\"0 0 " + std::to_string(munieco::ANCHO) + " " + std::to_string(munieco::ALTO) +
                    "\" class=\"munieco\" data-vista=\"" + escapar(vista) + "\"><g class=\"inerte\">";
  // SVG paints later elements over earlier ones, so the inert parts come first and the zones lie
  // on top.
  for (const munieco::Forma& forma : munieco::inertes_de(vista)) svg += _svg(forma);
  svg += "</g>";
  for (const zonas::Zona& zona : tabla) {
    if (zona.vista != vista) continue;
    // A zone without a shape is passed over here; sueltas tests the opposite, so each zone of the
    // view appears in exactly one of the two.
    if (const auto forma = munieco::forma_de(zona.clave)) svg += zona_dibujada(zona, *forma);
  }
  return svg + "</svg>";
}

std::string sueltas(const std::string& vista, const std::vector<zonas::Zona>& tabla) {
  std::string botones;
  for (const zonas::Zona& zona : tabla)
    if (zona.vista == vista && !munieco::forma_de(zona.clave)) botones += boton_suelto(zona);
  // With no buttons the wrapper is left out as well.
  return botones.empty() ? std::string() : "<div class=\"sueltas\">" + botones + "</div>";
}

std::string hoja_de_faltas() {
  std::string hoja = "<div class=\"faltas\">";
  for (const faltas::Falta& falta : faltas::FALTAS())
    hoja += "<button class=\"falta\" data-zona=\"" + escapar(falta.clave) + "\">" + escapar(falta.nombre) + "</button>";
  return hoja + "</div>";
}

Json tabla_de_zonas(const std::vector<zonas::Zona>& tabla) {
  Json cliente = Json::object();
  for (const zonas::Zona& zona : tabla)
    cliente[zona.clave] = Json{{"nombre", zona.nombre}, {"puntos", zona.puntos}, {"falta", zona.prohibida()}};
  // Fouls are written after the zones, so a foul that shared a zone's key would replace that
  // entry.
  for (const faltas::Falta& falta : faltas::FALTAS())
    cliente[falta.clave] = Json{{"nombre", falta.nombre}, {"puntos", 0}, {"falta", true}};
  return cliente;
}

std::string marcador(const std::string& nombre) {
  std::string documento(MARCADOR);
  reemplazar(documento, "<!--NOMBRE-->", escapar(nombre));
  return documento;
}

std::string html(const std::string& nombre, const std::vector<zonas::Zona>& tabla) {
  std::string hojas;
  // Only the front starts visible; the other views and the fouls sheet begin with the class
  // "oculto".
  for (const std::string& vista : zonas::VISTAS)
    hojas += hoja(vista, vista != zonas::FRENTE, silueta(vista, tabla) + sueltas(vista, tabla));
  hojas += hoja("faltas", true, hoja_de_faltas());

  std::string documento(PLANTILLA);
  reemplazar(documento, "/*ESTILOS*/", ESTILOS);
  reemplazar(documento, "/*CODIGO*/", CODIGO);
  reemplazar(documento, "<!--HOJAS-->", hojas);
  reemplazar(documento, "<!--ZONAS-->", json_para_script(tabla_de_zonas(tabla)));
  reemplazar(documento, "<!--NOMBRE-->", escapar(nombre));
  return documento;
}

}  // namespace pagina
