/*
 * Keeps the factory table of body zones and lays changed points and legality over copies of it.
 * Lookups by key use one index of positions built from the factory table, so a table must keep the
 * same zones in the same order. Changes, whether from a caller or from JSON, pass through
 * `aplicar`, which holds points in range and a foul at zero, and the seal must be worked out again
 * after them. Saving writes only the differences, and loading lays them over a fresh factory
 * table.
 */
#include "core/zonas.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <utility>

#include "core/archivo_json.h"
#include "core/json.h"

namespace zonas {
namespace {

const char* const PROHIBIDA = "Zona prohibida: cuenta como falta de quien golpea.";
const char* const ARTICULACION = "Articulación: cuenta como falta de quien golpea.";
const char* const NO_SUMA = "Legal, pero no suma.";

// Key, name, view and note never change; only points and flag do.
const std::vector<Zona>& fabrica() {
  // Row order is also the order of the index and of the bytes in the seal. Foul rows start at 0
  // points, as `aplicar` would leave them.
  static const std::vector<Zona> tabla = {
      {"cabeza", "Cabeza", 3, true, FRENTE, ""},
      {"cara", "Cara", 3, true, FRENTE, ""},
      {"cuello", "Cuello", 0, false, FRENTE, PROHIBIDA},
      {"pecho", "Pecho", 2, true, FRENTE, ""},
      {"abdomen", "Abdomen", 2, true, FRENTE, ""},
      {"costado_izq", "Costado izquierdo", 2, true, FRENTE, ""},
      {"costado_der", "Costado derecho", 2, true, FRENTE, ""},
      {"ingle", "Ingle", 0, false, FRENTE, PROHIBIDA},
      {"brazo_izq", "Brazo izquierdo", 0, true, FRENTE, NO_SUMA},
      {"brazo_der", "Brazo derecho", 0, true, FRENTE, NO_SUMA},
      {"muslo_izq", "Muslo izquierdo", 1, true, FRENTE, ""},
      {"muslo_der", "Muslo derecho", 1, true, FRENTE, ""},
      {"pierna_izq", "Pierna izquierda", 1, true, FRENTE, ""},
      {"pierna_der", "Pierna derecha", 1, true, FRENTE, ""},
      {"nuca", "Nuca", 0, false, ESPALDA, PROHIBIDA},
      {"espalda_alta", "Espalda alta", 2, true, ESPALDA, ""},
      {"espalda_baja", "Espalda baja", 0, false, ESPALDA, PROHIBIDA},
      {"gluteos", "Glúteos", 1, true, ESPALDA, ""},
      {"corva_izq", "Corva izquierda", 0, false, ESPALDA, ARTICULACION},
      {"corva_der", "Corva derecha", 0, false, ESPALDA, ARTICULACION},
  };
  return tabla;
}

// Position of every key in table order; fixed, like the keys themselves.
const std::unordered_map<std::string, std::size_t>& por_clave() {
  static const auto indice = [] {
    std::unordered_map<std::string, std::size_t> i;
    for (std::size_t n = 0; n < fabrica().size(); ++n) i.emplace(fabrica()[n].clave, n);
    return i;
  }();
  return indice;
}

// The zone of `clave` within `zonas` (a table in table order).
template <class Zonas>
auto buscar(Zonas& zonas, const std::string& clave) -> decltype(&zonas[0]) {
  // The position comes from the factory index, not from a search of `zonas`, so a table with rows
  // missing or moved would yield the wrong zone. The pointer is const when the table is.
  const auto it = por_clave().find(clave);
  return it == por_clave().end() ? nullptr : &zonas[it->second];
}

class Fnv1a {
 public:
  void bytes(const void* datos, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(datos);
    for (std::size_t i = 0; i < n; ++i) {
      // XOR before multiply is what makes this FNV-1a; the unsigned product wraps modulo 2^64.
      valor_ ^= p[i];
      valor_ *= 0x100000001b3ULL;
    }
  }
  // Little-endian on every platform, so the byte stream does not depend on the machine.
  void entero(std::uint64_t x) {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(x >> (8 * i));
    bytes(b, sizeof b);
  }
  std::uint64_t valor() const { return valor_; }

