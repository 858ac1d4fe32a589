/*
 * Keeps a bout as a list of marks and works out the score from that list whenever it is asked, so
 * voiding or restoring a mark needs no correction elsewhere. The marks, of the whole bout or of
 * one round, are summed into `Cuentas`, and `tanteo` turns those sums into warnings and final
 * points under the current rules; winner, difference and the per-corner figures are read from its
 * result. Marks that arrive late wait in a list of their own until they are counted, which sends
 * them through `registrar` like any other, or discarded. Limits are clamped as they enter the
 * rules, so the counting can rely on them.
 */
#include "core/combate.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/faltas.h"
#include "core/tiempo.h"

namespace combate {
namespace {

// Zero and negatives become 1. The fouls-per-warning limit passes through here before it is
// stored, which keeps the division in `tanteo` from meeting a zero.
int al_menos_uno(long long n) { return static_cast<int>(std::clamp<long long>(n, 1, INT_MAX)); }

// Sums are kept in 64 bits and shown saturated, so absurd zone values cannot wrap a score around.
int saturado(long long n) { return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX)); }

// Anything that is not red lands on 1, even a string that names no corner, so a caller has to rule
// those out itself. Red at 0 and blue at 1 is the order shared by all the per-corner arrays here.
std::size_t indice_de(const std::string& rincon) { return rincon == ROJO ? 0 : 1; }

// An absent round means the whole bout.
bool del_asalto(const Golpe& g, std::optional<int> asalto) { return !asalto || g.asalto == *asalto; }

int no_negativo(long long n) { return static_cast<int>(std::clamp<long long>(n, 0, INT_MAX)); }

// What a corner gains from the other's warnings.
int puntos_por(int amonestaciones_del_otro, const reglas::Reglas& reglas) {
  // One factor is widened first so that the product is made in 64 bits; two ints multiplied as
  // ints could overflow before `saturado` saw them.
  return saturado(amonestaciones_del_otro * static_cast<long long>(reglas.puntos_de_amonestacion));
}

}  // namespace

// The zones are asked first, then the fouls; a key unknown to both is shown as it is, and an empty
// one as a dash.
std::string nombre_de(const std::string& clave) {
  if (auto de_zona = zonas::nombre(clave)) return std::move(*de_zona);
  if (const auto f = faltas::falta(clave)) return f->nombre;
  return clave.empty() ? "—" : clave;
}

bool es_falta_de(const zonas::Tabla& tabla, const std::string& clave) {
  return tabla.es_falta(clave) || faltas::es_falta(clave);
}

int puntos_de(const zonas::Tabla& tabla, const std::string& clave) {
  // A key from the fouls list is worth 0 whatever the table holds for it.
  return faltas::es_falta(clave) ? 0 : tabla.puntos_de(clave);
}

std::optional<std::string> el_otro(const std::string& rincon) {
  if (rincon == ROJO) return AZUL;
  if (rincon == AZUL) return ROJO;
  return std::nullopt;
}

bool es_rincon(const std::string& rincon) { return rincon == ROJO || rincon == AZUL; }

Competidor Competidor::nuevo(const std::string& rincon, const std::string& nombre, const std::string& club) {
  return {rincon, nombre.empty() ? (rincon == ROJO ? "Rojo" : "Azul") : nombre, club};
}

Json Competidor::a_dict() const { return Json{{"rincon", rincon}, {"nombre", nombre}, {"club", club}}; }

Json Tanteo::a_dict() const {
  return Json{
      {"nombre", nombre}, {"club", club}, {"puntos", puntos}, {"faltas", faltas}, {"amonestaciones", amonestaciones}};
}

Json Marcador::a_dict() const {
  Json resumen = Json::object();
  for (std::size_t i = 0; i < RINCONES.size(); ++i) resumen[RINCONES[i]] = rincones[i].a_dict();
  return resumen;
}

Json Suceso::a_dict() const { return Json{{"que", que}, {"cuando", cuando}, {"por", por}}; }

// The judge is written as the caller names it; the mark's own `juez` is left out of the record.
Json Golpe::a_dict(const std::string& juez_nombrado) const {
  Json datos{{"id", id},       {"rincon", rincon}, {"zona", zona},       {"juez", juez_nombrado}, {"puntos", puntos},
             {"falta", falta}, {"cuando", cuando}, {"anulado", anulado}, {"asalto", asalto}};
  // Only on the few that came late or were voided, so that every other record reads as it always did.
  if (tarde) datos["tarde"] = true;
  if (!sucesos.empty()) {
    Json lista = Json::array();
    for (const Suceso& suceso : sucesos) lista.push_back(suceso.a_dict());
    datos["sucesos"] = std::move(lista);
  }
  return datos;
}

