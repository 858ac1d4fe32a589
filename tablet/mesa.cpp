/*
 * Runs one bout at the table: its marks, round clock, rests, medical times and rules, shared by
 * several threads behind one recursive lock. The public methods that take the lock then call
 * vencer, except reiniciar and ultimo_de, so a rest that has run out has already given way to the
 * next round before the request is looked at. Changes that show raise cambios_, which also stamps
 * the cached summary of marks: a summary with an older number is counted again at the next
 * snapshot. A round ends through parar, which may open a rest; vencer, terminar_pausa or
 * siguiente_asalto then lead to armar_el_siguiente.
 */
#include "tablet/mesa.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "core/tiempo.h"

namespace mesa {

using Cerrojo = std::lock_guard<std::recursive_mutex>;

// Totals drawn from the list of marks at one value of cambios_. Once stored it is replaced and not
// edited, so a snapshot may go on reading its own pointer after the lock is released.
struct Mesa::Resumen {
  // The table's counter when this was counted; the summary holds only while the two are equal.
  long long cambios = 0;
  combate::Cuentas cuentas;
  combate::Marcador marcador;
  std::optional<std::string> ganador;
  long long vivos = 0;
  std::optional<combate::Golpe> ultimo;
};

// Edits a copy of the rules and hands the whole set back through poner_reglas. It leaves cambios_
// alone, so each caller decides whether the edit is a change that screens must see.
template <class Cambio>
void Mesa::cambiar_reglas(Cambio cambio) {
  reglas::Reglas nuevas = combate_.reglas();
  cambio(nuevas);
  combate_.poner_reglas(std::move(nuevas));
}

Mesa::Mesa(combate::Combate el_combate, reloj::Cronometro cronometro, std::string nombre)
    : combate_(std::move(el_combate)), cronometro_(std::move(cronometro)), nombre_(std::move(nombre)) {
  // The clock decides the round length: whatever the given bout's rules said is overwritten, so
  // both agree from the start. It reads the member, as the parameter has been moved from.
  cambiar_reglas([&](reglas::Reglas& r) { r.segundos_por_asalto = cronometro_.duracion(); });
}

void Mesa::llenar_el_reloj(std::optional<long long> segundos) {
  cronometro_.reiniciar(segundos);
  // The rule takes the length the clock reports after the refill, not the number asked for, so the
  // two cannot differ.
  if (segundos) cambiar_reglas([&](reglas::Reglas& r) { r.segundos_por_asalto = cronometro_.duracion(); });
}

namespace {

// Clamps while the value is still a long long, as narrowing first could change its sign or size:
// -5 gives 0 and 3000000000 gives INT_MAX.
int no_negativo(long long segundos) { return static_cast<int>(std::clamp<long long>(segundos, 0, INT_MAX)); }

}  // namespace

// Only rests end by themselves; a medical time that has run out stays on until terminar_pausa or a
// new round. It must call armar_el_siguiente and not siguiente_asalto, which would call vencer
// again with the same spent rest still on, without end.
void Mesa::vencer() {
  if (!pausa_ || !pausa_->es_descanso() || !pausa_->agotado()) return;
  ++descansos_cumplidos_;
  armar_el_siguiente(tras_el_descanso_);
}

// Both callers that pass tras_el_descanso_ pass it by value, so clearing it here does not lose the
// length. An unchanged round number means the bout was in its last round; the clock is refilled
// and the counter raised all the same.
std::optional<int> Mesa::armar_el_siguiente(std::optional<long long> segundos) {
  if (pausa_) combate_.anotar_pausa(pausa_->hasta_ahora());
  pausa_.reset();
  tras_el_descanso_.reset();
  const int antes = combate_.asalto();
  const int ahora = combate_.siguiente_asalto();
  llenar_el_reloj(segundos);
  ++cambios_;
  if (ahora == antes) return std::nullopt;
  return ahora;
}

// The lock is recursive, so the holder may still call the other methods from the same thread. Such
// a call can end a rest and alter what was read before it.
std::unique_lock<std::recursive_mutex> Mesa::bloquear() {
  std::unique_lock cerrojo(cerrojo_);
  vencer();
  return cerrojo;
}

long long Mesa::cambios() {
  Cerrojo guarda(cerrojo_);
  vencer();
  return cambios_;
}

bool Mesa::se_puede_marcar() {
  Cerrojo guarda(cerrojo_);
  vencer();
  return cronometro_.corriendo() && !pausa_;
}

std::optional<combate::Golpe> Mesa::registrar(const std::string& rincon, const std::string& clave_de_zona,
                                              const std::string& juez) {
  Cerrojo guarda(cerrojo_);
  vencer();
  // Must be asked before the counter goes up, since afterwards no stored summary would match.
  // Adding a mark to a stale summary would carry its old totals forward under a current number.
  const bool al_dia = resumen_ && resumen_->cambios == cambios_;
  auto golpe = combate_.registrar(rincon, clave_de_zona, juez);
  if (!golpe) return golpe;
  ++cambios_;
  // A mark added to a summary that was up to date is added to it: the bout is not counted again.
  if (al_dia) resumen_ = con_otro(*resumen_, *golpe);
  return golpe;
}

// Nothing is subtracted from the summary: if it was counted at 7 and the counter is now 8, the
// next snapshot counts the list afresh. anular and devolver rely on the same.
std::optional<combate::Golpe> Mesa::deshacer(std::optional<std::string> juez) {
  Cerrojo guarda(cerrojo_);
  vencer();
  auto golpe = combate_.deshacer(std::move(juez));
  if (golpe) ++cambios_;
  return golpe;
}

std::optional<combate::Golpe> Mesa::anular(long long id_de_golpe) {
  Cerrojo guarda(cerrojo_);
  vencer();
  auto golpe = combate_.anular(id_de_golpe);
  if (golpe) ++cambios_;
  return golpe;
}

std::optional<combate::Golpe> Mesa::devolver(long long id_de_golpe) {
  Cerrojo guarda(cerrojo_);
  vencer();
  auto golpe = combate_.devolver(id_de_golpe);
  if (golpe) ++cambios_;
  return golpe;
}

std::optional<combate::Golpe> Mesa::anular_de(const std::string& juez, long long id_de_golpe) {
  Cerrojo guarda(cerrojo_);
  vencer();
  const auto& golpes = combate_.golpes();
  // The judge and the void flag are checked here because the call to anular below is given only
  // the mark's number and the reason, not who is asking.
  const auto suyo = std::find_if(golpes.begin(), golpes.end(), [&](const combate::Golpe& g) {
    return g.id == id_de_golpe && g.juez == juez && !g.anulado;
  });
  if (suyo == golpes.end()) return std::nullopt;
  auto golpe = combate_.anular(id_de_golpe, combate::POR_EL_JUEZ);
  ++cambios_;
  return golpe;
}

// The bout and round are compared before the clock is looked at, so a mark from round 2 that
// arrives with round 3 running is late and does not count in round 3. As vencer goes first, a rest
// that has just ended already shows the new round here.
Llegada Mesa::llegada(const std::optional<std::string>& combate, std::optional<long long> asalto) {
  Cerrojo guarda(cerrojo_);
  vencer();
  if (combate && *combate != combate_.identidad()) return Llegada::tarde;
  if (asalto && *asalto != combate_.asalto()) return Llegada::tarde;
  if (cronometro_.corriendo() && !pausa_) return Llegada::cuenta;
  // Once its round's time is over, waiting would count it in whatever comes next.
  if ((combate || asalto) && cronometro_.se_acabo()) return Llegada::tarde;
  return Llegada::espera;
}

void Mesa::anotar_tardio(const std::string& rincon, const std::string& zona, const std::string& juez,
                         const std::optional<std::string>& combate, std::optional<long long> asalto) {
  Cerrojo guarda(cerrojo_);
  vencer();
  tardio::Tardio llegado;
  llegado.rincon = rincon;
  llegado.zona = zona;
  llegado.juez = juez;
  // A round number from outside is brought into 1 to INT_MAX before narrowing, so 0 is listed as
  // round 1; with none given, the round on the table is used.
  llegado.asalto = asalto ? static_cast<int>(std::clamp<long long>(*asalto, 1, INT_MAX)) : combate_.asalto();
  llegado.combate = combate.value_or(combate_.identidad());
  llegado.cuando = tiempo::ahora();
  combate_.anotar_tardio(std::move(llegado));
  ++cambios_;
}

std::optional<combate::Golpe> Mesa::contar_tardio(std::size_t indice) {
  Cerrojo guarda(cerrojo_);
  vencer();
  auto golpe = combate_.contar_tardio(indice);
  if (golpe) ++cambios_;  // the summary is counted again: the mark may belong to any round
  return golpe;
}

bool Mesa::descartar_tardio(std::size_t indice) {
  Cerrojo guarda(cerrojo_);
  vencer();
  const bool hecho = combate_.descartar_tardio(indice);
  if (hecho) ++cambios_;
  return hecho;
}

std::optional<combate::Competidor> Mesa::nombrar(const std::string& rincon, const std::string& nombre,
                                                 const std::string& club) {
  Cerrojo guarda(cerrojo_);
  vencer();
  // Raised before the change itself, which no other thread can notice, as the lock is held until
  // the method returns.
  ++cambios_;
  return combate_.nombrar(rincon, nombre, club);
}

void Mesa::arrancar() {
  Cerrojo guarda(cerrojo_);
  vencer();
  // A rest whose time is over does not get this far: vencer has already cleared it, so this same
  // call starts the next round's clock.
  if (pausa_) return;
  cronometro_.arrancar();
  ++cambios_;
}

void Mesa::parar(std::optional<long long> segundos) {
  Cerrojo guarda(cerrojo_);
  vencer();
  // Read before the clock is stopped, because it asks whether the clock was still running. A
  // second stop finds it standing and so cannot open another rest.
  const bool agotado = cronometro_.corriendo() && cronometro_.se_acabo();
  cronometro_.parar();
  ++cambios_;
  const int descanso = combate_.reglas().segundos_de_descanso;
  // With 3 rounds and a 60 second rest, a clock that ran out in round 2 opens a rest of 60; in
  // round 3, or with time left, it simply stops.
  if (agotado && !pausa_ && descanso > 0 && combate_.asalto() < combate_.asaltos()) {
    pausa_.emplace(pausa::DESCANSO, std::nullopt, combate_.asalto(), descanso, cronometro_.fuente());
    tras_el_descanso_ = segundos;
  }
}

// parar and arrancar take the lock again, which the recursive mutex allows. During a pause
// arrancar does nothing, so the answer is false.
bool Mesa::alternar(std::optional<long long> segundos) {
  Cerrojo guarda(cerrojo_);
  vencer();
  if (cronometro_.corriendo())
    parar(segundos);
  else
    arrancar();
  return cronometro_.corriendo();
}

void Mesa::poner_reloj(double segundos_restantes) {
  Cerrojo guarda(cerrojo_);
  vencer();
  cronometro_.poner(segundos_restantes);
  ++cambios_;
}

void Mesa::corregir_reloj(double segundos) {
  Cerrojo guarda(cerrojo_);
  vencer();
  cronometro_.corregir(segundos);
  ++cambios_;
}

bool Mesa::poner_pausa(double segundos_restantes) {
  Cerrojo guarda(cerrojo_);
  vencer();
  // A rest that had already run out was ended by vencer just above, so it can no longer be
  // lengthened and the answer is false.
  if (!pausa_) return false;
  pausa_->poner(segundos_restantes);
  ++cambios_;
  return true;
}

bool Mesa::corregir_pausa(double segundos) {
  Cerrojo guarda(cerrojo_);
  vencer();
  if (!pausa_) return false;
  pausa_->corregir(segundos);
  ++cambios_;
  return true;
}

int Mesa::poner_descanso(long long segundos) {
  Cerrojo guarda(cerrojo_);
  vencer();
  cambiar_reglas([&](reglas::Reglas& r) { r.segundos_de_descanso = no_negativo(segundos); });
  return combate_.reglas().segundos_de_descanso;
}

int Mesa::poner_tiempo_medico(long long segundos) {
  Cerrojo guarda(cerrojo_);
  vencer();
  cambiar_reglas([&](reglas::Reglas& r) { r.segundos_de_tiempo_medico = no_negativo(segundos); });
  return combate_.reglas().segundos_de_tiempo_medico;
}

int Mesa::poner_puntos_de_amonestacion(long long puntos) {
  Cerrojo guarda(cerrojo_);
  vencer();
  const int antes = combate_.reglas().puntos_de_amonestacion;
  cambiar_reglas([&](reglas::Reglas& r) { r.puntos_de_amonestacion = no_negativo(puntos); });
  // Compared after clamping: with 0 in force, asking for -3 stores 0 again and causes no repaint.
  if (combate_.reglas().puntos_de_amonestacion != antes) ++cambios_;
  return combate_.reglas().puntos_de_amonestacion;
}

void Mesa::poner_zonas(zonas::Tabla tabla) {
  Cerrojo guarda(cerrojo_);
  vencer();
  // The comparison has to come first, as the table is moved into the rules below.
  if (tabla == combate_.reglas().zonas) return;
  cambiar_reglas([&](reglas::Reglas& r) { r.zonas = std::move(tabla); });
  ++cambios_;
}

std::optional<zonas::Zona> Mesa::cambiar_zona(const std::string& clave, std::optional<long long> puntos,
                                              std::optional<bool> legal) {
  Cerrojo guarda(cerrojo_);
  vencer();
  std::optional<zonas::Zona> cambiada;
  // The lambda passes the zone out through the captured variable. For an unknown key it stays
  // absent, and the rules go back as they were.
  cambiar_reglas([&](reglas::Reglas& r) { cambiada = r.zonas.cambiar(clave, puntos, legal); });
  if (cambiada) ++cambios_;
  return cambiada;
}

reglas::Reglas Mesa::reglas() {
  Cerrojo guarda(cerrojo_);
  vencer();
  return combate_.reglas();
}

std::int64_t Mesa::sello_de_las_zonas() {
  Cerrojo guarda(cerrojo_);
  vencer();
  return combate_.reglas().zonas.sello();
}

bool Mesa::tiempo_medico(const std::string& rincon) {
  Cerrojo guarda(cerrojo_);
  vencer();
  if (!combate::es_rincon(rincon) || pausa_) return false;
  cronometro_.parar();
  pausa_.emplace(pausa::MEDICO, rincon, combate_.asalto(),
                 combate_.reglas().segundos_de_tiempo_medico - combate_.tiempo_medico_usado(rincon),
                 cronometro_.fuente());
  ++cambios_;
  return true;
}

bool Mesa::terminar_pausa(std::optional<long long> segundos) {
  Cerrojo guarda(cerrojo_);
  vencer();
  if (!pausa_) return false;
  if (pausa_->es_descanso()) {
    // A length given now wins over the one kept when the rest began or set since by
    // poner_duracion.
    armar_el_siguiente(segundos ? segundos : tras_el_descanso_);
    return true;
  }
  // Noting the time spent is what shortens the corner's next medical time, so it must happen
  // before the pause is cleared. The clock is not started again here; that takes arrancar.
  combate_.anotar_pausa(pausa_->hasta_ahora());
  pausa_.reset();
  ++cambios_;
  return true;
}

// Only vencer adds to this count, so a rest cut short by terminar_pausa or siguiente_asalto does
// not raise it.
long long Mesa::descansos_cumplidos() {
  Cerrojo guarda(cerrojo_);
  vencer();
  return descansos_cumplidos_;
}

std::optional<int> Mesa::siguiente_asalto(std::optional<long long> segundos) {
  Cerrojo guarda(cerrojo_);
  vencer();
  if (!segundos && pausa_ && pausa_->es_descanso()) segundos = tras_el_descanso_;
  return armar_el_siguiente(segundos);
}

int Mesa::poner_faltas(long long cuantas) {
  Cerrojo guarda(cerrojo_);
  vencer();
  ++cambios_;
  return combate_.poner_faltas(cuantas);
}

int Mesa::poner_asaltos(long long cuantos) {
  Cerrojo guarda(cerrojo_);
  vencer();
  ++cambios_;
  return combate_.poner_asaltos(cuantos);
}

void Mesa::reiniciar_reloj(std::optional<long long> segundos) {
  Cerrojo guarda(cerrojo_);
  vencer();
  llenar_el_reloj(segundos);
  ++cambios_;
}

bool Mesa::poner_duracion(long long segundos) {
  Cerrojo guarda(cerrojo_);
  vencer();
  if (pausa_ && pausa_->es_descanso()) {
    // The clock still belongs to the finished round, so the length is only kept;
    // armar_el_siguiente receives it when the rest ends.
    tras_el_descanso_ = segundos;
    ++cambios_;
    return true;
  }
  if (cronometro_.corriendo() || cronometro_.gastado() > 0.0) return false;
  llenar_el_reloj(segundos);
  ++cambios_;
  return true;
}

// Does not call vencer: the pause is thrown away in any case, without being noted in the bout or
// counted as a completed rest.
void Mesa::reiniciar(bool nombres, std::optional<long long> segundos) {
  Cerrojo guarda(cerrojo_);
  pausa_.reset();
  tras_el_descanso_.reset();
  combate_.reiniciar(nombres);
  llenar_el_reloj(segundos);
  ++cambios_;
}

// Searches from the back of the list and skips void marks. resumen_al_dia calls it with the lock
// already held, which is why the lock must be recursive.
std::optional<combate::Golpe> Mesa::ultimo_de(std::optional<std::string> juez) const {
  Cerrojo guarda(cerrojo_);
  const auto& golpes = combate_.golpes();
  const auto it = std::find_if(golpes.rbegin(), golpes.rend(),
                               [&](const combate::Golpe& g) { return !g.anulado && (!juez || g.juez == *juez); });
  if (it == golpes.rend()) return std::nullopt;
  return *it;
}

ResumenDeGolpe Mesa::del_golpe(const combate::Golpe& golpe) {
  return {golpe.id, golpe.rincon, golpe.zona, combate::nombre_de(golpe.zona), golpe.puntos, golpe.falta, golpe.cuando};
}

// Call it under the lock. The order matters: the score is worked out from the counts and the
// winner from the score.
std::shared_ptr<const Mesa::Resumen> Mesa::resumen_al_dia() const {
  if (resumen_ && resumen_->cambios == cambios_) return resumen_;
  const auto& golpes = combate_.golpes();
  auto nuevo = std::make_shared<Resumen>();
  nuevo->cambios = cambios_;
  nuevo->cuentas = combate_.cuentas();
  nuevo->marcador = combate_.tanteo(nuevo->cuentas);
  nuevo->ganador = nuevo->marcador.ganador();
  nuevo->vivos = std::count_if(golpes.begin(), golpes.end(), [](const combate::Golpe& g) { return !g.anulado; });
  nuevo->ultimo = ultimo_de();
  resumen_ = nuevo;
  return nuevo;
}

// registrar calls this after raising the counter, so the copy is stamped with the new number and
// counts as up to date. Only the new mark is added, and score and winner are derived again from
// the new counts.
std::shared_ptr<const Mesa::Resumen> Mesa::con_otro(const Resumen& antes, const combate::Golpe& golpe) const {
  auto nuevo = std::make_shared<Resumen>(antes);
  nuevo->cambios = cambios_;
  nuevo->cuentas.sumar(golpe);
  nuevo->marcador = combate_.tanteo(nuevo->cuentas);
  nuevo->ganador = nuevo->marcador.ganador();
  ++nuevo->vivos;  // a new mark is never void
  nuevo->ultimo = golpe;
  return nuevo;
}

combate::Combate Mesa::para_guardar() {
  Cerrojo guarda(cerrojo_);
  vencer();
  combate::Combate copia = combate_;
  // Noted in the copy alone. The live pause goes on and is noted once, in full, when it ends;
  // noting it in combate_ at each save would count the same seconds repeatedly.
  if (pausa_) copia.anotar_pausa(pausa_->hasta_ahora());
  return copia;
}

Instantanea Mesa::instantanea(const std::string& juez) {
  Instantanea foto;
  std::shared_ptr<const Resumen> resumen;
  std::optional<combate::Golpe> mio;
  {
    // One instant, read under the lock; the rest is filled in after it is released.
    Cerrojo guarda(cerrojo_);
    vencer();
    // Keeps its own pointer, so a change made by another thread after the lock is released
    // replaces resumen_ without touching the totals read below.
    resumen = resumen_al_dia();
    foto.asalto = combate_.asalto();
    foto.asaltos = combate_.asaltos();
    foto.faltas_para_amonestacion = combate_.faltas_para_amonestacion();
    foto.reloj = cronometro_.lectura();
    foto.cambios = cambios_;
    foto.se_puede_marcar = cronometro_.corriendo() && !pausa_;
    foto.zonas = combate_.reglas().zonas.sello();
    foto.puntos_de_amonestacion = combate_.reglas().puntos_de_amonestacion;
    if (pausa_) foto.pausa = pausa_->lectura();
    foto.combate = combate_.identidad();
    if (!juez.empty()) mio = ultimo_de(juez);
  }
  foto.marcador = resumen->marcador;
  foto.ganador = resumen->ganador;
  foto.golpes = resumen->vivos;
  if (resumen->ultimo) foto.ultimo = del_golpe(*resumen->ultimo);
  if (mio) foto.mi_ultimo = del_golpe(*mio);
  return foto;
}

}  // namespace mesa