 private:
  std::uint64_t valor_ = 0xcbf29ce484222325ULL;
};

void aplicar(Zona& z, std::optional<long long> puntos, std::optional<bool> legal) {
  if (puntos) z.puntos = static_cast<int>(std::clamp<long long>(*puntos, 0, INT_MAX));
  if (legal) z.legal = *legal;
  // Last, so that it holds whichever argument was given: 5 points with `legal` false ends at 0.
  // The old points are not kept, so making the zone legal again leaves 0 until points are given.
  if (z.prohibida()) z.puntos = 0;
}

// "12", "-3", "+7": a whole decimal number and nothing else; beyond 64 bits it is clamped.
std::optional<long long> entero_de_texto(const std::string& texto) {
  std::size_t i = 0;
  const bool negativo = !texto.empty() && texto[0] == '-';
  if (!texto.empty() && (texto[0] == '-' || texto[0] == '+')) i = 1;
  if (i == texto.size()) return std::nullopt;
  long long valor = 0;
  for (; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c < '0' || c > '9') return std::nullopt;
    // Below this bound one more digit cannot overflow; from it on the value sticks at LLONG_MAX,
    // while the loop runs on so that a later non-digit still rejects the text.
    if (valor < LLONG_MAX / 10)
      valor = valor * 10 + (c - '0');
    else
      valor = LLONG_MAX;
  }
  // Negating cannot overflow, since the magnitude stops at LLONG_MAX.
  return negativo ? -valor : valor;
}

// What an override's `puntos` says: absent when not given, nothing usable when the entry must be skipped.
struct PuntosLeidos {
  bool usable = true;
  std::optional<long long> valor;
};

PuntosLeidos puntos_leidos(const Json& entrada) {
  const auto it = entrada.find("puntos");
  if (it == entrada.end() || it->is_null()) return {};
  if (it->is_number()) return {true, json::entero_truncado(*it)};
  if (it->is_string()) {
    const auto valor = entero_de_texto(it->get_ref<const std::string&>());
    if (valor) return {true, valor};
  }
  // Text that is no whole number, a boolean, a list or an object: the caller then skips the whole
  // entry, its `legal` included.
  return {false, std::nullopt};
}

// Name, view and note stay out of the hash because they are the same in every table.
std::int64_t sello_de(const std::vector<Zona>& zonas) {
  Fnv1a hash;
  for (const Zona& z : zonas) {
    // The length first, so that no two sequences of keys give the same byte stream.
    hash.entero(z.clave.size());
    hash.bytes(z.clave.data(), z.clave.size());
    hash.entero(static_cast<std::uint64_t>(static_cast<std::int64_t>(z.puntos)));
    hash.entero(z.legal ? 1 : 0);
  }
  // Clearing the top bit keeps the signed result from being negative.
  return static_cast<std::int64_t>(hash.valor() & 0x7fffffffffffffffULL);
}

}  // namespace

std::optional<std::string> nombre(const std::string& clave) {
  const Zona* z = buscar(fabrica(), clave);
  if (!z) return std::nullopt;
  return z->nombre;
}

std::map<std::string, Valor> de_fabrica() {
  std::map<std::string, Valor> valores;
  for (const Zona& z : fabrica()) valores.emplace(z.clave, Valor{z.puntos, z.legal});
  return valores;
}

// `zonas_` is declared before `sello_`, so it is filled by the time the seal is computed from it.
Tabla::Tabla() : zonas_(fabrica()), sello_(sello_de(zonas_)) {}

std::optional<Zona> Tabla::zona(const std::string& clave) const {
  const Zona* z = buscar(zonas_, clave);
  if (!z) return std::nullopt;
  return *z;
}

std::optional<Valor> Tabla::valor(const std::string& clave) const {
  const Zona* z = buscar(zonas_, clave);
  if (!z) return std::nullopt;
  return Valor{z->puntos, z->legal};
}

