#include "records/torneo.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/archivo_json.h"
#include "core/tiempo.h"
#include "records/unicode.h"

namespace torneo {
namespace {

constexpr char ROJO[] = "rojo";
constexpr char AZUL[] = "azul";
constexpr char EMPATE[] = "empate";

// Ids and round numbers read from a file must stay where every JSON reader keeps them exact, which
// also leaves room to count on from them without overflowing.
constexpr long long MAYOR_ENTERO_DE_ARCHIVO = 9007199254740991LL;  // 2^53 - 1

// A creation moment beyond year 9999, either way, is none a clock gave, and would break the archive's stamp.
constexpr double MAYOR_MOMENTO = 253402300799.0;

constexpr std::size_t LARGO_DEL_NOMBRE_ARCHIVADO = 40;
constexpr std::string_view PROHIBIDOS_EN_ARCHIVO = "<>:\"/\\|?*";

// The name of an archived copy: no character a file name cannot hold (control characters
// included), trimmed, "Torneo" when nothing is left, then its first 40 characters.
std::string nombre_para_archivo(std::string_view nombre) {
  std::string sin_prohibidos;
  for (std::size_t i = 0; i < nombre.size();) {
    std::int32_t punto;
    const std::size_t n = unicode::punto_en(nombre, i, punto);
    const bool prohibido = punto < 0x20 || (punto < 0x80 && PROHIBIDOS_EN_ARCHIVO.find(static_cast<char>(punto)) !=
                                                                std::string_view::npos);
    if (!prohibido) sin_prohibidos.append(nombre.substr(i, n));
    i += n;
  }
  std::string limpio = unicode::recortado(sin_prohibidos);
  if (limpio.empty()) limpio = "Torneo";
  std::size_t corte = 0;
  for (std::size_t contados = 0; corte < limpio.size() && contados < LARGO_DEL_NOMBRE_ARCHIVADO; ++contados) {
    std::int32_t punto;
    corte += unicode::punto_en(limpio, corte, punto);
  }
  limpio.resize(corte);
  return limpio;
}

// --- arithmetic that cannot overflow on numbers read from a file -----------------------------------

long long sumado(long long a, long long b) {
  constexpr long long mayor = std::numeric_limits<long long>::max();
  constexpr long long menor = std::numeric_limits<long long>::min();
  if (b > 0 && a > mayor - b) return mayor;
  if (b < 0 && a < menor - b) return menor;
  return a + b;
}

long long restado(long long a, long long b) {
  if (b == std::numeric_limits<long long>::min()) return sumado(sumado(a, std::numeric_limits<long long>::max()), 1);
  return sumado(a, -b);
}

// --- reading -------------------------------------------------------------------------------------

// The member's value, or null when it is missing or null: both mean "not given".
const Json* dado(const Json& objeto, const char* clave) {
  const auto it = objeto.find(clave);
  return it == objeto.end() || it->is_null() ? nullptr : &*it;
}

// A number taken as a whole number in the range a file may use for ids and rounds.
std::optional<long long> entero_de_archivo(const Json& valor) {
  const auto n = json::entero_truncado(valor);
  if (!n || *n > MAYOR_ENTERO_DE_ARCHIVO || *n < -MAYOR_ENTERO_DE_ARCHIVO) return std::nullopt;
  return n;
}

// A side or a result: absent when not given, the text when it is one; `valido` turns false for
// any other type.
Nombre texto_opcional(const Json& objeto, const char* clave, bool& valido) {
  const Json* v = dado(objeto, clave);
  if (!v) return NADIE;
  if (!v->is_string()) {
    valido = false;
    return NADIE;
  }
  return v->get<std::string>();
}

Json como_nombre(const Nombre& nombre) { return nombre ? Json(*nombre) : Json(nullptr); }

// A corner's points in a fight: missing, null, non-numbers and zero count 0; fractions are cut.
long long puntos_de(const Json& puntos, const char* rincon) {
  if (!puntos.is_object()) return 0;
  const auto it = puntos.find(rincon);
  if (it == puntos.end()) return 0;
  return json::entero_truncado(*it).value_or(0);
}

bool es_eliminacion(const std::string& tipo) { return tipo == ELIMINACION; }

long long ultima_ronda(const std::vector<Pelea>& peleas) {
  long long ultima = peleas.front().ronda;
  for (const auto& p : peleas) ultima = std::max(ultima, p.ronda);
  return ultima;
}

}  // namespace

std::string nombre_de_ronda(long long ronda, long long total) {
  if (ronda <= total) {
    // Unsigned, so that a difference beyond the range of signed numbers still compares right.
    const auto faltan = static_cast<unsigned long long>(total) - static_cast<unsigned long long>(ronda);
    if (faltan < NOMBRES_DE_RONDA.size()) return NOMBRES_DE_RONDA[faltan];
  }
  return "Ronda " + std::to_string(ronda);
}

long long _potencia_de_dos(long long cuantos) {
  long long potencia = 1;
  while (potencia < cuantos && potencia <= std::numeric_limits<long long>::max() / 2) potencia *= 2;
  return potencia;
}

std::map<long long, std::size_t> combates_en_la_liga(std::size_t personas, long long vueltas) {
  std::vector<std::string> nombres;
  for (std::size_t i = 0; i < personas; ++i) nombres.push_back(std::to_string(i));
  Torneo liga("", PUNTUACION, "", nombres, vueltas);
  liga.armar();
  std::map<std::string, long long> de_cada_uno;
  for (const std::string& nombre : nombres) de_cada_uno[nombre] = 0;
  for (const Pelea& pelea : liga.peleas()) {
    ++de_cada_uno[*pelea.rojo];
    ++de_cada_uno[*pelea.azul];
  }
  std::map<long long, std::size_t> cuantos;
  for (const auto& [nombre, combates] : de_cada_uno) ++cuantos[combates];
  return cuantos;
}

// --- Pelea ---------------------------------------------------------------------------------------

Pelea::Pelea(long long id_, long long ronda_, Nombre rojo_, Nombre azul_, Nombre ganador_, const Json& puntos_,
             std::optional<double> cuando_)
    : id(id_),
      ronda(ronda_),
      rojo(std::move(rojo_)),
      azul(std::move(azul_)),
      ganador(std::move(ganador_)),
      puntos(puntos_.is_object() ? puntos_ : Json::object()),
      cuando(cuando_) {}

Nombre Pelea::quien_gano() const {
  if (ganador == ROJO) return rojo;
  if (ganador == AZUL) return azul;
  return NADIE;
}

Nombre Pelea::quien_perdio() const {
  if (ganador == ROJO) return azul;
  if (ganador == AZUL) return rojo;
  return NADIE;
}

std::string Pelea::como_se_lee() const {
  if (es_pase()) return (rojo ? *rojo : *azul) + " pasa directo";
  if (vacia()) return "Por definir";
  return *rojo + " vs " + *azul;
}

Json Pelea::a_dict() const {
  Json datos = Json::object();
  datos["id"] = id;
  datos["ronda"] = ronda;
  datos["rojo"] = como_nombre(rojo);
  datos["azul"] = como_nombre(azul);
  datos["ganador"] = como_nombre(ganador);
  datos["puntos"] = puntos;
  datos["cuando"] = cuando ? Json(*cuando) : Json(nullptr);
  datos["club_rojo"] = club_rojo;
  datos["club_azul"] = club_azul;
  return datos;
}

std::optional<Pelea> Pelea::de_dict(const Json& datos) {
  if (!datos.is_object()) return std::nullopt;
  const auto id = datos.contains("id") ? entero_de_archivo(datos.at("id")) : 0LL;
  const auto ronda = datos.contains("ronda") ? entero_de_archivo(datos.at("ronda")) : 1LL;
  if (!id || !ronda) return std::nullopt;

  bool valido = true;
  Nombre rojo = texto_opcional(datos, "rojo", valido);
  Nombre azul = texto_opcional(datos, "azul", valido);
  Nombre ganador = texto_opcional(datos, "ganador", valido);

  Json puntos = Json::object();
  if (const Json* p = dado(datos, "puntos"); p && json::verdadero(*p)) {
    if (!p->is_object()) return std::nullopt;
    puntos = *p;
  }

  std::optional<double> cuando;
  if (const Json* c = dado(datos, "cuando")) {
    if (!c->is_number()) return std::nullopt;
    cuando = c->get<double>();
  }
  if (!valido) return std::nullopt;
  Pelea pelea(*id, *ronda, std::move(rojo), std::move(azul), std::move(ganador), puntos, cuando);
  // Older files have no clubs: everyone is known by the name alone, as then.
  pelea.club_rojo = json::texto(datos, "club_rojo");
  pelea.club_azul = json::texto(datos, "club_azul");
  return pelea;
}

// --- Torneo: making and drawing --------------------------------------------------------------------

Torneo::Torneo(const std::string& nombre, const std::string& tipo, const std::string& categoria,
               const std::vector<std::string>& participantes, long long combates_por_persona,
               const std::vector<std::string>& clubes)
    : nombre_(unicode::recortado(nombre)),
      tipo_(tipo == PUNTUACION ? PUNTUACION : ELIMINACION),
      categoria_(unicode::recortado(categoria)),
      combates_por_persona_(std::max(1LL, combates_por_persona)),
      creado_(tiempo::ahora()) {
  if (nombre_.empty()) nombre_ = "Torneo";
  for (std::size_t i = 0; i < participantes.size(); ++i) {
    if (participantes[i].empty()) continue;
    participantes_.push_back(participantes[i]);
    clubes_.push_back(i < clubes.size() ? unicode::recortado(clubes[i]) : std::string());
  }
}

Pelea& Torneo::agregar(long long ronda, const Plaza& rojo, const Plaza& azul, Nombre ganador) {
  Pelea& pelea = peleas_.emplace_back(numerador_++, ronda, rojo.nombre, azul.nombre, std::move(ganador));
  pelea.club_rojo = rojo.club;
  pelea.club_azul = azul.club;
  return pelea;
}

Torneo& Torneo::armar() {
  peleas_.clear();
  numerador_ = 1;
  if (participantes_.size() < 2) {
    rondas_ = 0;
    return *this;
  }
  if (es_eliminacion(tipo_))
    armar_cuadro();
  else
    armar_liga();
  return *this;
}

void Torneo::armar_cuadro() {
  const auto n = static_cast<long long>(participantes_.size());
  const long long lugares = _potencia_de_dos(n);
  rondas_ = 0;
  for (long long p = lugares; p > 1; p /= 2) ++rondas_;
  rondas_ = std::max(1LL, rondas_);

  // The first ones in the list go straight to round 2; the rest pair off in order.
  const auto pases = static_cast<std::size_t>(lugares - n);
  for (std::size_t i = 0; i < pases; ++i) agregar(1, plaza(i), {}, ROJO);
  for (std::size_t i = pases; i + 1 < participantes_.size(); i += 2) agregar(1, plaza(i), plaza(i + 1));
  siguiente_ronda_si_toca();
}

void Torneo::armar_liga() {
  std::vector<Plaza> asientos;
  for (std::size_t i = 0; i < participantes_.size(); ++i) asientos.push_back(plaza(i));
  if (asientos.size() % 2 == 1) asientos.push_back({});  // whoever faces it rests that vuelta
  const std::size_t k = asientos.size();
  rondas_ = combates_por_persona_;
  for (long long vuelta = 1; vuelta <= combates_por_persona_; ++vuelta) {
    for (std::size_t i = 0; i < k / 2; ++i) {
      const Plaza& rojo = asientos[i];
      const Plaza& azul = asientos[k - 1 - i];
      if (rojo.nombre && azul.nombre) agregar(vuelta, rojo, azul);
    }
    // The first seat stays; the last one moves to the second place and the others shift on.
    std::rotate(asientos.begin() + 1, asientos.end() - 1, asientos.end());
  }
}

void Torneo::siguiente_ronda_si_toca() {
  if (!es_eliminacion(tipo_) || peleas_.empty()) return;
  const long long ultima = ultima_ronda(peleas_);

  std::vector<Plaza> ganadores;
  for (const auto& p : peleas_) {
    if (p.ronda != ultima) continue;
    if (!p.terminada()) return;
    if (auto quien = p.quien_gano()) ganadores.push_back({std::move(quien), p.club_de(*p.ganador)});
  }
  if (ganadores.size() < 2) return;

  const long long ronda = ultima + 1;
  std::size_t i = 0;
  for (; i + 1 < ganadores.size(); i += 2) agregar(ronda, ganadores[i], ganadores[i + 1]);
  // A round the engine drew always pairs up exactly; one left over can only come from an edited
  // file, and goes on by a bye rather than dropping out of the bracket.
  if (i < ganadores.size()) agregar(ronda, ganadores[i], {}, ROJO);
}

// --- Torneo: results -------------------------------------------------------------------------------

const Pelea* Torneo::buscar(long long id) const {
  const auto it = std::find_if(peleas_.begin(), peleas_.end(), [id](const Pelea& p) { return p.id == id; });
  return it == peleas_.end() ? nullptr : &*it;
}

Pelea* Torneo::buscar(long long id) { return const_cast<Pelea*>(std::as_const(*this).buscar(id)); }

std::optional<Pelea> Torneo::pelea(long long id) const {
  const Pelea* p = buscar(id);
  if (!p) return std::nullopt;
  return *p;
}

std::optional<Pelea> Torneo::poner_ganador(long long id, const std::string& ganador, const Json& puntos) {
  Pelea* p = buscar(id);
  if (!p || p->vacia()) return std::nullopt;
  // A result is changed by removing it first: overwriting one would leave later rounds drawn with
  // a winner that no longer stands.
  if (p->terminada()) return std::nullopt;
  if (ganador == EMPATE) {
    if (es_eliminacion(tipo_) || !p->lista()) return std::nullopt;
  } else if (ganador == ROJO || ganador == AZUL) {
    // Nobody cannot win: the bracket would lose its only fighter there.
    if (!(ganador == ROJO ? p->rojo : p->azul)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  p->ganador = ganador;
  p->puntos = puntos.is_object() ? puntos : Json::object();
  p->cuando = tiempo::ahora();
  const Pelea puesta = *p;  // the advance may grow the list and move the fights
  siguiente_ronda_si_toca();
  return puesta;
}

std::optional<Pelea> Torneo::quitar_ganador(long long id) {
  Pelea* p = buscar(id);
  // A bye was never fought: reopening it would leave a fight nobody can fight and stall the bracket.
  if (!p || !p->terminada() || p->es_pase()) return std::nullopt;
  p->ganador.reset();
  p->cuando.reset();
  p->puntos = Json::object();
  const Pelea quitada = *p;
  if (es_eliminacion(tipo_)) {
    // Later rounds were drawn with a winner that no longer stands. Ids are not given again.
    std::erase_if(peleas_, [&](const Pelea& otra) { return otra.ronda > quitada.ronda; });
  }
  return quitada;
}

// --- Torneo: answers -------------------------------------------------------------------------------

std::vector<Pelea> Torneo::por_ronda(long long ronda) const {
  std::vector<Pelea> de_la_ronda;
  for (const auto& p : peleas_)
    if (p.ronda == ronda) de_la_ronda.push_back(p);
  return de_la_ronda;
}

std::vector<long long> Torneo::rondas_armadas() const {
  std::vector<long long> rondas;
  rondas.reserve(peleas_.size());
  for (const auto& p : peleas_) rondas.push_back(p.ronda);
  std::sort(rondas.begin(), rondas.end());
  rondas.erase(std::unique(rondas.begin(), rondas.end()), rondas.end());
  return rondas;
}

std::optional<Pelea> Torneo::siguiente() const {
  // The earliest round first, and within it the earliest fight: one pass, keeping the best so far.
  const Pelea* mejor = nullptr;
  for (const auto& p : peleas_)
    if (!p.terminada() && p.lista() && (!mejor || p.ronda < mejor->ronda)) mejor = &p;
  if (!mejor) return std::nullopt;
  return *mejor;
}

bool Torneo::terminado() const {
  if (peleas_.empty()) return false;
  if (es_eliminacion(tipo_)) return campeon().has_value();
  return std::all_of(peleas_.begin(), peleas_.end(), [](const Pelea& p) { return p.terminada(); });
}

Nombre Torneo::campeon() const {
  if (peleas_.empty()) return NADIE;
  if (!es_eliminacion(tipo_)) {
    if (!terminado()) return NADIE;
    const auto filas = tabla();
    return filas.empty() ? NADIE : Nombre(filas.front().nombre);
  }
  const long long ultima = ultima_ronda(peleas_);
  const Pelea* final_ = nullptr;
  for (const auto& p : peleas_) {
    if (p.ronda != ultima) continue;
    if (final_) return NADIE;  // the last round still holds more than one fight
    final_ = &p;
  }
  if (!final_->terminada()) return NADIE;
  return final_->quien_gano();
}

std::vector<Fila> Torneo::tabla() const {
  // A person is a name and a club: two of the same name from different clubs are two rows.
  std::vector<Fila> filas;
  std::map<std::pair<std::string, std::string>, std::size_t> fila_de;
  for (std::size_t i = 0; i < participantes_.size(); ++i) {
    if (fila_de.emplace(std::pair(participantes_[i], clubes_[i]), filas.size()).second) {
      filas.emplace_back();
      filas.back().nombre = participantes_[i];
      filas.back().club = clubes_[i];
    }
  }

  const auto anotar = [&](const Nombre& nombre, const Pelea& p, const char* este, const char* otro) {
    if (!nombre) return;
    const auto it = fila_de.find({*nombre, p.club_de(este)});
    if (it == fila_de.end()) return;
    Fila& f = filas[it->second];
    ++f.combates;
    f.a_favor = sumado(f.a_favor, puntos_de(p.puntos, este));
    f.en_contra = sumado(f.en_contra, puntos_de(p.puntos, otro));
    if (p.ganador == EMPATE) {
      ++f.empatados;
      f.puntos += PUNTOS_POR_EMPATE;
    } else if (p.ganador == este) {
      ++f.ganados;
      f.puntos += PUNTOS_POR_GANAR;
    } else {
      ++f.perdidos;
      f.puntos += PUNTOS_POR_PERDER;
    }
  };
  for (const auto& p : peleas_) {
    if (!p.terminada() || p.es_pase()) continue;
    anotar(p.rojo, p, ROJO, AZUL);
    anotar(p.azul, p, AZUL, ROJO);
  }

  // Ties go by name in Spanish order, as the people list, then by club.
  struct Orden {
    long long diferencia;
    std::u32string nombre;
    std::string nombre_exacto;  // lower case; UTF-8 bytes compare in code point order
    std::u32string club;
    bool operator<(const Orden& otro) const {
      return std::tie(nombre, nombre_exacto, club) < std::tie(otro.nombre, otro.nombre_exacto, otro.club);
    }
  };
  std::vector<Orden> claves;
  claves.reserve(filas.size());
  for (const auto& f : filas)
    claves.push_back({restado(f.a_favor, f.en_contra), unicode::clave_alfabetica(f.nombre),
                      unicode::minusculas(f.nombre), unicode::clave_alfabetica(f.club)});
  std::vector<std::size_t> orden(filas.size());
  for (std::size_t i = 0; i < orden.size(); ++i) orden[i] = i;
  std::stable_sort(orden.begin(), orden.end(), [&](std::size_t a, std::size_t b) {
    const Fila& x = filas[a];
    const Fila& y = filas[b];
    if (x.puntos != y.puntos) return x.puntos > y.puntos;
    if (x.ganados != y.ganados) return x.ganados > y.ganados;
    if (claves[a].diferencia != claves[b].diferencia) return claves[a].diferencia > claves[b].diferencia;
    return claves[a] < claves[b];
  });

  std::vector<Fila> ordenadas;
  ordenadas.reserve(filas.size());
  for (std::size_t i : orden) {
    ordenadas.push_back(std::move(filas[i]));
    ordenadas.back().puesto = static_cast<long long>(ordenadas.size());
  }
  return ordenadas;
}

std::string Torneo::como_va() const {
  long long hechos = 0;
  long long total = 0;
  for (const auto& p : peleas_) {
    if (p.es_pase()) continue;
    ++total;
    if (p.terminada()) ++hechos;
  }
  return nombre_ + " · " + std::to_string(hechos) + " de " + std::to_string(total) + " combates";
}

std::string Torneo::como_se_llama(const std::string& nombre, const std::string& club) const {
  if (club.empty()) return nombre;
  const std::string buscado = unicode::minusculas(nombre);
  for (std::size_t i = 0; i < participantes_.size(); ++i)
    if (clubes_[i] != club && unicode::minusculas(participantes_[i]) == buscado) return nombre + " (" + club + ")";
  return nombre;
}

std::string Torneo::como_se_llama(const Pelea& pelea, const std::string& rincon) const {
  const Nombre& nombre = rincon == AZUL ? pelea.azul : pelea.rojo;
  return nombre ? como_se_llama(*nombre, pelea.club_de(rincon)) : std::string();
}

std::string Torneo::como_se_lee(const Pelea& pelea) const {
  if (pelea.es_pase()) return como_se_llama(pelea, pelea.rojo ? ROJO : AZUL) + " pasa directo";
  if (pelea.vacia()) return "Por definir";
  return como_se_llama(pelea, ROJO) + " vs " + como_se_llama(pelea, AZUL);
}

// --- Torneo: files ---------------------------------------------------------------------------------

Json Torneo::a_dict() const {
  Json datos = Json::object();
  datos["nombre"] = nombre_;
  datos["tipo"] = tipo_;
  datos["categoria"] = categoria_;
  datos["participantes"] = participantes_;
  datos["combates_por_persona"] = combates_por_persona_;
  datos["rondas"] = rondas_;
  datos["creado"] = creado_;
  Json peleas = Json::array();
  for (const auto& p : peleas_) peleas.push_back(p.a_dict());
  datos["peleas"] = std::move(peleas);
  datos["clubes"] = clubes_;
  return datos;
}

std::optional<Torneo> Torneo::de_dict(const Json& datos) {
  if (!datos.is_object()) return std::nullopt;

  // A member that is given with a type that cannot be used makes the whole file unreadable; one
  // that is missing or null takes its default.
  const auto texto = [&](const char* clave) -> std::optional<std::string> {
    const Json* v = dado(datos, clave);
    if (!v) return std::string();
    if (!v->is_string()) return std::nullopt;
    return v->get<std::string>();
  };
  const auto numero = [&](const char* clave) -> std::optional<const Json*> {
    const Json* v = dado(datos, clave);
    if (v && !v->is_number()) return std::nullopt;
    return v;
  };

  const auto nombre = texto("nombre");
  const auto categoria = texto("categoria");
  const auto combates = numero("combates_por_persona");
  const auto rondas = numero("rondas");
  const auto creado = numero("creado");
  const Json* participantes = dado(datos, "participantes");
  const Json* peleas = dado(datos, "peleas");
  if (!nombre || !categoria || !combates || !rondas || !creado) return std::nullopt;
  if ((participantes && !participantes->is_array()) || (peleas && !peleas->is_array())) return std::nullopt;

  // Any type other than a known text means a bracket, as for the constructor.
  const Json* tipo = dado(datos, "tipo");
  const std::string el_tipo = tipo && tipo->is_string() ? tipo->get<std::string>() : ELIMINACION;

  // Each participant's club at its place; a file without them (older ones) knows everyone by name.
  const Json* clubes = dado(datos, "clubes");
  std::vector<std::string> nombres;
  std::vector<std::string> sus_clubes;
  if (participantes) {
    for (std::size_t i = 0; i < participantes->size(); ++i) {
      if (!(*participantes)[i].is_string()) continue;
      nombres.push_back((*participantes)[i].get<std::string>());
      const bool con_club = clubes && clubes->is_array() && i < clubes->size() && (*clubes)[i].is_string();
      sus_clubes.push_back(con_club ? (*clubes)[i].get<std::string>() : std::string());
    }
  }

  // Only a count of zero means "not given"; a fraction below one is a count of one.
  const bool sin_vueltas = !*combates || (*combates)->get<double>() == 0.0;
  const long long vueltas = sin_vueltas ? 3 : json::entero_truncado(**combates).value_or(1);

  Torneo t(*nombre, el_tipo, *categoria, nombres, vueltas, sus_clubes);
  t.rondas_ = *rondas ? json::entero_truncado(**rondas).value_or(0) : 0;
  const double momento = *creado ? (*creado)->get<double>() : 0.0;
  // Zero means "not known"; a moment no clock can give would break the archive's stamp.
  if (momento != 0.0 && momento <= MAYOR_MOMENTO && momento >= -MAYOR_MOMENTO) t.creado_ = momento;

  long long mayor_id = 0;
  if (peleas) {
    for (const auto& elemento : *peleas) {
      auto p = Pelea::de_dict(elemento);
      if (!p) continue;
      mayor_id = std::max(mayor_id, p->id);
      t.peleas_.push_back(std::move(*p));
    }
  }
  t.numerador_ = mayor_id + 1;
  return t;
}

std::filesystem::path Torneo::guardar(const std::filesystem::path& ruta) const {
  archivo_json::escribir(ruta, a_dict());
  return ruta;
}

std::optional<Torneo> Torneo::cargar(const std::filesystem::path& ruta) {
  const auto datos = archivo_json::leer_dato(ruta, [](const Json& leido) { return de_dict(leido).has_value(); });
  if (!datos) return std::nullopt;
  return de_dict(*datos);
}

std::filesystem::path Torneo::archivar(const std::filesystem::path& carpeta) const {
  const std::string sello = tiempo::local(creado_, "%Y-%m-%d %H-%M");
  const std::string nombre = sello + " " + nombre_para_archivo(nombre_) + ".json";
  // Built from UTF-8 explicitly, so accents survive where paths are not UTF-8 (Windows).
  return guardar(rutas::asegurar(carpeta) / std::filesystem::path(std::u8string(nombre.begin(), nombre.end())));
}

}  // namespace torneo
