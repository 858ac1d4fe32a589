#pragma once
// The one bout and round clock of the running program, behind one re-entrant lock, with the
// change counter screens compare to decide whether to repaint. Every change goes through here.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/combate.h"
#include "core/json.h"
#include "core/pausa.h"
#include "core/reglas.h"
#include "core/reloj.h"
#include "core/version.h"
#include "tablet/instantanea.h"

namespace mesa {

// How a mark stands when it reaches the table.
enum class Llegada {
  cuenta,  // its round's clock runs: it counts now
  espera,  // a stop with time left in its own round: it counts once the clock runs again
  tarde,   // its round is over, or it belongs to another round or bout: never counted by itself
};

class Mesa {
 public:
  explicit Mesa(combate::Combate el_combate = combate::Combate(), reloj::Cronometro cronometro = reloj::Cronometro(),
                std::string nombre = version::NOMBRE);
  Mesa(const Mesa&) = delete;
  Mesa& operator=(const Mesa&) = delete;

  const std::string& nombre() const { return nombre_; }
  // Reading the table may change it: a rest that has run out ends at the first look after its end, so
  // every screen and tablet sees the next round armed from then on.
  long long cambios();

  // Whether the clock runs and no pause is on.
  bool se_puede_marcar();
  std::optional<combate::Golpe> registrar(const std::string& rincon, const std::string& clave_de_zona,
                                          const std::string& juez = "");
  std::optional<combate::Golpe> deshacer(std::optional<std::string> juez = std::nullopt);
  std::optional<combate::Golpe> anular(long long id_de_golpe);
  // Counts a voided mark again; absent when there is none such.
  std::optional<combate::Golpe> devolver(long long id_de_golpe);
  // Voids that judge's mark; absent when it is not theirs or void already.
  std::optional<combate::Golpe> anular_de(const std::string& juez, long long id_de_golpe);

  // A mark tapped in bout `combate` and round `asalto`; each absent means the bout and round on the table,
  // and with both absent it counts or waits as a mark always did (it is never late).
  Llegada llegada(const std::optional<std::string>& combate, std::optional<long long> asalto);
  // Puts a late mark on the bout's list for the operator.
  void anotar_tardio(const std::string& rincon, const std::string& zona, const std::string& juez,
                     const std::optional<std::string>& combate, std::optional<long long> asalto);
  std::optional<combate::Golpe> contar_tardio(std::size_t indice);
  bool descartar_tardio(std::size_t indice);
  std::optional<combate::Competidor> nombrar(const std::string& rincon, const std::string& nombre,
                                             const std::string& club = "");

  // Refused while a pause is on: the round clock stands until the pause ends.
  void arrancar();
  // Stopping a clock that has run out, with rounds left and a rest length above 0, begins the rest;
  // `segundos` is the length of the round the rest leads to (the clock's own when absent).
  void parar(std::optional<long long> segundos = std::nullopt);
  // Whether the clock runs afterwards.
  bool alternar(std::optional<long long> segundos = std::nullopt);
  // Sets the time left by hand (`poner` of the clock).
  void poner_reloj(double segundos_restantes);
  // Adds to the time left (negative: takes away), within 0 and the round's length.
  void corregir_reloj(double segundos);

  // The same for the pause under way, within 0 and the length it was given; false when there is none.
  bool poner_pausa(double segundos_restantes);
  bool corregir_pausa(double segundos);

