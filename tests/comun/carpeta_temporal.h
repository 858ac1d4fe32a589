#pragma once
// A fresh folder of its own for one test or one benchmark, removed with everything in it afterwards.
#include <atomic>
#include <filesystem>
#include <random>
#include <string>

namespace prueba {

class CarpetaTemporal {
 public:
  explicit CarpetaTemporal(const std::string& prefijo = "velkaro_prueba_") {
    static std::atomic<unsigned> cuenta{0};
    std::random_device azar;
    ruta_ =
        std::filesystem::temp_directory_path() / (prefijo + std::to_string(azar()) + "_" + std::to_string(cuenta++));
    std::filesystem::create_directories(ruta_);
  }
  ~CarpetaTemporal() {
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

}  // namespace prueba
