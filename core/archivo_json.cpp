#include "core/archivo_json.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "core/apartados.h"
#include "core/carpeta_escribible.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace archivo_json {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fallar(int codigo, const fs::path& ruta) {
  throw std::system_error(codigo, std::generic_category(), ruta.string());
}

// How a file is opened for writing: over whatever is there, or only as a new file of its owner's.
// `reemplazar_privado`: a staging file readable by its owner only, whatever mode a leftover one had.
enum class Apertura { reemplazar, reemplazar_privado, nuevo_privado };

#ifdef _WIN32
[[noreturn]] void fallar_en_windows(DWORD codigo, const fs::path& ruta) {
  throw std::system_error(static_cast<int>(codigo), std::system_category(), ruta.string());
}

// False when a new file was asked for and the name is taken.
bool escribir_y_asentar(const fs::path& ruta, const std::string& texto, Apertura apertura) {
  HANDLE h =
      CreateFileW(ruta.c_str(), GENERIC_WRITE, 0, nullptr,
                  apertura == Apertura::nuevo_privado ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
    fallar_en_windows(error, ruta);
  }
  DWORD escritos = 0;
  const bool bien = WriteFile(h, texto.data(), static_cast<DWORD>(texto.size()), &escritos, nullptr) &&
                    escritos == texto.size() && FlushFileBuffers(h);
  const DWORD error = GetLastError();
  CloseHandle(h);
  if (!bien) {
    // A new file that could not be written whole is not left half-written under its name.
    if (apertura == Apertura::nuevo_privado) DeleteFileW(ruta.c_str());
    fallar_en_windows(error, ruta);
  }
  return true;
}

