/*
 * Keeps an event's fights in PostgreSQL and moves each through its states: waiting, ready, on a
 * mat, finished. Sending a tournament draws it again and writes its fights with the links that say
 * which corner each winner fills. Claiming a fight marks it and its two people as taken under a
 * fresh key; recording the result checks that key, frees the people and moves the winner along the
 * link. Changes that need several statements share a transaction, and races between mats are
 * settled by row locks and constraints in the database, not by state held here.
 */
#include "compartido/tienda.h"

#include <algorithm>
#include <map>

#include "compartido/esquema.h"
#include "compartido/pg.h"

namespace compartido {
namespace {

using pg::Filas;
using pg::Parametro;

// The columns every read of a fight takes, in the order `pelea_de` reads them.
constexpr char COLUMNAS[] = R"sql(
  p.id, c.nombre, p.numero, p.ronda, r.nombre, r.club, a.nombre, a.club, p.estado, p.mesa, p.ganador,
  p.puntos::text, p.intento::text, p.tipo,
  (SELECT desde FROM alimenta WHERE hacia = p.id AND rincon = 'rojo'),
  (SELECT desde FROM alimenta WHERE hacia = p.id AND rincon = 'azul')
  FROM pelea p JOIN categoria c ON c.id = p.categoria
  LEFT JOIN competidor r ON r.id = p.rojo LEFT JOIN competidor a ON a.id = p.azul)sql";

std::optional<Rincon> rincon_de(const Filas& f, int fila, int columna) {
  if (f.nulo(fila, columna)) return std::nullopt;
  return Rincon{f.texto(fila, columna), f.texto(fila, columna + 1)};
}

// Reads by position, so the indexes must follow COLUMNAS, where each corner takes two columns (4
// and 5, 6 and 7). Column 12, the attempt key, is not part of a `Pelea`: `tomar` reads it itself.
Pelea pelea_de(const Filas& f, int fila) {
  Pelea p;
  p.numero = f.entero(fila, 0);
  p.categoria = f.texto(fila, 1);
  p.pelea = f.entero(fila, 2);
  p.ronda = f.entero(fila, 3);
  p.rojo = rincon_de(f, fila, 4);
  p.azul = rincon_de(f, fila, 6);
  p.estado = f.texto(fila, 8);
  p.mesa = f.opcional(fila, 9).value_or("");
  p.ganador = f.opcional(fila, 10);
  p.puntos = Json::parse(f.texto(fila, 11));
  p.tipo = f.texto(fila, 13);
  p.viene_rojo = f.entero_opcional(fila, 14);
  p.viene_azul = f.entero_opcional(fila, 15);
  return p;
}

std::vector<Pelea> peleas_de(const Filas& f) {
  std::vector<Pelea> peleas;
  for (int i = 0; i < f.cuantas(); ++i) peleas.push_back(pelea_de(f, i));
  return peleas;
}

Json nombre_o_nada(const std::optional<Rincon>& rincon) { return rincon ? Json(rincon->nombre) : Json(nullptr); }
std::string club_de(const std::optional<Rincon>& rincon) { return rincon ? rincon->club : ""; }

// A fight another mat took between the look and the claim: the claim tries the next.
struct Ocupada {};

// Compares the start of the SQLSTATE: "23505" belongs to class "23". It speaks of the last
// statement checked, so ask before running another; the rollback of `en_transaccion` does not
// disturb it.
bool es_clase(const pg::Enlace_pg& enlace, const char* clase) { return enlace.estado_sql().rfind(clase, 0) == 0; }

// A fight as it is drawn before it goes in: the engine's number, its round and corners (participants' places),
// and where its winner goes.
struct Dibujada {
  long long numero;
  long long ronda;
  std::optional<std::size_t> rojo;
  std::optional<std::size_t> azul;
  std::optional<std::string> ganador;
  std::optional<long long> hacia;  // the engine's number of the fight it feeds
  std::string rincon;
};

// Every fight of the category: the engine's own first round (or whole table), then, for a bracket, every
// later round as the engine would draw it: the winners of a round, in order, paired two by two.
std::vector<Dibujada> dibujar(const torneo::Torneo& t) {
  // A new tournament is built from the people and settings alone, so results held by `t` do not
  // reach the store.
  torneo::Torneo nuevo(t.nombre(), t.tipo(), t.categoria(), t.participantes(), t.combates_por_persona(), t.clubes());
  nuevo.armar();
  // The key is name and club together, since namesakes from two clubs are two people. The value is
  // the place in the participants' list, which later picks the person's row.
  std::map<std::pair<std::string, std::string>, std::size_t> lugar;
  for (std::size_t i = 0; i < t.participantes().size(); ++i)
    lugar.emplace(std::pair{t.participantes()[i], t.clubes()[i]}, i);
  const auto lugar_de = [&](const torneo::Nombre& nombre, const std::string& club) -> std::optional<std::size_t> {
    if (!nombre) return std::nullopt;
    return lugar.at({*nombre, club});
  };
  std::vector<Dibujada> peleas;
  for (const auto& p : nuevo.peleas())
    peleas.push_back({p.id, p.ronda, lugar_de(p.rojo, p.club_rojo), lugar_de(p.azul, p.club_azul), p.ganador, {}, ""});
  if (t.tipo() != torneo::ELIMINACION) return peleas;
  std::size_t desde = 0;
  long long numero = static_cast<long long>(peleas.size());
  // With four first-round fights, numbered 1 to 4, round 2 adds 5 (fed by 1 and 2) and 6 (fed by 3
  // and 4), and round 3 adds 7 (fed by 5 and 6). The last fight keeps `hacia` empty. In each pair
  // the first fight feeds red and the second blue.
  for (long long ronda = 2; ronda <= nuevo.rondas(); ++ronda) {
    // The end of the round is fixed before adding to the vector; otherwise the fights just added
    // would be paired within their own round.
    const std::size_t hasta = peleas.size();
    for (std::size_t i = desde; i + 1 < hasta; i += 2) {
      peleas.push_back({++numero, ronda, {}, {}, {}, {}, ""});
      // The fights are reached by index because the push_back above may have moved the vector's
      // elements.
      peleas[i].hacia = peleas[i + 1].hacia = numero;
      peleas[i].rincon = "rojo";
      peleas[i + 1].rincon = "azul";
    }
    desde = hasta;
  }
  return peleas;
}

}  // namespace

