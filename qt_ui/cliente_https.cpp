// The platform's HTTPS client for the catalogue query: one blocking GET on the calling thread.
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>

#include "qt_ui/catalogo.h"

namespace version {

namespace {

// A catalogue of systems is a few kilobytes; anything far beyond that is no catalogue.
constexpr qint64 CUERPO_MAXIMO = 2 * 1024 * 1024;

RespuestaHttp fallo(RespuestaHttp::Fallo tipo, QString descripcion = {}) {
  RespuestaHttp respuesta;
  respuesta.fallo = tipo;
  respuesta.descripcion = std::move(descripcion);
  return respuesta;
}

bool es_estado_de_error(const QNetworkReply& respuesta) {
  const QVariant estado = respuesta.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  return estado.isValid() && estado.toInt() >= 400;
}

bool se_agoto_la_espera(QNetworkReply::NetworkError error) {
  // The transfer time-out aborts the reply; Qt reports it as one or the other by version.
  return error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
}

RespuestaHttp pedir(const QUrl& url, const QByteArray& agente, std::chrono::milliseconds espera) {
  if (url.scheme() != QLatin1String("https") || url.host().isEmpty())
    return fallo(RespuestaHttp::Fallo::otro, QStringLiteral("La dirección del catálogo no es una dirección HTTPS."));

  QNetworkRequest pedido(url);
  pedido.setHeader(QNetworkRequest::UserAgentHeader, agente);
  // Restarted by every byte that moves, so it bounds the connection and each read alike.
  pedido.setTransferTimeout(static_cast<int>(espera.count()));
  pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  pedido.setSslConfiguration(tls);

  QNetworkAccessManager red;
  QNetworkReply* respuesta = red.get(pedido);
  bool hubo_cabecera = false;
  bool demasiado_grande = false;
  QObject::connect(respuesta, &QNetworkReply::metaDataChanged, [&] { hubo_cabecera = true; });
  QObject::connect(respuesta, &QNetworkReply::downloadProgress, [&](qint64 recibidos, qint64 total) {
    if (recibidos > CUERPO_MAXIMO || total > CUERPO_MAXIMO) {
      demasiado_grande = true;
      respuesta->abort();
    }
  });
  QEventLoop bucle;
  QObject::connect(respuesta, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
  if (!respuesta->isFinished()) bucle.exec();

  const QNetworkReply::NetworkError error = respuesta->error();
  if (demasiado_grande)
    return fallo(RespuestaHttp::Fallo::otro, QStringLiteral("La respuesta del catálogo es demasiado grande."));
  if (error == QNetworkReply::NoError) {
    RespuestaHttp correcta;
    correcta.cuerpo = respuesta->readAll();
    return correcta;
  }
  if (!hubo_cabecera || es_estado_de_error(*respuesta)) return fallo(RespuestaHttp::Fallo::sin_conexion);
  if (se_agoto_la_espera(error))
    return fallo(RespuestaHttp::Fallo::otro,
                 QStringLiteral("La respuesta se cortó a medias: pasaron %1 s sin que llegara nada más.")
                     .arg(espera.count() / 1000.0));
  return fallo(RespuestaHttp::Fallo::otro, respuesta->errorString());
}

}  // namespace

Abridor abridor_https(std::chrono::milliseconds espera) {
  return [espera](const QUrl& url, const QByteArray& agente) { return pedir(url, agente, espera); };
}

}  // namespace version
