#include "core/zonas.h"

#include <algorithm>
#include <climits>
#include <mutex>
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

// The live table and its own lock; readers copy out under the lock, so points and flag come as a pair.
struct Tabla {
  std::mutex cerrojo;
  std::vector<Zona> zonas = fabrica();
  // Worked out again only after a change: every snapshot of every tablet asks for it.
  std::optional<std::int64_t> sello;
};

Tabla& viva() {
  static Tabla tabla;
  return tabla;
}

template <typename Condicion>
std::vector<Zona> las_que(Condicion condicion) {
  Tabla& t = viva();
  std::lock_guard<std::mutex> guarda(t.cerrojo);
  std::vector<Zona> elegidas;
  for (const Zona& z : t.zonas)
    if (condicion(z)) elegidas.push_back(z);
  return elegidas;
}

// The zone of `clave` within `zonas` (a table in table order); the caller holds whatever guards it.
Zona* buscar(std::vector<Zona>& zonas, const std::string& clave) {
  const auto it = por_clave().find(clave);
  return it == por_clave().end() ? nullptr : &zonas[it->second];
}

class Fnv1a {
 public:
  void bytes(const void* datos, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(datos);
    for (std::size_t i = 0; i < n; ++i) {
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
  if (z.prohibida()) z.puntos = 0;
}

void poner_tabla(const std::vector<Zona>& zonas) {
  Tabla& t = viva();
  std::lock_guard<std::mutex> guarda(t.cerrojo);
  t.zonas = zonas;
  t.sello.reset();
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
    if (valor < LLONG_MAX / 10)
      valor = valor * 10 + (c - '0');
    else
      valor = LLONG_MAX;
  }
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
  return {false, std::nullopt};
}

}  // namespace

std::vector<Zona> ZONAS() {
  return las_que([](const Zona&) { return true; });
}

namespace {

// What `leer` takes from the zone of `clave`, read under the table's lock; nothing when there is none.
template <class Leer>
auto de_la_zona(const std::string& clave, Leer leer) -> std::optional<decltype(leer(std::declval<const Zona&>()))> {
  Tabla& t = viva();
  std::lock_guard<std::mutex> guarda(t.cerrojo);
  const Zona* z = buscar(t.zonas, clave);
  if (!z) return std::nullopt;
  return leer(*z);
}

}  // namespace

std::optional<Zona> zona(const std::string& clave) {
  return de_la_zona(clave, [](const Zona& z) { return z; });
}

std::optional<std::string> nombre(const std::string& clave) {
  return de_la_zona(clave, [](const Zona& z) { return z.nombre; });
}

std::optional<Valor> valor(const std::string& clave) {
  return de_la_zona(clave, [](const Zona& z) { return Valor{z.puntos, z.legal}; });
}

int puntos_de(const std::string& clave) {
  const auto v = valor(clave);
  return v && v->legal ? v->puntos : 0;
}

bool es_falta(const std::string& clave) {
  const auto v = valor(clave);
  return v && !v->legal;
}

std::vector<Zona> de_vista(const std::string& vista) {
  return las_que([&](const Zona& z) { return z.vista == vista; });
}

std::vector<Zona> las_que_puntuan() {
  return las_que([](const Zona& z) { return z.legal && z.puntos > 0; });
}

std::vector<Zona> las_prohibidas() {
  return las_que([](const Zona& z) { return z.prohibida(); });
}

std::map<std::string, Valor> de_fabrica() {
  std::map<std::string, Valor> valores;
  for (const Zona& z : fabrica()) valores.emplace(z.clave, Valor{z.puntos, z.legal});
  return valores;
}

std::int64_t sello() {
  Tabla& t = viva();
  std::lock_guard<std::mutex> guarda(t.cerrojo);
  if (t.sello) return *t.sello;
  Fnv1a hash;
  for (const Zona& z : t.zonas) {
    // The length first, so that no two sequences of keys give the same byte stream.
    hash.entero(z.clave.size());
    hash.bytes(z.clave.data(), z.clave.size());
    hash.entero(static_cast<std::uint64_t>(static_cast<std::int64_t>(z.puntos)));
    hash.entero(z.legal ? 1 : 0);
  }
  t.sello = static_cast<std::int64_t>(hash.valor() & 0x7fffffffffffffffULL);
  return *t.sello;
}

std::optional<Zona> cambiar(const std::string& clave, std::optional<long long> puntos, std::optional<bool> legal) {
  Tabla& t = viva();
  std::lock_guard<std::mutex> guarda(t.cerrojo);
  Zona* z = buscar(t.zonas, clave);
  if (!z) return std::nullopt;
  aplicar(*z, puntos, legal);
  t.sello.reset();
  return *z;
}

std::vector<Zona> restaurar() {
  poner_tabla(fabrica());
  return fabrica();
}

std::filesystem::path guardar(const std::filesystem::path& ruta) {
  Json cambiadas = Json::object();
  const auto originales = de_fabrica();
  for (const Zona& z : ZONAS()) {
    if (originales.at(z.clave) == Valor{z.puntos, z.legal}) continue;
    cambiadas[z.clave] = Json{{"puntos", z.puntos}, {"legal", z.legal}};
  }
  archivo_json::escribir(ruta, Json{{"zonas", cambiadas}});
  return ruta;
}

namespace {

// Factory values with the file's overrides laid over them; the factory table alone when the file is unusable.
std::vector<Zona> leer_tabla(const std::filesystem::path& ruta) {
  std::vector<Zona> zonas = fabrica();
  const auto leido = archivo_json::leer_dato(ruta, [](const Json& datos) {
    return datos.is_object() && (!datos.contains("zonas") || datos["zonas"].is_object());
  });
  if (!leido) return zonas;
  const auto lista = leido->find("zonas");
  if (lista == leido->end()) return zonas;
  for (const auto& [clave, entrada] : lista->items()) {
    if (!entrada.is_object()) continue;
    const PuntosLeidos puntos = puntos_leidos(entrada);
    if (!puntos.usable) continue;
    std::optional<bool> legal;
    const auto l = entrada.find("legal");
    if (l != entrada.end() && !l->is_null()) legal = json::verdadero(*l);
    if (Zona* z = buscar(zonas, clave)) aplicar(*z, puntos.valor, legal);
  }
  return zonas;
}

}  // namespace

// Built aside and put in place in one step, so no reader ever sees a half-loaded table.
std::vector<Zona> cargar(const std::filesystem::path& ruta) {
  std::vector<Zona> zonas = leer_tabla(ruta);
  poner_tabla(zonas);
  return zonas;
}

}  // namespace zonas