const char* texto(Respuesta respuesta) {
  switch (respuesta) {
    case Respuesta::ACEPTADO:
      return "aceptado";
    case Respuesta::YA_ANOTADO:
      return "ya_anotado";
    case Respuesta::NO_ES_TUYO:
      return "no_es_tuyo";
    case Respuesta::RECHAZADO:
      return "rechazado";
  }
  return "";
}

std::string por_que_espera(const Pelea& p, const std::vector<Pelea>& listas, const std::vector<Pelea>& peleas) {
  const auto esta = [](const std::vector<Pelea>& en, long long numero) {
    return std::any_of(en.begin(), en.end(), [numero](const Pelea& otra) { return otra.numero == numero; });
  };
  if (p.estado == ESPERANDO) {
    // When both corners are unknown, the fight that feeds red is the one named; blue's is named
    // only once red is filled.
    const auto viene = !p.rojo ? p.viene_rojo : p.viene_azul;
    return viene ? "Espera al ganador de la pelea " + std::to_string(*viene) : "";
  }
  // Only a ready fight that was not offered needs the search below; one on a mat or finished has
  // nothing to explain.
  if (p.estado != LISTA || esta(listas, p.numero)) return "";
  // Ready but not offered: one of its people is on a mat now.
  for (const auto& otra : peleas) {
    if (otra.estado != EN_MESA) continue;
    for (const auto* rincon : {&p.rojo, &p.azul})
      for (const auto* suyo : {&otra.rojo, &otra.azul})
        if (*rincon && *suyo && (*rincon)->nombre == (*suyo)->nombre && (*rincon)->club == (*suyo)->club)
          return (*rincon)->nombre + " está en " + (otra.mesa.empty() ? "otra mesa" : otra.mesa);
  }
  return "";
}

Json Pelea::a_dict() const {
  return {{"numero", numero},
          {"categoria", categoria},
          {"ronda", ronda},
          {"rojo", nombre_o_nada(rojo)},
          {"azul", nombre_o_nada(azul)},
          {"estado", estado},
          {"mesa", mesa.empty() ? Json(nullptr) : Json(mesa)},
          {"ganador", ganador ? Json(*ganador) : Json(nullptr)},
          {"pelea", pelea},
          {"club_rojo", club_de(rojo)},
          {"club_azul", club_de(azul)},
          {"puntos", puntos},
          {"tipo", tipo},
          {"viene_rojo", viene_rojo ? Json(*viene_rojo) : Json(nullptr)},
          {"viene_azul", viene_azul ? Json(*viene_azul) : Json(nullptr)}};
}

