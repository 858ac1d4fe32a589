/*
 * Turns the settings into a JSON object and back, driven by one table that pairs each key with a
 * pointer to the member it fills. Loading starts from the factory values and walks the table, so
 * each key is taken, corrected or refused without affecting the others, and the two lists of the
 * result follow the table's order. Saving walks the same table, so a setting left out of it is
 * neither written nor read.
 */
#include "records/ajustes.h"

#include <algorithm>
#include <array>
#include <limits>
#include <variant>

#include "core/apartados.h"
#include "core/archivo_json.h"

namespace ajustes {
namespace {

struct Entero {
  int Ajustes::*donde;
  Rango rango;
  bool fuera_de_fabrica = false;  // out of range gives the factory value instead of the nearer end
};
using Booleano = bool Ajustes::*;
using Texto = std::string Ajustes::*;
using Cualquiera = Json Ajustes::*;

// The alternative held in `donde` picks the type check and the conversion in `tomar`; a Cualquiera
// has no check, so it takes null as well.
struct Miembro {
  const char* clave;
  std::variant<Entero, Booleano, Texto, Cualquiera> donde;
};

// The size must match the rows: one row too many does not compile, but a size too large leaves a
// last entry with a null key, which the loops would still visit.
const std::array<Miembro, 18> MIEMBROS = {{
    {"asaltos", Entero{&Ajustes::asaltos, ASALTOS}},
    {"segundos_por_asalto", Entero{&Ajustes::segundos_por_asalto, SEGUNDOS_POR_ASALTO}},
    {"faltas_para_amonestacion", Entero{&Ajustes::faltas_para_amonestacion, FALTAS_PARA_AMONESTACION}},
    {"puntos_de_amonestacion", Entero{&Ajustes::puntos_de_amonestacion, PUNTOS_DE_AMONESTACION}},
    {"puerto", Entero{&Ajustes::puerto, PUERTO, true}},
    {"tablets_encendidas", &Ajustes::tablets_encendidas},
    {"pantalla_del_marcador", &Ajustes::pantalla_del_marcador},
    {"marcador_completo", &Ajustes::marcador_completo},
    {"marcador_automatico", &Ajustes::marcador_automatico},
    {"tema_oscuro", &Ajustes::tema_oscuro},
    {"segundos_de_descanso", Entero{&Ajustes::segundos_de_descanso, SEGUNDOS_DE_DESCANSO}},
    {"segundos_de_tiempo_medico", Entero{&Ajustes::segundos_de_tiempo_medico, SEGUNDOS_DE_TIEMPO_MEDICO}},
    {"marcador_publico", &Ajustes::marcador_publico},
    {"compartido_host", &Ajustes::compartido_host},
    {"compartido_puerto", Entero{&Ajustes::compartido_puerto, PUERTO_DEL_TORNEO, true}},
    {"compartido_base", &Ajustes::compartido_base},
    {"compartido_usuario", &Ajustes::compartido_usuario},
    {"mesa", &Ajustes::mesa},
}};

// A whole number beyond 64 bits is as far out of every range as the largest one.
long long entero_de(const Json& valor) {
  // Without this test the conversion below would wrap: 9223372036854775808 would turn negative and
  // be brought to the minimum instead of the maximum.
  if (valor.is_number_unsigned() &&
      valor.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
    return std::numeric_limits<long long>::max();
  return valor.get<long long>();
}

// Takes `valor` into `ajustes` as the member says; false when it is of the wrong type.
bool tomar(Ajustes& ajustes, const Miembro& miembro, const Json& valor, Carga& carga) {
  if (const auto* entero = std::get_if<Entero>(&miembro.donde)) {
    if (!valor.is_number_integer()) return false;
    const long long leido = entero_de(valor);
    const Rango rango = entero->rango;
    if (leido >= rango.minimo && leido <= rango.maximo) {
      ajustes.*entero->donde = static_cast<int>(leido);
    } else {
      // 20 for `asaltos` becomes 15, while 70000 for `puerto` writes nothing and so leaves the
      // factory value already there. Both are reported as corrected.
      if (!entero->fuera_de_fabrica)
        ajustes.*entero->donde = static_cast<int>(std::clamp<long long>(leido, rango.minimo, rango.maximo));
      carga.corregidos.push_back(miembro.clave);
    }
  } else if (const auto* booleano = std::get_if<Booleano>(&miembro.donde)) {
    if (!valor.is_boolean()) return false;
    // `booleano` points to the member pointer inside the variant, hence the two stars: one to
    // reach it, one to apply it.
    ajustes.** booleano = valor.get<bool>();
  } else if (const auto* texto = std::get_if<Texto>(&miembro.donde)) {
    if (!valor.is_string()) return false;
    ajustes.** texto = valor.get<std::string>();
  } else {
    ajustes.*std::get<Cualquiera>(miembro.donde) = valor;
  }
  return true;
}

}  // namespace

Carga de_dict(const Json& leido) {
  Carga carga;
  if (!leido.is_object()) return carga;
  for (const Miembro& miembro : MIEMBROS) {
    const auto it = leido.find(miembro.clave);
    if (it == leido.end()) continue;
    // A refused value has written nothing, so the member still holds its factory value.
    if (!tomar(carga.ajustes, miembro, *it, carga)) carga.ilegibles.push_back(miembro.clave);
  }
  return carga;
}

Json a_dict(const Ajustes& ajustes) {
  Json datos = Json::object();
  for (const Miembro& miembro : MIEMBROS) {
    std::visit(
        [&](const auto& donde) {
          // An Entero wraps its member pointer together with the range; the other alternatives are
          // the pointer itself.
          if constexpr (std::is_same_v<std::decay_t<decltype(donde)>, Entero>) {
            datos[miembro.clave] = ajustes.*donde.donde;
          } else {
            datos[miembro.clave] = ajustes.*donde;
          }
        },
        miembro.donde);
  }
  return datos;
}

Carga cargar(const std::filesystem::path& ruta) {
  const auto leido = archivo_json::leer_dato(ruta, [](const Json& datos) { return datos.is_object(); });
  if (!leido) return {};
  Carga carga = de_dict(*leido);
  // Corrected numbers alone make no copy. The file's own bytes are read again because the copy
  // must hold what was written there, not the parsed values.
  if (!carga.ilegibles.empty()) {
    try {
      if (const auto bytes = archivo_json::leer_texto(ruta)) apartados::copiar(ruta, *bytes);
    } catch (...) {
      // No copy could be made; the settings open all the same, and the status line still names the member.
    }
  }
  return carga;
}

std::filesystem::path guardar(const Ajustes& ajustes, const std::filesystem::path& ruta) {
  archivo_json::escribir(ruta, a_dict(ajustes));
  return ruta;
}

}  // namespace ajustes
