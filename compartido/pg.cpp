/*
 * Opens one libpq connection and runs SQL over it, handing results back as text that is converted
 * on reading. The settings become a keyword list for libpq, and the raw result of a statement
 * passes through one check, which returns it as an owning `Filas` or throws: SinServidor when the
 * link is to blame, Rechazo when the server refused. The check also keeps the refusal's SQLSTATE
 * until the next statement clears it, so a caller must read it first. The rollback goes around the
 * check and leaves that code readable.
 */
#include "compartido/pg.h"

#include "compartido/tienda.h"

namespace compartido::pg {
namespace {

std::string sin_salto(std::string texto) {
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == ' ')) texto.pop_back();
  return texto;
}

}  // namespace

std::optional<std::string> Filas::opcional(int fila, int columna) const {
  if (nulo(fila, columna)) return std::nullopt;
  return texto(fila, columna);
}

// A NULL reads as empty text, on which stoll throws std::invalid_argument; a column that may be
// NULL goes through `entero_opcional`.
long long Filas::entero(int fila, int columna) const { return std::stoll(texto(fila, columna)); }

std::optional<long long> Filas::entero_opcional(int fila, int columna) const {
  if (nulo(fila, columna)) return std::nullopt;
  return entero(fila, columna);
}

double Filas::real(int fila, int columna) const { return std::stod(texto(fila, columna)); }

Enlace_pg::Enlace_pg(const Conexion& c) : conexion_(nullptr, &PQfinish) {
  const std::string puerto = std::to_string(c.puerto);
  const std::string clave = c.archivo_de_clave.string();
  // Server-side too: a transaction a vanished mat left open ends by itself, and its locks with it.
  const std::string opciones = "-c idle_in_transaction_session_timeout=" + std::to_string(MS_DE_TRANSACCION_OCIOSA);
  std::vector<std::pair<std::string, std::string>> claves = {
      {"host", c.host},
      {"port", puerto},
      {"dbname", c.base},
      {"user", c.usuario},
      {"options", opciones},
      {"application_name", "velkaro " + c.mesa},
      {"client_encoding", "UTF8"},
  };
  // Without a file of its own, libpq would look in ~/.pgpass: only the one the settings name is used.
  claves.emplace_back("passfile", clave.empty() ? "/dev/null" : clave);
  if (c.con_plazos) {
    claves.emplace_back("connect_timeout", std::to_string(SEGUNDOS_PARA_CONECTAR));
    claves.emplace_back("keepalives", "1");
    claves.emplace_back("keepalives_idle", std::to_string(SEGUNDOS_DE_SONDEO));
    claves.emplace_back("keepalives_interval", std::to_string(SEGUNDOS_DE_SONDEO));
    claves.emplace_back("keepalives_count", std::to_string(SONDEOS));
    claves.emplace_back("tcp_user_timeout", std::to_string(MS_SIN_ACUSE));
  }
  // These arrays only point into the strings of `claves`, which must not change until
  // PQconnectdbParams returns.
  std::vector<const char*> nombres, valores;
  for (const auto& [nombre, valor] : claves) {
    nombres.push_back(nombre.c_str());
    valores.push_back(valor.c_str());
  }
  // libpq finds the end of the list by its null keyword.
  nombres.push_back(nullptr);
  valores.push_back(nullptr);
  conexion_.reset(PQconnectdbParams(nombres.data(), valores.data(), 0));
  // A null connection means libpq could not allocate one; a failed connection is still an object,
  // and it carries the message.
  if (!conexion_ || PQstatus(conexion_.get()) != CONNECTION_OK)
    throw SinServidor(conexion_ ? sin_salto(PQerrorMessage(conexion_.get())) : "sin memoria");
  // The server's notices ("already exists, skipping"…) are nobody's business: nothing is logged.
  PQsetNoticeProcessor(
      conexion_.get(), [](void*, const char*) {}, nullptr);
}

Filas Enlace_pg::comprobado(PGresult* crudo) {
  // Ownership is taken first, so the result is freed on the throwing paths too; `crudo` stays
  // valid while `filas` lives.
  Filas filas(crudo);
  estado_sql_.clear();
  const auto estado = crudo ? PQresultStatus(crudo) : PGRES_FATAL_ERROR;
  if (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK) return filas;
  const char* sqlstate = crudo ? PQresultErrorField(crudo, PG_DIAG_SQLSTATE) : nullptr;
  const std::string clase = sqlstate ? std::string(sqlstate).substr(0, 2) : "";
  // A broken link has no SQLSTATE of the server's, or the connection class (08) when libpq noticed, or the
  // server went away under us (57P).
  if (PQstatus(conexion_.get()) != CONNECTION_OK || clase.empty() || clase == "08" ||
      std::string(sqlstate).rfind("57P", 0) == 0)
    throw SinServidor(sin_salto(PQerrorMessage(conexion_.get())));
  estado_sql_ = sqlstate;
  throw Rechazo(sin_salto(PQresultErrorMessage(crudo)));
}

Filas Enlace_pg::ejecutar(const std::string& sql, const std::vector<Parametro>& parametros) {
  std::vector<const char*> valores;
  // A null pointer is how libpq takes SQL NULL, so an absent value and an empty string stay
  // different.
  for (const auto& p : parametros) valores.push_back(p ? p->c_str() : nullptr);
  return comprobado(PQexecParams(conexion_.get(), sql.c_str(), static_cast<int>(valores.size()), nullptr,
                                 valores.data(), nullptr, nullptr, 0));
}

// PQexec takes several statements in one string, which PQexecParams does not.
void Enlace_pg::ejecutar_guion(const std::string& sql) { comprobado(PQexec(conexion_.get(), sql.c_str())); }

void Enlace_pg::deshacer() noexcept {
  if (PQstatus(conexion_.get()) != CONNECTION_OK) return;
  PQclear(PQexec(conexion_.get(), "ROLLBACK"));
}

}  // namespace compartido::pg
