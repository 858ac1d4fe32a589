#pragma once
// File helpers shared by the tests of every reader and writer of data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/comun/carpeta_temporal.h"

namespace prueba {

inline std::string bytes_de(const std::filesystem::path& ruta) {
  std::ifstream entrada(ruta, std::ios::binary);
  EXPECT_TRUE(entrada.good()) << ruta;
  return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

inline void poner_bytes(const std::filesystem::path& ruta, const std::string& bytes) {
  std::ofstream salida(ruta, std::ios::binary | std::ios::trunc);
  salida << bytes;
  ASSERT_TRUE(salida.good()) << ruta;
}

// Ways to make a write fail for real, also when the tests run as root.
enum class Estorbo {
  padre_es_un_archivo,      // the folder of the target is a regular file
  temporal_es_una_carpeta,  // the ".tmp" name is taken by a folder with something in it
};

inline const char* nombre_de(Estorbo e) {
  return e == Estorbo::padre_es_un_archivo ? "padre_es_un_archivo" : "temporal_es_una_carpeta";
}

// Lays the obstacle in `carpeta` with an earlier file of `anterior` where the target can have one;
// returns the target path.
inline std::filesystem::path preparar_estorbo(const CarpetaTemporal& carpeta, Estorbo estorbo,
                                              const std::string& nombre, const std::string& anterior) {
  if (estorbo == Estorbo::padre_es_un_archivo) {
    poner_bytes(carpeta / "no_es_carpeta", anterior);
    return carpeta / "no_es_carpeta" / nombre;
  }
  const auto destino = carpeta / nombre;
  poner_bytes(destino, anterior);
  const auto temporal = carpeta / (nombre + ".tmp");
  std::filesystem::create_directories(temporal);
  poner_bytes(temporal / "ocupado", "x");
  return destino;
}

// The file that must stay byte for byte as it was after the failed write.
inline std::filesystem::path lo_que_no_debe_cambiar(const CarpetaTemporal& carpeta, Estorbo estorbo,
                                                    const std::string& nombre) {
  return estorbo == Estorbo::padre_es_un_archivo ? carpeta / "no_es_carpeta" : carpeta / nombre;
}

inline const Estorbo ESTORBOS[] = {Estorbo::padre_es_un_archivo, Estorbo::temporal_es_una_carpeta};

// A fixture read as a data file from a folder of its own: a reader sets a damaged file aside beside itself, and
// the fixtures' folder must stay as it is. A fixture that does not exist stays missing. The copy lasts as long
// as the object.
class Fixtura {
 public:
  explicit Fixtura(const std::filesystem::path& original) : ruta_(carpeta_ / original.filename().string()) {
    std::error_code falta;
    std::filesystem::copy_file(original, ruta_, falta);
  }
  const std::filesystem::path& ruta() const { return ruta_; }

 private:
  CarpetaTemporal carpeta_;
  std::filesystem::path ruta_;
};

}  // namespace prueba