Json Tomada::a_dict() const {
  return {{"numero", pelea.numero},
          {"categoria", pelea.categoria},
          {"ronda", pelea.ronda},
          {"rojo", nombre_o_nada(pelea.rojo)},
          {"azul", nombre_o_nada(pelea.azul)},
          {"club_rojo", club_de(pelea.rojo)},
          {"club_azul", club_de(pelea.azul)},
          {"pelea", pelea.pelea},
          {"intento", intento}};
}

Json Resultado::a_dict() const {
  return {{"numero", numero}, {"intento", intento}, {"ganador", ganador}, {"puntos", puntos}, {"combate", combate}};
}

// Both corners always get an entry in `puntos`: one that is missing or not a number in the summary
// counts as 0. The number and key come from the claim, not from the saved bout.
Resultado Resultado::del_combate(const Tomada& tomada, const Json& guardado) {
  const Json resumen = guardado.is_object() && guardado.contains("resumen") ? guardado["resumen"] : Json::object();
  Resultado r;
  r.numero = tomada.pelea.numero;
  r.intento = tomada.intento;
  r.ganador = json::texto(resumen, "ganador", "empate");
  for (const char* rincon : {"rojo", "azul"})
    r.puntos[rincon] = resumen.contains(rincon) && resumen[rincon].is_number() ? resumen[rincon] : Json(0);
  r.combate = guardado;
  return r;
}

// The number, the key and the winner are required, and a number written as text ("7") is refused.
// Points and bout may be missing, or of another type, and then stay empty objects.
std::optional<Resultado> Resultado::de_dict(const Json& d) {
  if (!d.is_object() || !d.contains("numero") || !d["numero"].is_number_integer()) return std::nullopt;
  Resultado r;
  r.numero = d["numero"].get<long long>();
  r.intento = json::texto(d, "intento");
  r.ganador = json::texto(d, "ganador");
  if (d.contains("puntos") && d["puntos"].is_object()) r.puntos = d["puntos"];
  if (d.contains("combate") && d["combate"].is_object()) r.combate = d["combate"];
  if (r.intento.empty() || r.ganador.empty()) return std::nullopt;
  return r;
}

// `conexion` is kept after connecting for its `mesa`, the name under which this mat greets, claims
// and sends; an empty one is the desk.
struct Tienda::Datos {
  Conexion conexion;
  pg::Enlace_pg enlace;
  Desarmes desarmes;
};

// The link opens while Datos is being built. If `preparar` throws, `datos_` already owns the link
// and closes it. The greeting comes last because it writes to a table of the schema.
Tienda::Tienda(const Conexion& conexion) : datos_(new Datos{conexion, pg::Enlace_pg(conexion), {}}) {
  esquema::preparar(datos_->enlace);
  saludar();
}

// Defined here because the unique_ptr needs the whole of Datos to destroy it, and the header only
// declares it.
Tienda::~Tienda() = default;

void Tienda::desarmar(const Desarmes& desarmes) { datos_->desarmes = desarmes; }

void Tienda::saludar() {
  if (datos_->conexion.mesa.empty()) return;  // the desk is no mat
  datos_->enlace.ejecutar("INSERT INTO mesa (nombre) VALUES ($1) ON CONFLICT (nombre) DO UPDATE SET visto = now()",
                          {datos_->conexion.mesa});
}

void Tienda::subir_torneo(const torneo::Torneo& t) { subir_torneos({t}); }

void Tienda::subir_torneos(const std::vector<torneo::Torneo>& torneos) {
  datos_->enlace.en_transaccion([&] {
    for (const auto& t : torneos) subir_sin_transaccion(t);
  });
}

