#include "core/archivo_json.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace archivo_json {
namespace {

[[noreturn]] void fallar(int codigo, const std::filesystem::path& ruta) {
  throw std::system_error(codigo, std::generic_category(), ruta.string());
}

#ifdef _WIN32
void escribir_y_asentar(const std::filesystem::path& ruta, const std::string& texto) {
  HANDLE h = CreateFileW(ruta.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::system_error(GetLastError(), std::system_category(), ruta.string());
  DWORD escritos = 0;
  const bool bien = WriteFile(h, texto.data(), static_cast<DWORD>(texto.size()), &escritos, nullptr) &&
                    escritos == texto.size() && FlushFileBuffers(h);
  const DWORD error = GetLastError();
  CloseHandle(h);
  if (!bien) throw std::system_error(error, std::system_category(), ruta.string());
}

void mover_encima(const std::filesystem::path& desde, const std::filesystem::path& hacia) {
  if (!MoveFileExW(desde.c_str(), hacia.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw std::system_error(GetLastError(), std::system_category(), hacia.string());
}
#else
void escribir_y_asentar(const std::filesystem::path& ruta, const std::string& texto) {
  const int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fallar(errno, ruta);
  const char* p = texto.data();
  std::size_t falta = texto.size();
  while (falta > 0) {
    const ssize_t n = ::write(fd, p, falta);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      fallar(e, ruta);
    }
    p += n;
    falta -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int e = errno;
    ::close(fd);
    fallar(e, ruta);
  }
  if (::close(fd) != 0) fallar(errno, ruta);
}

void mover_encima(const std::filesystem::path& desde, const std::filesystem::path& hacia) {
  if (std::rename(desde.c_str(), hacia.c_str()) != 0) fallar(errno, hacia);
  // The rename itself lives in the folder: flush the folder so it survives a power cut too.
  const auto carpeta = hacia.has_parent_path() ? hacia.parent_path() : std::filesystem::path(".");
  const int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
#endif

}  // namespace

void escribir_texto(const std::filesystem::path& ruta, const std::string& texto) {
  std::filesystem::path temporal = ruta;
  temporal += ".tmp";
  try {
    escribir_y_asentar(temporal, texto);
    mover_encima(temporal, ruta);
  } catch (...) {
    std::error_code ignorado;
    std::filesystem::remove(temporal, ignorado);
    throw;
  }
}

void escribir(const std::filesystem::path& ruta, const Json& datos) { escribir_texto(ruta, json::legible(datos)); }

std::optional<Json> leer(const std::filesystem::path& ruta) {
  try {
    std::ifstream entrada(ruta, std::ios::binary);
    if (!entrada) return std::nullopt;
    const std::string texto((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
    if (entrada.bad()) return std::nullopt;
    // A byte-order mark is tolerated, as editors on Windows add one.
    std::string_view vista(texto);
    if (vista.substr(0, 3) == "\xEF\xBB\xBF") vista.remove_prefix(3);
    return Json::parse(vista.begin(), vista.end());
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace archivo_json
