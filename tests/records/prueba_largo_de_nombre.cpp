/*
 * Checks how nombre_cortado trims a text to at most 80 code points and that nombre_demasiado_largo
 * agrees with it. The cases in the table all pass through one test body, which hands the same
 * input to both functions.
 */
#include <gtest/gtest.h>

#include <string>

#include "records/largo_de_nombre.h"

namespace {

std::string veces(std::string_view pieza, std::size_t n) {
  std::string texto;
  for (std::size_t i = 0; i < n; ++i) texto += pieza;
  return texto;
}

struct Caso {
  const char* nombre;
  std::string entrada;
  std::string se_espera;
};

class Cortar : public testing::TestWithParam<Caso> {};

TEST_P(Cortar, GuardaOchentaCaracteresSinPartirNinguno) {
  const auto& caso = GetParam();
  EXPECT_EQ(nombre_cortado(caso.entrada), caso.se_espera);
  // Too long must mean exactly that the cut changes the text, so the 80-letter case gives false
  // and the 81-letter one true.
  EXPECT_EQ(nombre_demasiado_largo(caso.entrada), caso.entrada != caso.se_espera);
}

const std::string E_CON_ACENTO = "e\xCC\x81";  // e + combining acute: one character, two code points

// In solo_marcas, going back to the base letter would leave nothing, so the cut falls inside the
// marks: 1 + 79 = 80. Each stray \xFF byte counts as one character.
INSTANTIATE_TEST_SUITE_P(
    Nombres, Cortar,
    testing::Values(Caso{"corto", "Ana Núñez", "Ana Núñez"}, Caso{"vacio", "", ""},
                    Caso{"justo", veces("a", 80), veces("a", 80)}, Caso{"uno_de_mas", veces("a", 81), veces("a", 80)},
                    // Two-byte letters count as one character each.
                    Caso{"enies", veces("ñ", 100), veces("ñ", 80)},
                    // The 80th code point is a letter whose accent comes after it: both go.
                    Caso{"acento_combinado", veces("a", 79) + E_CON_ACENTO + "x", veces("a", 79)},
                    Caso{"acento_que_cabe", veces("a", 78) + E_CON_ACENTO + "xyz", veces("a", 78) + E_CON_ACENTO},
                    Caso{"bytes_sueltos", veces("\xFF", 90), veces("\xFF", 80)},
                    Caso{"solo_marcas", "a" + veces("\xCC\x81", 100), "a" + veces("\xCC\x81", 79)},
                    Caso{"megas", veces("x", 5'000'000), veces("x", 80)}),
    [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