Combate::Combate(std::optional<Competidor> rojo, std::optional<Competidor> azul, long long asaltos,
                 long long faltas_para_amonestacion) {
  reglas_.asaltos = al_menos_uno(asaltos);
  reglas_.faltas_para_amonestacion = al_menos_uno(faltas_para_amonestacion);
  // Each competitor stands in the corner it was given for, whatever its own record says.
  const auto en_su_rincon = [](const std::optional<Competidor>& c, const std::string& rincon) {
    return c ? Competidor::nuevo(rincon, c->nombre, c->club) : Competidor::nuevo(rincon);
  };
  competidores_ = {en_su_rincon(rojo, ROJO), en_su_rincon(azul, AZUL)};
}

std::optional<Competidor> Combate::competidor(const std::string& rincon) const {
  if (!es_rincon(rincon)) return std::nullopt;
  return competidores_[indice_de(rincon)];
}

std::optional<Competidor> Combate::nombrar(const std::string& rincon, const std::string& nombre,
                                           const std::string& club) {
  if (!es_rincon(rincon)) return std::nullopt;
  Competidor& c = competidores_[indice_de(rincon)];
  // An empty name keeps the present one, while the club is always replaced, so an empty club
  // erases it.
  if (!nombre.empty()) c.nombre = nombre;
  c.club = club;
  return c;
}

std::optional<Golpe> Combate::registrar(const std::string& rincon, const std::string& clave_de_zona,
                                        const std::string& juez, std::optional<double> cuando) {
  if (!es_rincon(rincon)) return std::nullopt;
  Golpe g;
  // One read of the zone, so its flag and points come from the same moment of the table.
  if (const auto z = reglas_.zonas.valor(clave_de_zona)) {
    g.falta = !z->legal;
    // A foul gives its own corner nothing; it weighs only through the warnings, which add points
    // to the other corner.
    g.puntos = g.falta ? 0 : z->puntos;
  } else {
    // A key missing from the table may still be a listed foul. One found in neither place is
    // recorded all the same, as a mark that is no foul.
    g.falta = faltas::es_falta(clave_de_zona);
  }
  g.id = siguiente_id_++;
  g.rincon = rincon;
  g.zona = clave_de_zona;
  g.juez = juez;
  g.cuando = cuando ? *cuando : tiempo::ahora();
  g.asalto = asalto_;
  // New marks go at the end: `deshacer` searches backwards for the latest, and `contar_tardio`
  // takes the last one as the mark it has just made.
  golpes_.push_back(g);
  return g;
}

std::optional<Golpe> Combate::anular(long long id_de_golpe, const std::string& por, std::optional<double> cuando) {
  for (Golpe& g : golpes_) {
    if (g.id != id_de_golpe) continue;
    // Voiding a mark twice returns it both times but notes the event once, so its history keeps
    // the first time and author.
    if (!g.anulado) g.sucesos.push_back({ANULADO, cuando.value_or(tiempo::ahora()), por});
    g.anulado = true;
    return g;
  }
  return std::nullopt;
}

// Voids the latest mark still standing, or the latest of one judge when given. With marks 1, 2 and
// 3 and 3 already voided, it voids 2; calling again reaches 1.
std::optional<Golpe> Combate::deshacer(std::optional<std::string> juez) {
  for (auto it = golpes_.rbegin(); it != golpes_.rend(); ++it) {
    if (it->anulado || (juez && it->juez != *juez)) continue;
    return anular(it->id, juez ? POR_EL_JUEZ : POR_LA_MESA);
  }
  return std::nullopt;
}

std::optional<Golpe> Combate::devolver(long long id_de_golpe) {
  for (Golpe& g : golpes_) {
    // Unlike `anular`, a mark that is already in the wanted state gives absent, so the caller can
    // tell that nothing was restored.
    if (g.id != id_de_golpe || !g.anulado) continue;
    g.anulado = false;
    g.sucesos.push_back({DEVUELTO, tiempo::ahora(), POR_LA_MESA});
    return g;
  }
  return std::nullopt;
}

