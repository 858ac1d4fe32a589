#pragma once
// Rules that differ from the factory in every member, for the tests of what records them.
#include "core/reglas.h"

namespace prueba {

inline reglas::Reglas reglas_cambiadas() {
  reglas::Reglas r;
  r.zonas.cambiar("cabeza", 5);
  r.zonas.cambiar("pecho", std::nullopt, false);
  r.faltas_para_amonestacion = 4;
  r.puntos_de_amonestacion = 2;
  r.asaltos = 3;
  r.segundos_por_asalto = 90;
  r.segundos_de_descanso = 0;
  r.segundos_de_tiempo_medico = 45;
  return r;
}

}  // namespace prueba
