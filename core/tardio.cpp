/*
 * Writes a late mark as JSON and makes the random identities that tell bouts apart.
 */
#include "core/tardio.h"

#include <cstdio>
#include <random>

namespace tardio {

Json Tardio::a_dict(const std::string& juez_nombrado) const {
  Json datos{{"rincon", rincon},   {"zona", zona},     {"juez", juez_nombrado}, {"asalto", asalto},
             {"combate", combate}, {"cuando", cuando}, {"estado", estado}};
  if (golpe) datos["golpe"] = *golpe;
  return datos;
}

std::string identidad_nueva() {
  std::random_device azar;
  const unsigned long long alto = azar(), bajo = azar();
  // Sixteen hex digits and the terminator; the masks hold each half to eight digits.
  char texto[17];
  std::snprintf(texto, sizeof texto, "%08llx%08llx", alto & 0xffffffffULL, bajo & 0xffffffffULL);
  return texto;
}

}  // namespace tardio
