#pragma once
// The question put to the maker's catalogue of systems: is there a newer version of this program?
// Everything here may run on a worker thread; nothing touches a widget.
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/version.h"

namespace version {

// This system's `id` in the maker's catalogue of systems.
inline constexpr const char* ID_SISTEMA = "velkaro";

// Seconds the catalogue query waits for the connection and for each read.
inline constexpr int ESPERA_MAXIMA = 8;

// The maker's endpoints, fixed when the program is built (CMake: VELKARO_URL_CATALOGO,
// VELKARO_PAGINA_DEL_SISTEMA).
extern const char* const URL_CATALOGO;
extern const char* const PAGINA_DEL_SISTEMA;

// The pieces of a version between dots, each reduced to its decimal digits ("" counts 0):
// "1.10.2" gives 1, 10, 2 and "1.4-beta" gives 1, 4. A piece too long for 64 bits saturates.
std::vector<std::uint64_t> _numeros(std::string_view version);

// Whether `publicada` is a later version than `instalada`, by numbers and never by text
// (1.10.0 is newer than 1.9.0; 1.3 is the same as 1.3.0 is older than 1.3.0.1). An empty one is none.
bool hay_version_nueva(std::string_view instalada, std::string_view publicada);

// "Velkaro/1.3.0": how the program presents itself to the catalogue.
QByteArray agente();

// What the catalogue says about this system.
struct Novedad {
  QString version;                 // the published version, "" when the catalogue gives none
  QString url;                     // the product page to open
  std::optional<QString> peso_mb;  // the download's size in megabytes, as written, when given
};

// The query's answer: on success `datos`, otherwise `error`, a Spanish text that no screen shows.
struct Consulta {
  bool exito = false;
  Novedad datos;
  QString error;

  static Consulta fallo(QString error);
};

// What the HTTPS client brings back: the whole body, or how it failed.
struct RespuestaHttp {
  enum class Fallo {
    ninguno,
    sin_conexion,  // no connection, no name, an error status or silence within the time-out
    otro,          // anything else; `descripcion` says what
  };
  Fallo fallo = Fallo::ninguno;
  QByteArray cuerpo;
  QString descripcion;
};

// Performs one GET with that User-Agent. May be replaced (tests, another client); may even throw.
using Abridor = std::function<RespuestaHttp(const QUrl& url, const QByteArray& agente)>;

// The platform's client: HTTPS only, the peer's certificate and host name verified against the
// system's trusted authorities, `espera` allowed for the connection and again for each read.
Abridor abridor_https(std::chrono::milliseconds espera = std::chrono::seconds(ESPERA_MAXIMA));

// Asks the catalogue for the first entry whose `id` is `id_sistema`. Never throws: every failure,
// the client's own included, comes back as a failed Consulta.
Consulta consultar_ultima_version(const QString& url = QString::fromUtf8(URL_CATALOGO),
                                  const QString& id_sistema = QString::fromUtf8(ID_SISTEMA),
                                  const Abridor& abrir = abridor_https());

}  // namespace version

Q_DECLARE_METATYPE(version::Novedad)
Q_DECLARE_METATYPE(version::Consulta)
