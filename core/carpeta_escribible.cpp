/*
 * Explains why a folder refuses new files, without creating anything to find out. The path is made
 * absolute and climbed to the nearest entry that exists, and that entry is tested, because a
 * missing folder can only be created if the one above it allows it. The finding is plain data that
 * words itself as a message on request, and an exception can carry both.
 */
#include "core/carpeta_escribible.h"

#include <cerrno>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace carpeta_escribible {
namespace {

namespace fs = std::filesystem;

std::string razon_en_palabras(const std::error_code& razon, const fs::path& donde) {
  if (razon == std::errc::permission_denied || razon == std::errc::operation_not_permitted)
    return "no hay permiso para escribir en " + donde.string();
  if (razon == std::errc::read_only_file_system) return donde.string() + " está en un disco de solo lectura";
  if (razon == std::errc::not_a_directory) return donde.string() + " es un archivo, no una carpeta";
  return razon.message();
}

// The nearest folder at or above `carpeta` that exists; a file found on the way is its own answer.
struct Existente {
  fs::path ruta;
  bool es_carpeta;
};

Existente la_que_existe(const fs::path& carpeta) {
  fs::path ruta = carpeta;
  for (;;) {
    std::error_code ignorado;
    const fs::file_status estado = fs::status(ruta, ignorado);
    if (estado.type() != fs::file_type::not_found) return {ruta, fs::is_directory(estado)};
    // The root is its own parent, so without this stop the climb would never end.
    if (!ruta.has_relative_path()) return {ruta, true};
    ruta = ruta.parent_path();
  }
}

}  // namespace

std::string Estorbo::mensaje() const {
  return (existe ? "No se puede escribir en la carpeta " : "No se puede crear la carpeta ") + carpeta.string() + ": " +
         razon_en_palabras(razon, donde);
}

std::optional<Estorbo> por_que_no(const fs::path& carpeta) {
  std::error_code error;
  const fs::path absoluta = fs::absolute(carpeta, error);
  const Existente existente = la_que_existe(error ? carpeta : absoluta);
  // Equal only when the climb never moved: for /a/b/c with just /a present the result is /a, so
  // the message says "cannot be created".
  const bool existe = existente.ruta == (error ? carpeta : absoluta);
  if (!existente.es_carpeta)
    return Estorbo{carpeta, existe, existente.ruta, std::make_error_code(std::errc::not_a_directory)};
#ifndef _WIN32
  // Adding an entry to a folder takes both write and search permission, so both are asked for at
  // once.
  if (::access(existente.ruta.c_str(), W_OK | X_OK) != 0)
    return Estorbo{carpeta, existe, existente.ruta, std::error_code(errno, std::generic_category())};
#endif
  return std::nullopt;
}

// The base is built before the member, so the code and message are read from `estorbo` before it
// is moved away.
NoEscribible::NoEscribible(Estorbo estorbo)
    : std::system_error(estorbo.razon, estorbo.mensaje()), estorbo_(std::move(estorbo)) {}

}  // namespace carpeta_escribible
