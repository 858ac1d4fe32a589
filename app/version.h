#pragma once
// Product constants, shared by every part of the program (plain C++, no Qt).
namespace version {

inline constexpr const char* NOMBRE = "Velkaro";
inline constexpr const char* VERSION = "1.3.0";
inline constexpr const char* CASA = "Orvenda";

// This system's `id` in the maker's catalogue of systems.
inline constexpr const char* ID_SISTEMA = "velkaro";

// Seconds the catalogue query waits for the connection and for each read.
inline constexpr int ESPERA_MAXIMA = 8;

}  // namespace version
