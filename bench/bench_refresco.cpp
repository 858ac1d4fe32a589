// The main window's refresh (four times a second) during a bout of 300 marks: when nothing changed since the last
// refresh (at most 1 ms), and when one mark came in since (at most 10 ms). Also with the clock running, where the
// clock's label moves every second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "core/combate.h"
#include "core/reloj.h"
#include "records/ajustes.h"
#include "records/rutas.h"
#include "tablet/mesa.h"
#include "tests/qt_ui/ventana_de_prueba.h"

namespace {

constexpr int GOLPES = 300;

// A main window in a folder of its own, the service off, over a table whose clock the benchmark moves by hand.
struct Mesa300 {
  QTemporaryDir carpeta;
  double ahora = 1000.0;
  std::shared_ptr<mesa::Mesa> la_mesa;
  std::unique_ptr<VentanaDePrueba> ventana;
  int siguiente = 0;

  Mesa300() {
    rutas::usar_carpeta(carpeta.path().toStdString());
    la_mesa = std::make_shared<mesa::Mesa>(combate::Combate(std::nullopt, std::nullopt, 3),
                                           reloj::Cronometro(120, [this] { return ahora; }));
    ajustes::Carga ajustes;
    ajustes.ajustes.tablets_encendidas = false;
    ajustes.ajustes.marcador_automatico = false;
    ajustes.ajustes.puerto = 0;
    ventana = std::make_unique<VentanaDePrueba>(la_mesa, nullptr, ajustes);
    ventana->_reloj->stop();  // refreshed here by hand
    // The embedded scoreboard polls on a timer of its own, which is not the refresh measured here.
    for (QTimer* suyo : ventana->marcador->findChildren<QTimer*>()) suyo->stop();
    ventana->show();
    la_mesa->nombrar("rojo", "Lucía Fernández", "Dojo Norte");
    la_mesa->nombrar("azul", "Mateo Quiroga", "Club Sur");
    empezar_de_nuevo();
  }

  // A bout of exactly 300 marks, a few voided, seen once by the window.
  void empezar_de_nuevo() {
    la_mesa->reiniciar();
    for (int i = 0; i < GOLPES; ++i) marcar();
    for (int id = 7; id <= GOLPES; id += 37) la_mesa->anular(id);
    ventana->_refrescar();
    QApplication::processEvents();
  }

  void marcar() {
    static const char* const ZONAS[] = {"cabeza", "pecho", "pierna_izq", "salir", "espalda_alta", "brazo_der"};
    const int i = siguiente++;
    la_mesa->registrar(i % 2 ? "azul" : "rojo", ZONAS[i % 6], i % 3 ? "juez-a" : "juez-b");
  }
};

// One refresh and what it leaves for the event loop (the table's layout, the repaint of what changed), as the
// GUI thread spends it before the operator's next click is served.
void refrescar(Mesa300& m) {
  m.ventana->_refrescar();
  QApplication::processEvents();
  QApplication::processEvents();
}

void sin_cambios(benchmark::State& banco) {
  Mesa300 m;
  for (auto _ : banco) refrescar(m);
}
BENCHMARK(sin_cambios)->Unit(benchmark::kMicrosecond);

// A clock that runs out stops changing the window: before it does, it is set back to full (a change of the
// table, refreshed out of the measure), so that every measured refresh meets a running second.
void reloj_corriendo(benchmark::State& banco) {
  Mesa300 m;
  m.la_mesa->arrancar();
  m.ventana->_refrescar();
  const int pasos_por_asalto = 120 * 4 - 4;
  int pasos = 0;
  for (auto _ : banco) {
    if (++pasos == pasos_por_asalto) {
      banco.PauseTiming();
      m.la_mesa->poner_reloj(120);
      refrescar(m);
      pasos = 0;
      banco.ResumeTiming();
    }
    m.ahora += 0.25;
    refrescar(m);
  }
}
BENCHMARK(reloj_corriendo)->Unit(benchmark::kMicrosecond);

void un_golpe_mas(benchmark::State& banco) {
  Mesa300 m;
  for (auto _ : banco) {
    banco.PauseTiming();
    if (m.la_mesa->combate().golpes().size() >= GOLPES + 20) m.empezar_de_nuevo();
    m.marcar();
    banco.ResumeTiming();
    refrescar(m);
  }
}
BENCHMARK(un_golpe_mas)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
