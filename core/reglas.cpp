/*
 * Writes a bout's rules to JSON and reads them back. One table of keys and member pointers drives
 * both directions for the numbers, and a single missing or unfit number makes the whole reading
 * absent.
 */
#include "core/reglas.h"

#include <climits>
#include <utility>

namespace reglas {
namespace {

// The members after the zones, in the order they are written.
struct Numero {
  const char* clave;
  int Reglas::*miembro;
};

// A row added here is written by a_dict and also becomes compulsory in de_dict, so JSON saved
// without that key then reads as absent.
constexpr Numero NUMEROS[] = {
    {"faltas_para_amonestacion", &Reglas::faltas_para_amonestacion},
    {"puntos_de_amonestacion", &Reglas::puntos_de_amonestacion},
    {"asaltos", &Reglas::asaltos},
    {"segundos_por_asalto", &Reglas::segundos_por_asalto},
    {"segundos_de_descanso", &Reglas::segundos_de_descanso},
    {"segundos_de_tiempo_medico", &Reglas::segundos_de_tiempo_medico},
};

}  // namespace

Json Reglas::a_dict() const {
  Json datos{{"zonas", zonas.a_dict(true)}};
  for (const Numero& n : NUMEROS) datos[n.clave] = this->*n.miembro;
  return datos;
}

std::optional<Reglas> Reglas::de_dict(const Json& datos) {
  if (!datos.is_object()) return std::nullopt;
  Reglas leidas;
  const auto zonas = datos.find("zonas");
  if (zonas == datos.end() || !zonas->is_object()) return std::nullopt;
  leidas.zonas = zonas::Tabla::de_dict(*zonas);
  for (const Numero& n : NUMEROS) {
    const auto valor = datos.find(n.clave);
    if (valor == datos.end() || !valor->is_number_integer()) return std::nullopt;
    // An unsigned value past the signed 64-bit range would wrap in get<long long> and might then
    // pass the range check below, so it is refused first.
    if (valor->is_number_unsigned() && valor->get<unsigned long long>() > INT_MAX) return std::nullopt;
    const auto entero = valor->get<long long>();
    if (entero < INT_MIN || entero > INT_MAX) return std::nullopt;
    leidas.*n.miembro = static_cast<int>(entero);
  }
  return leidas;
}

}  // namespace reglas
