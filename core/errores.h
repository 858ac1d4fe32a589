#pragma once
// What a failure says to the operator, whatever raised it.
#include <exception>
#include <string>

namespace errores {

// The folder's reason for a write it refused, the operating system's text for a failure it reported, else the
// failure's own description.
std::string texto_de(const std::exception& error);

}  // namespace errores
