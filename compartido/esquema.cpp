/*
 * Brings a PostgreSQL database up to the tables this program knows, by running the missing scripts
 * of a fixed list in order. The database records how many steps it has had, and that number is
 * also the index of the next one. Each step runs in a transaction of its own under a shared
 * advisory lock, so several mats starting at once do not apply it twice. In the tables, a fight
 * repeats its category's `tipo`, tied by a two-column foreign key, because a CHECK sees only its
 * own row and the rule against draws needs it.
 */
#include "compartido/esquema.h"

#include <array>

#include "compartido/tienda.h"

namespace compartido::esquema {
namespace {

// Each step as it was first shipped; a change to the tables is a new step, never an edit of an old one.
// The checks hold what must never be, whatever program writes: a tie in a bracket, a ready fight without
// both corners, one person in both corners, one fight feeding two places, two results for one fight, one
// person on two mats.
const std::array<const char*, 1> PASOS = {R"sql(
CREATE TABLE evento (
  id integer PRIMARY KEY CHECK (id = 1),
  nombre text NOT NULL DEFAULT ''
);
INSERT INTO evento (id) VALUES (1);

CREATE TABLE competidor (
  id bigserial PRIMARY KEY,
  nombre text NOT NULL CHECK (nombre <> ''),
  club text NOT NULL DEFAULT '',
  UNIQUE (nombre, club)
);

CREATE TABLE categoria (
  id bigserial PRIMARY KEY,
  nombre text NOT NULL UNIQUE CHECK (nombre <> ''),
  torneo text NOT NULL DEFAULT '',
  tipo text NOT NULL CHECK (tipo IN ('eliminacion', 'puntuacion')),
  combates_por_persona integer NOT NULL CHECK (combates_por_persona >= 1),
  rondas integer NOT NULL CHECK (rondas >= 0),
  creada timestamptz NOT NULL DEFAULT now(),
  UNIQUE (id, tipo)
);

CREATE TABLE inscrito (
  categoria bigint NOT NULL REFERENCES categoria ON DELETE CASCADE,
  orden integer NOT NULL CHECK (orden >= 0),
  competidor bigint NOT NULL REFERENCES competidor,
  PRIMARY KEY (categoria, orden),
  UNIQUE (categoria, competidor)
);

CREATE TABLE mesa (
  nombre text PRIMARY KEY CHECK (nombre <> ''),
  visto timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE pelea (
  id bigserial PRIMARY KEY,
  categoria bigint NOT NULL,
  tipo text NOT NULL,
  numero integer NOT NULL CHECK (numero >= 1),
  ronda integer NOT NULL CHECK (ronda >= 1),
  rojo bigint REFERENCES competidor,
  azul bigint REFERENCES competidor,
  estado text NOT NULL CHECK (estado IN ('esperando', 'lista', 'en_mesa', 'terminada')),
  mesa text REFERENCES mesa,
  intento uuid,
  ganador text CHECK (ganador IN ('rojo', 'azul', 'empate')),
  puntos jsonb NOT NULL DEFAULT '{}',
  tomada timestamptz,
  terminada timestamptz,
  FOREIGN KEY (categoria, tipo) REFERENCES categoria (id, tipo) ON DELETE CASCADE,
  UNIQUE (categoria, numero),
  CONSTRAINT sin_empate_en_cuadro CHECK (ganador IS DISTINCT FROM 'empate' OR tipo = 'puntuacion'),
  CONSTRAINT no_contra_si_mismo CHECK (rojo IS NULL OR azul IS NULL OR rojo <> azul),
  CONSTRAINT lista_con_dos CHECK (estado NOT IN ('lista', 'en_mesa') OR (rojo IS NOT NULL AND azul IS NOT NULL)),
  CONSTRAINT en_mesa_con_mesa CHECK ((estado = 'en_mesa') = (intento IS NOT NULL AND mesa IS NOT NULL AND tomada IS NOT NULL)
                                     OR estado = 'terminada'),
  CONSTRAINT terminada_con_ganador CHECK ((estado = 'terminada') = (ganador IS NOT NULL)),
  CONSTRAINT gana_quien_estaba CHECK (ganador IS NULL OR ganador = 'empate' OR
                                      (ganador = 'rojo' AND rojo IS NOT NULL) OR (ganador = 'azul' AND azul IS NOT NULL))
);
CREATE INDEX pelea_lista ON pelea (categoria, ronda, id) WHERE estado = 'lista';

-- Which place of which fight a fight's winner goes to: one place per fight, one fight per place.
CREATE TABLE alimenta (
  desde bigint PRIMARY KEY REFERENCES pelea ON DELETE CASCADE,
  hacia bigint NOT NULL REFERENCES pelea ON DELETE CASCADE,
  rincon text NOT NULL CHECK (rincon IN ('rojo', 'azul')),
  UNIQUE (hacia, rincon),
  CHECK (desde <> hacia)
);

-- Who is on a mat now: one row per person, so nobody is on two mats at once.
CREATE TABLE ocupado (
  competidor bigint PRIMARY KEY REFERENCES competidor,
  pelea bigint NOT NULL REFERENCES pelea ON DELETE CASCADE,
  mesa text NOT NULL REFERENCES mesa
);

-- The one result accepted for each fight, with the key of the claim it came from.
CREATE TABLE resultado_enviado (
  pelea bigint PRIMARY KEY REFERENCES pelea ON DELETE CASCADE,
  intento uuid NOT NULL UNIQUE,
  mesa text NOT NULL REFERENCES mesa,
  ganador text NOT NULL,
  puntos jsonb NOT NULL,
  llegado timestamptz NOT NULL DEFAULT now()
);

-- The saved bout exactly as the mat wrote its file.
CREATE TABLE combate_guardado (
  pelea bigint PRIMARY KEY REFERENCES resultado_enviado ON DELETE CASCADE,
  datos jsonb NOT NULL
);
)sql"};

}  // namespace

// The version is simply the number of steps, so adding one at the end of the list raises it.
// Removing or reordering steps would break the match with databases already prepared.
int version() { return static_cast<int>(PASOS.size()); }

void preparar(pg::Enlace_pg& enlace) {
  // The version table must exist before the loop can read it. The lock is taken first because two
  // sessions running CREATE TABLE IF NOT EXISTS at the same moment can still collide in
  // PostgreSQL; it is released when the transaction ends.
  enlace.en_transaccion([&] {
    // Any number will do, as long as it is always the same one.
    enlace.ejecutar("SELECT pg_advisory_xact_lock(4515480)");
    enlace.ejecutar("CREATE TABLE IF NOT EXISTS version_del_esquema (version integer NOT NULL)");
  });
  // One step per turn. A new database reads 0, runs the first step, records 1 and returns false;
  // the next turn reads 1, equal to `version()`, and ends.
  for (;;) {
    const bool hecho = enlace.en_transaccion([&] {
      enlace.ejecutar("SELECT pg_advisory_xact_lock(4515480)");
      // Read again under the lock on every turn, since another mat may have applied a step between
      // two transactions. An empty table gives a null maximum, which coalesce turns into 0.
      const auto filas = enlace.ejecutar("SELECT coalesce(max(version), 0) FROM version_del_esquema");
      const long long tiene = filas.entero(0, 0);
      // A program older than the database stops here, before touching tables whose rules it does
      // not know.
      if (tiene > version()) throw Rechazo("el torneo compartido es de una versión más nueva del programa");
      if (tiene == version()) return true;
      // Here `tiene` is below the number of steps, so the index is in range. The script goes
      // without parameters, as PostgreSQL takes only one statement in a command that has them.
      enlace.ejecutar_guion(PASOS[static_cast<std::size_t>(tiene)]);
      // Written in the same transaction as the step, so the tables and their number are committed
      // together. Rows are added, not updated, which is why the version is read as a maximum.
      enlace.ejecutar("INSERT INTO version_del_esquema VALUES ($1)", {std::to_string(tiene + 1)});
      return false;
    });
    if (hecho) return;
  }
}

}  // namespace compartido::esquema
