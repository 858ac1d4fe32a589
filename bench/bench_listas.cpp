// Reading the largest list a file may be (csv::MAXIMO_DE_BYTES): the time to read and plan it against a
// registry, and the peak memory of the process, which has to stay far below what a table's computer has.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "records/csv.h"
#include "records/importacion.h"
#include "records/personas.h"

namespace {

// A list as a club's spreadsheet writes it: header, name, club and category, accents and ñ in most rows.
std::string lista_enorme() {
  const std::string cabecera = "Nombre;Apellidos;Club;Categoría\r\n";
  std::string texto;
  // Grown in place: doubling on the way would add to the peak what the reading itself never needs.
  texto.reserve(csv::MAXIMO_DE_BYTES);
  texto += "\xEF\xBB\xBF";
  texto += cabecera;
  for (long long i = 0;; ++i) {
    const std::string fila = "Íñigo " + std::to_string(i) + ";Núñez de la Peña;Dojo Águila " + std::to_string(i % 97) +
                             ";-" + std::to_string(50 + i % 40) + " kg\r\n";
    if (texto.size() + fila.size() > csv::MAXIMO_DE_BYTES) break;
    texto += fila;
  }
  return texto;
}

double megas_como_mucho() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return static_cast<double>(uso.ru_maxrss) / 1024.0;  // Linux gives kilobytes
}

// From the file, as "Importar…" reads it.
void BM_LeerLaListaMasGrande(benchmark::State& estado) {
  const std::filesystem::path ruta = std::filesystem::temp_directory_path() / "velkaro_bench_listas.csv";
  {
    const std::string bytes = lista_enorme();
    std::ofstream(ruta, std::ios::binary) << bytes;
  }
  const personas::Registro registro({personas::Persona("Zoe Ruiz", "Leones", "")});
  std::size_t entran = 0;
  for (auto _ : estado) {
    const importacion::Preparada preparada = importacion::preparar(registro, ruta, true);
    entran = preparada.plan.entran;
    benchmark::DoNotOptimize(entran);
  }
  estado.counters["filas"] = static_cast<double>(entran);
  estado.counters["MB_del_archivo"] = static_cast<double>(std::filesystem::file_size(ruta)) / (1024.0 * 1024.0);
  std::filesystem::remove(ruta);
  estado.counters["MB_de_memoria_como_mucho"] = megas_como_mucho();
}
BENCHMARK(BM_LeerLaListaMasGrande)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
