#pragma once
// The process-wide table of body zones: every value of a touch comes from here.
// Guarded by a lock of its own; readers get copies, so points and flag always come as a pair.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zonas {

inline constexpr const char* FRENTE = "frente";
inline constexpr const char* ESPALDA = "espalda";
inline const std::vector<std::string> VISTAS = {FRENTE, ESPALDA};

struct Zona {
  std::string clave;
  std::string nombre;
  int puntos = 0;
  bool legal = true;
  std::string vista;
  std::string nota;

  bool prohibida() const { return !legal; }
};

struct Valor {
  int puntos = 0;
  bool legal = true;
  bool operator==(const Valor&) const = default;
};

// The whole table in table order (a consistent copy).
std::vector<Zona> ZONAS();

std::optional<Zona> zona(const std::string& clave);
// Only the name, or only the points and legality, of a zone: what a mark needs, without copying the rest.
std::optional<std::string> nombre(const std::string& clave);
std::optional<Valor> valor(const std::string& clave);
int puntos_de(const std::string& clave);
bool es_falta(const std::string& clave);
std::vector<Zona> de_vista(const std::string& vista);
std::vector<Zona> las_que_puntuan();
std::vector<Zona> las_prohibidas();
std::map<std::string, Valor> de_fabrica();

// Non-negative, 0 … 2^63 − 1; equal tables give equal seals within one run.
std::int64_t sello();

// Points are raised to at least 0; a forbidden zone ends with 0 points. Absent for an unknown key.
std::optional<Zona> cambiar(const std::string& clave, std::optional<long long> puntos = std::nullopt,
                            std::optional<bool> legal = std::nullopt);

// Factory values, in memory only. Returns the table.
std::vector<Zona> restaurar();

// Writes the overrides file (only the zones that differ from the factory). Throws std::system_error.
std::filesystem::path guardar(const std::filesystem::path& ruta);

// Factory values with the overrides file laid over them. Never fails.
std::vector<Zona> cargar(const std::filesystem::path& ruta);

}  // namespace zonas
