/*
 * Builds the public scoreboard's JSON from one table snapshot, copying chosen fields by name, so a
 * new member of the snapshot stays out until it is listed here.
 */
#include "tablet/publico.h"

namespace publico {

Json instantanea(const mesa::Instantanea& estado, const std::string& nombre, double ahora) {
  const reloj::Lectura& reloj = estado.reloj;
  Json ultimo = nullptr;
  // The limit is exclusive: a mark 4.9 seconds old is still told, one of exactly 5.0 leaves
  // `ultimo` null. A `cuando` later than `ahora` gives a negative age and is told too.
  if (estado.ultimo && ahora - estado.ultimo->cuando < SEGUNDOS_DEL_ULTIMO) {
    ultimo = {{"rincon", estado.ultimo->rincon},
              {"nombre", estado.ultimo->nombre},
              {"puntos", estado.ultimo->puntos},
              {"falta", estado.ultimo->falta}};
  }
  return {{"nombre", nombre},
          {"marcador", estado.marcador.a_dict()},
          {"asalto", estado.asalto},
          {"asaltos", estado.asaltos},
          {"faltas_para_amonestacion", estado.faltas_para_amonestacion},
          {"reloj",
           {{"texto", reloj.texto},
            {"corriendo", reloj.corriendo},
            {"por_acabar", reloj.por_acabar},
            {"se_acabo", reloj.se_acabo}}},
          {"ganador", estado.ganador ? Json(*estado.ganador) : Json(nullptr)},
          {"ultimo", std::move(ultimo)},
          {"pausa", estado.pausa ? estado.pausa->a_dict() : Json(nullptr)}};
}

}  // namespace publico
