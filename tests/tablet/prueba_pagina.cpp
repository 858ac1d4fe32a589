/*
 * Checks the HTML page built around the body drawing, mostly by searching the generated text for
 * exact fragments. The tests follow the way the page is put together: one shape as SVG, the
 * silhouette of a view, buttons for zones without a shape, the fouls sheet, the key table for the
 * client script, and then the document that holds them all. Three small text helpers count,
 * extract and cut out pieces of that output. Later tests cover the document as a whole: escaping,
 * outside resources, size, build time, and embedded texts that match their source files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/faltas.h"
#include "tablet/pagina.h"

namespace {

// Every test builds from a zone table of its own, at the factory values.
class Pagina : public ::testing::Test {
 protected:
  zonas::Tabla la_tabla;
};

// Counts matches that do not overlap. parte must not be empty: the search moves on by its length
// and would otherwise stay in place for ever.
std::size_t veces(const std::string& texto, const std::string& parte) {
  std::size_t n = 0;
  for (auto en = texto.find(parte); en != std::string::npos; en = texto.find(parte, en + parte.size())) ++n;
  return n;
}

// Returns one capture group of every match, in text order, so a result can be compared with an
// expected list in both content and order.
std::vector<std::string> todas(const std::string& texto, const std::regex& patron, int grupo = 1) {
  std::vector<std::string> halladas;
  for (auto it = std::sregex_iterator(texto.begin(), texto.end(), patron); it != std::sregex_iterator(); ++it)
    halladas.push_back((*it)[grupo]);
  return halladas;
}

// Text between the first desde and the first hasta after it. The result is empty when either is
// missing, and also when nothing lies between them, so a caller that must tell these apart has to
// check first.
std::string entre(const std::string& texto, const std::string& desde, const std::string& hasta) {
  const auto a = texto.find(desde);
  if (a == std::string::npos) return {};
  const auto b = texto.find(hasta, a + desde.size());
  if (b == std::string::npos) return {};
  return texto.substr(a + desde.size(), b - a - desde.size());
}

// The factory table with three zones the drawing has no shape for, one of them named with markup.
std::vector<zonas::Zona> con_zonas_sin_forma() {
  // The added keys cover the cases a button can show: codo is worth 2, rodilla is forbidden,
  // hombro is legal but worth 0, and talon is worth 1 on the other view.
  std::vector<zonas::Zona> tabla = zonas::Tabla().todas();
  tabla.push_back({"codo", "Codo <b>\"fuerte\"</b>", 2, true, zonas::FRENTE, ""});
  tabla.push_back({"rodilla", "Rodilla", 0, false, zonas::FRENTE, ""});
  tabla.push_back({"hombro", "Hombro", 0, true, zonas::FRENTE, ""});
  tabla.push_back({"talon", "Talón", 1, true, zonas::ESPALDA, ""});
  return tabla;
}

// ---- One shape as SVG ----

struct CasoDeSvg {
  munieco::Forma forma;
  const char* svg;
};

class Svg : public ::testing::TestWithParam<CasoDeSvg> {};

// Whole values carry no ".0", and long ones are cut to six significant digits: in the last case
// the ends 1234566 and 1234568 both come out as 1.23457e+06.
TEST_P(Svg, NumerosEnSuFormaMasCorta) { EXPECT_EQ(pagina::_svg(GetParam().forma), GetParam().svg); }

// A half starts at cx - rx = 100 - 23 = 77 and ends at 100 + 23 = 123. Only the sweep flag tells
// the halves apart: 1 bends the arc over the top, 0 under the bottom.
INSTANTIATE_TEST_SUITE_P(
    Formas, Svg,
    ::testing::Values(
        CasoDeSvg{munieco::rect(66, 75, 68, 45), R"(<rect x="66" y="75" width="68" height="45" rx="6"/>)"},
        CasoDeSvg{munieco::elipse(38, 192, 11, 11), R"(<ellipse cx="38" cy="192" rx="11" ry="11"/>)"},
        // Over the top from the left end of the cut to its right end, closed along the cut.
        CasoDeSvg{munieco::media(100, 34, 23, 28, true), R"(<path d="M 77 34 A 23 28 0 0 1 123 34 Z"/>)"},
        CasoDeSvg{munieco::media(100, 34, 23, 28, false), R"(<path d="M 77 34 A 23 28 0 0 0 123 34 Z"/>)"},
        CasoDeSvg{munieco::media(1234567, 0, 1, 1, true),
                  R"(<path d="M 1.23457e+06 0 A 1 1 0 0 1 1.23457e+06 0 Z"/>)"}));

// ---- The drawing of a view ----

TEST_F(Pagina, LaSiluetaDelFrentePintaInertesYLuegoLasZonasEnOrden) {
  const std::string svg = pagina::silueta(zonas::FRENTE, la_tabla.todas());
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(svg.rfind(R"(<svg viewBox="0 0 200 385" class="munieco" data-vista="frente"><g class="inerte">)", 0), 0u);
  EXPECT_EQ(svg.substr(svg.size() - 6), "</svg>");
  // Each inert shape is a single self-closed element, so counting "/>" counts shapes. The group
  // holds no nested group, so the first "</g>" is its own end.
  EXPECT_EQ(veces(entre(svg, R"(<g class="inerte">)", "</g>"), "/>"), 4u);

  std::vector<std::string> esperadas;
  for (const zonas::Zona& z : la_tabla.de_vista(zonas::FRENTE)) esperadas.push_back(z.clave);
  // SVG paints in document order, so the order of the keys is also the order in which zones cover
  // one another.
  EXPECT_EQ(todas(svg, std::regex(R"x(data-zona="([a-z_]+)")x")), esperadas);

  EXPECT_NE(svg.find(R"(<g class="zona vale3" data-zona="cabeza" role="button" tabindex="0" )"
                     R"(aria-label="Cabeza, 3 puntos"><path d="M 77 34 A 23 28 0 0 1 123 34 Z"/>)"
                     R"(<text class="valor" x="100" y="21.4">3</text></g>)"),
            std::string::npos)
      << svg;
  // A forbidden zone says "prohibida" in its label instead of a number of points and shows the X.
  // The y is written 68 here, while the JSON centre has 68.0.
  EXPECT_NE(svg.find(R"(<g class="zona prohibida" data-zona="cuello" role="button" tabindex="0" )"
                     R"(aria-label="Cuello, prohibida"><rect x="89" y="61" width="22" height="14" rx="4"/>)"
                     R"(<text class="valor" x="100" y="68">X</text></g>)"),
            std::string::npos);
  EXPECT_NE(svg.find(R"(aria-label="Brazo izquierdo, 0 puntos")"), std::string::npos);
  EXPECT_NE(svg.find(R"(<text class="valor" x="100" y="46.6">3</text>)"), std::string::npos);
  EXPECT_EQ(svg.find("espalda_alta"), std::string::npos);
}

TEST_F(Pagina, LaSiluetaDeLaEspaldaNombraLosGluteosConSuAcento) {
  const std::string svg = pagina::silueta(zonas::ESPALDA, la_tabla.todas());
  EXPECT_EQ(veces(entre(svg, R"(<g class="inerte">)", "</g>"), "/>"), 11u);
  // The word stays "puntos" even for a single point.
  EXPECT_NE(svg.find(R"(aria-label="Glúteos, 1 puntos")"), std::string::npos);
  EXPECT_NE(svg.find(R"(data-zona="nuca" role="button" tabindex="0" aria-label="Nuca, prohibida"><ellipse )"),
            std::string::npos);
}

TEST_F(Pagina, LaSiluetaSigueALaTablaDeZonasViva) {
  // Five points fall in the same class as three, so the class must become vale3 while the printed
  // number is 5.
  la_tabla.cambiar("pecho", 5);
  la_tabla.cambiar("cara", std::nullopt, false);
  const std::string svg = pagina::silueta(zonas::FRENTE, la_tabla.todas());
  EXPECT_NE(
      svg.find(R"(<g class="zona vale3" data-zona="pecho" role="button" tabindex="0" aria-label="Pecho, 5 puntos">)"),
      std::string::npos);
  EXPECT_NE(svg.find(R"(<text class="valor" x="100" y="97.5">5</text>)"), std::string::npos);
  EXPECT_NE(
      svg.find(
          R"(<g class="zona prohibida" data-zona="cara" role="button" tabindex="0" aria-label="Cara, prohibida">)"),
      std::string::npos);
}

// ---- Zones without a shape ----

TEST(Sueltas, ConLaTablaDeFabricaNoHayNinguna) {
  // The result must be an empty string, not an empty div, so nothing is added to the page when
  // every zone has a shape.
  for (const std::string& vista : zonas::VISTAS) EXPECT_EQ(pagina::sueltas(vista, zonas::Tabla().todas()), "") << vista;
}

TEST(Sueltas, UnaZonaSinFormaEsUnBotonYNoEntraEnElDibujo) {
  const auto tabla = con_zonas_sin_forma();
  // The name is escaped because it goes into markup, quotes included. The small text is the points
  // with a plus sign, or "falta" for a forbidden zone, so a legal zone worth nothing reads +0.
  EXPECT_EQ(
      pagina::sueltas(zonas::FRENTE, tabla),
      R"(<div class="sueltas">)"
      R"(<button class="suelta vale2" data-zona="codo"><span>Codo &lt;b&gt;&quot;fuerte&quot;&lt;/b&gt;</span><small>+2</small></button>)"
      R"(<button class="suelta prohibida" data-zona="rodilla"><span>Rodilla</span><small>falta</small></button>)"
      R"(<button class="suelta sinvalor" data-zona="hombro"><span>Hombro</span><small>+0</small></button>)"
      R"(</div>)");
  EXPECT_EQ(
      pagina::sueltas(zonas::ESPALDA, tabla),
      R"(<div class="sueltas"><button class="suelta vale1" data-zona="talon"><span>Talón</span><small>+1</small></button></div>)");
  // A zone without a shape appears as a button or not at all; the drawing of its view must leave
  // it out.
  const std::string svg = pagina::silueta(zonas::FRENTE, tabla);
  EXPECT_EQ(svg.find("codo"), std::string::npos);
  EXPECT_EQ(svg.find("rodilla"), std::string::npos);
}

// ---- Fouls sheet ----

TEST(HojaDeFaltas, UnBotonPorFaltaEnSuOrden) {
  const std::string hoja = pagina::hoja_de_faltas();
  // Foul buttons carry their key in data-zona, the same attribute zones use, so a zone and a foul
  // must not share a key.
  EXPECT_EQ(hoja.rfind(R"(<div class="faltas"><button class="falta" data-zona="salir">Salir del área</button>)", 0),
            0u);
  std::vector<std::string> claves, nombres;
  // The comma makes both calls the body of the loop, which keeps the two lists in step.
  for (const faltas::Falta& f : faltas::FALTAS()) claves.push_back(f.clave), nombres.push_back(f.nombre);
  EXPECT_EQ(todas(hoja, std::regex(R"x(<button class="falta" data-zona="([a-z_]+)">)x")), claves);
  EXPECT_EQ(todas(hoja, std::regex(R"x(">([^<]+)</button>)x")), nombres);
  EXPECT_EQ(hoja.substr(hoja.size() - 6), "</div>");
}

// ---- Client table ----

TEST_F(Pagina, LaTablaDelClienteNombraYValoraCadaClave) {
  // Changed from the factory value to prove that the points come from the table passed in.
  la_tabla.cambiar("gluteos", 4);
  const Json t = pagina::tabla_de_zonas(la_tabla.todas());
  std::vector<std::string> claves;
  for (const auto& [clave, valor] : t.items()) claves.push_back(clave);
  std::vector<std::string> esperadas;
  for (const zonas::Zona& z : la_tabla.todas()) esperadas.push_back(z.clave);
  for (const faltas::Falta& f : faltas::FALTAS()) esperadas.push_back(f.clave);
  // Zones come first, then fouls, all in one object. A key used twice would leave one entry too
  // few and break this comparison.
  EXPECT_EQ(claves, esperadas);
  EXPECT_EQ(t["cabeza"].dump(), R"({"nombre":"Cabeza","puntos":3,"falta":false})");
  EXPECT_EQ(t["ingle"].dump(), R"({"nombre":"Ingle","puntos":0,"falta":true})");
  EXPECT_EQ(t["brazo_der"].dump(), R"({"nombre":"Brazo derecho","puntos":0,"falta":false})");
  EXPECT_EQ(t["gluteos"].dump(), R"({"nombre":"Glúteos","puntos":4,"falta":false})");
  EXPECT_EQ(t["caer"].dump(), R"({"nombre":"Caer al suelo","puntos":0,"falta":true})");
}

// ---- The whole document ----

TEST_F(Pagina, ElDocumentoNoDejaMarcasSinLlenar) {
  const std::string doc = pagina::html(version::NOMBRE, la_tabla.todas());
  // A mark still present means its replacement did not happen and the raw placeholder would reach
  // the browser.
  for (const char* marca : {"<!--NOMBRE-->", "/*ESTILOS*/", "<!--HOJAS-->", "<!--ZONAS-->", "/*CODIGO*/"})
    EXPECT_EQ(doc.find(marca), std::string::npos) << marca;
  EXPECT_EQ(doc.rfind("<!DOCTYPE html>\n<html lang=\"es\">", 0), 0u);
  EXPECT_NE(doc.find("<title>Velkaro</title>"), std::string::npos);
  EXPECT_NE(doc.find("<h1>Velkaro</h1>"), std::string::npos);
  // Styles and script go in unescaped. Neither text may therefore contain its own closing tag,
  // since HTML would end the element there.
  EXPECT_NE(doc.find("<style>" + std::string(pagina::ESTILOS) + "</style>"), std::string::npos);
  EXPECT_NE(doc.find("<script>" + std::string(pagina::CODIGO) + "</script>"), std::string::npos);
}

