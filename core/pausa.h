#pragma once
// The times of a bout when the round clock stands on purpose: the rest between rounds and a corner's
// medical time. Each one counts down on the round clock's time source.
#include <optional>
#include <string>

#include "core/json.h"
#include "core/reloj.h"

namespace pausa {

inline const std::string DESCANSO = "descanso";
inline const std::string MEDICO = "medico";
inline constexpr int SEGUNDOS_DE_DESCANSO = 60;
inline constexpr int SEGUNDOS_DE_TIEMPO_MEDICO = 120;

// One pause of the bout on record: what it was, whose (a medical time's corner; none for a rest), the
// round it came in (a rest: the round it follows), the seconds it lasted and whether it ran all it was given
// (a medical time that ran out is part of the bout's story).
struct Pausa {
  std::string tipo;
  std::optional<std::string> rincon;
  int asalto = 1;
  double segundos = 0.0;
  bool agotado = false;

  // {tipo, rincon, asalto, segundos, agotado}, the seconds in hundredths.
  Json a_dict() const;
};

// A pause at one instant, as every screen shows it.
struct Lectura {
  std::string tipo;
  std::optional<std::string> rincon;
  double queda = 0.0;  // in hundredths
  std::string texto;   // as the round clock writes it
  bool agotado = false;

  // {tipo, rincon, queda, texto, agotado}
  Json a_dict() const;
  bool operator==(const Lectura&) const = default;
};

// A pause under way: a countdown from the seconds it was given, started when it was made.
class EnCurso {
 public:
  EnCurso(std::string tipo, std::optional<std::string> rincon, int asalto, double segundos,
          reloj::FuenteDeTiempo reloj);

  const std::string& tipo() const { return registro_.tipo; }
  bool es_descanso() const { return registro_.tipo == DESCANSO; }
  const std::optional<std::string>& rincon() const { return registro_.rincon; }
  double queda() const { return cuenta_.queda(); }
  bool agotado() const { return cuenta_.se_acabo(); }
  // The whole seconds it was given: corrections keep the time left within 0 and this.
  int largo() const { return cuenta_.duracion(); }
  // Adds to the time left (negative: takes away), or sets it, as the round clock's corrections do. What it has
  // lasted stays what it was.
  void corregir(double segundos);
  void poner(double segundos_restantes);
  // The record of what it has lasted until now.
  Pausa hasta_ahora() const;
  // Every member read at one instant of the time source.
  Lectura lectura() const;

 private:
  Pausa registro_;  // the seconds it was given, corrections included
  reloj::Cronometro cuenta_;
};

}  // namespace pausa
