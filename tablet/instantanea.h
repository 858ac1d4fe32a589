#pragma once
// The table at one instant, typed: what every screen paints from. Tablets receive it as JSON text
// (`a_texto`), always whole, with its members in this order; `a_dict` is that text read back, so both forms
// come from the one list of members that writes the text.
#include <cstdint>
#include <optional>
#include <string>

#include "core/combate.h"
#include "core/json.h"
#include "core/reloj.h"

namespace mesa {

// A mark as screens and tablets see it: the display name resolved on the computer, never the judge.
struct ResumenDeGolpe {
  long long id = 0;
  std::string rincon;
  std::string zona;
  std::string nombre;
  int puntos = 0;
  bool falta = false;
  double cuando = 0.0;

  // {id, rincon, zona, nombre, puntos, falta, cuando}
  std::string a_texto() const;
  Json a_dict() const;
  bool operator==(const ResumenDeGolpe&) const = default;
};

struct Instantanea {
  combate::Marcador marcador;
  int asalto = 1;
  int asaltos = 1;
  int faltas_para_amonestacion = reglas::FALTAS_PARA_AMONESTACION;
  reloj::Lectura reloj;
  long long cambios = 0;
  bool se_puede_marcar = false;
  std::int64_t zonas = 0;  // the zone table's seal
  // Not sent: the tablets are given the score. A screen that paints ahead of a warning needs it.
  int puntos_de_amonestacion = reglas::PUNTOS_DE_AMONESTACION;
  std::optional<std::string> ganador;
  long long golpes = 0;                     // marks not void
  std::optional<ResumenDeGolpe> ultimo;     // the newest mark not void
  std::optional<ResumenDeGolpe> mi_ultimo;  // the asking judge's newest mark not void
  std::optional<pausa::Lectura> pausa;      // a rest or a medical time under way
  std::string combate;                      // the bout's identity

  // {tipo, version, marcador, asalto, asaltos, faltas_para_amonestacion, reloj, cambios, se_puede_marcar, zonas,
  // ganador, golpes[, ultimo][, mi_ultimo], pausa, combate}: the pause null when there is none
  std::string a_texto() const;
  Json a_dict() const;
  bool operator==(const Instantanea&) const = default;
};

}  // namespace mesa
