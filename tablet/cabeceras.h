#pragma once
// Reading the headers of a request: names, and the words of some values, go without regard to case.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace servidor {

// Request headers as they arrived.
using Cabeceras = std::vector<std::pair<std::string, std::string>>;

// Whether two texts are equal, ASCII letters compared without regard to case.
bool sin_mayusculas_iguales(std::string_view a, std::string_view b);

// The value of the first header of that name; null when there is none.
const std::string* cabecera(const Cabeceras& cabeceras, std::string_view nombre);

}  // namespace servidor
