#pragma once
// The countdown of one round. The time left is computed on every read from a monotonic source,
// never decremented, so it does not drift.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace reloj {

inline constexpr int SEGUNDOS_POR_ASALTO = 120;
inline constexpr int AVISO_FINAL = 10;

// The clock at one instant, as every screen shows it; times in hundredths of a second.
struct Lectura {
  bool corriendo = false;
  double queda = 0.0;
  double gastado = 0.0;
  int duracion = 0;
  std::string texto;
  bool se_acabo = false;
  bool por_acabar = false;
  bool bajo_el_minuto = false;
  int segundos = 0;  // the whole seconds on show, as in `texto`; `queda`, in hundredths, can differ from it

  // {corriendo, queda, gastado, duracion, texto, se_acabo, por_acabar, bajo_el_minuto}
  Json a_dict() const;
  bool operator==(const Lectura&) const = default;
};

// Seconds, fractional, from a monotonic clock. Tests pass one they move by hand.
using FuenteDeTiempo = std::function<double()>;

// Seconds rounded to hundredths, as snapshots and records write them.
double a_centesimas(double segundos);

// A length as the operator reads it, always minutes and two-digit seconds: "0:30", "2:00".
std::string minutos_y_segundos(long long segundos);

// The seconds of a time typed by hand: "1:30" (minutes and two-digit seconds) or "90"; absent for anything
// else.
std::optional<long long> segundos_de(std::string_view texto);

class Cronometro {
 public:
  explicit Cronometro(long long segundos = SEGUNDOS_POR_ASALTO, FuenteDeTiempo reloj = {});

  Cronometro& arrancar();
  Cronometro& parar();
  Cronometro& alternar();
  Cronometro& reiniciar(std::optional<long long> segundos = std::nullopt);
  Cronometro& poner(double segundos_restantes);
  // Adds to the time left (a negative number takes away), within 0 and the duration; running or
  // stopped as it was. A clock run past zero counts from zero.
  Cronometro& corregir(double segundos);

  bool corriendo() const { return inicio_.has_value(); }
  int duracion() const { return duracion_; }
  const FuenteDeTiempo& fuente() const { return reloj_; }
  double gastado() const;
  double queda() const;
  bool se_acabo() const;
  bool por_acabar() const;
  bool bajo_el_minuto() const;
  int segundos_enteros() const;
  std::string texto() const;
  // Every member read at one instant of the time source.
  Lectura lectura() const;
  Json estado() const { return lectura().a_dict(); }

 private:
  FuenteDeTiempo reloj_;
  int duracion_;
  std::optional<double> inicio_;
  double usado_antes_ = 0.0;
};

}  // namespace reloj
