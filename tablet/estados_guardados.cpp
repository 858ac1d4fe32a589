/*
 * Keeps the last text written for each tablet and for the public screen, and hands it out again
 * while the snapshot behind it compares equal. Both methods follow one path: set the sub-second
 * figures aside, fetch the kept entry under the lock, compare it outside, and on a difference put
 * the figures back, write the text and store it. An entry is replaced whole and not edited once
 * stored, so a reader's shared pointer stays good while another thread swaps in a newer one.
 */
#include "tablet/estados_guardados.h"

#include <optional>
#include <utility>

#include "tablet/publico.h"

namespace servidor {

namespace {

// What moves within a second while a clock runs: the time left and used, to the hundredth.
struct Fracciones {
  double queda = 0.0, gastado = 0.0;
  std::optional<double> de_la_pausa;
};

Fracciones quitar_fracciones(mesa::Instantanea& foto) {
  Fracciones quitadas{std::exchange(foto.reloj.queda, 0.0), std::exchange(foto.reloj.gastado, 0.0), std::nullopt};
  if (foto.pausa) quitadas.de_la_pausa = std::exchange(foto.pausa->queda, 0.0);
  return quitadas;
}

void poner_fracciones(mesa::Instantanea& foto, const Fracciones& fracciones) {
  foto.reloj.queda = fracciones.queda;
  foto.reloj.gastado = fracciones.gastado;
  if (foto.pausa && fracciones.de_la_pausa) foto.pausa->queda = *fracciones.de_la_pausa;
}

}  // namespace

std::string EstadosGuardados::texto(const std::string& token, mesa::Instantanea foto, const std::string& rincon,
                                    const std::string& juez) {
  const Fracciones fracciones = quitar_fracciones(foto);
  std::shared_ptr<const Guardado> visto;
  {
    std::lock_guard<std::mutex> guarda(cerrojo_);
    if (const auto it = por_token_.find(token); it != por_token_.end()) visto = it->second;
  }
  if (visto && visto->foto == foto && visto->rincon == rincon && visto->juez == juez) return visto->texto;
  // The snapshot is copied while its figures are still zeroed; copied after poner_fracciones, it
  // would not match the next stripped snapshot.
  auto nuevo = std::make_shared<Guardado>(Guardado{foto, rincon, juez, ""});
  poner_fracciones(foto, fracciones);
  nuevo->texto = json::con_miembro(json::con_miembro(foto.a_texto(), "rincon", json::compacto(rincon)), "juez",
                                   json::compacto(juez));
  std::lock_guard<std::mutex> guarda(cerrojo_);
  por_token_[token] = nuevo;
  return nuevo->texto;
}

std::string EstadosGuardados::texto_publico(mesa::Instantanea foto, const std::string& nombre, double ahora) {
  // Time alone can change this answer: the same mark stops being shown once SEGUNDOS_DEL_ULTIMO
  // have passed, with the snapshot unchanged. This flag makes the comparison below notice it.
  const bool con_ultimo = foto.ultimo && ahora - foto.ultimo->cuando < publico::SEGUNDOS_DEL_ULTIMO;
  const Fracciones fracciones = quitar_fracciones(foto);
  std::shared_ptr<const Publico> visto;
  {
    std::lock_guard<std::mutex> guarda(cerrojo_);
    visto = publico_;
  }
  if (visto && visto->foto == foto && visto->nombre == nombre && visto->con_ultimo == con_ultimo) return visto->texto;
  auto nuevo = std::make_shared<Publico>(Publico{foto, nombre, con_ultimo, ""});
  poner_fracciones(foto, fracciones);
  nuevo->texto = json::compacto(publico::instantanea(foto, nombre, ahora));
  std::lock_guard<std::mutex> guarda(cerrojo_);
  publico_ = nuevo;
  return nuevo->texto;
}

}  // namespace servidor
