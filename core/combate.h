#pragma once
// The bout: two corners, their competitors, every mark, and the score derived from the marks.
// Not thread-safe by itself: every access goes through the shared table's lock.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/pausa.h"
#include "core/reglas.h"
#include "core/tardio.h"

namespace combate {

inline const std::string ROJO = "rojo";
inline const std::string AZUL = "azul";
inline const std::array<std::string, 2> RINCONES = {ROJO, AZUL};

// A zone's or foul's name for the records; the key itself for anything else.
std::string nombre_de(const std::string& clave);
bool es_falta_de(const zonas::Tabla& tabla, const std::string& clave);
int puntos_de(const zonas::Tabla& tabla, const std::string& clave);
std::optional<std::string> el_otro(const std::string& rincon);
bool es_rincon(const std::string& rincon);

struct Competidor {
  std::string rincon;
  std::string nombre;
  std::string club;

  // An empty name becomes "Rojo" for the red corner and "Azul" for any other.
  static Competidor nuevo(const std::string& rincon, const std::string& nombre = "", const std::string& club = "");
  Json a_dict() const;
};

// What was done to a mark after it came in: voided (ANULADO) or given back (DEVUELTO), when (wall clock) and
// by whom (POR_LA_MESA, or POR_EL_JUEZ from the judge's own tablet).
inline const std::string ANULADO = "anulado";
inline const std::string DEVUELTO = "devuelto";
inline const std::string POR_LA_MESA = "mesa";
inline const std::string POR_EL_JUEZ = "juez";

struct Suceso {
  std::string que;
  double cuando = 0.0;
  std::string por;

  // {que, cuando, por}
  Json a_dict() const;
};

struct Golpe {
  long long id = 0;
  std::string rincon;
  std::string zona;
  std::string juez;
  int puntos = 0;
  bool falta = false;
  double cuando = 0.0;
  bool anulado = false;
  int asalto = 1;
  bool tarde = false;           // it came late and the table counted it in its own round
  std::vector<Suceso> sucesos;  // every voiding and giving back, oldest first

  // What it adds to its corner now: 0 when void or a foul.
  int cuenta() const { return (anulado || falta) ? 0 : puntos; }
  Json a_dict(const std::string& juez_nombrado) const;
};

// One corner's line of the score summary.
struct Tanteo {
  std::string nombre;
  std::string club;
  int puntos = 0;
  int faltas = 0;
  int amonestaciones = 0;

  // {nombre, club, puntos, faltas, amonestaciones}
  Json a_dict() const;
  bool operator==(const Tanteo&) const = default;
};

// The score summary of both corners, red first as in RINCONES.
struct Marcador {
  std::array<Tanteo, 2> rincones;

  // {rojo: ..., azul: ...}
  Json a_dict() const;
  // The corner with more points; none on a tie.
  std::optional<std::string> ganador() const;
  bool operator==(const Marcador&) const = default;
};

// What the score summary is worked out from: each corner's own points and fouls, as counted over
// the marks.
struct Cuentas {
  std::array<long long, 2> propios{}, faltas{};

  // Adds the mark as it counts now; a mark of no corner counts nowhere.
  void sumar(const Golpe& golpe);
};

// How the caller names a mark's judge in records (never a device token).
using NombreDelJuez = std::function<std::string(const std::string& juez)>;

class Combate {
 public:
  explicit Combate(std::optional<Competidor> rojo = std::nullopt, std::optional<Competidor> azul = std::nullopt,
                   long long asaltos = 1, long long faltas_para_amonestacion = reglas::FALTAS_PARA_AMONESTACION);

  std::optional<Competidor> competidor(const std::string& rincon) const;
  std::optional<Competidor> nombrar(const std::string& rincon, const std::string& nombre, const std::string& club = "");

