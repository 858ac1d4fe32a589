// A full-size points tournament: 64 participants, 63 vueltas (every pair once, 2,016 fights), every
// fight decided with bout points. The dialog asks these on every repaint, so each must stay far
// below a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "records/torneo.h"

namespace {

const torneo::Torneo& liga_completa() {
  static const torneo::Torneo liga = [] {
    std::vector<std::string> nombres;
    for (int i = 0; i < 64; ++i) nombres.push_back("Competidor número " + std::to_string(i + 1));
    torneo::Torneo t("Liga de banco", torneo::PUNTUACION, "", nombres, 63);
    t.armar();
    const char* resultados[] = {"rojo", "azul", "empate"};
    for (const auto& p : std::vector<torneo::Pelea>(t.peleas())) {
      const long long i = p.id;
      t.poner_ganador(i, resultados[i % 3], {{"rojo", i % 7}, {"azul", i % 5}});
    }
    return t;
  }();
  return liga;
}

void tabla(benchmark::State& estado) {
  const auto& liga = liga_completa();
  for (auto _ : estado) benchmark::DoNotOptimize(liga.tabla());
  estado.counters["peleas"] = static_cast<double>(liga.peleas().size());
}

void siguiente(benchmark::State& estado) {
  const auto& liga = liga_completa();
  for (auto _ : estado) benchmark::DoNotOptimize(liga.siguiente());
}

void campeon(benchmark::State& estado) {
  const auto& liga = liga_completa();
  if (!liga.campeon()) estado.SkipWithError("the tournament should be finished");
  for (auto _ : estado) benchmark::DoNotOptimize(liga.campeon());
}

}  // namespace

BENCHMARK(tabla)->Unit(benchmark::kMicrosecond);
BENCHMARK(siguiente)->Unit(benchmark::kMicrosecond);
BENCHMARK(campeon)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
