#pragma once
// The one bout and round clock of the running program, behind one re-entrant lock, with the
// change counter screens compare to decide whether to repaint. Every change goes through here.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/version.h"
#include "core/combate.h"
#include "core/json.h"
#include "core/reloj.h"
#include "tablet/instantanea.h"

namespace mesa {

class Mesa {
 public:
  explicit Mesa(combate::Combate el_combate = combate::Combate(), reloj::Cronometro cronometro = reloj::Cronometro(),
                std::string nombre = version::NOMBRE);
  Mesa(const Mesa&) = delete;
  Mesa& operator=(const Mesa&) = delete;

  const std::string& nombre() const { return nombre_; }
  long long cambios() const;

  bool se_puede_marcar() const;
  std::optional<combate::Golpe> registrar(const std::string& rincon, const std::string& clave_de_zona,
                                          const std::string& juez = "");
  std::optional<combate::Golpe> deshacer(std::optional<std::string> juez = std::nullopt);
  std::optional<combate::Golpe> anular(long long id_de_golpe);
  std::optional<combate::Competidor> nombrar(const std::string& rincon, const std::string& nombre,
                                             const std::string& club = "");

  void arrancar();
  void parar();
  // Whether the clock runs afterwards.
  bool alternar();
  // Sets the time left by hand (`poner` of the clock).
  void poner_reloj(double segundos_restantes);
  // The new round, or absent when the bout was in its last round; the clock is refilled either way.
  std::optional<int> siguiente_asalto(std::optional<long long> segundos = std::nullopt);
  int poner_faltas(long long cuantas);
  int poner_asaltos(long long cuantos);
  void reiniciar_reloj(std::optional<long long> segundos = std::nullopt);
  // Refused (false) once the round has begun: the clock runs or some time was used.
  bool poner_duracion(long long segundos);
  void reiniciar(bool nombres = true, std::optional<long long> segundos = std::nullopt);

  // The newest mark that is not void, of that judge when one is given.
  std::optional<combate::Golpe> ultimo_de(std::optional<std::string> juez = std::nullopt) const;
  static ResumenDeGolpe del_golpe(const combate::Golpe& golpe);
  // The complete snapshot; `mi_ultimo` is looked for only for a non-empty judge.
  Instantanea instantanea(const std::string& juez = "") const;
  // The snapshot as the tablets receive it.
  Json estado(const std::string& juez = "") const { return instantanea(juez).a_dict(); }
  // Raises the change counter (after a change made outside, such as new zone values).
  void movido();

  // Holds the table's lock; readers of more than the snapshot keep it while they read.
  std::unique_lock<std::recursive_mutex> bloquear() const { return std::unique_lock(cerrojo_); }
  // Only while holding `bloquear()`.
  const combate::Combate& combate() const { return combate_; }
  const reloj::Cronometro& cronometro() const { return cronometro_; }

 private:
  combate::Combate combate_;
  reloj::Cronometro cronometro_;
  std::string nombre_;
  long long cambios_ = 0;
  // What the snapshot takes from the whole list of marks, counted again only after a change, so
  // that the many tablets asking at once hold the lock only briefly. Guarded by the lock.
  struct Resumen;
  std::shared_ptr<const Resumen> resumen_al_dia() const;
  mutable std::shared_ptr<const Resumen> resumen_;
  mutable std::recursive_mutex cerrojo_;
};

}  // namespace mesa
