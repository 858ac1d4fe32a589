#pragma once
// The table of body zones as a value: what each zone of the drawing is worth and whether it is a foul.
// A bout carries its own (in its rules); nothing here is shared between threads.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"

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
  bool operator==(const Zona&) const = default;
};

struct Valor {
  int puntos = 0;
  bool legal = true;
  bool operator==(const Valor&) const = default;
};

// A zone's name, which no table changes; absent for an unknown key.
std::optional<std::string> nombre(const std::string& clave);
std::map<std::string, Valor> de_fabrica();

class Tabla {
 public:
  // The factory's values.
  Tabla();

  // Every zone in table order.
  const std::vector<Zona>& todas() const { return zonas_; }
  std::optional<Zona> zona(const std::string& clave) const;
  std::optional<Valor> valor(const std::string& clave) const;
  int puntos_de(const std::string& clave) const;
  bool es_falta(const std::string& clave) const;
  std::vector<Zona> de_vista(const std::string& vista) const;
  std::vector<Zona> las_que_puntuan() const;
  std::vector<Zona> las_prohibidas() const;
  // Points and legality of every zone, by key.
  std::map<std::string, Valor> valores() const;

  // Non-negative, 0 … 2^63 − 1; equal tables give equal seals within one run.
  std::int64_t sello() const { return sello_; }

  // Points are raised to at least 0; a forbidden zone ends with 0 points. Absent for an unknown key.
  std::optional<Zona> cambiar(const std::string& clave, std::optional<long long> puntos = std::nullopt,
                              std::optional<bool> legal = std::nullopt);

  // {clave: {puntos, legal}} for the zones that differ from the factory, or for all of them.
  Json a_dict(bool todas = false) const;
  // The factory's values with those of `valores` (as `a_dict` writes them) laid over; anything unusable in
  // it is passed over.
  static Tabla de_dict(const Json& valores);

  bool operator==(const Tabla& otra) const { return zonas_ == otra.zonas_; }

 private:
  std::vector<Zona> zonas_;
  std::int64_t sello_ = 0;  // worked out at every change: every snapshot of every tablet carries it
};

// Writes the overrides file (only the zones that differ from the factory). Throws std::system_error.
std::filesystem::path guardar(const Tabla& tabla, const std::filesystem::path& ruta);

// Factory values with the overrides file laid over them. Never fails.
Tabla cargar(const std::filesystem::path& ruta);

}  // namespace zonas
