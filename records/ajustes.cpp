/*
 * Loading starts from the defaults and lets the file change them one key at a time: cargar accepts
 * only a JSON object, fundir looks up each key it holds, and de_su_clase decides whether the value
 * may take the default's place. A bad value thus costs its own setting and no other. guardar
 * applies no such filter, so the checking happens on reading.
 */
#include "records/ajustes.h"

#include "core/archivo_json.h"
#include "core/pausa.h"

namespace ajustes {
namespace {

// Whether `valor` may stand where the factory has `por_omision`; gives the value to store.
std::optional<Json> de_su_clase(const Json& valor, const Json& por_omision) {
  // A null default accepts a value of whatever type, so code that reads such a setting has to
  // check its type itself.
  if (por_omision.is_null()) return valor;
  if (por_omision.is_number_integer()) {
    const auto entero = json::entero_escrito(valor);
    if (entero) return Json(*entero);
    return std::nullopt;
  }
  if (por_omision.is_boolean() && valor.is_boolean()) return valor;
  return std::nullopt;
}

}  // namespace

const Json& POR_OMISION() {
  static const Json valores = {
      {"asaltos", 1},
      {"segundos_por_asalto", 120},
      {"faltas_para_amonestacion", 3},
      {"puntos_de_amonestacion", 1},
      {"puerto", 45480},
      {"tablets_encendidas", true},
      {"pantalla_del_marcador", nullptr},
      {"marcador_completo", true},
      {"marcador_automatico", true},
      {"tema_oscuro", true},
      {"segundos_de_descanso", pausa::SEGUNDOS_DE_DESCANSO},
      {"segundos_de_tiempo_medico", pausa::SEGUNDOS_DE_TIEMPO_MEDICO},
      {"marcador_publico", true},
  };
  return valores;
}

Json fundir(const Json& leido, const Json& por_omision) {
  Json resultado = por_omision;
  if (!leido.is_object() || !resultado.is_object()) return resultado;
  // For example, {"asaltos": "3", "puerto": 8080, "x": 1} keeps asaltos at 1, sets puerto to 8080
  // and drops x.
  for (const auto& [clave, valor] : leido.items()) {
    const auto it = resultado.find(clave);
    if (it == resultado.end()) continue;
    if (it->is_object() && valor.is_object()) {
      *it = fundir(valor, *it);
    } else if (auto tomado = de_su_clase(valor, *it)) {
      *it = std::move(*tomado);
    }
  }
  return resultado;
}

Json cargar(const std::filesystem::path& ruta) {
  const auto leido = archivo_json::leer_dato(ruta, [](const Json& datos) { return datos.is_object(); });
  return leido ? fundir(*leido, POR_OMISION()) : POR_OMISION();
}

std::filesystem::path guardar(const Json& ajustes, const std::filesystem::path& ruta) {
  archivo_json::escribir(ruta, ajustes);
  return ruta;
}

}  // namespace ajustes
