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
mesa::Instantanea estado() {
  mesa::Instantanea e;
  e.marcador.rincones = {combate::Tanteo{"Lucía Fernández", "Dojo Norte", 12, 4, 1},
                         combate::Tanteo{"Mateo Quiroga", "Club Sur", 9, 2, 0}};
  e.asalto = 2;
  e.asaltos = 3;
  e.faltas_para_amonestacion = 3;
  e.reloj = {true, 83.4, 36.6, 120, "1:24", false, false, false};
  e.cambios = 42;
  e.se_puede_marcar = true;
  e.zonas = 1;
  e.ganador = "rojo";
  e.golpes = 21;
  e.ultimo = mesa::ResumenDeGolpe{21, "rojo", "cabeza", "Cabeza", 3, false, 1700000000.0};
  return e;
}

void repintar(benchmark::State& estado_del_banco) {
  const QSize tamano(static_cast<int>(estado_del_banco.range(0)), static_cast<int>(estado_del_banco.range(1)));
  const mesa::Instantanea e = estado();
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
  mesa::Instantanea e = estado();
  e.reloj.corriendo = false;
  e.ultimo.reset();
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
