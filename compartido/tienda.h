#pragma once
// The shared tournament as the mats and the results desk see it: one event on a PostgreSQL server, its
// people, categories and every fight of every bracket drawn when the category is sent. A mat claims the next
// ready fight (both corners known, neither person on another mat) and sends its result and saved bout in one
// call keyed by the claim's attempt key, so sending it again after a lost answer counts it once.
//
// A Tienda is one connection and blocks on the network: use it from one thread only, never the interface's
// (compartido/enlace.h runs one on a thread of its own). Every call may throw SinServidor when the server
// cannot be reached or the link breaks; the caller drops the Tienda and makes a new one to retry.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "compartido/conexion.h"
#include "core/json.h"
#include "records/torneo.h"

namespace compartido {

// The server could not be reached, or the link broke in the middle: whether the last call took effect is
// not known (a result sent again with the same key settles it).
struct SinServidor : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The server refused a call for what it asked (a constraint, a bad value): trying again gives the same.
struct Rechazo : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A fight's state in the store.
inline constexpr char ESPERANDO[] = "esperando";  // a corner is not known yet
inline constexpr char LISTA[] = "lista";          // both corners known, on no mat
inline constexpr char EN_MESA[] = "en_mesa";      // claimed by a mat
inline constexpr char TERMINADA[] = "terminada";  // its result is in (a bye is finished from the start)

struct Rincon {
  std::string nombre;
  std::string club;
};

// A fight of the event.
struct Pelea {
  long long numero = 0;  // the event's own number for the fight, the one the orders and the desk use
  std::string categoria;
  long long pelea = 0;  // the engine's fight number within its category
  long long ronda = 1;
  std::optional<Rincon> rojo;
  std::optional<Rincon> azul;
  std::string estado = ESPERANDO;
  std::string mesa;                    // the mat that holds it or played it; "" for none
  std::optional<std::string> ganador;  // "rojo", "azul" or "empate"
  Json puntos = Json::object();
  std::string tipo = torneo::ELIMINACION;  // its category's: a tie counts only in a round robin
  std::optional<long long> viene_rojo;     // the `numero` of the fight whose winner takes the red corner
  std::optional<long long> viene_azul;

  // numero, categoria, ronda, rojo, azul (names or null), estado, mesa (null for none), ganador, then
  // pelea, club_rojo, club_azul, puntos, tipo, viene_rojo, viene_azul.
  Json a_dict() const;
  // A tie cannot go through a bracket: somebody has to win.
  bool admite(const std::string& ganador) const { return ganador != "empate" || tipo == torneo::PUNTUACION; }
};

// A fight this mat holds, with the key its result must carry.
struct Tomada {
  Pelea pelea;
  std::string intento;

  // {numero, categoria, ronda, rojo, azul, club_rojo, club_azul, pelea, intento}
  Json a_dict() const;
};

// A bout's end as the mat sends it. `combate` is the saved bout exactly as the program wrote its file.
struct Resultado {
  long long numero = 0;
  std::string intento;
  std::string ganador;  // "rojo", "azul" or "empate"
  Json puntos = Json::object();
  Json combate = Json::object();

  Json a_dict() const;
  static std::optional<Resultado> de_dict(const Json& datos);
  // The result of the fight `tomada` from its saved bout (the file as written, with its `resumen`): the
  // winner's corner, "empate" on equal points, and both corners' points.
  static Resultado del_combate(const Tomada& tomada, const Json& guardado);
};

// What the store said to a result.
enum class Respuesta {
  ACEPTADO,    // recorded now
  YA_ANOTADO,  // recorded before with this same key: an answer lost on the way, or a replay
  NO_ES_TUYO,  // the fight was given back by the desk or went to another mat; the result is not counted
  RECHAZADO,   // refused for what it holds (a tie in a bracket, a corner that did not fight)
};
const char* texto(Respuesta respuesta);

// Why a fight is not being fought, for the desk: «Espera al ganador de la pelea N», «X está en otra mesa»
// (a ready fight not among `listas`, which the desk reads for every mat), or "" when nothing holds it.
std::string por_que_espera(const Pelea& pelea, const std::vector<Pelea>& listas, const std::vector<Pelea>& peleas);

// A mat of the event, for the desk.
struct MesaDelEvento {
  std::string nombre;
  double visto_hace = 0;           // seconds since the mat last spoke to the store
  std::optional<long long> pelea;  // the `numero` of the fight it holds
};

// Parts of the store's guards switched off, only for the tests that prove their checker catches the loss of
// each: who is on a mat (the busy row), the claim's row lock (FOR UPDATE SKIP LOCKED and the state it
// re-checks), and the attempt key a result must carry.
struct Desarmes {
  bool sin_ocupado = false;
  bool sin_saltar_bloqueadas = false;
  bool sin_intento = false;
};

class Tienda {
 public:
  // Connects, and creates or upgrades the schema (each step in one transaction, under a lock so that mats
  // starting together do it once). Throws SinServidor, or Rechazo when the user may not do it.
  explicit Tienda(const Conexion& conexion);
  ~Tienda();
  Tienda(const Tienda&) = delete;
  Tienda& operator=(const Tienda&) = delete;

  // Sends a tournament prepared on one computer as one category of the event (named by its `categoria`, or
  // its `nombre` when that is empty): its people, in their order, and every fight of the bracket or table,
  // drawn again by the engine from its people, byes already decided; results it may hold stay behind, the
  // event starts from the draw. Refused (Rechazo) when a category of that name exists.
  void subir_torneo(const torneo::Torneo& el_torneo);
  // Several categories prepared on one computer, in one step: all of them go in, or none (Rechazo).
  void subir_torneos(const std::vector<torneo::Torneo>& torneos);

  // The fights this mat (or, for the desk, any mat) may take now, in the order `tomar` takes them: a category to its
  // end before the next (its medals come sooner), and within it round by round.
  std::vector<Pelea> listas();
  // This mat's fight: the one it holds already (a claim whose answer was lost is found again so), or else
  // the next ready one (or fight `numero`, when given and ready), claimed in one transaction. Absent when none.
  std::optional<Tomada> tomar(std::optional<long long> numero = std::nullopt);
  // Records the result and the saved bout in one transaction; the fight's winner goes on to the fight it
  // feeds. Sending the same result again answers YA_ANOTADO and changes nothing.
  Respuesta enviar(const Resultado& resultado);

  // Every fight of the event, by category and number; every mat, by name.
  std::vector<Pelea> peleas();
  std::vector<MesaDelEvento> mesas();
  // Each category as the engine's tournament (fights, names, clubs, results): what the brackets, tables and
  // exports draw from.
  std::vector<torneo::Torneo> torneos();

  // The desk takes a fight back from a mat (a dead one): it is ready again (its next claim has a new key),
  // and a late result from that mat is answered NO_ES_TUYO. False when the fight is not on a mat.
  bool devolver(long long numero);
  // The desk changes a finished fight's result. The fight it fed takes the new winner in its corner. Absent
  // when done; the reason when refused: the fed fight has started or finished, a bye, a tie in a bracket.
  std::optional<std::string> corregir(long long numero, const std::string& ganador,
                                      const Json& puntos = Json::object());

  // The mat says it is alive (the desk's «visto»); its claims, lists and results say so too.
  void saludar();

  // Only for the tests of the checker (see Desarmes).
  void desarmar(const Desarmes& desarmes);

 private:
  void avanzar(const std::string& pelea);
  void subir_sin_transaccion(const torneo::Torneo& el_torneo);
  struct Datos;
  std::unique_ptr<Datos> datos_;
};

}  // namespace compartido
