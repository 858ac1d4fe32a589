// Claim + result through the shared tournament with 1, 4 and 8 mats at once, each on its own connection to a
// throwaway PostgreSQL on this machine: throughput and the 99th percentile of one claim plus its result.
//   build/bin/bench_compartido [categorías]   (300 by default; needs postgresql-15)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "carpeta_temporal.h"
#include "mesas_a_la_vez.h"
#include "servidor_de_prueba.h"

int main(int argc, char** argv) {
  const int categorias = argc > 1 ? std::atoi(argv[1]) : 300;
  prueba::CarpetaTemporal carpeta("velkaro_banco_");
  const std::string servidor = (carpeta / "servidor").string();
  const std::string guion = std::string(SERVIDOR_PG) + " ";
  if (std::system((guion + "arrancar '" + servidor + "'").c_str()) != 0) return 1;
  std::printf("%-6s %8s %14s %10s %10s\n", "mesas", "peleas", "peleas/s", "p50 ms", "p99 ms");
  for (int mesas : {1, 4, 8}) {
    const auto conexion = prueba::base_nueva_en(servidor, "Mesa de resultados", carpeta.ruta());
    {
      compartido::Tienda tienda(conexion);
      for (const auto& t : prueba::categorias(categorias)) tienda.subir_torneo(t);
    }
    prueba::Opciones opciones;
    opciones.mesas = mesas;
    opciones.enviar_dos_veces = false;
    opciones.con_combate = false;
    const auto inicio = prueba::Reloj::now();
    const auto jugadas = prueba::jugar(conexion, opciones);
    const std::chrono::duration<double> total = prueba::Reloj::now() - inicio;
    std::vector<double> ms;
    for (const auto& j : jugadas)
      ms.push_back(std::chrono::duration<double, std::milli>(j.contestado - j.pedida).count());
    std::sort(ms.begin(), ms.end());
    const auto en = [&](double parte) {
      return ms.empty() ? 0.0 : ms[static_cast<std::size_t>(parte * (ms.size() - 1))];
    };
    std::printf("%-6d %8zu %14.0f %10.2f %10.2f\n", mesas, jugadas.size(), jugadas.size() / total.count(), en(0.5),
                en(0.99));
  }
  std::system((guion + "parar '" + servidor + "'").c_str());
  return 0;
}