int Tabla::puntos_de(const std::string& clave) const {
  const auto v = valor(clave);
  return v && v->legal ? v->puntos : 0;
}

bool Tabla::es_falta(const std::string& clave) const {
  const auto v = valor(clave);
  // An unknown key is no foul, though `puntos_de` gives it 0 as well.
  return v && !v->legal;
}

namespace {

template <typename Condicion>
std::vector<Zona> las_que(const std::vector<Zona>& zonas, Condicion condicion) {
  std::vector<Zona> elegidas;
  for (const Zona& z : zonas)
    if (condicion(z)) elegidas.push_back(z);
  return elegidas;
}

}  // namespace

std::vector<Zona> Tabla::de_vista(const std::string& vista) const {
  return las_que(zonas_, [&](const Zona& z) { return z.vista == vista; });
}

std::vector<Zona> Tabla::las_que_puntuan() const {
  // Legal zones worth 0, such as the arms at factory values, are neither here nor in
  // `las_prohibidas`.
  return las_que(zonas_, [](const Zona& z) { return z.legal && z.puntos > 0; });
}

std::vector<Zona> Tabla::las_prohibidas() const {
  return las_que(zonas_, [](const Zona& z) { return z.prohibida(); });
}

std::map<std::string, Valor> Tabla::valores() const {
  std::map<std::string, Valor> valores;
  for (const Zona& z : zonas_) valores.emplace(z.clave, Valor{z.puntos, z.legal});
  return valores;
}

std::optional<Zona> Tabla::cambiar(const std::string& clave, std::optional<long long> puntos,
                                   std::optional<bool> legal) {
  Zona* z = buscar(zonas_, clave);
  if (!z) return std::nullopt;
  aplicar(*z, puntos, legal);
  sello_ = sello_de(zonas_);
  // The zone as stored, which can differ from what was asked: 5 points alone for the factory's
  // `cuello` gives 0.
  return *z;
}

Json Tabla::a_dict(bool todas) const {
  Json valores = Json::object();
  const auto originales = de_fabrica();
  for (const Zona& z : zonas_) {
    // `at` finds each key, since no table adds or renames zones. `cabeza` at 3 and legal is left
    // out; at 4 it is written with both fields.
    if (!todas && originales.at(z.clave) == Valor{z.puntos, z.legal}) continue;
    valores[z.clave] = Json{{"puntos", z.puntos}, {"legal", z.legal}};
  }
  return valores;
}

Tabla Tabla::de_dict(const Json& valores) {
  Tabla tabla;
  if (!valores.is_object()) return tabla;
  for (const auto& [clave, entrada] : valores.items()) {
    if (!entrada.is_object()) continue;
    const PuntosLeidos puntos = puntos_leidos(entrada);
    if (!puntos.usable) continue;
    std::optional<bool> legal;
    const auto l = entrada.find("legal");
    if (l != entrada.end() && !l->is_null()) legal = json::verdadero(*l);
    // Keys the factory lacks are ignored.
    if (Zona* z = buscar(tabla.zonas_, clave)) aplicar(*z, puntos.valor, legal);
  }
  // Once after the loop, because `aplicar` leaves the seal stale.
  tabla.sello_ = sello_de(tabla.zonas_);
  return tabla;
}

std::filesystem::path guardar(const Tabla& tabla, const std::filesystem::path& ruta) {
  archivo_json::escribir(ruta, Json{{"zonas", tabla.a_dict()}});
  return ruta;
}

Tabla cargar(const std::filesystem::path& ruta) {
  const auto leido = archivo_json::leer_dato(ruta, [](const Json& datos) {
    return datos.is_object() && (!datos.contains("zonas") || datos["zonas"].is_object());
  });
  if (!leido) return Tabla();
  const auto lista = leido->find("zonas");
  // A file without "zonas" is accepted and means no overrides.
  if (lista == leido->end()) return Tabla();
  return Tabla::de_dict(*lista);
}

}  // namespace zonas
