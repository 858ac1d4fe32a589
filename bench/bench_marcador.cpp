// A full repaint of the audience scoreboard, as at every tick while a panel is lit or the last mark is shown:
// under 8 ms at 1920 × 1080 and under 25 ms at 3840 × 2160 (median). Also the cost of one tick that finds
// nothing to repaint, which is all a still bout with a stopped clock costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "qt_ui/estilos_qt.h"
#include "qt_ui/marcador_qt.h"

namespace {

// A bout in full swing: names and clubs, fouls and a warning, a lead, the last mark on show, a panel lit.
Json estado() {
  return Json::parse(R"({
    "tipo": "combate_orvenda", "version": 1,
    "marcador": {
      "rojo": {"nombre": "Lucía Fernández", "club": "Dojo Norte", "puntos": 12, "faltas": 4, "amonestaciones": 1},
      "azul": {"nombre": "Mateo Quiroga", "club": "Club Sur", "puntos": 9, "faltas": 2, "amonestaciones": 0}},
    "asalto": 2, "asaltos": 3, "faltas_para_amonestacion": 3,
    "reloj": {"corriendo": true, "queda": 83.4, "gastado": 36.6, "duracion": 120, "texto": "1:24",
              "se_acabo": false, "por_acabar": false, "bajo_el_minuto": false},
    "cambios": 42, "se_puede_marcar": true, "zonas": 1, "ganador": "rojo", "golpes": 21,
    "ultimo": {"id": 21, "rincon": "rojo", "zona": "cabeza", "nombre": "Cabeza", "puntos": 3, "falta": false,
               "cuando": 1700000000.0}})");
}

void repintar(benchmark::State& estado_del_banco) {
  const QSize tamano(static_cast<int>(estado_del_banco.range(0)), static_cast<int>(estado_del_banco.range(1)));
  const Json e = estado();
  const estilos::Paleta p = estilos::paleta(true);
  const marcador::Vista vista{"Velkaro", 1.0, {true, false}, true};
  QImage lienzo(tamano, QImage::Format_RGB32);
  auto una_vez = [&] {
    QPainter pintor(&lienzo);
    marcador::pintar(pintor, tamano, e, p, vista);
  };
  una_vez();  // warm-up: fonts and glyph caches
  for (auto _ : estado_del_banco) {
    una_vez();
    benchmark::DoNotOptimize(lienzo.constBits());
  }
}
BENCHMARK(repintar)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Args({1280, 1024})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// One tick of a still board: a fresh snapshot and a few comparisons, no repaint.
void vistazo_sin_cambios(benchmark::State& estado_del_banco) {
  Json e = estado();
  e["reloj"]["corriendo"] = false;
  e.erase("ultimo");
  marcador::Marcador tablero([&e] { return e; }, QStringLiteral("Velkaro"));
  tablero.revisar();
  for (auto _ : estado_del_banco) {
    benchmark::DoNotOptimize(tablero.revisar());
  }
}
BENCHMARK(vistazo_sin_cambios)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