  std::optional<Golpe> registrar(const std::string& rincon, const std::string& clave_de_zona,
                                 const std::string& juez = "", std::optional<double> cuando = std::nullopt);
  // Voids that mark (a mark already void stays as it was); `por` is who did it, `cuando` when (now when absent).
  std::optional<Golpe> anular(long long id_de_golpe, const std::string& por = POR_LA_MESA,
                              std::optional<double> cuando = std::nullopt);
  // Voids the newest live mark, of that judge when one is given (then by the judge).
  std::optional<Golpe> deshacer(std::optional<std::string> juez = std::nullopt);
  // Counts a voided mark again; absent when there is no such mark or it counts already.
  std::optional<Golpe> devolver(long long id_de_golpe);

  int puntos(const std::string& rincon, std::optional<int> asalto = std::nullopt) const;
  int faltas(const std::string& rincon, std::optional<int> asalto = std::nullopt) const;
  int amonestaciones(const std::string& rincon, std::optional<int> asalto = std::nullopt) const;
  int puntos_por_faltas(const std::string& rincon, std::optional<int> asalto = std::nullopt) const;
  Marcador tanteo(std::optional<int> asalto = std::nullopt) const;
  Cuentas cuentas(std::optional<int> asalto = std::nullopt) const;
  std::optional<Tanteo> tanteo_de(const std::string& rincon, std::optional<int> asalto = std::nullopt) const;
  // The summary of those counts with this bout's names and rules of warnings.
  Marcador tanteo(const Cuentas& cuentas) const;
  Json marcador(std::optional<int> asalto = std::nullopt) const { return tanteo(asalto).a_dict(); }
  std::optional<std::string> ganador(std::optional<int> asalto = std::nullopt) const;
  int diferencia(std::optional<int> asalto = std::nullopt) const;

  int siguiente_asalto();
  std::vector<Golpe> historial(std::optional<std::string> juez = std::nullopt,
                               std::optional<std::string> rincon = std::nullopt) const;
  Combate& reiniciar(bool nombres = true);

  Json a_dict(const NombreDelJuez& nombre_del_juez) const;

  int asalto() const { return asalto_; }
  int asaltos() const { return reglas_.asaltos; }
  int faltas_para_amonestacion() const { return reglas_.faltas_para_amonestacion; }
  const std::vector<Golpe>& golpes() const { return golpes_; }
  // Whole numbers raised to at least 1; the current round is never touched.
  int poner_asaltos(long long cuantos);
  int poner_faltas(long long cuantas);

  // The rules this bout is scored and timed by; a new bout keeps them. Rounds and fouls per warning are
  // raised to at least 1, the other numbers to at least 0; marks already made keep their value.
  const reglas::Reglas& reglas() const { return reglas_; }
  void poner_reglas(reglas::Reglas nuevas);

  // Every rest and medical time that ended, oldest first; a new bout has none.
  const std::vector<pausa::Pausa>& pausas() const { return pausas_; }
  void anotar_pausa(pausa::Pausa hecha);
  // The seconds of medical time the corner has used in this bout.
  double tiempo_medico_usado(const std::string& rincon) const;

  // This bout's identity, new at every bout and at every reset.
  const std::string& identidad() const { return identidad_; }
  // Every mark that came late during this bout, in arrival order; a new bout has none.
  const std::vector<tardio::Tardio>& tardios() const { return tardios_; }
  void anotar_tardio(tardio::Tardio llegado);
  // Counts a pending late mark of this bout in the round it was tapped in. Absent for a mark already
  // decided, of another bout, or out of the list.
  std::optional<Golpe> contar_tardio(std::size_t indice);
  // Drops a pending late mark (it stays on record as discarded); false when there is none to drop.
  bool descartar_tardio(std::size_t indice);

 private:
  std::array<Competidor, 2> competidores_;
  reglas::Reglas reglas_;
  int asalto_ = 1;
  std::vector<Golpe> golpes_;
  long long siguiente_id_ = 1;
  std::vector<pausa::Pausa> pausas_;
  std::string identidad_ = tardio::identidad_nueva();
  std::vector<tardio::Tardio> tardios_;
};

}  // namespace combate