// Needs a transaction opened by the caller: a refusal halfway must also take back the rows already
// written, including those of earlier categories in the same call.
void Tienda::subir_sin_transaccion(const torneo::Torneo& t) {
  auto& e = datos_->enlace;
  const std::string nombre = t.categoria().empty() ? t.nombre() : t.categoria();
  const auto peleas = dibujar(t);
  {
    // Starts empty only so that the result outlives the try block; it is read after the INSERT has
    // succeeded.
    Filas categoria(nullptr);
    try {
      categoria = e.ejecutar(
          "INSERT INTO categoria (nombre, torneo, tipo, combates_por_persona, rondas) VALUES ($1, $2, $3, $4, $5) "
          "RETURNING id",
          {nombre, t.nombre(), t.tipo(), std::to_string(t.combates_por_persona()), std::to_string(t.rondas())});
    } catch (const Rechazo&) {
      if (e.estado_sql() == "23505") throw Rechazo("ya hay una categoría «" + nombre + "» en el torneo compartido");
      throw;
    }
    const std::string id = categoria.texto(0, 0);
    std::vector<std::string> personas;
    for (std::size_t i = 0; i < t.participantes().size(); ++i) {
      // The update changes nothing, but it makes RETURNING give the id of a person who already
      // exists, which DO NOTHING would not. Somebody entered in two categories thus has one row,
      // and being on a mat in one keeps them from being offered in the other.
      const auto fila = e.ejecutar(
          "INSERT INTO competidor (nombre, club) VALUES ($1, $2) "
          "ON CONFLICT (nombre, club) DO UPDATE SET nombre = EXCLUDED.nombre RETURNING id",
          {t.participantes()[i], t.clubes()[i]});
      personas.push_back(fila.texto(0, 0));
      e.ejecutar("INSERT INTO inscrito (categoria, orden, competidor) VALUES ($1, $2, $3)",
                 {id, std::to_string(i), personas.back()});
    }
    const auto persona = [&](const std::optional<std::size_t>& lugar) -> Parametro {
      if (!lugar) return std::nullopt;
      return personas[*lugar];
    };
    // Fights go in first and links second, because a fight feeds one with a higher number, whose
    // row would not exist yet.
    std::map<long long, std::string> fila_de;  // the engine's number -> the fight's row
    for (const auto& p : peleas) {
      // A winner known at the draw is a bye, finished at once; otherwise two known corners make
      // the fight ready.
      const std::string estado = p.ganador ? TERMINADA : (p.rojo && p.azul) ? LISTA : ESPERANDO;
      const auto fila = e.ejecutar(
          "INSERT INTO pelea (categoria, tipo, numero, ronda, rojo, azul, estado, ganador, terminada) "
          "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, CASE WHEN $8::text IS NULL THEN NULL ELSE now() END) RETURNING id",
          {id, t.tipo(), std::to_string(p.numero), std::to_string(p.ronda), persona(p.rojo), persona(p.azul), estado,
           p.ganador});
      fila_de[p.numero] = fila.texto(0, 0);
    }
    for (const auto& p : peleas) {
      if (!p.hacia) continue;
      e.ejecutar("INSERT INTO alimenta (desde, hacia, rincon) VALUES ($1, $2, $3)",
                 {fila_de[p.numero], fila_de[*p.hacia], p.rincon});
      // A bye advances only after its link is written, since `avanzar` follows that link. If
      // fights 1 and 2 are both byes into 5, the first leaves 5 waiting with red filled, and the
      // second fills blue and makes it ready.
      if (p.ganador) avanzar(fila_de[p.numero]);
    }
  }
}

// Takes the fight's row id, and reads the winner from the table, so the winner must be stored
// before the call. A tie, or a fight that feeds none, changes nothing. The SET expressions see the
// old row, which is why the state looks at the opposite corner. Running it again overwrites the
// same corner, as `corregir` needs, but also resets the state: the fight fed must not have
// started.
void Tienda::avanzar(const std::string& pelea) {
  auto& e = datos_->enlace;
  // The winner takes their place in the fight fed; that one is ready once its other corner is known too.
  e.ejecutar(R"sql(
    WITH ganador AS (
      SELECT CASE p.ganador WHEN 'rojo' THEN p.rojo WHEN 'azul' THEN p.azul END AS quien, al.hacia, al.rincon
      FROM pelea p JOIN alimenta al ON al.desde = p.id WHERE p.id = $1)
    UPDATE pelea s SET
      rojo = CASE WHEN g.rincon = 'rojo' THEN g.quien ELSE s.rojo END,
      azul = CASE WHEN g.rincon = 'azul' THEN g.quien ELSE s.azul END,
      estado = CASE WHEN (CASE WHEN g.rincon = 'rojo' THEN s.azul ELSE s.rojo END) IS NULL
                    THEN 'esperando' ELSE 'lista' END
    FROM ganador g WHERE s.id = g.hacia AND g.quien IS NOT NULL)sql",
             {pelea});
}

