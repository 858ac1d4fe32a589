/*
 * Reads the system's wall and steady clocks as fractional seconds and formats epoch times as local
 * text.
 */
#include "core/tiempo.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace tiempo {

double ahora() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double monotono() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string local(double segundos_epoch, const char* formato) {
  // floor, not truncation: -0.5 belongs to second -1, not 0.
  const std::time_t t = static_cast<std::time_t>(std::floor(segundos_epoch));
  std::tm partes{};
#ifdef _WIN32
  localtime_s(&partes, &t);
#else
  localtime_r(&t, &partes);
#endif
  char texto[128];
  // Text that does not fit gives n = 0, hence an empty string.
  const std::size_t n = std::strftime(texto, sizeof texto, formato, &partes);
  return std::string(texto, n);
}

}  // namespace tiempo
