// Opening the history viewer: list the bout folder and read every file's summary, names and date.
// 1,000 saved bouts of 60 marks each must open in well under 300 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/combate.h"
#include "core/json.h"
#include "records/historial.h"
#include "tests/comun/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;

constexpr int COMBATES = 1000;
constexpr int GOLPES_POR_COMBATE = 60;

class CarpetaDeCombates {
 public:
  CarpetaDeCombates() {
    const char* zonas[] = {"cabeza",  "cara",  "pecho",  "abdomen",  "muslo_izq",
                           "gluteos", "salir", "cuello", "brazo_der"};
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
          bout, [](const std::string& juez) { return juez == "tok-a" ? "Laura" : "Marcos"; }, carpeta_.ruta(),
          comienzo + i * 300.0);
    }
  }
  const fs::path& ruta() const { return carpeta_.ruta(); }

 private:
  prueba::CarpetaTemporal carpeta_{"velkaro-bench-historial-"};
};

// What the viewer takes from each file to fill one row of its list.
void abrir_el_visor(benchmark::State& estado, const fs::path& carpeta) {
  for (auto _ : estado) {
    std::size_t filas = 0;
    for (const auto& ruta : historial::listar(carpeta)) {
      const Json datos = historial::leer(ruta).value_or(Json::object());
      const Json resumen = datos.value("resumen", Json::object());
      const Json competidores = datos.value("competidores", Json::object());
      benchmark::DoNotOptimize(json::texto(datos, "fecha", ruta.filename().string()));
      benchmark::DoNotOptimize(resumen.value("empate", false));
      benchmark::DoNotOptimize(competidores.size());
      ++filas;
    }
    if (filas != COMBATES) estado.SkipWithError("not every saved bout was listed");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const CarpetaDeCombates carpeta;
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("listar_y_leer/1000_combates_de_60_golpes", abrir_el_visor, carpeta.ruta())
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
