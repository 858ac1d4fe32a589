/*
 * Pins how loosely typed JSON values are read and how they are written back as text. The reading
 * half covers whole numbers, truth and text members with a default. The writing half covers the
 * compact and the indented form, plus strings appended by hand, which must match the compact form
 * byte for byte. Values are parsed from text in the reading tests because the spelling decides the
 * number type that the parser picks.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/json.h"

namespace {

constexpr long long MAXIMO = std::numeric_limits<long long>::max();
constexpr long long MINIMO = std::numeric_limits<long long>::min();

// One number as spelled, with the results of both readings. `escrito` is filled only for a number
// spelled whole that fits a signed 64-bit integer; `truncado` is empty only for what is not a
// number.
struct CasoEntero {
  const char* texto;  // the value as written in a file
  std::optional<long long> escrito;
  std::optional<long long> truncado;
};

class EnterosLeidos : public ::testing::TestWithParam<CasoEntero> {};

TEST_P(EnterosLeidos, SeTomanComoDiceElTexto) {
  const CasoEntero& caso = GetParam();
  const Json valor = Json::parse(caso.texto);
  EXPECT_EQ(json::entero_escrito(valor), caso.escrito) << caso.texto;
  EXPECT_EQ(json::entero_truncado(valor), caso.truncado) << caso.texto;
}

// Truncation goes towards zero, so 90.9 gives 90 and -90.9 gives -90, where rounding down would
// give -91. Values out of range stop at the nearest limit: 1e300 gives MAXIMO.
INSTANTIATE_TEST_SUITE_P(
    Json, EnterosLeidos,
    ::testing::Values(CasoEntero{"90", 90, 90}, CasoEntero{"-7", -7, -7}, CasoEntero{"0", 0, 0},
                      CasoEntero{"90.0", std::nullopt, 90}, CasoEntero{"90.9", std::nullopt, 90},
                      CasoEntero{"-90.9", std::nullopt, -90}, CasoEntero{"9e1", std::nullopt, 90},
                      CasoEntero{"1e300", std::nullopt, MAXIMO}, CasoEntero{"-1e300", std::nullopt, MINIMO},
                      CasoEntero{"9223372036854775807", MAXIMO, MAXIMO},
                      CasoEntero{"-9223372036854775808", MINIMO, MINIMO},
                      // 2^63 and 2^64 - 1 arrive as unsigned numbers: no whole number a setting can hold.
                      CasoEntero{"9223372036854775808", std::nullopt, MAXIMO},
                      CasoEntero{"18446744073709551615", std::nullopt, MAXIMO},
                      // 2^64 no longer fits any 64-bit integer and arrives as a fraction.
                      CasoEntero{"18446744073709551616", std::nullopt, MAXIMO},
                      CasoEntero{"\"90\"", std::nullopt, std::nullopt}, CasoEntero{"true", std::nullopt, std::nullopt},
                      CasoEntero{"null", std::nullopt, std::nullopt}, CasoEntero{"[1]", std::nullopt, std::nullopt}));

struct CasoVerdad {
  const char* texto;
  bool verdadero;
};

// Strings and containers are judged by being empty, not by what they hold: "false" and "0" are
// true as non-empty strings, and [0] is true because it has one element.
class Verdad : public ::testing::TestWithParam<CasoVerdad> {};

TEST_P(Verdad, SoloLoVacioYElCeroSonFalsos) {
  EXPECT_EQ(json::verdadero(Json::parse(GetParam().texto)), GetParam().verdadero) << GetParam().texto;
}

INSTANTIATE_TEST_SUITE_P(Json, Verdad,
                         ::testing::Values(CasoVerdad{"false", false}, CasoVerdad{"0", false}, CasoVerdad{"0.0", false},
                                           CasoVerdad{"\"\"", false}, CasoVerdad{"[]", false}, CasoVerdad{"{}", false},
                                           CasoVerdad{"null", false}, CasoVerdad{"true", true}, CasoVerdad{"1", true},
                                           CasoVerdad{"-1", true}, CasoVerdad{"0.5", true},
                                           CasoVerdad{"\"false\"", true}, CasoVerdad{"\"0\"", true},
                                           CasoVerdad{"[0]", true}, CasoVerdad{"{\"a\":0}", true}));

// The default stands in for a number, a null, an absent member and even a container that is not an
// object, so callers need no type check of their own.
TEST(Json, TextoDaElValorSoloCuandoEsUnTexto) {
  const Json objeto = Json::parse(R"({"nombre": "Núñez", "numero": 3, "nulo": null})");
  EXPECT_EQ(json::texto(objeto, "nombre"), "Núñez");
  EXPECT_EQ(json::texto(objeto, "numero", "x"), "x");
  EXPECT_EQ(json::texto(objeto, "nulo", "x"), "x");
  EXPECT_EQ(json::texto(objeto, "falta", "x"), "x");
  EXPECT_EQ(json::texto(Json::parse("[\"nombre\"]"), "nombre", "x"), "x");
}

TEST(Json, CompactoNoSeRompeConTextoQueNoEsUtf8) {
  // The literal is split because b is a hex digit: written together, \xffb would be read as one
  // escape.
  const Json valor = {{"nombre", std::string("a\xff"
                                             "b")}};
  std::string texto;
  ASSERT_NO_THROW(texto = json::compacto(valor));
  // The stray byte comes out as EF BF BD, the UTF-8 form of U+FFFD, and its neighbours a and b are
  // kept.
  EXPECT_EQ(texto,
            "{\"nombre\":\"a\xEF\xBF\xBD"
            "b\"}");
}

// Texts written straight must be the library's bytes, also where UTF-8 is only nearly right.
TEST(Json, UnaCadenaPuestaEsLaDelJson) {
  // The rows sit on the edges of UTF-8: F4 8F BF BF is U+10FFFF, the last code point, while F4 90
  // 80 80 would be one past it and ED A0 80 is a surrogate. Others are overlong, cut short or
  // stray. The last row gives its length, 13, because a string built from the bare literal would
  // end at the \0.
  const std::string TEXTOS[] = {"",
                                "pecho",
                                "José Peña · ñandú",
                                "\x7f borrar",
                                "emoji \xf0\x9f\x98\x80 y \xf4\x8f\xbf\xbf",
                                "comillas \" y \\ barra",
                                "tab\tsalto\n\x01\x1f",
                                "sobrelargo \xc0\x80",
                                "sobrelargo \xe0\x80\x80",
                                "sobrelargo \xf0\x80\x80\x80",
                                "suplente \xed\xa0\x80",
                                "más allá \xf4\x90\x80\x80",
                                "\xf5\x80\x80\x80",
                                "cortado \xc3",
                                "cortado \xe2\x82",
                                "suelto \x80",
                                "\xc3(",
                                std::string("nulo \0 dentro", 13)};
  for (const std::string& texto : TEXTOS) {
    // Starts with a bracket to show that poner_cadena appends to the text and does not replace it.
    std::string puesto = "[";
    json::poner_cadena(puesto, texto);
    EXPECT_EQ(puesto, "[" + json::compacto(Json(texto))) << texto;
  }
}

TEST(Json, LegibleSangraDosEspaciosYDejaLosAcentos) {
  // "zeta" stands before "alfa" on purpose: sorted members would come out the other way round.
  const Json valor = Json::parse(R"({"zeta": "Glúteos ñ", "alfa": [1]})");
  EXPECT_EQ(json::legible(valor), "{\n  \"zeta\": \"Glúteos ñ\",\n  \"alfa\": [\n    1\n  ]\n}");
}

}  // namespace