  // Rest length (0: no rest) and each corner's medical time for the whole bout; below 0 counts as 0. They
  // take effect at the next pause and show nowhere before, so they are no change.
  int poner_descanso(long long segundos);
  int poner_tiempo_medico(long long segundos);
  // Below 0 counts as 0; the score on show changes with it.
  int poner_puntos_de_amonestacion(long long puntos);
  // The bout's zone table, all of it or one zone (absent for an unknown key); marks already made keep
  // their value. Like the points per warning, a change only when the value differs.
  void poner_zonas(zonas::Tabla tabla);
  std::optional<zonas::Zona> cambiar_zona(const std::string& clave, std::optional<long long> puntos = std::nullopt,
                                          std::optional<bool> legal = std::nullopt);
  // A copy of the rules in force, read at one instant.
  reglas::Reglas reglas();
  // The zone table's seal alone, for a reader that keeps what it built from the table.
  std::int64_t sello_de_las_zonas();
  // Stops the round clock and begins the corner's medical time from what the corner has left of it.
  // Refused (false) for a non-corner and while a pause is on.
  bool tiempo_medico(const std::string& rincon);
  // Ends the pause on: a rest arms the next round (full and stopped, with `segundos` as its length when
  // given); a medical time keeps the corner's remainder and leaves the clock as it stands. False when none.
  bool terminar_pausa(std::optional<long long> segundos = std::nullopt);
  // How many rests ran to their end (never reset): a screen that saw it rise sounds the end.
  long long descansos_cumplidos();
  // The new round, or absent when the bout was in its last round; the clock is refilled either way. A
  // pause on ends first (a rest ends as `terminar_pausa` ends it).
  std::optional<int> siguiente_asalto(std::optional<long long> segundos = std::nullopt);
  int poner_faltas(long long cuantas);
  int poner_asaltos(long long cuantos);
  void reiniciar_reloj(std::optional<long long> segundos = std::nullopt);
  // Refused (false) once the round has begun: the clock runs or some time was used. During a rest it is
  // the length of the round the rest leads to.
  bool poner_duracion(long long segundos);
  void reiniciar(bool nombres = true, std::optional<long long> segundos = std::nullopt);

  // The newest mark that is not void, of that judge when one is given.
  std::optional<combate::Golpe> ultimo_de(std::optional<std::string> juez = std::nullopt) const;
  static ResumenDeGolpe del_golpe(const combate::Golpe& golpe);
  // The complete snapshot; `mi_ultimo` is looked for only for a non-empty judge.
  Instantanea instantanea(const std::string& juez = "");
  // The snapshot as the tablets receive it.
  Json estado(const std::string& juez = "") { return instantanea(juez).a_dict(); }
  // Holds the table's lock; readers of more than the snapshot keep it while they read.
  std::unique_lock<std::recursive_mutex> bloquear();
  // Only while holding `bloquear()`.
  const combate::Combate& combate() const { return combate_; }
  const reloj::Cronometro& cronometro() const { return cronometro_; }
  const std::optional<pausa::EnCurso>& pausa_en_curso() const { return pausa_; }
  // The bout as a saved file holds it: a copy, with the pause on noted as far as it has gone.
  combate::Combate para_guardar();

 private:
  // Ends a rest that has run out; every entry calls it first, under the lock.
  void vencer();
  // Notes the pause on, if any, ends it, and arms the next round.
  std::optional<int> armar_el_siguiente(std::optional<long long> segundos);
  // Refills the clock, with `segundos` as the rounds' length from now on when given.
  void llenar_el_reloj(std::optional<long long> segundos);
  template <class Cambio>
  void cambiar_reglas(Cambio cambio);

  combate::Combate combate_;
  reloj::Cronometro cronometro_;
  std::string nombre_;
  long long cambios_ = 0;
  std::optional<pausa::EnCurso> pausa_;
  std::optional<long long> tras_el_descanso_;  // the length of the round a rest leads to
  long long descansos_cumplidos_ = 0;
  // What the snapshot takes from the whole list of marks, counted again only after a change, so
  // that the many tablets asking at once hold the lock only briefly. Guarded by the lock.
  struct Resumen;
  std::shared_ptr<const Resumen> resumen_al_dia() const;
  // `antes` with one mark more, just registered.
  std::shared_ptr<const Resumen> con_otro(const Resumen& antes, const combate::Golpe& golpe) const;
  mutable std::shared_ptr<const Resumen> resumen_;
  mutable std::recursive_mutex cerrojo_;
};

}  // namespace mesa
