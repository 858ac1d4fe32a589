/*
 * Checks the body drawing used for scoring: the shape of each zone key, the point where its label
 * goes, its value class and text, and the JSON table that joins these for clients. Expected shapes
 * and rows are mostly compared as dumped text, because key order and the form of numbers are part
 * of what is tested. The tests run from the parts to the whole: a shape by key, its centre, one
 * zone as a row, then the table built from a zonas::Tabla. Tests that edit zones do so on the
 * fixture's table and build the drawing again afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <type_traits>

#include "core/faltas.h"
#include "tablet/munieco.h"

namespace {

// Every test draws from a zone table of its own, at the factory values.
class Munieco : public ::testing::Test {
 protected:
  // GoogleTest constructs a new fixture object for every test, so a cambiar in one test cannot
  // reach the next.
  zonas::Tabla tabla;
};

// The key decides whether the zone has a shape: "cuello" has one, "codo_izq" has none. The other
// fixed fields play no part in the checks that use this helper.
zonas::Zona zona_de_prueba(const std::string& clave, int puntos, bool legal) {
  return zonas::Zona{clave, "Prueba", puntos, legal, zonas::FRENTE, ""};
}

// ---- Geometry ----

struct CasoDeForma {
  const char* clave;
  const char* json;  // as sent to clients: "tipo" first, whole numbers, keys in the kind's order
};

class FormaDeZona : public ::testing::TestWithParam<CasoDeForma> {};

// The dump is compared rather than the Json value, since Json treats 100 and 100.0 as equal and
// the text does not.
TEST_P(FormaDeZona, SaleConSusClavesEnOrdenYNumerosEnteros) {
  const auto forma = munieco::forma_de(GetParam().clave);
  // Must be an ASSERT: the next line dereferences the optional, which is undefined when it is
  // empty.
  ASSERT_TRUE(forma.has_value());
  EXPECT_EQ(munieco::a_json(*forma).dump(), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Cabeza, FormaDeZona,
    ::testing::Values(CasoDeForma{"cabeza", R"({"tipo":"media","cx":100,"cy":34,"rx":23,"ry":28,"arriba":true})"},
                      CasoDeForma{"cara", R"({"tipo":"media","cx":100,"cy":34,"rx":23,"ry":28,"arriba":false})"},
                      CasoDeForma{"nuca", R"({"tipo":"elipse","cx":100,"cy":34,"rx":23,"ry":28})"},
                      CasoDeForma{"cuello", R"({"tipo":"rect","x":89,"y":61,"ancho":22,"alto":14,"r":4})"},
                      CasoDeForma{"gluteos", R"({"tipo":"rect","x":66,"y":170,"ancho":68,"alto":38,"r":15})"},
                      CasoDeForma{"pierna_der", R"({"tipo":"rect","x":106,"y":268,"ancho":24,"alto":92,"r":11})"}));

// The fifth argument is left out here. std::get throws if rect ever yields another kind of shape,
// so the test would fail rather than read a wrong member.
TEST(Formas, ElRadioPorOmisionEsSeis) { EXPECT_EQ(std::get<munieco::Rect>(munieco::rect(1, 2, 3, 4)).r, 6); }

struct Caja {
  double izquierda, arriba, derecha, abajo;
};

// Bounding box of a shape. A half is given the box of its whole ellipse: "cabeza" reaches from 34
// - 28 = 6 down to 62, although it is cut at 34, so the canvas check is stricter than the drawn
// half needs.
Caja caja_de(const munieco::Forma& forma) {
  if (const auto* r = std::get_if<munieco::Rect>(&forma))
    return {double(r->x), double(r->y), double(r->x + r->ancho), double(r->y + r->alto)};
  const auto [cx, cy, rx, ry] = std::visit(
      [](const auto& f) -> std::array<int, 4> {
        // Rectangles have returned already, but the lambda is compiled for every alternative and
        // Rect has no cx or rx. This branch only keeps that instantiation valid.
        if constexpr (std::is_same_v<std::decay_t<decltype(f)>, munieco::Rect>)
          return {0, 0, 0, 0};
        else
          return {f.cx, f.cy, f.rx, f.ry};
      },
      forma);
  return {double(cx - rx), double(cy - ry), double(cx + rx), double(cy + ry)};
}

TEST(Formas, CadaZonaDeFabricaTieneFormaDentroDelLienzo) {
  const zonas::Tabla de_fabrica;
  for (const zonas::Zona& zona : de_fabrica.todas()) {
    const auto forma = munieco::forma_de(zona.clave);
    // Stops at the first zone without a shape, before it is dereferenced; the streamed key says
    // which one it was.
    ASSERT_TRUE(forma.has_value()) << zona.clave;
    const Caja c = caja_de(*forma);
    EXPECT_GE(c.izquierda, 0) << zona.clave;
    EXPECT_GE(c.arriba, 0) << zona.clave;
    EXPECT_LE(c.derecha, munieco::ANCHO) << zona.clave;
    EXPECT_LE(c.abajo, munieco::ALTO) << zona.clave;
  }
}

// Left and right as the judge sees the drawing, and every pair a mirror image about x = 100.
TEST(Formas, LasIzquierdasQuedanALaIzquierdaYEnEspejoDeLasDerechas) {
  int pares = 0;
  for (const auto& [clave, forma] : munieco::FORMAS()) {
    const auto sufijo = clave.rfind("_izq");
    if (sufijo == std::string::npos) continue;
    // "brazo_izq" is cut at the suffix to "brazo" and becomes "brazo_der". Keys without the suffix
    // were skipped above.
    const auto pareja = munieco::forma_de(clave.substr(0, sufijo) + "_der");
    ASSERT_TRUE(pareja.has_value()) << clave;
    const munieco::Punto izq = munieco::centro(forma), der = munieco::centro(*pareja);
    EXPECT_LT(izq.x, munieco::ANCHO / 2.0) << clave;
    // Mirroring about the middle means the two x values add up to the full width: a left centre at
    // 58.5 needs a right one at 141.5, which makes 200.
    EXPECT_DOUBLE_EQ(izq.x + der.x, munieco::ANCHO) << clave;
    EXPECT_DOUBLE_EQ(izq.y, der.y) << clave;
    ++pares;
  }
  // Without this count the loop would also pass if no key ended in _izq.
  EXPECT_EQ(pares, 5);  // costado, brazo, muslo, pierna, corva
}

TEST(Formas, LaEspaldaPintaInertesElCuelloYLosBrazosDelFrente) {
  const auto& espalda = munieco::inertes_de(zonas::ESPALDA);
  // The size is asserted first because the lines below index the list directly.
  ASSERT_EQ(espalda.size(), 11u);
  EXPECT_EQ(espalda[0], *munieco::forma_de("cuello"));
  EXPECT_EQ(espalda[1], *munieco::forma_de("brazo_izq"));
  EXPECT_EQ(espalda[2], *munieco::forma_de("brazo_der"));
  EXPECT_EQ(munieco::inertes_de(zonas::FRENTE).size(), 4u);
  // "costado" is not a view, and an unknown view gives an empty list rather than an error.
  EXPECT_TRUE(munieco::inertes_de("costado").empty());
  EXPECT_FALSE(munieco::forma_de("ombligo").has_value());
}

// ---- Label points ----

struct CasoDeCentro {
  munieco::Forma forma;
  double x, y;
  const char* en_json;
};

class Centro : public ::testing::TestWithParam<CasoDeCentro> {};

TEST_P(Centro, EsElPuntoDeLaEtiqueta) {
  const munieco::Punto p = munieco::centro(GetParam().forma);
  // This comparison tolerates a few units in the last place, so 21.400000000000002 would pass it.
  // The dump below would not.
  EXPECT_DOUBLE_EQ(p.x, GetParam().x);
  EXPECT_DOUBLE_EQ(p.y, GetParam().y);
  // Sent as floating-point numbers with a fractional part and no rounding noise.
  EXPECT_EQ(Json::array({p.x, p.y}).dump(), GetParam().en_json);
}

// A rectangle is labelled at its middle: 66 + 68/2 = 100 and 75 + 45/2 = 97.5. A half is labelled
// 0.45 of ry away from the cut: 34 - 0.45 * 28 = 21.4 above it, 34 + 12.6 = 46.6 below.
INSTANTIATE_TEST_SUITE_P(
    Formas, Centro,
    ::testing::Values(CasoDeCentro{munieco::rect(66, 75, 68, 45), 100, 97.5, "[100.0,97.5]"},
                      CasoDeCentro{munieco::rect(51, 79, 15, 85, 7), 58.5, 121.5, "[58.5,121.5]"},
                      CasoDeCentro{munieco::elipse(100, 34, 23, 28), 100, 34, "[100.0,34.0]"},
                      // Skull and face share the cut at y 34; their labels sit inside their halves.
                      CasoDeCentro{munieco::media(100, 34, 23, 28, true), 100, 21.4, "[100.0,21.4]"},
                      CasoDeCentro{munieco::media(100, 34, 23, 28, false), 100, 46.6, "[100.0,46.6]"},
                      CasoDeCentro{munieco::media(50, 50, 10, 11, true), 50, 45.05, "[50.0,45.05]"}));

// ---- Value class and label ----

struct CasoDeValor {
  int puntos;
  bool legal;
  const char* clase;
  const char* valor;
};

class ClaseYValor : public ::testing::TestWithParam<CasoDeValor> {};

// The key stays "cuello", a forbidden zone in the factory table, while points and legality vary. A
// class taken from the key instead of the values would fail the legal cases.
TEST_P(ClaseYValor, SiguenAlValorNuncaAlLugar) {
  const zonas::Zona zona = zona_de_prueba("cuello", GetParam().puntos, GetParam().legal);
  EXPECT_EQ(munieco::clase(zona), GetParam().clase);
  EXPECT_EQ(munieco::valor(zona), GetParam().valor);
}

// Three points and more share one class, but the text keeps the real number, so 7 gives "vale3"
// and "7".
INSTANTIATE_TEST_SUITE_P(Valores, ClaseYValor,
                         ::testing::Values(CasoDeValor{7, true, "vale3", "7"}, CasoDeValor{3, true, "vale3", "3"},
                                           CasoDeValor{2, true, "vale2", "2"}, CasoDeValor{1, true, "vale1", "1"},
                                           CasoDeValor{0, true, "sinvalor", "0"},
                                           CasoDeValor{0, false, "prohibida", "X"},
                                           // A forbidden zone is an X even if points slipped in.
                                           CasoDeValor{2, false, "prohibida", "X"}));

// ---- One zone for a painter ----

TEST(DeZona, LlevaTodoEnSuOrden) {
  // The temporary table lives until the end of this statement, which is long enough because the
  // row is a Json of its own.
  const Json z = munieco::de_zona(*zonas::Tabla().zona("cuello"));
  EXPECT_EQ(z.dump(), R"({"clave":"cuello","nombre":"Cuello","puntos":0,"falta":true,"vista":"frente",)"
                      R"("nota":"Zona prohibida: cuenta como falta de quien golpea.","clase":"prohibida","valor":"X",)"
                      R"("forma":{"tipo":"rect","x":89,"y":61,"ancho":22,"alto":14,"r":4},"centro":[100.0,68.0]})");
}

// A missing shape does not stop the row: class and value are still worked out from the points.
TEST(DeZona, SinFormaSaleConFormaNulaYCentroCero) {
  const Json z = munieco::de_zona(zona_de_prueba("codo_izq", 2, true));
  EXPECT_TRUE(z["forma"].is_null());
  EXPECT_EQ(z["centro"].dump(), "[0.0,0.0]");
  EXPECT_EQ(z["clase"], "vale2");
  EXPECT_EQ(z["valor"], "2");
}

// ---- The drawing table ----

TEST_F(Munieco, LaTablaDeFabricaTieneTodoEnSuOrden) {
  const Json t = munieco::tabla(tabla);
  // Keys are collected in iteration order, so this also fails if the Json type stops keeping
  // insertion order; sorted keys would put "faltas" first.
  std::vector<std::string> claves;
  for (const auto& [clave, valor] : t.items()) claves.push_back(clave);
  EXPECT_EQ(claves, (std::vector<std::string>{"lienzo", "vistas", "zonas", "inertes", "faltas"}));
  EXPECT_EQ(t["lienzo"].dump(), "[200,385]");
  EXPECT_EQ(t["vistas"].dump(), R"(["frente","espalda"])");

  // Asserted because the loop indexes the rows without a bounds check.
  ASSERT_EQ(t["zonas"].size(), 20u);
  std::map<std::string, int> por_vista;
  std::size_t n = 0;
  for (const zonas::Zona& zona : tabla.todas()) {
    const Json& z = t["zonas"][n++];
    EXPECT_EQ(z["clave"], zona.clave) << "zones go out in table order";
    EXPECT_FALSE(z["forma"].is_null()) << zona.clave;
    ++por_vista[z["vista"].get<std::string>()];
  }
  EXPECT_EQ(por_vista["frente"], 14);
  EXPECT_EQ(por_vista["espalda"], 6);

  EXPECT_EQ(t["inertes"].begin().key(), "frente");
  EXPECT_EQ(t["inertes"]["frente"].size(), 4u);
  EXPECT_EQ(t["inertes"]["espalda"].size(), 11u);
  EXPECT_EQ(t["inertes"]["frente"][0].dump(), R"({"tipo":"elipse","cx":38,"cy":192,"rx":11,"ry":11})");
  EXPECT_EQ(t["faltas"], faltas::tabla());
  EXPECT_EQ(t["faltas"].size(), 8u);
}

TEST_F(Munieco, LaTablaSeCalculaDeNuevoConLaTablaDeZonasDada) {
  const Json antes = munieco::tabla(tabla);
  tabla.cambiar("pecho", 7);
  // No new points are given, only the change to forbidden, yet the row below must show 0 points.
  tabla.cambiar("gluteos", std::nullopt, false);
  const Json despues = munieco::tabla(tabla);
  // Returns a copy of the row with that key, or a null Json when there is none.
  auto buscar = [](const Json& t, const std::string& clave) {
    for (const Json& z : t["zonas"])
      if (z["clave"] == clave) return z;
    return Json();
  };
  // The earlier table was built before the change and must still hold the old class.
  EXPECT_EQ(buscar(antes, "pecho")["clase"], "vale2");
  const Json pecho = buscar(despues, "pecho");
  EXPECT_EQ(pecho["puntos"], 7);
  EXPECT_EQ(pecho["clase"], "vale3");
  EXPECT_EQ(pecho["valor"], "7");
  const Json gluteos = buscar(despues, "gluteos");
  EXPECT_EQ(gluteos["falta"], true);
  EXPECT_EQ(gluteos["puntos"], 0);
  EXPECT_EQ(gluteos["valor"], "X");
}

// Shapes are whole numbers, centres always carry a fraction: what the Android client reads.
TEST_F(Munieco, NumerosDeFormasEnterosYCentrosConFraccion) {
  // Kept in a variable because the loops walk references into it.
  const Json dibujo = munieco::tabla(tabla);
  for (const Json& z : dibujo["zonas"]) {
    for (const auto& [clave, valor] : z["forma"].items()) {
      // These two fields hold a text and a boolean; the rest of a shape is coordinates and sizes.
      if (clave == "tipo" || clave == "arriba") continue;
      EXPECT_TRUE(valor.is_number_integer()) << z["clave"] << " " << clave;
    }
    for (const Json& c : z["centro"]) {
      EXPECT_TRUE(c.is_number_float()) << z["clave"];
      EXPECT_NE(c.dump().find('.'), std::string::npos) << z["clave"] << " " << c.dump();
    }
  }
}

}  // namespace
