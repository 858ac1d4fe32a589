#pragma once
// Everything a bout is scored and timed by, as one value: the bout carries it, the table changes it under
// its lock, and a saved bout records it.
#include <optional>

#include "core/json.h"
#include "core/pausa.h"
#include "core/reloj.h"
#include "core/zonas.h"

namespace reglas {

inline constexpr int FALTAS_PARA_AMONESTACION = 3;
inline constexpr int FALTAS_MINIMAS = 3;
inline constexpr int FALTAS_MAXIMAS = 5;
inline constexpr int PUNTOS_DE_AMONESTACION = 1;

struct Reglas {
  zonas::Tabla zonas;
  int faltas_para_amonestacion = FALTAS_PARA_AMONESTACION;
  int puntos_de_amonestacion = PUNTOS_DE_AMONESTACION;  // what the opponent receives per warning
  int asaltos = 1;
  int segundos_por_asalto = reloj::SEGUNDOS_POR_ASALTO;
  int segundos_de_descanso = pausa::SEGUNDOS_DE_DESCANSO;  // 0: no rest
  int segundos_de_tiempo_medico = pausa::SEGUNDOS_DE_TIEMPO_MEDICO;

  // {zonas: {clave: {puntos, legal}} of every zone, faltas_para_amonestacion, puntos_de_amonestacion,
  // asaltos, segundos_por_asalto, segundos_de_descanso, segundos_de_tiempo_medico}
  Json a_dict() const;
  // What `a_dict` wrote; absent unless every number is there as a whole number (the zones read as the
  // zone file does).
  static std::optional<Reglas> de_dict(const Json& datos);

  bool operator==(const Reglas&) const = default;
};

}  // namespace reglas
