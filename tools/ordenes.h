#pragma once
// The commands of the table without a screen: one JSON object in, one JSON object out.
#include "core/json.h"
#include "tablet/jueces.h"
#include "tablet/mesa.h"
#include "tablet/servidor.h"
#include "tools/ordenes_compartidas.h"

namespace ordenes {

struct Mesa_sin_pantalla {
  mesa::Mesa& mesa;
  jueces::Jueces& jueces;
  servidor::Servidor& servidor;
  bool salir = false;                             // set by `salir`, which is answered like any other command
  TorneoCompartido* torneo_compartido = nullptr;  // with --torneo-compartido
};

// The answer to one command line: {"ok": true, ...} or {"error": "..."}; never throws.
Json ejecutar(Mesa_sin_pantalla& mesa, const std::string& linea);

}  // namespace ordenes
