#pragma once
// One JSON type for the whole system: member order matters in every file and answer.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

namespace json {

// A whole number written without fraction or exponent (what a settings file calls a whole number).
std::optional<long long> entero_escrito(const Json& valor);

// A number taken as a whole number, a fraction cut toward zero; values beyond 64 bits are clamped.
std::optional<long long> entero_truncado(const Json& valor);

// Truthiness of a stored flag: false, 0, "", [] and {} (and null) are false; everything else true.
bool verdadero(const Json& valor);

// Member `clave` of an object as a text, or `si_no` when absent, null or of another type.
std::string texto(const Json& objeto, const char* clave, const std::string& si_no = "");

// Compact JSON for the wire; text that is not valid UTF-8 is replaced, never thrown on.
std::string compacto(const Json& valor);

// Appends a text as compact JSON, the same bytes as compacto(Json(texto)); quick for valid UTF-8
// with nothing to escape, which is every name and zone a snapshot carries.
void poner_cadena(std::string& destino, std::string_view texto);

// A compact object's text with one more member at its end, whose value is written already.
std::string con_miembro(std::string objeto, std::string_view clave, std::string_view valor_escrito);

// Two-space indented JSON with non-ASCII written as it is: the form of every data file.
std::string legible(const Json& valor);

}  // namespace json
