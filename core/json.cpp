#include "core/json.h"

#include <cmath>
#include <limits>

namespace json {

std::optional<long long> entero_escrito(const Json& valor) {
  if (valor.is_number_integer()) {
    if (valor.is_number_unsigned() &&
        valor.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
      return std::nullopt;
    return valor.get<long long>();
  }
  return std::nullopt;
}

std::optional<long long> entero_truncado(const Json& valor) {
  if (valor.is_number_integer()) {
    if (valor.is_number_unsigned() &&
        valor.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
      return std::numeric_limits<long long>::max();
    return valor.get<long long>();
  }
  if (valor.is_number_float()) {
    const double d = std::trunc(valor.get<double>());
    if (std::isnan(d)) return std::nullopt;
    // 2^63 is exactly representable; anything at or past it would overflow the conversion.
    if (d >= 9223372036854775808.0) return std::numeric_limits<long long>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<long long>::min();
    return static_cast<long long>(d);
  }
  return std::nullopt;
}

bool verdadero(const Json& valor) {
  if (valor.is_null()) return false;
  if (valor.is_boolean()) return valor.get<bool>();
  if (valor.is_number()) return valor.get<double>() != 0.0;
  if (valor.is_string()) return !valor.get_ref<const std::string&>().empty();
  if (valor.is_array() || valor.is_object()) return !valor.empty();
  return true;
}

std::string texto(const Json& objeto, const char* clave, const std::string& si_no) {
  if (!objeto.is_object()) return si_no;
  const auto it = objeto.find(clave);
  if (it == objeto.end() || !it->is_string()) return si_no;
  return it->get<std::string>();
}

std::string compacto(const Json& valor) { return valor.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string con_miembro(std::string objeto, std::string_view clave, std::string_view valor_escrito) {
  objeto.pop_back();  // its closing brace
  if (objeto.size() > 1) objeto += ',';
  return objeto.append(compacto(Json(clave))).append(":").append(valor_escrito).append("}");
}

std::string legible(const Json& valor) { return valor.dump(2, ' ', false, Json::error_handler_t::replace); }

}  // namespace json
