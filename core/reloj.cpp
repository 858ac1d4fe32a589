/*
 * Keeps a countdown and converts between seconds and clock text. The clock stores the seconds used
 * in earlier runs plus the start of the current run, if there is one; the time left is worked out
 * from those and the time source on request, so nothing has to tick. Stopping folds the current
 * run into the stored seconds, and corrections rewrite them and restart the run at the present
 * instant.
 */
#include "core/reloj.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "core/tiempo.h"

namespace reloj {
namespace {

int al_menos_un_segundo(long long segundos) { return static_cast<int>(std::clamp<long long>(segundos, 1, INT_MAX)); }

std::optional<long long> cifras(std::string_view texto) {
  long long valor = 0;
  const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // The whole text must be digits: from_chars alone would stop quietly at the first other
  // character and would accept a minus sign, even in "-0".
  if (texto.empty() || error != std::errc() || fin != texto.data() + texto.size() || texto.front() == '-')
    return std::nullopt;
  return valor;
}

std::string_view sin_blancos(std::string_view texto) {
  const auto blanco = [](char c) { return c == ' ' || c == '\t'; };
  while (!texto.empty() && blanco(texto.front())) texto.remove_prefix(1);
  while (!texto.empty() && blanco(texto.back())) texto.remove_suffix(1);
  return texto;
}

}  // namespace

double a_centesimas(double segundos) { return std::round(segundos * 100.0) / 100.0; }

std::string minutos_y_segundos(long long segundos) {
  const long long resto = segundos % 60;
  return std::to_string(segundos / 60) + (resto < 10 ? ":0" : ":") + std::to_string(resto);
}

// Both "90" and "1:30" give 90; "1:5" is refused because seconds after the colon need two digits,
// and "1:75" because they must stay below 60.
std::optional<long long> segundos_de(std::string_view texto) {
  texto = sin_blancos(texto);
  const auto dos_puntos = texto.find(':');
  if (dos_puntos == std::string_view::npos) return cifras(texto);
  const auto minutos = cifras(texto.substr(0, dos_puntos));
  const std::string_view resto = texto.substr(dos_puntos + 1);
  const auto segundos = resto.size() == 2 ? cifras(resto) : std::nullopt;
  // The limit on minutes keeps minutes times 60, plus up to 59 seconds, from overflowing.
  if (!minutos || !segundos || *segundos >= 60 || *minutos > LLONG_MAX / 60 - 1) return std::nullopt;
  return *minutos * 60 + *segundos;
}

Cronometro::Cronometro(long long segundos, FuenteDeTiempo reloj)
    : reloj_(reloj ? std::move(reloj) : FuenteDeTiempo(tiempo::monotono)), duracion_(al_menos_un_segundo(segundos)) {}

Cronometro& Cronometro::arrancar() {
  // Starting a running clock keeps its first start; overwriting it would lose the time already
  // run.
  if (!inicio_) inicio_ = reloj_();
  return *this;
}

Cronometro& Cronometro::parar() {
  if (inicio_) {
    usado_antes_ += reloj_() - *inicio_;
    inicio_.reset();
  }
  return *this;
}

Cronometro& Cronometro::alternar() { return corriendo() ? parar() : arrancar(); }

Cronometro& Cronometro::reiniciar(std::optional<long long> segundos) {
  if (segundos) duracion_ = al_menos_un_segundo(*segundos);
  inicio_.reset();
  usado_antes_ = 0.0;
  return *this;
}

Cronometro& Cronometro::poner(double segundos_restantes) {
  // A value that is no number says nothing about the time left: the clock stays as it is.
  if (std::isnan(segundos_restantes)) return *this;
  // With a length of 120 and 45 left, 75 count as used; a running clock restarts its run now, or
  // the time before the change would count twice.
  usado_antes_ = duracion_ - std::clamp(segundos_restantes, 0.0, static_cast<double>(duracion_));
  if (inicio_) inicio_ = reloj_();
  return *this;
}

Cronometro& Cronometro::corregir(double segundos) {
  if (std::isnan(segundos)) return *this;
  // One reading of the time source: the correction loses nothing of a running clock.
  const double ahora = reloj_();
  // Overrun is cut off first, so the correction acts on the time shown: 70 used of 60 counts as
  // 60, and adding 5 leaves 5 instead of still nothing.
  const double usado =
      std::clamp(usado_antes_ + (inicio_ ? ahora - *inicio_ : 0.0), 0.0, static_cast<double>(duracion_));
  usado_antes_ = duracion_ - std::clamp(duracion_ - usado + segundos, 0.0, static_cast<double>(duracion_));
  if (inicio_) inicio_ = ahora;
  return *this;
}

double Cronometro::gastado() const {
  double usado = usado_antes_;
  if (inicio_) usado += reloj_() - *inicio_;
  return std::clamp(usado, 0.0, static_cast<double>(duracion_));
}

double Cronometro::queda() const { return std::max(0.0, duracion_ - gastado()); }

bool Cronometro::se_acabo() const { return queda() <= 0.0; }

bool Cronometro::por_acabar() const {
  const double q = queda();
  return q > 0.0 && q <= AVISO_FINAL;
}

// Compares the rounded-up seconds so that it agrees with texto: 59.2 left shows as 1:00 and is not
// yet under the minute.
bool Cronometro::bajo_el_minuto() const { return segundos_enteros() < 60; }

int Cronometro::segundos_enteros() const {
  // The 1e-9 keeps a whole number plus floating-point noise from showing one second too many.
  return std::max(0, static_cast<int>(std::ceil(queda() - 1e-9)));
}

std::string Cronometro::texto() const {
  const int s = segundos_enteros();
  if (s < 60) return std::to_string(s);
  const int segundos = s % 60;
  return std::to_string(s / 60) + (segundos < 10 ? ":0" : ":") + std::to_string(segundos);
}

Json Lectura::a_dict() const {
  return Json{
      {"corriendo", corriendo}, {"queda", queda},       {"gastado", gastado},       {"duracion", duracion},
      {"texto", texto},         {"se_acabo", se_acabo}, {"por_acabar", por_acabar}, {"bajo_el_minuto", bajo_el_minuto}};
}

Lectura Cronometro::lectura() const {
  // One reading of the time source, so every member describes the same instant.
  Cronometro copia = *this;
  // The copy keeps its start but gets a source that repeats one captured value, so a running clock
  // still shows its elapsed time.
  copia.reloj_ = [ahora = reloj_()] { return ahora; };
  return Lectura{copia.corriendo(),
                 a_centesimas(copia.queda()),
                 a_centesimas(copia.gastado()),
                 copia.duracion(),
                 copia.texto(),
                 copia.se_acabo(),
                 copia.por_acabar(),
                 copia.bajo_el_minuto(),
                 copia.segundos_enteros()};
}

}  // namespace reloj
