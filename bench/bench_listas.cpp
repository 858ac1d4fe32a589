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
// Written row by row, so that making it adds nothing to the peak that is measured.
void escribir_lista_enorme(const std::filesystem::path& ruta) {
  std::ofstream archivo(ruta, std::ios::binary);
  const std::string cabecera = "\xEF\xBB\xBFNombre;Apellidos;Club;Categoría\r\n";
  archivo << cabecera;
  std::size_t escritos = cabecera.size();
  for (long long i = 0;; ++i) {
    const std::string fila = "Íñigo " + std::to_string(i) + ";Núñez de la Peña;Dojo Águila " + std::to_string(i % 97) +
                             ";-" + std::to_string(50 + i % 40) + " kg\r\n";
    if (escritos + fila.size() > csv::MAXIMO_DE_BYTES) break;
    archivo << fila;
    escritos += fila.size();
  }
}

double megas_como_mucho() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return static_cast<double>(uso.ru_maxrss) / 1024.0;  // Linux gives kilobytes
}

// From the file, as "Importar…" reads it.
void BM_LeerLaListaMasGrande(benchmark::State& estado) {
  const std::filesystem::path ruta = std::filesystem::temp_directory_path() / "velkaro_bench_listas.csv";
  escribir_lista_enorme(ruta);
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
