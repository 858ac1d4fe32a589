/*
 * Builds each data location by joining a fixed name to one base folder. That base is shared state
 * behind a mutex: the first request fills it from the executable's path, unless a caller has set
 * it before. Setting it later redirects only paths asked for afterwards, since callers receive
 * copies.
 */
#include "records/rutas.h"

#include <mutex>
#include <optional>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace rutas {
namespace {

std::filesystem::path carpeta_del_ejecutable() {
  std::error_code error;
#ifdef _WIN32
  std::wstring ruta(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, ruta.data(), static_cast<DWORD>(ruta.size()));
  // A failed call returns 0, which leaves the path empty and leads to the fallback below.
  ruta.resize(n);
  std::filesystem::path exe(ruta);
#elif defined(__APPLE__)
  char ruta[4096];
  uint32_t tam = sizeof ruta;
  std::filesystem::path exe = _NSGetExecutablePath(ruta, &tam) == 0 ? std::filesystem::path(ruta) : "";
#else
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
#endif
  // Without a usable executable path, the working directory stands in as the base.
  if (exe.empty() || error) return std::filesystem::current_path(error);
  const auto canonica = std::filesystem::weakly_canonical(exe, error);
  // If links cannot be resolved, the unresolved path still gives its folder.
  return (error ? exe : canonica).parent_path();
}

std::mutex cerrojo;
std::optional<std::filesystem::path> base;

}  // namespace

std::filesystem::path BASE_DIR() {
  std::lock_guard<std::mutex> guarda(cerrojo);
  if (!base) base = carpeta_del_ejecutable();
  return *base;
}

void usar_carpeta(const std::filesystem::path& carpeta) {
  std::lock_guard<std::mutex> guarda(cerrojo);
  std::error_code error;
  // Made absolute now, so "datos" given while in /srv stays /srv/datos even if the process changes
  // directory later.
  const auto absoluta = std::filesystem::absolute(carpeta, error);
  base = error ? carpeta : absoluta;
}

std::filesystem::path COMBATES_DIR() { return BASE_DIR() / "combates"; }
std::filesystem::path AJUSTES_PATH() { return BASE_DIR() / "ajustes.json"; }
std::filesystem::path TABLETS_PATH() { return BASE_DIR() / "tablets.json"; }
std::filesystem::path LOGO_PATH() { return BASE_DIR() / "logo.png"; }
std::filesystem::path ICONO_PATH() { return BASE_DIR() / "icono.ico"; }
std::filesystem::path ZONAS_PATH() { return BASE_DIR() / "zonas.json"; }
std::filesystem::path COMPETIDORES_PATH() { return BASE_DIR() / "competidores.json"; }
std::filesystem::path JUECES_PATH() { return BASE_DIR() / "jueces_dados_de_alta.json"; }
std::filesystem::path TORNEO_PATH() { return BASE_DIR() / "torneo.json"; }
std::filesystem::path TORNEOS_DIR() { return BASE_DIR() / "torneos"; }

std::filesystem::path asegurar(const std::filesystem::path& carpeta) {
  std::error_code ignorado;
  std::filesystem::create_directories(carpeta, ignorado);
  return carpeta;
}

}  // namespace rutas