// One corner's line of the summary; a non-corner has none and counts nothing.
std::optional<Tanteo> Combate::tanteo_de(const std::string& rincon, std::optional<int> asalto) const {
  if (!es_rincon(rincon)) return std::nullopt;
  return tanteo(asalto).rincones[indice_de(rincon)];
}

int Combate::puntos(const std::string& rincon, std::optional<int> asalto) const {
  const auto t = tanteo_de(rincon, asalto);
  return t ? t->puntos : 0;
}

int Combate::faltas(const std::string& rincon, std::optional<int> asalto) const {
  const auto t = tanteo_de(rincon, asalto);
  return t ? t->faltas : 0;
}

int Combate::amonestaciones(const std::string& rincon, std::optional<int> asalto) const {
  const auto t = tanteo_de(rincon, asalto);
  return t ? t->amonestaciones : 0;
}

int Combate::puntos_por_faltas(const std::string& rincon, std::optional<int> asalto) const {
  const auto otro = el_otro(rincon);
  return otro ? puntos_por(amonestaciones(*otro, asalto), reglas_) : 0;
}

void Cuentas::sumar(const Golpe& golpe) {
  const std::size_t i = indice_de(golpe.rincon);
  // `indice_de` gives 1 for any non-red string, so a mark of no real corner is dropped here rather
  // than credited to blue.
  if (i == 1 && golpe.rincon != AZUL) return;
  propios[i] += golpe.cuenta();
  // The condition adds 1 or 0, so a voided foul stops counting towards a warning.
  faltas[i] += golpe.falta && !golpe.anulado;
}

Cuentas Combate::cuentas(std::optional<int> asalto) const {
  // One pass over the marks for both corners: a bout of hundreds is counted after every change.
  Cuentas cuentas;
  for (const Golpe& g : golpes_)
    if (del_asalto(g, asalto)) cuentas.sumar(g);
  return cuentas;
}

Marcador Combate::tanteo(std::optional<int> asalto) const { return tanteo(cuentas(asalto)); }

// Integer division drops the fouls short of a full warning. With 3 fouls per warning and 2 points
// each, red with 5 points and 7 fouls has 2 warnings, and blue with 4 points and 2 fouls has none:
// red stays at 5 and blue rises to 8. Rounds counted apart need not add up to the bout: 2 fouls in
// each of two rounds give no warning by round but one overall.
Marcador Combate::tanteo(const Cuentas& cuentas) const {
  std::array<int, 2> amonestaciones{};
  // Both corners' warnings must be ready before the next loop, since each corner's points use
  // those of the other, at 1 - i.
  for (std::size_t i = 0; i < 2; ++i)
    amonestaciones[i] = static_cast<int>(cuentas.faltas[i]) / reglas_.faltas_para_amonestacion;
  Marcador resumen;
  for (std::size_t i = 0; i < RINCONES.size(); ++i) {
    const Competidor& c = competidores_[i];
    resumen.rincones[i] =
        Tanteo{c.nombre, c.club, saturado(cuentas.propios[i] + puntos_por(amonestaciones[1 - i], reglas_)),
               static_cast<int>(cuentas.faltas[i]), amonestaciones[i]};
  }
  return resumen;
}

std::optional<std::string> Marcador::ganador() const {
  const int rojo = rincones[0].puntos;
  const int azul = rincones[1].puntos;
  // A tie has no winner and gives absent.
  if (rojo == azul) return std::nullopt;
  return rojo > azul ? ROJO : AZUL;
}

std::optional<std::string> Combate::ganador(std::optional<int> asalto) const { return tanteo(asalto).ganador(); }

int Combate::diferencia(std::optional<int> asalto) const {
  const Marcador resumen = tanteo(asalto);
  // The subtraction is done in 64 bits because two saturated scores of opposite sign can lie
  // further apart than an int holds.
  return saturado(std::llabs(static_cast<long long>(resumen.rincones[0].puntos) - resumen.rincones[1].puntos));
}

int Combate::siguiente_asalto() {
  // At the last round the call changes nothing and returns that same round.
  if (asalto_ < reglas_.asaltos) ++asalto_;
  return asalto_;
}

std::vector<Golpe> Combate::historial(std::optional<std::string> juez, std::optional<std::string> rincon) const {
  std::vector<Golpe> elegidos;
  for (const Golpe& g : golpes_)
    if ((!juez || g.juez == *juez) && (!rincon || g.rincon == *rincon)) elegidos.push_back(g);
  return elegidos;
}

