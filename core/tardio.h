#pragma once
// A mark that reached the table too late to count by itself: tapped in a round whose time had run out
// before it arrived, in another round, or in another bout. The operator counts it in its own round or
// discards it; either way it stays on record.
#include <optional>
#include <string>

#include "core/json.h"

namespace tardio {

inline const std::string PENDIENTE = "pendiente";
inline const std::string CONTADO = "contado";
inline const std::string DESCARTADO = "descartado";

struct Tardio {
  std::string rincon;
  std::string zona;
  std::string juez;     // the device token; records name the judge instead
  int asalto = 1;       // the round it was tapped in
  std::string combate;  // the bout it was tapped in
  double cuando = 0.0;  // when it reached the table
  std::string estado = PENDIENTE;
  std::optional<long long> golpe;  // the mark it became, once counted

  bool pendiente() const { return estado == PENDIENTE; }
  // {rincon, zona, juez, asalto, combate, cuando, estado[, golpe]}
  Json a_dict(const std::string& juez_nombrado) const;
};

// A new bout's identity: random, so that no two bouts share one, even across runs of the program.
std::string identidad_nueva();

}  // namespace tardio