std::vector<Pelea> Tienda::listas() {
  saludar();
  return peleas_de(datos_->enlace.ejecutar(
      std::string("SELECT") + COLUMNAS +
      " WHERE p.estado = 'lista' AND NOT EXISTS (SELECT 1 FROM ocupado o WHERE o.competidor IN (p.rojo, p.azul))"
      " ORDER BY p.categoria, p.ronda, p.id"));
}

std::optional<Tomada> Tienda::tomar(std::optional<long long> numero) {
  auto& e = datos_->enlace;
  const std::string& mesa = datos_->conexion.mesa;
  saludar();
  // Absent becomes NULL, which the query below takes as any ready fight.
  const Parametro cual = numero ? Parametro(std::to_string(*numero)) : std::nullopt;
  // Two mats may lock two fights of one person at once; the busy row refuses the second, which tries again.
  for (int vez = 0;; ++vez) {
    try {
      return e.en_transaccion([&]() -> std::optional<Tomada> {
        // The mat's own fight is looked for first and returned with its existing key, even when
        // `numero` names another: a mat does not get a second fight while it holds one.
        const auto suya =
            e.ejecutar(std::string("SELECT") + COLUMNAS + " WHERE p.estado = 'en_mesa' AND p.mesa = $1", {mesa});
        if (suya.cuantas() > 0) return Tomada{pelea_de(suya, 0), suya.texto(0, 12)};
        const std::string candidata =
            "SELECT p.id FROM pelea p WHERE p.estado = 'lista' AND ($1::bigint IS NULL OR p.id = $1) AND NOT EXISTS "
            "(SELECT 1 FROM ocupado o WHERE o.competidor IN (p.rojo, p.azul)) ORDER BY p.categoria, p.ronda, p.id "
            "LIMIT 1";
        // SKIP LOCKED passes over a fight that another mat is claiming at this moment, so mats
        // asking together get different fights without waiting for each other.
        const auto elegida =
            e.ejecutar(candidata + (datos_->desarmes.sin_saltar_bloqueadas ? "" : " FOR UPDATE SKIP LOCKED"), {cual});
        if (elegida.cuantas() == 0) return std::nullopt;
        // Two people must yield two busy rows. If one is held by another fight, the insert below
        // returns fewer, and the throw rolls back the row written for the other person too.
        const std::string id = elegida.texto(0, 0);
        // A person's busy row may only be written again for this same fight; another fight's row stands.
        if (!datos_->desarmes.sin_ocupado &&
            e.ejecutar("INSERT INTO ocupado (competidor, pelea, mesa) SELECT unnest(ARRAY[rojo, azul]), id, $2 "
                       "FROM pelea WHERE id = $1 ON CONFLICT (competidor) DO UPDATE SET mesa = EXCLUDED.mesa "
                       "WHERE ocupado.pelea = EXCLUDED.pelea RETURNING competidor",
                       {id, mesa})
                    .cuantas() != 2)
          throw Ocupada{};
        // Each claim draws a new key, so a result from an earlier claim of this fight no longer
        // matches.
        const auto tomada = e.ejecutar(
            std::string("UPDATE pelea SET estado = 'en_mesa', mesa = $2, intento = gen_random_uuid(), tomada = now() "
                        "WHERE id = $1") +
                (datos_->desarmes.sin_saltar_bloqueadas ? "" : " AND estado = 'lista'") + " RETURNING id",
            {id, mesa});
        if (tomada.cuantas() == 0) throw Ocupada{};
        // Read again because RETURNING gives only the id, while names and clubs come from joined
        // tables and the new key must be handed over.
        const auto leida = e.ejecutar(std::string("SELECT") + COLUMNAS + " WHERE p.id = $1", {id});
        return Tomada{pelea_de(leida, 0), leida.texto(0, 12)};
      });
    } catch (const Ocupada&) {
      // `vez` runs from 0 to 50, so after 51 lost tries the mat is told there is no fight.
      if (vez >= 50) return std::nullopt;
    } catch (const Rechazo&) {
      // 23505 is a repeated key and 40P01 a deadlock, both possible when claims cross; the
      // transaction is already rolled back, so the loop can start afresh. Other refusals would
      // only repeat.
      if (vez >= 50 || !(e.estado_sql() == "23505" || e.estado_sql() == "40P01")) throw;
    }
  }
}

