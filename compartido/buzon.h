#pragma once
// The mat's outbox: every result is a file here before it is first sent, and stays until the store answers
// for it, so a result survives a cut link, a dead server and a closed program alike. Files are written
// staged, flushed and renamed; their names keep the order they were written in, oldest first.
#include <filesystem>
#include <optional>
#include <vector>

#include "compartido/tienda.h"
#include "records/rutas.h"

namespace compartido {

// The data folder's outbox (`pendientes/`).
std::filesystem::path CARPETA_DEL_BUZON();

class Buzon {
 public:
  explicit Buzon(std::filesystem::path carpeta = CARPETA_DEL_BUZON());

  // Writes the result as a new file; returns its path. Throws std::system_error (the result is then not kept:
  // the caller must say so).
  std::filesystem::path poner(const Resultado& resultado);
  // The results waiting, oldest first. A file that cannot be read is moved to `ilegibles/` and skipped.
  std::vector<std::pair<std::filesystem::path, Resultado>> pendientes() const;
  std::size_t cuantos() const;
  // Removes a result the store answered for. A RECHAZADO one is kept aside in `rechazados/`, not lost.
  void quitar(const std::filesystem::path& archivo, Respuesta respuesta);

  // Sends every waiting result, oldest first, and removes each the store answered for. Stops at the first
  // SinServidor, which it passes on; the rest wait for the next try. Returns what each sent one got.
  std::vector<std::pair<Resultado, Respuesta>> enviar(Tienda& tienda);

  const std::filesystem::path& carpeta() const { return carpeta_; }

 private:
  std::filesystem::path carpeta_;
};

}  // namespace compartido
