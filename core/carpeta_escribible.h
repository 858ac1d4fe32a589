#pragma once
// Whether files can be written into a folder, and why not: a missing folder under one that refuses new
// entries gives no more than "No such file or directory" when the write comes, hiding that permission is why.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace carpeta_escribible {

// Why nothing can be written into `carpeta`.
struct Estorbo {
  std::filesystem::path carpeta;
  bool existe;                  // false: it is missing and cannot be created
  std::filesystem::path donde;  // what the reason is about: the folder, or the nearest path above it that exists
  std::error_code razon;
  // "No se puede crear la carpeta /usr/bin/combates: no hay permiso para escribir en /usr/bin".
  std::string mensaje() const;
};

// Absent when `carpeta` takes new files, or is missing and could be created. Looks only: creates nothing.
// Windows' permissions are not read here; there only a file standing where a folder should be is found.
std::optional<Estorbo> por_que_no(const std::filesystem::path& carpeta);

// What a write into such a folder throws: the code is the reason, `what` the whole message.
class NoEscribible : public std::system_error {
 public:
  explicit NoEscribible(Estorbo estorbo);
  const Estorbo& estorbo() const { return estorbo_; }

 private:
  Estorbo estorbo_;
};

}  // namespace carpeta_escribible
