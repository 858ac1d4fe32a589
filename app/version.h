#pragma once
// Product constants, shared by every part of the program (plain C++, no Qt).
namespace version {

inline constexpr const char* NOMBRE = "Velkaro";
inline constexpr const char* VERSION = "1.3.0";
inline constexpr const char* CASA = "Orvenda";

}  // namespace version
