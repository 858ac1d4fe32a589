#pragma once
// The late marks of the bout on the table as the operator sees them, and the operator's decision on each:
// what the window's dialog and the headless tool both show and do, so that they never tell them apart.
// Judges are named, never given by their device token.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/combate.h"
#include "core/json.h"
#include "tablet/mesa.h"

namespace tardios {

struct Entrada {
  std::string juez;  // as the window names judges
  std::string rincon;
  std::string zona;
  std::string nombre_de_zona;
  int asalto = 1;       // the round it was tapped in
  double cuando = 0.0;  // when it reached the table
  bool de_otro_combate = false;
  std::string estado;

  bool pendiente() const;
  // Pending and of this bout: only such a mark can be counted.
  bool se_puede_contar() const;
  // {juez, rincon, zona, nombre_de_zona, asalto, cuando, de_otro_combate, estado}
  Json a_dict() const;
};

// The bout's late marks in arrival order; an entry's place in it is the `indice` the decisions take.
std::vector<Entrada> lista(mesa::Mesa& la_mesa, const combate::NombreDelJuez& nombrar);
// How many still wait for the operator's decision.
std::size_t sin_decidir(const std::vector<Entrada>& entradas);
// How many of this bout still wait: the ones a save should not leave behind unseen.
std::size_t sin_decidir_de_este_combate(const std::vector<Entrada>& entradas);

// Counts entry `indice` in the round it was tapped in, or discards it. Absent when done; otherwise why the
// table refused, in the operator's words.
std::optional<std::string> contar(mesa::Mesa& la_mesa, std::size_t indice);
std::optional<std::string> descartar(mesa::Mesa& la_mesa, std::size_t indice);

}  // namespace tardios
