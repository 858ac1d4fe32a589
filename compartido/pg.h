#pragma once
// A thin hold on libpq: one connection, statements with their outside text always as parameters, results
// read as text, and libpq's failures turned into SinServidor (the link) or Rechazo (what was asked).
#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compartido/conexion.h"

namespace compartido::pg {

using Parametro = std::optional<std::string>;  // absent is SQL NULL

class Filas {
 public:
  explicit Filas(PGresult* resultado) : resultado_(resultado, &PQclear) {}
  int cuantas() const { return PQntuples(resultado_.get()); }
  bool nulo(int fila, int columna) const { return PQgetisnull(resultado_.get(), fila, columna); }
  std::string texto(int fila, int columna) const { return PQgetvalue(resultado_.get(), fila, columna); }
  std::optional<std::string> opcional(int fila, int columna) const;
  long long entero(int fila, int columna) const;
  std::optional<long long> entero_opcional(int fila, int columna) const;
  double real(int fila, int columna) const;

 private:
  std::unique_ptr<PGresult, decltype(&PQclear)> resultado_;
};

class Enlace_pg {
 public:
  // Connects with the time-outs of `conexion` (see conexion.h). Throws SinServidor.
  explicit Enlace_pg(const Conexion& conexion);

  Filas ejecutar(const std::string& sql, const std::vector<Parametro>& parametros = {});
  // Several statements with no outside text in them (the schema's steps).
  void ejecutar_guion(const std::string& sql);
  // The SQLSTATE of the last refusal, e.g. "23505" for a repeated key; "" when it was the link.
  const std::string& estado_sql() const { return estado_sql_; }

  // Runs `cuerpo` between BEGIN and COMMIT; any throw rolls back (when the link still stands) and goes on.
  template <class F>
  auto en_transaccion(F&& cuerpo) {
    ejecutar("BEGIN");
    try {
      if constexpr (std::is_void_v<decltype(cuerpo())>) {
        cuerpo();
        ejecutar("COMMIT");
      } else {
        auto valor = cuerpo();
        ejecutar("COMMIT");
        return valor;
      }
    } catch (...) {
      deshacer();
      throw;
    }
  }

 private:
  Filas comprobado(PGresult* crudo);
  void deshacer() noexcept;
  std::unique_ptr<PGconn, decltype(&PQfinish)> conexion_;
  std::string estado_sql_;
};

}  // namespace compartido::pg