Respuesta Tienda::enviar(const Resultado& r) {
  auto& e = datos_->enlace;
  const std::string& mesa = datos_->conexion.mesa;
  const std::string id = std::to_string(r.numero);
  saludar();
  try {
    return e.en_transaccion([&] {
      // The row lock makes two sends for one fight take turns, so the second finds what the first
      // recorded.
      const auto pelea = e.ejecutar("SELECT estado, intento::text, mesa FROM pelea WHERE id = $1 FOR UPDATE", {id});
      if (pelea.cuantas() == 0) return Respuesta::RECHAZADO;
      // This comes before the state check: a recorded fight is already finished, and a replay
      // would otherwise be answered NO_ES_TUYO instead of YA_ANOTADO.
      const auto anotado = e.ejecutar("SELECT intento::text FROM resultado_enviado WHERE pelea = $1", {id});
      if (anotado.cuantas() > 0)
        return anotado.texto(0, 0) == r.intento ? Respuesta::YA_ANOTADO : Respuesta::NO_ES_TUYO;
      if (pelea.texto(0, 0) != EN_MESA) return Respuesta::NO_ES_TUYO;
      // Covers a fight given back and claimed again: it is on a mat once more, but under another
      // key.
      if (!datos_->desarmes.sin_intento && pelea.texto(0, 1) != r.intento) return Respuesta::NO_ES_TUYO;
      const std::string puntos = r.puntos.dump();
      e.ejecutar("INSERT INTO resultado_enviado (pelea, intento, mesa, ganador, puntos) VALUES ($1, $2, $3, $4, $5)",
                 {id, r.intento, mesa, r.ganador, puntos});
      e.ejecutar("INSERT INTO combate_guardado (pelea, datos) VALUES ($1, $2)", {id, r.combate.dump()});
      e.ejecutar("UPDATE pelea SET estado = 'terminada', ganador = $2, puntos = $3, terminada = now() WHERE id = $1",
                 {id, r.ganador, puntos});
      e.ejecutar("DELETE FROM ocupado WHERE pelea = $1", {id});
      // Must follow the UPDATE, from which it reads the winner.
      avanzar(id);
      return Respuesta::ACEPTADO;
    });
  } catch (const Rechazo&) {
    // What the checks refuse (a tie in a bracket, a winner who was not there, a bad key) stays refused.
    if (es_clase(e, "23") || es_clase(e, "22")) return Respuesta::RECHAZADO;
    throw;
  }
}

std::vector<Pelea> Tienda::peleas() {
  return peleas_de(datos_->enlace.ejecutar(std::string("SELECT") + COLUMNAS + " ORDER BY p.categoria, p.numero"));
}

std::vector<MesaDelEvento> Tienda::mesas() {
  // The age is worked out by the server's clock alone, so clocks that differ between computers do
  // not distort it.
  const auto f = datos_->enlace.ejecutar(
      "SELECT m.nombre, extract(epoch FROM now() - m.visto)::float8, "
      "(SELECT id FROM pelea WHERE estado = 'en_mesa' AND mesa = m.nombre LIMIT 1) FROM mesa m ORDER BY m.nombre");
  std::vector<MesaDelEvento> mesas;
  for (int i = 0; i < f.cuantas(); ++i) mesas.push_back({f.texto(i, 0), f.real(i, 1), f.entero_opcional(i, 2)});
  return mesas;
}

