#pragma once
// A JSON text with one member of its top-level object left out before it is parsed, found by a quick scan
// that only matches brackets and quotes: parsing a large value only to throw it away costs far more.
#include <optional>
#include <string>
#include <string_view>

namespace json_recortado {

// `texto` with the value of the top-level member `clave` replaced by null; absent when `texto` is not an
// object of that shape, or has no such member (the caller then parses `texto` as it is). A key written
// with escapes is not recognised, and its member stays.
std::optional<std::string> sin(std::string_view texto, std::string_view clave);

}  // namespace json_recortado
