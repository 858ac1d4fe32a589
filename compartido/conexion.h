#pragma once
// Where the shared tournament lives: a PostgreSQL server, its database and user, and the name this mat goes by.
// The password is never held here nor in the settings: it stays in an owner-only file beside them, which
// libpq reads itself (`passfile`), so it is never logged, shown or passed on a command line.
#include <filesystem>
#include <optional>
#include <string>

#include "records/ajustes.h"

namespace compartido {

inline constexpr int PUERTO_POR_OMISION = 5432;

// How soon a dead link or server is seen: connecting, and a send or an answer that stops moving.
inline constexpr int SEGUNDOS_PARA_CONECTAR = 3;
inline constexpr int MS_SIN_ACUSE = 3000;     // TCP_USER_TIMEOUT: unacknowledged data for this long breaks the link
inline constexpr int SEGUNDOS_DE_SONDEO = 1;  // keepalive: first probe after this much quiet, then one a second
inline constexpr int SONDEOS = 2;
// The server drops a transaction left open this long by a mat that went away, with the locks it held.
inline constexpr int MS_DE_TRANSACCION_OCIOSA = 5000;

struct Conexion {
  std::string host;  // a name, an address, or a folder that holds the server's socket
  int puerto = PUERTO_POR_OMISION;
  std::string base;
  std::string usuario;
  std::string mesa;                        // this mat's name in the event
  std::filesystem::path archivo_de_clave;  // the password file; empty for none
  bool con_plazos = true;                  // keepalive, user and connect time-outs; off only to measure without them

  bool vacia() const { return host.empty(); }
};

// The connection the settings hold; empty (`vacia`) when the shared tournament is not set, which keeps the
// JSON files as the only tournament. The password file is `ARCHIVO_DE_CLAVE` of the data folder.
Conexion de_ajustes(const ajustes::Ajustes& los_ajustes);

// The text of the command line's --torneo-compartido: "[usuario@]host[:puerto]/base". Absent when it is not
// that shape. The password file is the data folder's, as for the settings.
std::optional<Conexion> leer(const std::string& texto);

// "usuario@host:puerto/base", never with a password: what a status line may show.
std::string como_se_lee(const Conexion& conexion);

// The data folder's password file (`torneo_compartido.clave`).
std::filesystem::path ARCHIVO_DE_CLAVE();

// Writes the password for `conexion` into its password file (libpq's "host:port:db:user:password" line),
// readable by the owner only, in one step. An empty password removes the file. Throws std::system_error.
void guardar_clave(const Conexion& conexion, const std::string& clave);

}  // namespace compartido
