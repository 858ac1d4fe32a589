/*
 * Holds the table of fouls and answers from it, by key or as a JSON list, so an entry added there
 * reaches the lookups and the list alike.
 */
#include "core/faltas.h"

namespace faltas {

const std::vector<Falta>& FALTAS() {
  // Built on the first call, while C++ makes other threads wait, and constant afterwards. An empty
  // note is allowed and is sent as an empty text.
  static const std::vector<Falta> tabla = {
      {"salir", "Salir del área", "Pisar fuera con los dos pies, o salir huyendo del intercambio."},
      {"agarrar", "Agarrar", "Sujetar al rival, el uniforme o el protector."},
      {"empujar", "Empujar", ""},
      {"caer", "Caer al suelo", "Tocar el suelo con algo que no sean los pies."},
      {"dar_espalda", "Dar la espalda", "Volverse de espaldas para evitar el combate."},
      {"contacto", "Contacto excesivo", "Más fuerza de la que permite el reglamento."},
      {"desobedecer", "Desobedecer al árbitro", ""},
      {"fingir", "Fingir un golpe", "Exagerar o simular haber recibido, para sacar ventaja."},
  };
  return tabla;
}

std::optional<Falta> falta(const std::string& clave) {
  for (const Falta& f : FALTAS())
    if (f.clave == clave) return f;
  return std::nullopt;
}

bool es_falta(const std::string& clave) { return falta(clave).has_value(); }

Json tabla() {
  Json lista = Json::array();
  for (const Falta& f : FALTAS()) lista.push_back(Json{{"clave", f.clave}, {"nombre", f.nombre}, {"nota", f.nota}});
  return lista;
}

}  // namespace faltas
