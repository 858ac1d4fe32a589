/*
 * Turns a mark and the table's snapshot into JSON. Each text form is the compact print of its
 * a_dict, so a member added there reaches both forms. puntos_de_amonestacion stays out of the
 * JSON, though operator== still compares it.
 */
#include "tablet/instantanea.h"

#include <utility>

#include "core/version.h"

namespace mesa {

Json ResumenDeGolpe::a_dict() const {
  return Json{{"id", id},         {"rincon", rincon}, {"zona", zona},    {"nombre", nombre},
              {"puntos", puntos}, {"falta", falta},   {"cuando", cuando}};
}

std::string ResumenDeGolpe::a_texto() const { return json::compacto(a_dict()); }

Json Instantanea::a_dict() const {
  Json estado = {{"tipo", version::RESPUESTA},
                 {"version", version::VERSION_PROTOCOLO},
                 {"marcador", marcador.a_dict()},
                 {"asalto", asalto},
                 {"asaltos", asaltos},
                 {"faltas_para_amonestacion", faltas_para_amonestacion},
                 {"reloj", reloj.a_dict()},
                 {"cambios", cambios},
                 {"se_puede_marcar", se_puede_marcar},
                 {"zonas", zonas},
                 {"ganador", ganador ? Json(*ganador) : Json(nullptr)},
                 {"golpes", golpes}};
  // Without a mark these two keys are absent, not null, whereas ganador and pausa are written as
  // null when there is nothing to tell.
  if (ultimo) estado["ultimo"] = ultimo->a_dict();
  if (mi_ultimo) estado["mi_ultimo"] = mi_ultimo->a_dict();
  estado["pausa"] = pausa ? pausa->a_dict() : Json(nullptr);
  estado["combate"] = combate;
  return estado;
}

std::string Instantanea::a_texto() const { return json::compacto(a_dict()); }

}  // namespace mesa
