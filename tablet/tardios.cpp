/*
 * Lists the marks that arrived late and carries out the decision to count or discard one. The list
 * is copied under the table's lock and named after it is released; a decision names its mark by
 * position, and checks and acts under a single hold of that lock. An absent result means it was
 * done, otherwise the text says why not.
 */
#include "tablet/tardios.h"

#include <algorithm>

#include "core/tardio.h"

namespace tardios {
namespace {

const char* const FUERA = "No hay ningún golpe tardío con ese número.";
const char* const YA_CONTADO = "Ese golpe ya se contó.";
const char* const YA_DESCARTADO = "Ese golpe ya se descartó.";
const char* const DE_OTRO_COMBATE = "Ese golpe es de un combate anterior: no se puede contar.";
const char* const NO_SE_PUDO = "Ese golpe no se puede contar.";

// Why entry `indice` is not pending, or absent when it is; under the table's lock.
std::optional<std::string> ya_decidido(const std::vector<tardio::Tardio>& llegados, std::size_t indice) {
  // Bounds come first because the next lines index the vector: with three entries, index 3 gives
  // FUERA, as does any index into an empty list.
  if (indice >= llegados.size()) return FUERA;
  if (llegados[indice].estado == tardio::CONTADO) return YA_CONTADO;
  if (llegados[indice].estado == tardio::DESCARTADO) return YA_DESCARTADO;
  return std::nullopt;
}

}  // namespace

bool Entrada::pendiente() const { return estado == tardio::PENDIENTE; }

bool Entrada::se_puede_contar() const { return pendiente() && !de_otro_combate; }

Json Entrada::a_dict() const {
  return Json{{"juez", juez},
              {"rincon", rincon},
              {"zona", zona},
              {"nombre_de_zona", nombre_de_zona},
              {"asalto", asalto},
              {"cuando", cuando},
              {"de_otro_combate", de_otro_combate},
              {"estado", estado}};
}

std::vector<Entrada> lista(mesa::Mesa& la_mesa, const combate::NombreDelJuez& nombrar) {
  std::vector<tardio::Tardio> llegados;
  std::string identidad;
  {
    // The marks and the bout's identity are copied under one hold, so de_otro_combate is judged
    // against the bout current when the marks were read.
    const auto bloqueo = la_mesa.bloquear();
    llegados = la_mesa.combate().tardios();
    identidad = la_mesa.combate().identidad();
  }
  // Named once the table is let go: the naming reads the registry, never held with the table.
  std::vector<Entrada> entradas;
  entradas.reserve(llegados.size());
  // Order is kept: an entry's position here is the index that contar and descartar expect.
  for (const tardio::Tardio& llegado : llegados) {
    entradas.push_back({nombrar(llegado.juez), llegado.rincon, llegado.zona, combate::nombre_de(llegado.zona),
                        llegado.asalto, llegado.cuando, llegado.combate != identidad, llegado.estado});
  }
  return entradas;
}

std::size_t sin_decidir(const std::vector<Entrada>& entradas) {
  return static_cast<std::size_t>(
      std::count_if(entradas.begin(), entradas.end(), [](const Entrada& e) { return e.pendiente(); }));
}

// With two pending entries, one from another bout, this gives 1 where sin_decidir gives 2.
std::size_t sin_decidir_de_este_combate(const std::vector<Entrada>& entradas) {
  return static_cast<std::size_t>(
      std::count_if(entradas.begin(), entradas.end(), [](const Entrada& e) { return e.se_puede_contar(); }));
}

std::optional<std::string> contar(mesa::Mesa& la_mesa, std::size_t indice) {
  // The reason and the decision under one hold, so that the reason is the one the table acted on.
  const auto bloqueo = la_mesa.bloquear();
  const auto& llegados = la_mesa.combate().tardios();
  if (auto por_que = ya_decidido(llegados, indice)) return por_que;
  // Tested after ya_decidido, so a mark already decided reports that decision even when it belongs
  // to another bout.
  if (llegados[indice].combate != la_mesa.combate().identidad()) return DE_OTRO_COMBATE;
  if (!la_mesa.contar_tardio(indice)) return NO_SE_PUDO;
  return std::nullopt;
}

std::optional<std::string> descartar(mesa::Mesa& la_mesa, std::size_t indice) {
  const auto bloqueo = la_mesa.bloquear();
  // The bout is not compared here: a pending mark from another bout can't be counted but can still
  // be discarded.
  if (auto por_que = ya_decidido(la_mesa.combate().tardios(), indice)) return por_que;
  la_mesa.descartar_tardio(indice);
  return std::nullopt;
}

}  // namespace tardios
