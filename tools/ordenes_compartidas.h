#pragma once
// The headless table's orders of the shared tournament (with --torneo-compartido): the same link a window
// uses, waited on here, since a script may wait where a window may not.
#include <optional>
#include <string>

#include "compartido/enlace.h"
#include "core/json.h"
#include "tablet/mesa.h"

namespace ordenes {

// How long an order waits for the store before it answers that there is no server.
inline constexpr int SEGUNDOS_DE_ESPERA = 20;

struct TorneoCompartido {
  explicit TorneoCompartido(const compartido::Conexion& conexion) : enlace(conexion) {}
  compartido::Enlace enlace;
  std::optional<compartido::Tomada> tomada;  // the fight on the table, until its result is in the outbox
};

// `subir_torneo`, `tomar_pelea`, `peleas`, `pendientes` and `devolver_pelea`; absent for any other order.
// Throws std::runtime_error with what went wrong (no server, no shared tournament…).
std::optional<Json> orden_compartida(TorneoCompartido* torneo, mesa::Mesa& la_mesa, const std::string& op,
                                     const Json& datos);

// After `guardar` wrote the bout file `guardado` (as written): with a fight taken, its result goes to the
// outbox and is sent. The members the answer to `guardar` gains; none without a fight taken.
Json tras_guardar(TorneoCompartido* torneo, const Json& guardado);

}  // namespace ordenes
