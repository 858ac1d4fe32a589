#pragma once
// The one length a name may have wherever it enters (a competitor's name and club, a judge's, a
// device's): a name pasted or sent by mistake with megabytes would otherwise ride in every answer.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t LARGO_DE_NOMBRE = 80;  // characters, not bytes

// `texto` cut to at most LARGO_DE_NOMBRE characters, never inside a character: a letter and the accent
// that follows it stay together. A byte that is not UTF-8 counts as one character.
std::string nombre_cortado(std::string_view texto);

// Whether `texto` is longer than nombre_cortado keeps.
bool nombre_demasiado_largo(std::string_view texto);