std::vector<torneo::Torneo> Tienda::torneos() {
  auto& e = datos_->enlace;
  // People are gathered in their enrolment order, which the engine's participants' list depends
  // on; a category without people gives '[]' and still parses.
  const auto categorias = e.ejecutar(
      "SELECT c.id, c.nombre, c.torneo, c.tipo, c.combates_por_persona, c.rondas, extract(epoch FROM c.creada)::float8,"
      " coalesce((SELECT json_agg(json_build_array(k.nombre, k.club) ORDER BY i.orden) FROM inscrito i"
      " JOIN competidor k ON k.id = i.competidor WHERE i.categoria = c.id), '[]')::text"
      " FROM categoria c ORDER BY c.id");
  const auto peleas = peleas_de(e.ejecutar(std::string("SELECT") + COLUMNAS + " ORDER BY p.categoria, p.numero"));
  std::vector<torneo::Torneo> torneos;
  for (int i = 0; i < categorias.cuantas(); ++i) {
    Json datos = {{"nombre", categorias.texto(i, 2)},
                  {"tipo", categorias.texto(i, 3)},
                  {"categoria", categorias.texto(i, 1)},
                  {"participantes", Json::array()},
                  {"combates_por_persona", categorias.entero(i, 4)},
                  {"rondas", categorias.entero(i, 5)},
                  {"creado", categorias.real(i, 6)},
                  {"peleas", Json::array()},
                  {"clubes", Json::array()}};
    for (const auto& persona : Json::parse(categorias.texto(i, 7))) {
      datos["participantes"].push_back(persona[0]);
      datos["clubes"].push_back(persona[1]);
    }
    // Fights nobody has reached yet are left out, as the engine draws a round only when it is due.
    for (const auto& p : peleas) {
      // Matching by name is enough because a second category of the same name is refused when
      // sent.
      if (p.categoria != categorias.texto(i, 1) || (!p.rojo && !p.azul)) continue;
      // The engine gets its own number within the category, not the event's `numero`.
      datos["peleas"].push_back({{"id", p.pelea},
                                 {"ronda", p.ronda},
                                 {"rojo", nombre_o_nada(p.rojo)},
                                 {"azul", nombre_o_nada(p.azul)},
                                 {"ganador", p.ganador ? Json(*p.ganador) : Json(nullptr)},
                                 {"puntos", p.puntos},
                                 {"cuando", nullptr},
                                 {"club_rojo", club_de(p.rojo)},
                                 {"club_azul", club_de(p.azul)}});
    }
    // A category that the engine cannot read back is left out, and the others are still returned.
    if (auto t = torneo::Torneo::de_dict(datos)) torneos.push_back(std::move(*t));
  }
  return torneos;
}

bool Tienda::devolver(long long numero) {
  auto& e = datos_->enlace;
  const std::string id = std::to_string(numero);
  return e.en_transaccion([&] {
    // The state in the WHERE makes a second call, or one on a finished fight, touch no row and
    // return false. Clearing the key and the mat leaves a late result nothing to match.
    const auto devuelta = e.ejecutar(
        "UPDATE pelea SET estado = 'lista', mesa = NULL, intento = NULL, tomada = NULL "
        "WHERE id = $1 AND estado = 'en_mesa' RETURNING id",
        {id});
    e.ejecutar("DELETE FROM ocupado WHERE pelea = $1", {id});
    return devuelta.cuantas() > 0;
  });
}

std::optional<std::string> Tienda::corregir(long long numero, const std::string& ganador, const Json& puntos) {
  auto& e = datos_->enlace;
  const std::string id = std::to_string(numero);
  try {
    return e.en_transaccion([&]() -> std::optional<std::string> {
      // The EXISTS tells a fought bout from a bye: both are finished, but only the first has a
      // sent result. PostgreSQL writes true as "t".
      const auto pelea = e.ejecutar(
          "SELECT p.estado, EXISTS (SELECT 1 FROM resultado_enviado r WHERE r.pelea = p.id) FROM pelea p "
          "WHERE p.id = $1 FOR UPDATE",
          {id});
      if (pelea.cuantas() == 0 || pelea.texto(0, 0) != TERMINADA) return "la pelea no está terminada";
      if (pelea.texto(0, 1) != "t") return "un pase no se pelea: no tiene resultado que corregir";
      // Locking the fed fight keeps a mat from claiming it while its corner changes. A final or a
      // round robin fight has no row here, and the correction goes ahead.
      const auto siguiente = e.ejecutar(
          "SELECT s.estado FROM alimenta al JOIN pelea s ON s.id = al.hacia WHERE al.desde = $1 FOR UPDATE OF s", {id});
      if (siguiente.cuantas() > 0 && (siguiente.texto(0, 0) == EN_MESA || siguiente.texto(0, 0) == TERMINADA))
        return "la pelea siguiente ya empezó";
      // Only the fight's row changes; the result and the bout as the mat sent them stay as they
      // were.
      e.ejecutar("UPDATE pelea SET ganador = $2, puntos = $3 WHERE id = $1", {id, ganador, puntos.dump()});
      avanzar(id);
      return std::nullopt;
    });
  } catch (const Rechazo& rechazo) {
    // A value the database refuses comes back as its message for the desk, after the rollback;
    // other refusals go on to the caller.
    if (es_clase(e, "23") || es_clase(e, "22")) return std::string(rechazo.what());
    throw;
  }
}

}  // namespace compartido
