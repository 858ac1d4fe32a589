#pragma once
// The current tournament: a bracket with byes drawn round by round, or a points round robin drawn
// whole by the circle method. It knows nothing of bouts: it is told results and answers what comes
// next and who leads. Nothing is cached; every answer is worked out from the fight list.
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "records/rutas.h"

namespace torneo {

inline constexpr char ELIMINACION[] = "eliminacion";
inline constexpr char PUNTUACION[] = "puntuacion";
inline constexpr std::array<const char*, 2> TIPOS{ELIMINACION, PUNTUACION};

inline constexpr int PUNTOS_POR_GANAR = 2;
inline constexpr int PUNTOS_POR_EMPATE = 1;
inline constexpr int PUNTOS_POR_PERDER = 0;

// The last five rounds of a bracket, counted back from the final.
inline constexpr std::array<const char*, 5> NOMBRES_DE_RONDA{"Final", "Semifinal", "Cuartos de final",
                                                             "Octavos de final", "Dieciseisavos de final"};

// Nobody on one side of a fight.
inline constexpr std::nullopt_t NADIE = std::nullopt;

using Nombre = std::optional<std::string>;

// "Final", "Semifinal"… for the last five rounds of `total`, else "Ronda %d".
std::string nombre_de_ronda(long long ronda, long long total);

// The smallest power of two that is at least `cuantos` (1 for 1 or less).
long long _potencia_de_dos(long long cuantos);

// A round robin of `personas` over `vueltas`, as it is drawn: how many people fight each number of bouts.
// With an odd number someone rests each vuelta, so not everyone need fight as many as there are vueltas.
std::map<long long, std::size_t> combates_en_la_liga(std::size_t personas, long long vueltas);

struct Pelea {
  long long id = 0;
  long long ronda = 1;
  Nombre rojo;
  Nombre azul;
  Nombre ganador;                // "rojo", "azul" or "empate"; absent while open
  Json puntos = Json::object();  // the bout's points per corner, when the result came from a saved bout
  std::optional<double> cuando;  // seconds since the epoch when the result was set
  // With the name, what tells a person from another of the same name; "" for none (and in older files).
  std::string club_rojo;
  std::string club_azul;

  Pelea(long long id, long long ronda, Nombre rojo, Nombre azul, Nombre ganador = NADIE,
        const Json& puntos = Json::object(), std::optional<double> cuando = std::nullopt);

  bool es_pase() const { return rojo.has_value() != azul.has_value(); }
  bool vacia() const { return !rojo && !azul; }
  bool lista() const { return rojo && azul; }
  bool terminada() const { return ganador.has_value(); }

  Nombre quien_gano() const;
  Nombre quien_perdio() const;
  const std::string& club_de(const std::string& rincon) const { return rincon == "azul" ? club_azul : club_rojo; }
  std::string como_se_lee() const;

  Json a_dict() const;
  // Absent for anything that is not a readable fight.
  static std::optional<Pelea> de_dict(const Json& datos);
};

// One row of the standings.
struct Fila {
  long long puesto = 0;
  std::string nombre;
  std::string club;
  long long combates = 0;
  long long ganados = 0;
  long long empatados = 0;
  long long perdidos = 0;
  long long puntos = 0;
  long long a_favor = 0;
  long long en_contra = 0;
};

class Torneo {
 public:
  explicit Torneo(const std::string& nombre = "", const std::string& tipo = ELIMINACION,
                  const std::string& categoria = "", const std::vector<std::string>& participantes = {},
                  long long combates_por_persona = 3, const std::vector<std::string>& clubes = {});

  const std::string& nombre() const { return nombre_; }
  const std::string& tipo() const { return tipo_; }
  const std::string& categoria() const { return categoria_; }
  const std::vector<std::string>& participantes() const { return participantes_; }
  // Each participant's club, in the same order ("" when not known).
  const std::vector<std::string>& clubes() const { return clubes_; }
  long long combates_por_persona() const { return combates_por_persona_; }
  const std::vector<Pelea>& peleas() const { return peleas_; }
  double creado() const { return creado_; }
  long long rondas() const { return rondas_; }

  // Draws the fights; called once, right after construction.
  Torneo& armar();

  std::optional<Pelea> pelea(long long id) const;
  // `ganador` is a corner of the fight ("rojo", "azul") or "empate", never a name.
  std::optional<Pelea> poner_ganador(long long id, const std::string& ganador, const Json& puntos = Json::object());
  std::optional<Pelea> quitar_ganador(long long id);

  std::vector<Pelea> por_ronda(long long ronda) const;
  std::vector<long long> rondas_armadas() const;
  std::optional<Pelea> siguiente() const;
  bool terminado() const;
  Nombre campeon() const;
  std::vector<Fila> tabla() const;
  std::string como_va() const;

  // How a person is shown: the name, and the club in brackets when another participant has the same name.
  std::string como_se_llama(const std::string& nombre, const std::string& club) const;
  // A corner of a fight shown so; empty for nobody.
  std::string como_se_llama(const Pelea& pelea, const std::string& rincon) const;
  // The fight as Pelea::como_se_lee, with the names shown so.
  std::string como_se_lee(const Pelea& pelea) const;

  Json a_dict() const;
  // Absent when `datos` does not read as a tournament; bad fights are skipped one by one.
  static std::optional<Torneo> de_dict(const Json& datos);

  // Writes atomically; a failure reaches the caller as std::system_error.
  std::filesystem::path guardar(const std::filesystem::path& ruta = rutas::TORNEO_PATH()) const;
  // Absent when the file is missing, unreadable, not UTF-8 JSON or not a tournament.
  static std::optional<Torneo> cargar(const std::filesystem::path& ruta = rutas::TORNEO_PATH());
  // Saves a dated copy named "<stamp> <cleaned name>.json" into `carpeta`; returns its path.
  std::filesystem::path archivar(const std::filesystem::path& carpeta = rutas::TORNEOS_DIR()) const;

 private:
  void armar_cuadro();
  void armar_liga();
  void siguiente_ronda_si_toca();
  struct Plaza {
    Nombre nombre;
    std::string club;
  };
  Pelea& agregar(long long ronda, const Plaza& rojo, const Plaza& azul, Nombre ganador = NADIE);
  Plaza plaza(std::size_t participante) const { return {participantes_[participante], clubes_[participante]}; }
  const Pelea* buscar(long long id) const;
  Pelea* buscar(long long id);

  std::string nombre_;
  std::string tipo_;
  std::string categoria_;
  std::vector<std::string> participantes_;
  std::vector<std::string> clubes_;
  long long combates_por_persona_ = 3;
  std::vector<Pelea> peleas_;
  double creado_ = 0;
  long long rondas_ = 0;
  long long numerador_ = 1;  // the id the next fight receives; never stored
};

}  // namespace torneo
