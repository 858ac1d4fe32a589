/*
 * Drives the round clock with time sources moved by hand, so that each expected reading is exact
 * and no test has to wait. The tests follow one cycle: start, let time pass, stop or correct, then
 * read the remaining time, the text and the warning flags. Tables of cases cover odd durations,
 * displayed seconds, corrections and typed times. Two tests use special sources to show that a
 * correction or a full state comes from a single reading, and one runs on the real clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/reloj.h"

namespace {

// A clock moved by hand: the tests decide what "now" is.
struct RelojDeMano {
  double ahora = 1000.0;
  // The returned function captures `this`: the hand clock must outlive the Cronometro that uses it
  // and must not be moved meanwhile.
  reloj::FuenteDeTiempo fuente() {
    return [this] { return ahora; };
  }
};

// A clock of two minutes on a source moved by hand.
class DeDosMinutos : public ::testing::Test {
 protected:
  // Declared before `c`, whose initialiser calls mano.fuente(): members are built in order of
  // declaration and destroyed in reverse.
  RelojDeMano mano;
  reloj::Cronometro c{120, mano.fuente()};

  // Leaves the clock running, so the caller can go on moving `mano` or stop it.
  void correr(double segundos) {
    c.arrancar();
    mano.ahora += segundos;
  }
};

TEST_F(DeDosMinutos, NuevoEstaParadoYLleno) {
  EXPECT_EQ(c.texto(), "2:00");
  EXPECT_DOUBLE_EQ(c.queda(), 120.0);
  EXPECT_FALSE(c.corriendo());
  EXPECT_FALSE(c.se_acabo());
  EXPECT_FALSE(c.por_acabar());
  EXPECT_FALSE(c.bajo_el_minuto());
  mano.ahora += 50;
  EXPECT_DOUBLE_EQ(c.queda(), 120.0) << "a stopped clock does not run";
  EXPECT_EQ(reloj::Cronometro().duracion(), reloj::SEGUNDOS_POR_ASALTO);
}

// Pairs a requested duration with the one the clock keeps. The request is a long long so that
// values beyond int can be tried: they must stop at the int limit and not wrap round.
class DuracionRara : public ::testing::TestWithParam<std::pair<long long, int>> {};

TEST_P(DuracionRara, SeQuedaEnUnNumeroEnteroDeAlMenosUnSegundo) {
  RelojDeMano mano;
  reloj::Cronometro c(GetParam().first, mano.fuente());
  EXPECT_EQ(c.duracion(), GetParam().second);
  // Restarting must apply the same bounds as building; it returns the clock itself, so the call
  // can be chained.
  EXPECT_EQ(c.reiniciar(GetParam().first).duracion(), GetParam().second);
  EXPECT_DOUBLE_EQ(c.queda(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Reloj, DuracionRara,
                         ::testing::Values(std::pair<long long, int>{0, 1}, std::pair<long long, int>{-30, 1},
                                           std::pair<long long, int>{1, 1}, std::pair<long long, int>{90, 90},
                                           std::pair<long long, int>{std::numeric_limits<long long>::max(),
                                                                     std::numeric_limits<int>::max()}));

// `enteros` is the number on show, and the flags follow it, not the exact remainder.
struct CasoMostrado {
  double corrido;  // seconds run on a 120-second clock
  int enteros;
  const char* texto;
  bool por_acabar;
  bool bajo_el_minuto;
  bool se_acabo;
};

// Takes the two-minute clock from one base and the case from the other, so each case starts on a
// full, stopped clock.
class LoQueSeMuestra : public DeDosMinutos, public ::testing::WithParamInterface<CasoMostrado> {};

TEST_P(LoQueSeMuestra, SegunLoQueQueda) {
  const CasoMostrado& caso = GetParam();
  correr(caso.corrido);
  EXPECT_EQ(c.segundos_enteros(), caso.enteros);
  EXPECT_EQ(c.texto(), caso.texto);
  EXPECT_EQ(c.por_acabar(), caso.por_acabar);
  EXPECT_EQ(c.bajo_el_minuto(), caso.bajo_el_minuto);
  EXPECT_EQ(c.se_acabo(), caso.se_acabo);
  EXPECT_TRUE(c.corriendo()) << "the clock never stops itself";
  EXPECT_NEAR(c.queda(), std::max(0.0, 120.0 - caso.corrido), 1e-9);
}

// Remaining seconds are rounded up: after 12.6 there are 107.4 left, shown as 108 or 1:48. After
// 60.5 only 59.5 are left, but 60 is on show, so bajo_el_minuto stays false until 59 appears.
// Likewise 109.99 leaves 10.01, shown as 11, too early for por_acabar. At zero por_acabar goes off
// again and se_acabo takes over.
INSTANTIATE_TEST_SUITE_P(Reloj, LoQueSeMuestra,
                         ::testing::Values(CasoMostrado{0.0, 120, "2:00", false, false, false},
                                           CasoMostrado{12.6, 108, "1:48", false, false, false},
                                           CasoMostrado{60.0, 60, "1:00", false, false, false},
                                           CasoMostrado{60.5, 60, "1:00", false, false, false},
                                           CasoMostrado{61.0, 59, "59", false, true, false},
                                           CasoMostrado{109.99, 11, "11", false, true, false},
                                           CasoMostrado{110.0, 10, "10", true, true, false},
                                           CasoMostrado{111.0, 9, "9", true, true, false},
                                           CasoMostrado{119.7, 1, "1", true, true, false},
                                           CasoMostrado{120.0, 0, "0", false, true, true},
                                           CasoMostrado{500.0, 0, "0", false, true, true}));

TEST_F(DeDosMinutos, UnEnteroConRuidoNoMuestraUnSegundoDeMas) {
  // Rounding up without a tolerance would turn this tiny excess, of the kind floating-point
  // subtraction leaves, into 60.
  c.poner(59.0 + 1e-12);
  EXPECT_EQ(c.segundos_enteros(), 59);
  EXPECT_EQ(c.texto(), "59");
}

TEST_F(DeDosMinutos, ArrancarDosVecesGuardaElPrimerInicioYPararParadoNoCambiaNada) {
  c.arrancar();
  mano.ahora += 5;
  // Were the start overwritten here, the time used would read 5 and not 10.
  c.arrancar();
  mano.ahora += 5;
  EXPECT_DOUBLE_EQ(c.gastado(), 10.0);
  c.parar();
  mano.ahora += 7;
  // A second stop must not add the 7 seconds that passed since the first.
  c.parar();
  EXPECT_DOUBLE_EQ(c.gastado(), 10.0);
  EXPECT_FALSE(c.corriendo());
}

TEST_F(DeDosMinutos, LasVueltasSeSuman) {
  correr(30);
  c.parar();
  mano.ahora += 100;  // stopped time is not counted
  // alternar starts a stopped clock and stops a running one. The two runs, 30 and 10, add up to
  // 40, leaving 80 of 120.
  c.alternar();
  EXPECT_TRUE(c.corriendo());
  mano.ahora += 10;
  EXPECT_DOUBLE_EQ(c.gastado(), 40.0);
  c.alternar();
  EXPECT_FALSE(c.corriendo());
  EXPECT_DOUBLE_EQ(c.queda(), 80.0);
}

// The remaining time asked for, and what the clock should then show once bounded to 0..120.
struct CasoPoner {
  double pedido;
  double queda;
};

class PonerAMano : public ::testing::TestWithParam<CasoPoner> {};

TEST_P(PonerAMano, AcotaYSigueComoEstaba) {
  RelojDeMano mano;
  reloj::Cronometro parado(120, mano.fuente());
  parado.poner(GetParam().pedido);
  EXPECT_DOUBLE_EQ(parado.queda(), GetParam().queda);
  EXPECT_FALSE(parado.corriendo());

  // Built after the checks on `parado`: both clocks share one hand source, and moving it must not
  // disturb them.
  reloj::Cronometro corriendo(120, mano.fuente());
  corriendo.arrancar();
  mano.ahora += 50;
  corriendo.poner(GetParam().pedido);
  EXPECT_TRUE(corriendo.corriendo());
  EXPECT_DOUBLE_EQ(corriendo.queda(), GetParam().queda) << "the run before the correction is forgotten";
  // The new value counts from the moment it was set: 45.5 reads 42.5 three seconds later, and the
  // 50 seconds run earlier play no part.
  mano.ahora += 3;
  EXPECT_DOUBLE_EQ(corriendo.queda(), std::max(0.0, GetParam().queda - 3));
}

INSTANTIATE_TEST_SUITE_P(Reloj, PonerAMano,
                         ::testing::Values(CasoPoner{200, 120}, CasoPoner{-5, 0}, CasoPoner{45.5, 45.5},
                                           CasoPoner{0, 0}, CasoPoner{120, 120}));

struct CasoCorregir {
  // Used as the test's name, so it must be unique and hold only letters, digits and underscores.
  const char* nombre;
  double corrido;  // seconds run on a 120-second clock before the correction
  bool corriendo;  // still running when corrected
  // Added to the remaining time, so a negative number shortens it.
  double segundos;
  double queda;
};

// Corrections are relative, unlike poner, which sets the remaining time outright; both keep the
// clock running or stopped as it was.
class Corregir : public ::testing::TestWithParam<CasoCorregir> {};

TEST_P(Corregir, SumaALoQueQuedaDentroDelAsaltoYSigueComoEstaba) {
  RelojDeMano mano;
  reloj::Cronometro c(120, mano.fuente());
  c.arrancar();
  mano.ahora += GetParam().corrido;
  if (!GetParam().corriendo) c.parar();
  c.corregir(GetParam().segundos);
  EXPECT_DOUBLE_EQ(c.queda(), GetParam().queda);
  EXPECT_EQ(c.corriendo(), GetParam().corriendo);
  mano.ahora += 2;
  // Two more seconds tell the states apart: a running clock at 92 goes on to 90, while a stopped
  // one at 89 stays there.
  EXPECT_DOUBLE_EQ(c.queda(), std::max(0.0, GetParam().queda - (GetParam().corriendo ? 2 : 0)));
}

// The sum is bounded to the round: 0.4 seconds in, 119.6 + 5 would be 124.6 and becomes 120. Past
// the end the remainder counts as 0, not -10, so adding 3 after 130 seconds gives 3 whether the
// clock runs or is stopped.
INSTANTIATE_TEST_SUITE_P(Reloj, Corregir,
                         ::testing::Values(CasoCorregir{"menos_uno_parado", 30, false, -1, 89},
                                           CasoCorregir{"mas_uno_parado", 30, false, 1, 91},
                                           CasoCorregir{"mas_dos_corriendo", 30, true, 2, 92},
                                           CasoCorregir{"menos_uno_corriendo", 30.5, true, -1, 88.5},
                                           CasoCorregir{"lleno_no_pasa_del_asalto", 0, false, 1, 120},
                                           CasoCorregir{"cerca_del_lleno_se_acota", 0.4, true, 5, 120},
                                           CasoCorregir{"no_baja_de_cero", 115, false, -10, 0},
                                           CasoCorregir{"pasado_el_final_cuenta_desde_cero", 130, true, 3, 3},
                                           CasoCorregir{"parado_pasado_el_final_cuenta_desde_cero", 130, false, 3, 3}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(Cronometro, CorregirLeeLaFuenteUnaSolaVez) {
  double ahora = 0.0;
  int lecturas = 0;
  // The comma expression counts the reading and then returns the current value of `ahora`, which
  // is captured by reference.
  reloj::Cronometro c(120, [&] { return ++lecturas, ahora; });
  c.arrancar();
  ahora = 30;
  // Cleared so that readings made by arrancar are not counted against corregir.
  lecturas = 0;
  c.corregir(-1);
  EXPECT_EQ(lecturas, 1) << "a second reading would lose the time between the two";
  // Not a number is ignored, so the result is still 120 - 30 - 1 = 89.
  c.corregir(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(c.queda(), 89.0);
}

struct CasoEscrito {
  const char* texto;
  std::optional<long long> segundos;
};

// Empty `segundos` means the text is refused; no case falls back to a default or to a partial
// reading.
class TiempoEscrito : public ::testing::TestWithParam<CasoEscrito> {};

TEST_P(TiempoEscrito, MinutosYSegundosOSoloSegundos) {
  EXPECT_EQ(reloj::segundos_de(GetParam().texto), GetParam().segundos) << "\"" << GetParam().texto << "\"";
}

// Minutes and seconds combine as 12 * 60 + 5 = 725. After a colon the seconds need two digits and
// stay below 60, so 1:5 and 1:60 are refused. Signs, fractions and a third part are refused too,
// while blanks around the text are allowed. The row of twenty nines does not fit a long long and
// must give nothing, not a wrapped number.
INSTANTIATE_TEST_SUITE_P(Reloj, TiempoEscrito,
                         ::testing::Values(CasoEscrito{"90", 90}, CasoEscrito{"1:30", 90}, CasoEscrito{" 0:45 ", 45},
                                           CasoEscrito{"2:00", 120}, CasoEscrito{"0", 0}, CasoEscrito{"12:05", 725},
                                           CasoEscrito{"1:5", std::nullopt}, CasoEscrito{"1:60", std::nullopt},
                                           CasoEscrito{"-5", std::nullopt}, CasoEscrito{"-1:30", std::nullopt},
                                           CasoEscrito{"+5", std::nullopt}, CasoEscrito{"1.5", std::nullopt},
                                           CasoEscrito{"1:30:00", std::nullopt}, CasoEscrito{":30", std::nullopt},
                                           CasoEscrito{"1:", std::nullopt}, CasoEscrito{"", std::nullopt},
                                           CasoEscrito{"dos", std::nullopt},
                                           CasoEscrito{"99999999999999999999", std::nullopt}));

TEST_F(DeDosMinutos, PonerAlgoQueNoEsNumeroNoCambiaNada) {
  c.poner(30);
  // NaN compares false with every number, so bounding by comparisons alone may not stop it; it has
  // to be turned away before it reaches the remaining time.
  c.poner(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(c.queda(), 30.0);
  EXPECT_EQ(c.texto(), "30");
}

TEST_F(DeDosMinutos, PasadoElFinalSigueCorriendoEnCeroHastaQueLoParen) {
  correr(130);
  EXPECT_TRUE(c.corriendo());
  EXPECT_DOUBLE_EQ(c.queda(), 0.0);
  EXPECT_EQ(c.texto(), "0");
  c.parar();
  EXPECT_DOUBLE_EQ(c.gastado(), 120.0) << "used time beyond the end is never reported";
  // Without an argument the duration is kept: the clock comes back stopped with its full 120
  // seconds.
  c.reiniciar();
  EXPECT_DOUBLE_EQ(c.queda(), 120.0);
  EXPECT_FALSE(c.corriendo());
}

TEST_F(DeDosMinutos, ReiniciarConOtraDuracionLoDejaParadoYLleno) {
  correr(20);
  c.reiniciar(90);
  EXPECT_FALSE(c.corriendo());
  EXPECT_EQ(c.duracion(), 90);
  EXPECT_EQ(c.texto(), "1:30");
  // Time passing after the restart proves that the earlier run is over: a clock still running
  // would read 70.
  mano.ahora += 20;
  EXPECT_DOUBLE_EQ(c.queda(), 90.0);
}

TEST_F(DeDosMinutos, ElEstadoLlevaSusMiembrosEnOrdenYRedondeados) {
  // 110.004 used leaves 9.996; in hundredths they become 110.0 and 10.0.
  correr(110.004);
  const Json e = c.estado();
  std::vector<std::string> miembros;
  for (const auto& [clave, valor] : e.items()) miembros.push_back(clave);
  EXPECT_EQ(miembros, (std::vector<std::string>{"corriendo", "queda", "gastado", "duracion", "texto", "se_acabo",
                                                "por_acabar", "bajo_el_minuto"}));
  EXPECT_EQ(e["corriendo"], true);
  EXPECT_DOUBLE_EQ(e["queda"].get<double>(), 10.0);
  EXPECT_DOUBLE_EQ(e["gastado"].get<double>(), 110.0);
  EXPECT_TRUE(e["duracion"].is_number_integer());
  EXPECT_EQ(e["duracion"], 120);
  EXPECT_EQ(e["texto"], "10");
  EXPECT_EQ(e["se_acabo"], false);
  EXPECT_EQ(e["por_acabar"], true);
  EXPECT_EQ(e["bajo_el_minuto"], true);
}

// The reading's whole seconds are those on show, even where `queda`, in hundredths, rounds across a second.
TEST_F(DeDosMinutos, LaLecturaDaLosSegundosQueSeMuestran) {
  struct Caso {
    double corrido;
    const char* texto;
    int segundos;
    double queda;
  };
  // At 110.996 there are 9.004 left: `queda` rounds to 9.0 while the display, rounding up, still
  // shows 10. At 119.997 `queda` is already 0.0 although 1 is on show. Code that needs the
  // displayed second must therefore take `segundos` and not derive it from `queda`.
  const Caso casos[] = {{0.0, "2:00", 120, 120.0}, {110.004, "10", 10, 10.0}, {110.996, "10", 10, 9.0},
                        {111.0, "9", 9, 9.0},      {119.997, "1", 1, 0.0},    {120.0, "0", 0, 0.0},
                        {60.5, "1:00", 60, 59.5}};
  c.arrancar();
  const double inicio = mano.ahora;
  for (const Caso& caso : casos) {
    // Set from the start and not added up, so rounding errors do not pile up from case to case.
    mano.ahora = inicio + caso.corrido;
    const reloj::Lectura l = c.lectura();
    EXPECT_EQ(l.texto, caso.texto) << caso.corrido;
    EXPECT_EQ(l.segundos, caso.segundos) << caso.corrido;
    EXPECT_DOUBLE_EQ(l.queda, caso.queda) << caso.corrido;
  }
}

TEST(Cronometro, ElEstadoDescribeUnSoloInstante) {
  // A source that moves on every reading: every member must still come from the same one.
  double ahora = 0.0;
  // Each reading moves time on by 0.6. If arrancar reads once, the start is 0.6 and the state sees
  // 109.9: 109.3 used, 10.7 left, shown as 11. Taking one member from a later reading would make
  // used and left add up to more or less than 120.
  reloj::Cronometro c(120, [&ahora] { return ahora += 0.6; });
  c.arrancar();
  ahora = 109.3;
  const Json e = c.estado();
  EXPECT_DOUBLE_EQ(e["queda"].get<double>() + e["gastado"].get<double>(), 120.0);
  EXPECT_EQ(e["texto"], "11");
  EXPECT_EQ(e["por_acabar"], false);
}

TEST(Cronometro, SinFuenteDadaUsaElRelojMonotono) {
  reloj::Cronometro c(120);
  c.arrancar();
  EXPECT_TRUE(c.corriendo());
  EXPECT_GE(c.gastado(), 0.0);
  // A loose upper bound, because real time passes here; it still catches a source in the wrong
  // unit or a start that was never recorded.
  EXPECT_LT(c.gastado(), 5.0);
}

}  // namespace
