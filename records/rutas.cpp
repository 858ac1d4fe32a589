/*
 * Works out the program's data folder and the folder of the resources it only reads, and builds
 * each file's path from them. The data folder is settled by the first call to BASE_DIR or by
 * `usar_carpeta`, then held in `base` behind a mutex. Paths are returned as copies, so
 * `usar_carpeta` must run before a caller stores one: it moves later answers, not those already
 * given.
 */
#include "records/rutas.h"

#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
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
  // On failure `n` is 0, which leaves the path empty and leads to the current folder below.
  ruta.resize(n);
  std::filesystem::path exe(ruta);
#elif defined(__APPLE__)
  char ruta[4096];
  uint32_t tam = sizeof ruta;
  std::filesystem::path exe = _NSGetExecutablePath(ruta, &tam) == 0 ? std::filesystem::path(ruta) : "";
#else
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
#endif
  if (exe.empty() || error) return std::filesystem::current_path(error);
  // Symbolic links are resolved, so a program started through a link gives the folder of the real
  // file.
  const auto canonica = std::filesystem::weakly_canonical(exe, error);
  return (error ? exe : canonica).parent_path();
}

std::filesystem::path de_la_variable(const char* nombre) {
#ifdef _WIN32
  // Widening byte by byte holds for ASCII names only, as those asked for here are.
  const std::wstring ancho(nombre, nombre + std::char_traits<char>::length(nombre));
  const wchar_t* valor = _wgetenv(ancho.c_str());
#else
  const char* valor = std::getenv(nombre);
#endif
  return valor != nullptr ? std::filesystem::path(valor) : std::filesystem::path();
}

std::filesystem::path del_ejecutable() {
  // Worked out once: where the current folder had to stand in, a later change of it has no effect.
  static const std::filesystem::path carpeta = carpeta_del_ejecutable();
  return carpeta;
}

// The first of the paths that exists; the first when none does.
std::filesystem::path el_que_exista(std::initializer_list<std::filesystem::path> rutas) {
  for (const auto& ruta : rutas) {
    // With an error code, a path that cannot be examined counts as missing instead of throwing.
    std::error_code ignorado;
    if (std::filesystem::exists(ruta, ignorado)) return ruta;
  }
  return *rutas.begin();
}

std::mutex cerrojo;
std::optional<std::filesystem::path> base;

}  // namespace

std::filesystem::path CARPETA_DEL_USUARIO() {
#ifdef _WIN32
  const auto datos = de_la_variable("APPDATA");
  if (datos.is_absolute()) return datos / "Velkaro";
#else
  // The standard asks that a relative XDG_DATA_HOME be ignored.
  const auto datos = de_la_variable("XDG_DATA_HOME");
  if (datos.is_absolute()) return datos / "velkaro";
  const auto casa = de_la_variable("HOME");
  if (!casa.empty()) return casa / ".local" / "share" / "velkaro";
#endif
  return del_ejecutable();
}

std::filesystem::path RECURSOS_DIR() {
  const std::filesystem::path desde_el_ejecutable = VELKARO_RECURSOS;
  // `..` is folded in the text alone: "/usr/bin" with "../share/x" gives "/usr/share/x".
  return desde_el_ejecutable.empty() ? del_ejecutable() : (del_ejecutable() / desde_el_ejecutable).lexically_normal();
}

std::filesystem::path BASE_DIR() {
  std::lock_guard<std::mutex> guarda(cerrojo);
  // CARPETA_DEL_USUARIO must not call BASE_DIR, as the lock is already held and is not recursive.
  if (!base) base = VELKARO_PORTABLE ? del_ejecutable() : CARPETA_DEL_USUARIO();
  return *base;
}

void usar_carpeta(const std::filesystem::path& carpeta) {
  std::lock_guard<std::mutex> guarda(cerrojo);
  std::error_code error;
  // Made absolute now, so a relative folder keeps its meaning if the current folder changes later.
  const auto absoluta = std::filesystem::absolute(carpeta, error);
  base = error ? carpeta : absoluta;
}

std::filesystem::path COMBATES_DIR() { return BASE_DIR() / "combates"; }
std::filesystem::path AJUSTES_PATH() { return BASE_DIR() / "ajustes.json"; }
std::filesystem::path TABLETS_PATH() { return BASE_DIR() / "tablets.json"; }
// The disk is asked at each call, so a logo added later is found.
std::filesystem::path LOGO_PATH() { return el_que_exista({BASE_DIR() / "logo.png", RECURSOS_DIR() / "logo.png"}); }
// The icon drawn for the program stands in for a window icon of the data folder's own.
std::filesystem::path ICONO_PATH() {
  return el_que_exista({BASE_DIR() / "icono.ico", RECURSOS_DIR() / "icono.ico", RECURSOS_DIR() / "velkaro.svg"});
}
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
