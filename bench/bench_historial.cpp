// Opening the history viewer over 1,000 saved bouts of 60 marks each, from the click to the filled list
// (the dialog built, shown and painted): at most 150 ms. The same dialog reading the files one after the
// other on the GUI thread stands beside it, to show what the threads bring.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <random>
#include <string>

#include "core/combate.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/historial_qt.h"
#include "records/historial.h"
#include "tests/comun/carpeta_temporal.h"

namespace {

constexpr int COMBATES = 1000;
constexpr int GOLPES_POR_COMBATE = 60;

void llenar(const prueba::CarpetaTemporal& carpeta) {
  const char* zonas[] = {"cabeza", "cara", "pecho", "abdomen", "muslo_izq", "gluteos", "salir", "cuello", "brazo_der"};
  const double comienzo = 1741368605.0;
  std::mt19937 generador(7);
  for (int i = 0; i < COMBATES; ++i) {
    combate::Combate bout(
        combate::Competidor::nuevo(combate::ROJO, "Competidora Roja " + std::to_string(i), "Dojo Águila"),
        combate::Competidor::nuevo(combate::AZUL, "Competidor Azul " + std::to_string(i), "Leones"), 3);
    for (int g = 0; g < GOLPES_POR_COMBATE; ++g) {
      const auto golpe = bout.registrar(combate::RINCONES[generador() % 2], zonas[generador() % std::size(zonas)],
                                        generador() % 2 ? "tok-a" : "tok-b", comienzo + i * 300.0 + g);
      if (golpe && g % 11 == 0) bout.anular(golpe->id);
      if (g == 20 || g == 40) bout.siguiente_asalto();
    }
    historial::guardar(
        bout, [](const std::string& juez) { return juez == "tok-a" ? "Laura" : "Marcos"; }, carpeta.ruta(),
        comienzo + i * 300.0);
  }
}

// The click: the dialog is built (listing and reading every file), shown and painted once.
void abrir_el_visor(benchmark::State& estado, const prueba::CarpetaTemporal* carpeta, unsigned hilos) {
  for (auto _ : estado) {
    historial_qt::DialogoHistorial dialogo(carpeta->ruta(), nullptr, {}, hilos);
    dialogo.show();
    QApplication::processEvents();
    if (dialogo.findChild<QTableWidget*>(QStringLiteral("combates"))->rowCount() != COMBATES)
      estado.SkipWithError("not every saved bout was listed");
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication aplicacion(argc, argv);
  aplicacion.setStyleSheet(estilos::hoja(true));
  const prueba::CarpetaTemporal carpeta("velkaro_bench_historial_");
  llenar(carpeta);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("abrir_el_visor/1000_combates_de_60_golpes/un_hilo", abrir_el_visor, &carpeta, 1u)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("abrir_el_visor/1000_combates_de_60_golpes", abrir_el_visor, &carpeta, 0u)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