struct CasoDeCabecera {
  const char* meta;
};

class Cabecera : public ::testing::TestWithParam<CasoDeCabecera> {};

TEST_P(Cabecera, LlevaSuEtiquetaMeta) {
  // Only the head is searched, so a tag that ended up in the body does not count.
  const std::string cabeza = entre(pagina::html(version::NOMBRE, zonas::Tabla().todas()), "<head>", "</head>");
  EXPECT_NE(cabeza.find(GetParam().meta), std::string::npos) << GetParam().meta;
}

INSTANTIATE_TEST_SUITE_P(
    Meta, Cabecera,
    ::testing::Values(CasoDeCabecera{R"(<meta charset="utf-8">)"},
                      CasoDeCabecera{R"(<meta name="viewport" content="width=device-width, initial-scale=1, )"
                                     R"(maximum-scale=1, user-scalable=no, viewport-fit=cover">)"},
                      CasoDeCabecera{R"(<meta name="mobile-web-app-capable" content="yes">)"},
                      CasoDeCabecera{R"(<meta name="apple-mobile-web-app-capable" content="yes">)"},
                      CasoDeCabecera{R"(<meta name="apple-mobile-web-app-status-bar-style" content="black">)"},
                      CasoDeCabecera{R"(<meta name="theme-color" content="#11141a">)"}));

TEST_F(Pagina, LasHojasVanEnElPrincipalYSoloElFrenteSeVe) {
  const std::string principal = entre(pagina::html(version::NOMBRE, la_tabla.todas()), "<main>", "</main>");
  // The sheet must hold the drawing as its first child, and the front is the one sheet without the
  // "oculto" class.
  const auto frente = principal.find(R"(<div class="hoja" data-vista="frente"><svg )");
  const auto espalda = principal.find(R"(<div class="hoja oculto" data-vista="espalda"><svg )");
  const auto de_faltas = principal.find(R"(<div class="hoja oculto" data-vista="faltas"><div class="faltas">)");
  ASSERT_NE(frente, std::string::npos);
  ASSERT_NE(espalda, std::string::npos);
  ASSERT_NE(de_faltas, std::string::npos);
  EXPECT_LT(frente, espalda);
  EXPECT_LT(espalda, de_faltas);
  // The closing div follows the drawing at once: with the factory table there are no loose buttons
  // to put in between.
  EXPECT_NE(principal.find(pagina::silueta(zonas::FRENTE, la_tabla.todas()) + "</div>"), std::string::npos);
  EXPECT_NE(principal.find(pagina::hoja_de_faltas() + "</div>"), std::string::npos);
  // find gives npos, the largest value, when the id is absent, so this fails for a missing element
  // as well as for a misplaced one.
  EXPECT_LT(principal.find(R"(id="cinta")"), frente);
  EXPECT_LT(principal.find(R"(id="aviso")"), frente);
}

TEST_F(Pagina, LaTablaIncrustadaEsLaDelClienteYNuncaCierraSuScript) {
  // A zone name that tries to end the script element and start another.
  std::vector<zonas::Zona> tabla = la_tabla.todas();
  // HTML ends a script element at the first closing tag, even inside a JSON string. The
  // placeholder at the end checks that a zone name is not filled in as if it were part of the
  // template.
  tabla[0].nombre = "</script><script>alert(1)</script><!--NOMBRE-->";
  const std::string doc = pagina::html("Velkaro", tabla);
  // The whole document is searched because the name also goes into the drawing's labels.
  EXPECT_EQ(doc.find("<script>alert(1)"), std::string::npos);
  const std::string abre = R"(<script type="application/json" id="tabla-de-zonas">)";
  // Cut at the first closing tag, just as a browser would do it.
  const std::string incrustada = entre(doc, abre, "</script>");
  // An empty result would pass the next check without proving anything.
  ASSERT_FALSE(incrustada.empty());
  // No '<' may remain, yet the parsed table must equal the original, so the character has to be
  // written as a JSON escape.
  EXPECT_EQ(incrustada.find('<'), std::string::npos);
  const Json leida = Json::parse(incrustada);
  EXPECT_EQ(leida, pagina::tabla_de_zonas(tabla));
  EXPECT_EQ(leida["cabeza"]["nombre"], tabla[0].nombre);
  // Non-ASCII as itself, not escaped.
  EXPECT_NE(incrustada.find("Glúteos"), std::string::npos);
}

TEST_F(Pagina, ElNombreEsTextoYNoMarcado) {
  const std::string doc = pagina::html("<img src=x onerror=alert(1)> /*CODIGO*/ <!--HOJAS-->", la_tabla.todas());
  EXPECT_EQ(doc.find("<img"), std::string::npos);
  // Escaping alone breaks up the HOJAS mark, but the CODIGO mark has no character to escape. Only
  // the order of filling keeps it as plain text.
  EXPECT_NE(doc.find("<title>&lt;img src=x onerror=alert(1)&gt; /*CODIGO*/ &lt;!--HOJAS--&gt;</title>"),
            std::string::npos);
  // Filled last, so nothing in it is taken for a placeholder.
  EXPECT_EQ(veces(doc, "/*CODIGO*/"), 2u);
  // The front and the back; a third would mean that the sheets had been pasted into the name.
  EXPECT_EQ(veces(doc, "<svg "), 2u);
}

TEST_F(Pagina, ElDocumentoNoCargaNadaDeOtraDireccion) {
  std::string doc = pagina::html(version::NOMBRE, la_tabla.todas());
  // Lower case makes the search below catch any spelling. The parameter is unsigned char because
  // tolower is undefined for negative values, which the bytes of accented letters can be.
  std::transform(doc.begin(), doc.end(), doc.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* fuera : {"http:", "https:", "href=", "<link", "@import", "url(", "<iframe", "<img"})
    EXPECT_EQ(doc.find(fuera), std::string::npos) << fuera;
  // The one thing it loads, the video that keeps the screen on, is a path of this same service.
  std::vector<std::string> fuentes;
  // Takes the text from each "src=" up to the next space, so the attribute has to be followed by
  // one, not directly by '>'.
  for (auto en = doc.find("src="); en != std::string::npos; en = doc.find("src=", en + 1))
    fuentes.push_back(doc.substr(en, doc.find(' ', en) - en));
  EXPECT_EQ(fuentes, (std::vector<std::string>{"src=\"/despierta.mp4\""}));
}

TEST_F(Pagina, LaPaginaPesaMenosDe60KB) {
  const std::string doc = pagina::html(version::NOMBRE, la_tabla.todas());
  // Puts the size in the test report, so growth can be followed before the limit of 61440 bytes is
  // reached. Accented letters count as two bytes.
  RecordProperty("bytes", std::to_string(doc.size()));
  EXPECT_LT(doc.size(), 60u * 1024u);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A constant instead of an #if around the test keeps the body compiled in every build and lets the
// run report a skip.
constexpr bool BAJO_SANITIZADOR = true;
#else
constexpr bool BAJO_SANITIZADOR = false;
#endif

TEST_F(Pagina, ConstruirlaTardaMenosDeDosMilisegundos) {
  if (BAJO_SANITIZADOR) GTEST_SKIP() << "timings mean nothing under a sanitizer";
  std::vector<double> ms;
  for (int i = 0; i < 101; ++i) {
    // steady_clock never goes back, so a change of the system time cannot spoil a sample.
    const auto inicio = std::chrono::steady_clock::now();
    const std::string doc = pagina::html(version::NOMBRE, la_tabla.todas());
    // The clock is read before doc goes out of scope, so freeing the text is not part of the
    // sample.
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
    ASSERT_FALSE(doc.empty());
  }
  // With 101 samples, index 50 has fifty on either side and is the median. nth_element puts just
  // that one in place. A few slow runs do not move it, as they would an average.
  std::nth_element(ms.begin(), ms.begin() + 50, ms.end());
  RecordProperty("mediana_ms", std::to_string(ms[50]));
  EXPECT_LT(ms[50], 2.0);
}

// What is embedded is what the source tree holds, byte for byte.
TEST(Textos, SonLosArchivosDeLaPagina) {
  // Relies on DATOS lying two levels below the folder that holds tablet/pagina, and on the source
  // tree being there when the test runs.
  const std::filesystem::path carpeta = std::filesystem::path(DATOS) / ".." / ".." / "tablet" / "pagina";
  auto leer = [&](const char* nombre) {
    // Binary mode prevents line ends from being translated, which would break the byte comparison.
    // A file that cannot be opened yields an empty string, not an error.
    std::ifstream archivo(carpeta / nombre, std::ios::binary);
    std::ostringstream texto;
    texto << archivo.rdbuf();
    return texto.str();
  };
  EXPECT_EQ(leer("plantilla.html"), pagina::PLANTILLA);
  EXPECT_EQ(leer("estilos.css"), pagina::ESTILOS);
  EXPECT_EQ(leer("codigo.js"), pagina::CODIGO);
  // The name test above counts on these two places, so a template that takes the name elsewhere
  // must change both.
  EXPECT_EQ(veces(std::string(pagina::PLANTILLA), "<!--NOMBRE-->"), 2u);
}

}  // namespace