void mover_encima(const fs::path& desde, const fs::path& hacia) {
  if (!MoveFileExW(desde.c_str(), hacia.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    fallar_en_windows(GetLastError(), hacia);
}
#else
// A name made or changed in a folder survives a power cut only once the folder itself is flushed.
void asentar_carpeta(const fs::path& ruta) {
  const auto carpeta = ruta.has_parent_path() ? ruta.parent_path() : fs::path(".");
  const int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// False when a new file was asked for and the name is taken.
bool escribir_y_asentar(const fs::path& ruta, const std::string& texto, Apertura apertura) {
  const bool nuevo = apertura == Apertura::nuevo_privado;
  const bool privado = apertura != Apertura::reemplazar;
  const int fd =
      ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (nuevo ? O_EXCL : O_TRUNC) | (privado ? O_NOFOLLOW : 0),
             privado ? 0600 : 0666);
  if (fd < 0) {
    if (nuevo && errno == EEXIST) return false;
    fallar(errno, ruta);
  }
  // A new file that could not be written whole is not left half-written under its name.
  const auto fallar_con = [&](int e, bool abierto) {
    if (abierto) ::close(fd);
    if (nuevo) ::unlink(ruta.c_str());
    fallar(e, ruta);
  };
  if (apertura == Apertura::reemplazar_privado && ::fchmod(fd, 0600) != 0) fallar_con(errno, true);
  const char* p = texto.data();
  std::size_t falta = texto.size();
  while (falta > 0) {
    const ssize_t n = ::write(fd, p, falta);
    if (n < 0) {
      if (errno == EINTR) continue;
      fallar_con(errno, true);
    }
    p += n;
    falta -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) fallar_con(errno, true);
  if (::close(fd) != 0) fallar_con(errno, false);
  if (nuevo) asentar_carpeta(ruta);
  return true;
}

void mover_encima(const fs::path& desde, const fs::path& hacia) {
  if (std::rename(desde.c_str(), hacia.c_str()) != 0) fallar(errno, hacia);
  asentar_carpeta(hacia);
}
#endif

// Called while a write's failure is being handled: when the folder is why, the error says so, naming the folder
// rather than the file it could not make; otherwise the failure goes on as it was.
[[noreturn]] void fallar_por_la_carpeta(const fs::path& ruta) {
  if (auto estorbo = carpeta_escribible::por_que_no(ruta.has_parent_path() ? ruta.parent_path() : fs::path(".")))
    throw carpeta_escribible::NoEscribible(std::move(*estorbo));
  throw;
}

enum class Lectura { falta, sin_permiso, inservible, leida };

struct Bytes {
  Lectura lectura;
  std::string texto;
};

Bytes leer_bytes(const fs::path& ruta) {
  std::error_code error;
  const fs::file_status estado = fs::status(ruta, error);
  if (estado.type() == fs::file_type::not_found) return {Lectura::falta, {}};
  // A folder or a device in the file's place holds no data; no save can replace it either.
  if (error || estado.type() != fs::file_type::regular) return {Lectura::inservible, {}};
  errno = 0;
  std::ifstream entrada(ruta, std::ios::binary);
  if (!entrada) return {errno == EACCES || errno == EPERM ? Lectura::sin_permiso : Lectura::inservible, {}};
  std::string texto((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
  if (entrada.bad()) return {Lectura::inservible, {}};
  return {Lectura::leida, std::move(texto)};
}

std::optional<Json> analizar(std::string_view texto) {
  // A byte-order mark is tolerated, as editors on Windows add one.
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  try {
    return Json::parse(texto.begin(), texto.end());
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

void escribir_texto(const fs::path& ruta, const std::string& texto, Acceso acceso) {
  fs::path temporal = ruta;
  temporal += ".tmp";
  try {
    escribir_y_asentar(temporal, texto,
                       acceso == Acceso::privado ? Apertura::reemplazar_privado : Apertura::reemplazar);
    mover_encima(temporal, ruta);
  } catch (...) {
    std::error_code ignorado;
    fs::remove(temporal, ignorado);
    fallar_por_la_carpeta(ruta);
  }
}

void escribir(const fs::path& ruta, const Json& datos, Acceso acceso) {
  escribir_texto(ruta, json::legible(datos), acceso);
}

bool escribir_nuevo(const fs::path& ruta, const std::string& texto) {
  try {
    return escribir_y_asentar(ruta, texto, Apertura::nuevo_privado);
  } catch (...) {
    fallar_por_la_carpeta(ruta);
  }
}

#ifdef _WIN32
bool mover_sin_pisar(const fs::path& desde, const fs::path& hacia) {
  if (MoveFileExW(desde.c_str(), hacia.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  fallar_en_windows(error, hacia);
}
#else
// A hard link claims the name in one step and fails rather than replace anything.
bool mover_sin_pisar(const fs::path& desde, const fs::path& hacia) {
  if (::link(desde.c_str(), hacia.c_str()) == 0) {
    ::unlink(desde.c_str());
    asentar_carpeta(hacia);
    return true;
  }
  const int error = errno;
  if (error == EEXIST) return false;
  if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != ENOSYS && error != EMLINK)
    fallar(error, hacia);
  // File systems without hard links (FAT on a memory stick): look, then rename, the best they allow.
  std::error_code ignorado;
  if (fs::exists(fs::symlink_status(hacia, ignorado))) return false;
  if (std::rename(desde.c_str(), hacia.c_str()) != 0) fallar(errno, hacia);
  asentar_carpeta(hacia);
  return true;
}
#endif

std::optional<Json> leer(const fs::path& ruta) {
  try {
    const Bytes leido = leer_bytes(ruta);
    if (leido.lectura != Lectura::leida) return std::nullopt;
    return analizar(leido.texto);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::string> leer_texto(const fs::path& ruta) {
  try {
    Bytes leido = leer_bytes(ruta);
    if (leido.lectura != Lectura::leida) return std::nullopt;
    return std::move(leido.texto);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<Json> de_texto(std::string_view texto) { return analizar(texto); }

std::optional<Json> leer_dato(const fs::path& ruta, const std::function<bool(const Json&)>& sirve) {
  try {
    const Bytes leido = leer_bytes(ruta);
    // What cannot be read cannot be copied: the file itself goes aside, out of the next save's way.
    if (leido.lectura == Lectura::sin_permiso) apartados::mover(ruta);
    if (leido.lectura != Lectura::leida) return std::nullopt;
    auto datos = analizar(leido.texto);
    if (datos && (!sirve || sirve(*datos))) return datos;
    apartados::copiar(ruta, leido.texto);
  } catch (...) {
    // Not even a copy could be made; the reader opens with its factory values all the same.
  }
  return std::nullopt;
}

}  // namespace archivo_json
