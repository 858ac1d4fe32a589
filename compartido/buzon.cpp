/*
 * Keeps results as one JSON file each in a folder, from the moment they are written until the
 * store has answered for them. Writing goes through a ".tmp" name that the readers skip, so a
 * half-written file is not picked up. Sending reads the whole folder in name order, which is time
 * order, and takes each file away only after its answer.
 */
#include "compartido/buzon.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "core/archivo_json.h"

namespace compartido {
namespace fs = std::filesystem;

fs::path CARPETA_DEL_BUZON() { return rutas::BASE_DIR() / "pendientes"; }

Buzon::Buzon(fs::path carpeta) : carpeta_(std::move(carpeta)) {}

fs::path Buzon::poner(const Resultado& resultado) {
  rutas::asegurar(carpeta_);
  // The time in microseconds, then a counter, keeps names in the order they were written.
  static std::atomic<unsigned> contador{0};
  const auto ahora =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  char nombre[96];
  // Zero padding makes text order equal time order: time 1700000000000000, count 0 and fight 12
  // give "00001700000000000000-000000-12.json". The count only decides between files of the same
  // microsecond.
  std::snprintf(nombre, sizeof nombre, "%020lld-%06u-%lld.json", static_cast<long long>(ahora), contador++ % 1000000,
                resultado.numero);
  const fs::path final = carpeta_ / nombre;
  const fs::path preparado = fs::path(final) += ".tmp";
  archivo_json::escribir_nuevo(preparado, json::legible(resultado.a_dict()));
  archivo_json::mover_sin_pisar(preparado, final);
  return final;
}

std::vector<std::pair<fs::path, Resultado>> Buzon::pendientes() const {
  std::vector<fs::path> archivos;
  std::error_code error;
  // With the error code, a folder that does not exist yet gives an empty list instead of an
  // exception. Paths are gathered first, so the moves below do not disturb the iteration.
  for (const auto& entrada : fs::directory_iterator(carpeta_, error))
    if (entrada.path().extension() == ".json") archivos.push_back(entrada.path());
  std::sort(archivos.begin(), archivos.end());
  std::vector<std::pair<fs::path, Resultado>> leidos;
  for (const auto& archivo : archivos) {
    const auto datos = archivo_json::leer(archivo);
    if (const auto resultado = datos ? Resultado::de_dict(*datos) : std::nullopt) {
      leidos.emplace_back(archivo, *resultado);
    } else {
      // Kept for a person to look at, out of the way of the ones that can still go.
      rutas::asegurar(carpeta_ / "ilegibles");
      // A failed move is ignored: the file stays and is tried again on the next call.
      fs::rename(archivo, carpeta_ / "ilegibles" / archivo.filename(), error);
    }
  }
  return leidos;
}

std::size_t Buzon::cuantos() const {
  std::size_t cuantos = 0;
  std::error_code error;
  for (const auto& entrada : fs::directory_iterator(carpeta_, error))
    if (entrada.path().extension() == ".json") ++cuantos;
  return cuantos;
}

void Buzon::quitar(const fs::path& archivo, Respuesta respuesta) {
  if (respuesta == Respuesta::RECHAZADO) {
    rutas::asegurar(carpeta_ / "rechazados");
    fs::rename(archivo, carpeta_ / "rechazados" / archivo.filename());
  } else {
    fs::remove(archivo);
  }
}

std::vector<std::pair<Resultado, Respuesta>> Buzon::enviar(Tienda& tienda) {
  std::vector<std::pair<Resultado, Respuesta>> enviados;
  for (const auto& [archivo, resultado] : pendientes()) {
    const Respuesta respuesta = tienda.enviar(resultado);
    // Reached only when the store answered; if sending throws, this file and the later ones stay.
    quitar(archivo, respuesta);
    enviados.emplace_back(resultado, respuesta);
  }
  return enviados;
}

}  // namespace compartido
