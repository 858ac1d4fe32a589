#pragma once
// What anyone on the hall's network may see of the bout, for the public scoreboard page: what the hall's screen
// shows and nothing more. No judge, no device token, no registration code, nothing of the registry.
#include <string>

#include "core/json.h"
#include "tablet/instantanea.h"

namespace publico {

// The last mark is told this long after it was made, as on the hall's screen.
inline constexpr double SEGUNDOS_DEL_ULTIMO = 5.0;

// {nombre, marcador, asalto, asaltos, faltas_para_amonestacion, reloj {texto, corriendo, por_acabar, se_acabo},
// ganador, ultimo, pausa}: `nombre` is the table's, `ultimo` {rincon, nombre, puntos, falta} is null unless the
// last mark that counts is less than SEGUNDOS_DEL_ULTIMO old at `ahora` (wall-clock seconds), `pausa` is null
// when no rest or medical time is under way.
Json instantanea(const mesa::Instantanea& estado, const std::string& nombre, double ahora);

}  // namespace publico