Combate& Combate::reiniciar(bool nombres) {
  golpes_.clear();
  pausas_.clear();
  tardios_.clear();
  // Mark ids start again from 1, so an id alone cannot tell two bouts apart. The new identity
  // does: a late mark carrying the old one is refused by `contar_tardio`. The rules are kept, and
  // the competitors too unless `nombres` is set.
  identidad_ = tardio::identidad_nueva();
  asalto_ = 1;
  siguiente_id_ = 1;
  if (nombres) competidores_ = {Competidor::nuevo(ROJO), Competidor::nuevo(AZUL)};
  return *this;
}

Json Combate::a_dict(const NombreDelJuez& nombre_del_juez) const {
  Json competidores = Json::object();
  for (const std::string& rincon : RINCONES) competidores[rincon] = competidores_[indice_de(rincon)].a_dict();
  Json lista = Json::array();
  // Without a naming nothing is named: a device token must never reach a record.
  for (const Golpe& g : golpes_) lista.push_back(g.a_dict(nombre_del_juez ? nombre_del_juez(g.juez) : ""));
  // Pauses, late marks still waiting and the remaining rules are not part of this record.
  return Json{{"asalto", asalto_},
              {"asaltos", reglas_.asaltos},
              {"faltas_para_amonestacion", reglas_.faltas_para_amonestacion},
              {"competidores", competidores},
              {"golpes", lista}};
}

int Combate::poner_asaltos(long long cuantos) { return reglas_.asaltos = al_menos_uno(cuantos); }

int Combate::poner_faltas(long long cuantas) { return reglas_.faltas_para_amonestacion = al_menos_uno(cuantas); }

// Every number is brought into range before the set replaces the old one whole. Recorded marks
// keep the points and foul flag they were given, while warnings and their points follow the new
// rules from the next count on.
void Combate::poner_reglas(reglas::Reglas nuevas) {
  nuevas.asaltos = al_menos_uno(nuevas.asaltos);
  nuevas.faltas_para_amonestacion = al_menos_uno(nuevas.faltas_para_amonestacion);
  nuevas.puntos_de_amonestacion = no_negativo(nuevas.puntos_de_amonestacion);
  nuevas.segundos_por_asalto = al_menos_uno(nuevas.segundos_por_asalto);
  nuevas.segundos_de_descanso = no_negativo(nuevas.segundos_de_descanso);
  nuevas.segundos_de_tiempo_medico = no_negativo(nuevas.segundos_de_tiempo_medico);
  reglas_ = std::move(nuevas);
}

void Combate::anotar_pausa(pausa::Pausa hecha) { pausas_.push_back(std::move(hecha)); }

double Combate::tiempo_medico_usado(const std::string& rincon) const {
  double usado = 0.0;
  for (const pausa::Pausa& p : pausas_)
    if (p.tipo == pausa::MEDICO && p.rincon == rincon) usado += p.segundos;
  return usado;
}

void Combate::anotar_tardio(tardio::Tardio llegado) { tardios_.push_back(std::move(llegado)); }

std::optional<Golpe> Combate::contar_tardio(std::size_t indice) {
  if (indice >= tardios_.size()) return std::nullopt;
  tardio::Tardio& llegado = tardios_[indice];
  // A late mark from another bout is refused even if still pending, as is one without a real
  // corner.
  if (!llegado.pendiente() || llegado.combate != identidad_ || !es_rincon(llegado.rincon)) return std::nullopt;
  if (!registrar(llegado.rincon, llegado.zona, llegado.juez, llegado.cuando)) return std::nullopt;
  // `registrar` returns a copy, so the round and the late flag have to be set on the stored mark
  // itself.
  Golpe& contado = golpes_.back();
  // `registrar` stamped the current round; the mark's own replaces it, held between 1 and the
  // round reached. In round 3, a mark claiming round 5 counts for 3 and one claiming 0 counts for
  // 1.
  contado.asalto = std::clamp(llegado.asalto, 1, asalto_);
  contado.tarde = true;
  llegado.estado = tardio::CONTADO;
  llegado.golpe = contado.id;
  return contado;
}

bool Combate::descartar_tardio(std::size_t indice) {
  if (indice >= tardios_.size() || !tardios_[indice].pendiente()) return false;
  // The entry is only relabelled, never erased, so the positions of the others in the list stay
  // valid.
  tardios_[indice].estado = tardio::DESCARTADO;
  return true;
}

}  // namespace combate
