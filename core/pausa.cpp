/*
 * Runs a pause as a countdown beside a record of the seconds granted. Corrections move both by the
 * same amount, so the time lasted, worked out as granted minus left, is unaffected by them.
 */
#include "core/pausa.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace pausa {
namespace {

// The countdown's whole-second length holds the fraction the pause was given, which is its time left.
reloj::Cronometro cuenta_atras(double segundos, reloj::FuenteDeTiempo reloj) {
  // Zero seconds give a length of 1 with nothing left, so that pause has run out from the start;
  // 60.5 gives length 61.
  const double largo = std::clamp(std::ceil(segundos), 1.0, static_cast<double>(INT_MAX));
  reloj::Cronometro cuenta(static_cast<long long>(largo), std::move(reloj));
  cuenta.poner(segundos).arrancar();
  return cuenta;
}

Json rincon_o_nada(const std::optional<std::string>& rincon) { return rincon ? Json(*rincon) : Json(nullptr); }

}  // namespace

Json Lectura::a_dict() const {
  return Json{
      {"tipo", tipo}, {"rincon", rincon_o_nada(rincon)}, {"queda", queda}, {"texto", texto}, {"agotado", agotado}};
}

Json Pausa::a_dict() const {
  return Json{{"tipo", tipo},
              {"rincon", rincon_o_nada(rincon)},
              {"asalto", asalto},
              {"segundos", reloj::a_centesimas(segundos)},
              {"agotado", agotado}};
}

// registro_ must stay declared before cuenta_, whose initializer reads the seconds already raised
// to at least 0.
EnCurso::EnCurso(std::string tipo, std::optional<std::string> rincon, int asalto, double segundos,
                 reloj::FuenteDeTiempo reloj)
    : registro_{std::move(tipo), std::move(rincon), asalto, std::max(0.0, segundos)},
      cuenta_(cuenta_atras(registro_.segundos, std::move(reloj))) {}

void EnCurso::corregir(double segundos) {
  // Records the change actually made, since the clock clamps it: with 60 given and 50 left, adding
  // 20 leaves 60, so the record grows by 10 to 70 and the 10 seconds lasted stand.
  const double antes = cuenta_.queda();
  cuenta_.corregir(segundos);
  registro_.segundos += cuenta_.queda() - antes;
}

void EnCurso::poner(double segundos_restantes) {
  const double antes = cuenta_.queda();
  cuenta_.poner(segundos_restantes);
  registro_.segundos += cuenta_.queda() - antes;
}

Pausa EnCurso::hasta_ahora() const {
  Pausa hecha = registro_;
  hecha.segundos = std::max(0.0, registro_.segundos - cuenta_.queda());
  hecha.agotado = cuenta_.se_acabo();
  return hecha;
}

Lectura EnCurso::lectura() const {
  const reloj::Lectura cuenta = cuenta_.lectura();
  return {registro_.tipo, registro_.rincon, cuenta.queda, cuenta.texto, cuenta.se_acabo};
}

}  // namespace pausa
