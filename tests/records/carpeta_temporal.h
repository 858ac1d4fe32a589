/*
 * Gives each test a uniquely named directory that lives as long as its object, plus two helpers
 * that move whole files as raw bytes, with no newline translation.
 */
#pragma once
// A fresh folder per test, removed afterwards, so tests never see each other's files.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

class CarpetaTemporal {
 public:
  CarpetaTemporal() {
    static std::atomic<int> cuenta{0};
    std::random_device azar;
    // The random number separates test processes; the counter separates objects within one
    // process.
    ruta_ = std::filesystem::temp_directory_path() /
            ("velkaro-prueba-" + std::to_string(azar()) + "-" + std::to_string(cuenta++));
    std::filesystem::create_directories(ruta_);
  }
  ~CarpetaTemporal() {
    // With an error_code, a failed removal is not thrown, which in a destructor would end the
    // program.
    std::error_code ignorado;
    std::filesystem::remove_all(ruta_, ignorado);
  }
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

  const std::filesystem::path& ruta() const { return ruta_; }
  std::filesystem::path operator/(const std::string& nombre) const { return ruta_ / nombre; }

 private:
  std::filesystem::path ruta_;
};

// A file that cannot be opened reads as an empty string.
inline std::string contenido_de(const std::filesystem::path& ruta) {
  std::ifstream entrada(ruta, std::ios::binary);
  return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

inline void escribir_tal_cual(const std::filesystem::path& ruta, const std::string& texto) {
  std::ofstream salida(ruta, std::ios::binary);
  salida << texto;
}
