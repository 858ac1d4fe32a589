/*
 * Answers whether the maker's catalogue publishes a newer version of this program.
 * consultar_ultima_version makes the request through the client it is given and turns each outcome
 * into a Consulta: a body goes to leer_catalogo, which checks it layer by layer and picks this
 * system's entry, while a failure or an exception becomes an error text. Comparing the versions is
 * a separate step, left to the caller through hay_version_nueva. Nothing here keeps state between
 * calls.
 */
#include "qt_ui/catalogo.h"

#include <QStringDecoder>
#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "core/json.h"

namespace version {

// The header's extern declaration gives these two const pointers external linkage; without it they
// would be private to this file. Both macros must be defined by the build or this does not
// compile.
const char* const URL_CATALOGO = VELKARO_URL_CATALOGO;
const char* const PAGINA_DEL_SISTEMA = VELKARO_PAGINA_DEL_SISTEMA;

namespace {

const char* const SIN_CONEXION = "No se pudo conectar. Revisa tu conexión a internet.";
const char* const NO_SE_ENTIENDE = "La página contestó algo que no se entiende.";
const char* const OTRO_FORMATO = "El catálogo de la página no tiene el formato esperado.";
const char* const NO_PUBLICADO = "La página todavía no publica este sistema.";

std::uint64_t valor_de(std::string_view pieza) {
  constexpr std::uint64_t TOPE = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t valor = 0;
  for (const char c : pieza) {
    if (c < '0' || c > '9') continue;
    const auto cifra = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, since unsigned overflow would wrap to a small number and make a
    // huge version look old.
    if (valor > (TOPE - cifra) / 10) return TOPE;
    valor = valor * 10 + cifra;
  }
  return valor;
}

// The size as the catalogue wrote it: a number in its shortest form, or a non-empty text.
std::optional<QString> peso_de(const Json& entrada) {
  const auto it = entrada.find("descargaTamanoMB");
  // A missing size, an empty text, null or another type is simply absent; it does not make the
  // query fail.
  if (it == entrada.end()) return std::nullopt;
  if (it->is_number()) return QString::fromStdString(it->dump());
  if (it->is_string() && !it->get_ref<const std::string&>().empty())
    return QString::fromStdString(it->get<std::string>());
  return std::nullopt;
}

bool es_la_entrada(const Json& entrada, const std::string& id_sistema) {
  if (!entrada.is_object()) return false;
  const auto id = entrada.find("id");
  return id != entrada.end() && id->is_string() && id->get_ref<const std::string&>() == id_sistema;
}

Consulta leer_catalogo(const QByteArray& cuerpo, const std::string& id_sistema) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  // Decoded only to refuse a body that is not valid UTF-8; the parser below reads the original
  // bytes.
  [[maybe_unused]] const QString decodificado = utf8.decode(cuerpo);
  if (utf8.hasError()) return Consulta::fallo(NO_SE_ENTIENDE);
  Json catalogo;
  try {
    catalogo = Json::parse(cuerpo.constBegin(), cuerpo.constEnd());
  } catch (const Json::exception&) {
    return Consulta::fallo(NO_SE_ENTIENDE);
  }
  if (!catalogo.is_object()) return Consulta::fallo(OTRO_FORMATO);
  const auto sistemas = catalogo.find("sistemas");
  if (sistemas == catalogo.end() || !sistemas->is_array()) return Consulta::fallo(OTRO_FORMATO);
  for (const Json& entrada : *sistemas) {
    // Malformed entries are skipped, so one bad neighbour does not hide this system; with a
    // repeated id the first entry wins.
    if (!es_la_entrada(entrada, id_sistema)) continue;
    Consulta hallada;
    hallada.exito = true;
    hallada.datos.version = QString::fromStdString(json::texto(entrada, "descargaVersion"));
    // The page comes from the build and not from the entry, so the reply cannot change which page
    // is opened.
    hallada.datos.url = QString::fromUtf8(PAGINA_DEL_SISTEMA);
    hallada.datos.peso_mb = peso_de(entrada);
    return hallada;
  }
  return Consulta::fallo(NO_PUBLICADO);
}

}  // namespace

std::vector<std::uint64_t> _numeros(std::string_view version) {
  std::vector<std::uint64_t> numeros;
  std::size_t desde = 0;
  while (true) {
    const std::size_t punto = version.find('.', desde);
    // The last piece runs to the end of the text. "1." gives 1 and 0, and an empty version gives a
    // single 0.
    numeros.push_back(valor_de(version.substr(desde, punto == std::string_view::npos ? punto : punto - desde)));
    if (punto == std::string_view::npos) return numeros;
    desde = punto + 1;
  }
}

bool hay_version_nueva(std::string_view instalada, std::string_view publicada) {
  if (publicada.empty()) return false;
  const auto nueva = _numeros(publicada);
  const auto actual = _numeros(instalada);
  // Lexicographic on numbers: the first difference decides, and a shorter equal prefix is older.
  return std::lexicographical_compare(actual.begin(), actual.end(), nueva.begin(), nueva.end());
}

QByteArray agente() { return QByteArray(NOMBRE) + '/' + QByteArray(VERSION); }

Consulta Consulta::fallo(QString error) {
  Consulta consulta;
  consulta.error = std::move(error);
  return consulta;
}

Consulta consultar_ultima_version(const QString& url, const QString& id_sistema, const Abridor& abrir) {
  try {
    // Calling an empty std::function would throw, so this case gets its own text.
    if (!abrir) return Consulta::fallo(QStringLiteral("No hay con qué consultar el catálogo."));
    const RespuestaHttp respuesta = abrir(QUrl(url), agente());
    switch (respuesta.fallo) {
      case RespuestaHttp::Fallo::ninguno:
        return leer_catalogo(respuesta.cuerpo, id_sistema.toStdString());
      case RespuestaHttp::Fallo::sin_conexion:
        return Consulta::fallo(SIN_CONEXION);
      case RespuestaHttp::Fallo::otro:
        break;
    }
    return Consulta::fallo(respuesta.descripcion);
  } catch (const std::exception& e) {
    return Consulta::fallo(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    return Consulta::fallo(QStringLiteral("La consulta falló sin decir por qué."));
  }
}

}  // namespace version
