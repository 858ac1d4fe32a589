// The update check end to end: the catalogue query against a local HTTPS server whose self-signed
// certificate this program trusts (the keys under tests/data/actualizacion are for these tests only),
// the checker's scheduling and request numbers, and the notice button.
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

#include "qt_ui/actualizacion_qt.h"
#include "qt_ui/catalogo.h"
#include "tests/comun/hijo.h"
#include "texto_mostrado.h"

using actualizacion_qt::BotonActualizacion;
using actualizacion_qt::BuscadorDeActualizaciones;

namespace {

// The tests compare these sentences whole, so rewording an error in the query code fails the
// matching rows until the constant here follows.
const QString SIN_CONEXION = QStringLiteral("No se pudo conectar. Revisa tu conexión a internet.");
const QString NO_SE_ENTIENDE = QStringLiteral("La página contestó algo que no se entiende.");
const QString OTRO_FORMATO = QStringLiteral("El catálogo de la página no tiene el formato esperado.");
const QString NO_PUBLICADO = QStringLiteral("La página todavía no publica este sistema.");
// Stands for an absent weight in the table rows, because a QString column has no way to hold
// nullopt. The query test turns a missing weight into this text, and the button test turns this
// text back into nullopt.
const QString SIN_PESO = QStringLiteral("<sin peso>");

// Time-out for the tests where the server never finishes. It keeps them far below their 3000 ms
// limit, and it is also where the "0.3 s" in the cut-off message comes from, so the two change
// together.
constexpr std::chrono::milliseconds ESPERA_CORTA{300};

// A missing file ends the whole run by name; empty bytes would only surface later, as a TLS
// failure that is hard to trace back.
QByteArray leer(const QString& nombre) {
  QFile archivo(QStringLiteral(DATOS "/actualizacion/") + nombre);
  if (!archivo.open(QIODevice::ReadOnly)) qFatal("falta el archivo de prueba %s", qPrintable(nombre));
  return archivo.readAll();
}

QSslCertificate certificado(const QString& nombre) { return QSslCertificate(leer(nombre + ".crt"), QSsl::Pem); }

// How the local catalogue answers a request.
struct Escena {
  // With responder the reply is complete and the connection closes. With callar and cortar the
  // socket stays open, so only the client's own time-out can end the exchange.
  enum class Modo { responder, callar, cortar };
  Modo modo = Modo::responder;
  int estado = 200;
  QByteArray cuerpo;
};

// A one-page HTTPS server on 127.0.0.1 with the certificate `nombre`. It answers every request with
// the current scene and remembers each request's head.
class Catalogo : public QObject {
 public:
  // The TLS setup comes before listen so that every accepted connection already has the
  // certificate and key. Port 0 lets the system pick a free port, which url() reads back
  // afterwards.
  explicit Catalogo(const QString& nombre = QStringLiteral("confiable")) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificado(nombre));
    tls.setPrivateKey(QSslKey(leer(nombre + ".key"), QSsl::Ec, QSsl::Pem));
    // The server asks the client for no certificate. What these tests examine is the opposite
    // direction, the client checking this server.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    _servidor.setSslConfiguration(tls);
    // QSslServer hands over a connection only once its handshake has completed, so a client that
    // rejects the certificate never gets here and leaves no entry in cabeceras.
    connect(&_servidor, &QTcpServer::pendingConnectionAvailable, this, &Catalogo::_atender);
    if (!_servidor.listen(QHostAddress::LocalHost, 0)) qFatal("el catálogo de prueba no pudo escuchar");
  }

  QString url(const QString& camino = QStringLiteral("/catalogo.json")) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(_servidor.serverPort()).arg(camino);
  }

  Escena escena;
  QList<QByteArray> cabeceras;  // one per request that got through

 private:
  // Takes each waiting connection and gathers its bytes until the head is complete, then passes
  // the socket to _contestar. It loops until the queue is empty, since several connections may be
  // pending when the signal is handled.
  void _atender() {
    while (QTcpSocket* socket = _servidor.nextPendingConnection()) {
      // Ownership moves from the server to this object, so sockets that a silent or cut-off scene
      // leaves open are deleted along with it.
      socket->setParent(this);
      // The buffer must outlive this function and grow across several readyRead signals, so it
      // lives on the heap and is freed when its socket is destroyed.
      auto* leido = new QByteArray;
      connect(socket, &QObject::destroyed, [leido] { delete leido; });
      connect(socket, &QTcpSocket::readyRead, this, [this, socket, leido] {
        leido->append(socket->readAll());
        // A head may arrive in pieces, so nothing is answered before the blank line that ends it.
        // The property then keeps later bytes on the same socket from triggering a second answer
        // or a second entry in cabeceras.
        const qsizetype fin = leido->indexOf("\r\n\r\n");
        if (fin < 0 || socket->property("atendido").toBool()) return;
        socket->setProperty("atendido", true);
        cabeceras.append(leido->left(fin));
        _contestar(socket);
      });
    }
  }

  // Writes the reply that the current scene calls for. The scene is read when the request arrives,
  // so a test must set it before it starts the query.
  void _contestar(QTcpSocket* socket) {
    if (escena.modo == Escena::Modo::callar) return;
    // Content-Length is left as the last header, without its number, so that the branches below
    // can append either the true length or a false one.
    const QByteArray cabeza = "HTTP/1.1 " + QByteArray::number(escena.estado) +
                              " X\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: ";
    if (escena.modo == Escena::Modo::cortar) {
      // Promises more than it sends, then falls silent halfway through the body.
      socket->write(cabeza + QByteArray::number(escena.cuerpo.size() * 2) + "\r\n\r\n" + escena.cuerpo);
      return;
    }
    socket->write(cabeza + QByteArray::number(escena.cuerpo.size()) + "\r\n\r\n" + escena.cuerpo);
    socket->flush();
    // Qt closes the socket only after the pending bytes are written, so the body is not truncated,
    // and the close keeps the promise of the Connection header.
    socket->disconnectFromHost();
  }

  QSslServer _servidor;
};

// An empty argument gives a valid catalogue with an empty list, which is a different case from a
// catalogue without the "sistemas" key.
QByteArray catalogo_con(const QByteArray& entradas) { return "{\"sistemas\": [" + entradas + "]}"; }

// A query function a test controls: each call takes the next answer, and calls marked to wait hold
// their worker thread until `soltar`.
class Consultas {
 public:
  struct Paso {
    version::Consulta respuesta;
    bool esperar = false;
  };

  // An answer must be queued before the search that is to take it, because a query that finds the
  // queue empty throws instead of waiting.
  void agregar(version::Consulta respuesta, bool esperar = false) {
    std::lock_guard<std::mutex> cerrado(_candado);
    _pasos.push_back({std::move(respuesta), esperar});
  }

  // The returned function holds a pointer to this object and runs on the checker's worker threads,
  // so the Consultas must outlive every query begun. The tests ensure this by declaring it before
  // the checker and waiting for terminadas before they return.
  actualizacion_qt::Consultor consultor() {
    return [this] {
      Paso paso;
      {
        std::unique_lock<std::mutex> cerrado(_candado);
        if (_pasos.empty()) throw std::runtime_error("consulta de más");
        paso = _pasos.front();
        _pasos.pop_front();
        // Counted before the wait, so a test can see that a held query has taken its answer. A
        // query that throws on an empty queue is counted neither here nor in terminadas.
        ++_empezadas;
        // Waiting releases the mutex, which lets a second query run past a held one. Since the
        // predicate looks at a counter, a soltar that comes before the wait is not lost, and each
        // one frees exactly one held query.
        if (paso.esperar) _hay_suelta.wait(cerrado, [this] { return _soltadas > 0; });
        if (paso.esperar) --_soltadas;
      }
      // This is the worker's last touch of the object, so a test that has seen the count may let
      // the Consultas go. The answer has not been delivered yet at this point, which is why tests
      // that expect silence also call dejar_llegar.
      ++terminadas;
      return paso.respuesta;
    };
  }

  // Adds one permit and wakes every waiter. The first to take the mutex uses the permit up, and
  // the others find the counter at zero and go back to sleep.
  void soltar() {
    {
      std::lock_guard<std::mutex> cerrado(_candado);
      ++_soltadas;
    }
    _hay_suelta.notify_all();
  }

  int empezadas() {
    std::lock_guard<std::mutex> cerrado(_candado);
    return _empezadas;
  }

  // Atomic because the workers raise it outside the mutex while the test thread polls it.
  std::atomic<int> terminadas{0};

 private:
  std::mutex _candado;
  std::condition_variable _hay_suelta;
  std::deque<Paso> _pasos;
  int _empezadas = 0;
  int _soltadas = 0;
};

// A successful answer carrying the given version, with the weight absent unless one is passed. Its
// page is on the reserved .invalid domain, which never resolves.
version::Consulta publicada(const QString& numero, std::optional<QString> peso = std::nullopt) {
  version::Consulta consulta;
  consulta.exito = true;
  consulta.datos = {numero, QStringLiteral("https://ejemplo.invalid/velkaro"), std::move(peso)};
  return consulta;
}

// Lets a result already sent by a worker reach the GUI thread, so that its absence means something.
void dejar_llegar() { QTest::qWait(150); }

}  // namespace

// Qt Test runs each private slot as a test, after initTestCase, and a slot with a twin ending in
// _data runs once per row of that table. Apart from the TLS configuration set at the start, the
// tests share no changing state, so each can run alone.
class PruebaActualizacion : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // This process trusts the test authority and the wrong-name certificate, never `sin_autoridad`.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The default configuration applies to connections made afterwards, so this has to precede the
    // first query. Because nombre_ajeno is trusted here, its later rejection can only be due to
    // the name it carries and not to its issuer.
    tls.addCaCertificates({certificado(QStringLiteral("confiable")), certificado(QStringLiteral("nombre_ajeno"))});
    QSslConfiguration::setDefaultConfiguration(tls);
  }

  void numeros_de_version_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QList<quint64>>("numeros");
    QTest::newRow("tres piezas") << "1.10.2" << QList<quint64>{1, 10, 2};
    QTest::newRow("con letras") << "1.4-beta" << QList<quint64>{1, 4};
    QTest::newRow("vacia") << "" << QList<quint64>{0};
    // An empty piece counts as 0 and is not dropped; otherwise "1..2" would read as 1.2 and its
    // last number would move up one place.
    QTest::newRow("pieza vacia en medio") << "1..2" << QList<quint64>{1, 0, 2};
    QTest::newRow("punto final") << "1.2." << QList<quint64>{1, 2, 0};
    QTest::newRow("ceros a la izquierda") << "01.003" << QList<quint64>{1, 3};
    QTest::newRow("con prefijo") << "v2.0" << QList<quint64>{2, 0};
    // The second piece is 2 to the power of 64, one more than a quint64 holds. It must stop at the
    // maximum, 18446744073709551615, because wrapping round would turn it into 0 and make a huge
    // version look old.
    QTest::newRow("mas de 64 bits") << "1.18446744073709551616"
                                    << QList<quint64>{1, std::numeric_limits<quint64>::max()};
  }

  void numeros_de_version() {
    QFETCH(QString, version);
    QFETCH(QList<quint64>, numeros);
    const auto hallados = version::_numeros(version.toStdString());
    QCOMPARE(QList<quint64>(hallados.begin(), hallados.end()), numeros);
  }

  void version_nueva_data() {
    QTest::addColumn<QString>("instalada");
    QTest::addColumn<QString>("publicada");
    QTest::addColumn<bool>("nueva");
    QTest::newRow("parche nuevo") << "1.3.0"
                                  << "1.3.1" << true;
    QTest::newRow("la misma") << "1.3.0"
                              << "1.3.0" << false;
    QTest::newRow("una vieja") << "1.3.0"
                               << "1.2.9" << false;
    // Compared as text, "1.10.0" sorts before "1.9.0" because '1' comes before '9'. Compared as
    // numbers, 10 is greater than 9, and this row and the next pin that down in both directions.
    QTest::newRow("numeros y no texto") << "1.9.0"
                                        << "1.10.0" << true;
    QTest::newRow("numeros y no texto, al reves") << "1.10.0"
                                                  << "1.9.0" << false;
    QTest::newRow("mas corta e igual") << "1.3.0"
                                       << "1.3" << false;
    QTest::newRow("mas larga") << "1.3.0"
                               << "1.3.0.1" << true;
    QTest::newRow("instalada mas larga") << "1.3.0.1"
                                         << "1.3.0" << false;
    QTest::newRow("publicada vacia") << "1.3.0"
                                     << "" << false;
    QTest::newRow("mayor solo") << "1.3.0"
                                << "2" << true;
    // The suffix has no rank of its own: "1.4-beta" reads as 1 and 4, which beats 1.3.0 but not an
    // installed 1.4.0, as the next row shows.
    QTest::newRow("beta de la siguiente") << "1.3.0"
                                          << "1.4-beta" << true;
    QTest::newRow("beta de la misma") << "1.4.0"
                                      << "1.4-beta" << false;
    QTest::newRow("sin cifras") << "1.3.0"
                                << "nueva" << false;
    QTest::newRow("ceros a la izquierda") << "1.3.0"
                                          << "01.03.01" << true;
    // The oversized piece is held at the 64-bit maximum, which is still greater than the installed
    // 3, so the version counts as new.
    QTest::newRow("pieza enorme") << "1.3.0"
                                  << "1.99999999999999999999999" << true;
  }

  void version_nueva() {
    QFETCH(QString, instalada);
    QFETCH(QString, publicada);
    QFETCH(bool, nueva);
    QCOMPARE(version::hay_version_nueva(instalada.toStdString(), publicada.toStdString()), nueva);
  }

  void consulta_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<int>("estado");
    QTest::addColumn<bool>("exito");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("peso");
    QTest::addColumn<QString>("error");
    // This entry carries a higher version than those in the rows, so picking the wrong system
    // would show up in the result. Alone in the list, it gives the case where this system is not
    // published.
    const QByteArray otro = R"({"id": "otro", "descargaVersion": "9.9.9"})";
    QTest::newRow("nueva, entre otros sistemas")
        << catalogo_con(otro + R"(, {"id": "velkaro", "descargaVersion": "1.4.0", "descargaTamanoMB": 12.5})") << 200
        << true << "1.4.0"
        << "12.5"
        << "";
    QTest::newRow("la misma, peso en texto")
        << catalogo_con(R"({"id": "velkaro", "descargaVersion": "1.3.0", "descargaTamanoMB": "40"})") << 200 << true
        << "1.3.0"
        << "40"
        << "";
    QTest::newRow("una vieja, sin peso") << catalogo_con(R"({"id": "velkaro", "descargaVersion": "1.2.9"})") << 200
                                         << true << "1.2.9" << SIN_PESO << "";
    // A whole number must come out as "37" and not "37.0", since the button shows this text to the
    // operator.
    QTest::newRow("peso entero") << catalogo_con(R"({"id": "velkaro", "descargaVersion": "2", "descargaTamanoMB": 37})")
                                 << 200 << true << "2"
                                 << "37"
                                 << "";
    QTest::newRow("peso nulo") << catalogo_con(R"({"id": "velkaro", "descargaVersion": "2", "descargaTamanoMB": null})")
                               << 200 << true << "2" << SIN_PESO << "";
    QTest::newRow("solo cuenta la primera entrada")
        << catalogo_con(
               R"({"id": "velkaro", "descargaVersion": "2.0.0"}, {"id": "velkaro", "descargaVersion": "3.0.0"})")
        << 200 << true << "2.0.0" << SIN_PESO << "";
    // An entry without a usable version is still a successful query with an empty version. The
    // checker then announces nothing and arms no retry, as its own "sin version" row checks.
    QTest::newRow("entrada sin version") << catalogo_con(R"({"id": "velkaro"})") << 200 << true << "" << SIN_PESO << "";
    QTest::newRow("version que no es texto")
        << catalogo_con(R"({"id": "velkaro", "descargaVersion": 140})") << 200 << true << "" << SIN_PESO << "";
    // Elements that are not objects, or whose id is not text, are passed over; one odd entry must
    // not spoil the search for the right one.
    QTest::newRow("entradas que no son objetos")
        << catalogo_con(R"(1, "velkaro", null, {"id": 7}, {"id": "velkaro", "descargaVersion": "1.5"})") << 200 << true
        << "1.5" << SIN_PESO << "";
    QTest::newRow("claves de mas") << QByteArray(R"({"v": 2, "sistemas": [{"id": "velkaro", "descargaVersion": "1.5",
                                                 "notas": ["x"]}], "fin": true})")
                                   << 200 << true << "1.5" << SIN_PESO << "";
    QTest::newRow("no es JSON") << QByteArray("<html>mantenimiento</html>") << 200 << false << ""
                                << "" << NO_SE_ENTIENDE;
    QTest::newRow("cuerpo vacio") << QByteArray() << 200 << false << ""
                                  << "" << NO_SE_ENTIENDE;
    // The byte 0xff never occurs in valid UTF-8. The literal is split after it because a hex
    // escape takes every hex digit that follows, so the "a" of "aro" would otherwise be read as
    // part of the escape.
    QTest::newRow("UTF-8 roto") << catalogo_con(
                                       "{\"id\": \"velk\xff"
                                       "aro\"}")
                                << 200 << false << ""
                                << "" << NO_SE_ENTIENDE;
    // From here to "sin sistemas" the body is valid JSON of the wrong shape, which has its own
    // sentence, apart from the one for text that cannot be parsed.
    QTest::newRow("una lista") << QByteArray(R"([{"id": "velkaro", "descargaVersion": "1.5"}])") << 200 << false << ""
                               << "" << OTRO_FORMATO;
    QTest::newRow("sistemas no es lista") << QByteArray(R"({"sistemas": {"id": "velkaro"}})") << 200 << false << ""
                                          << "" << OTRO_FORMATO;
    QTest::newRow("sin sistemas") << QByteArray("{}") << 200 << false << ""
                                  << "" << OTRO_FORMATO;
    QTest::newRow("falta este sistema") << catalogo_con(otro) << 200 << false << ""
                                        << "" << NO_PUBLICADO;
    QTest::newRow("lista vacia") << catalogo_con("") << 200 << false << ""
                                 << "" << NO_PUBLICADO;
    // In this row and the next the body alone would give another error, NO_PUBLICADO here and
    // OTRO_FORMATO there. Expecting SIN_CONEXION shows that the status is judged before the body.
    QTest::newRow("error del servidor") << catalogo_con(otro) << 500 << false << ""
                                        << "" << SIN_CONEXION;
    QTest::newRow("no existe la pagina") << QByteArray("{}") << 404 << false << ""
                                         << "" << SIN_CONEXION;
  }

  void consulta() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(int, estado);
    QFETCH(bool, exito);
    QFETCH(QString, version);
    QFETCH(QString, peso);
    QFETCH(QString, error);
    Catalogo catalogo;
    catalogo.escena = {Escena::Modo::responder, estado, cuerpo};

    // The server lives in this same thread, so it can answer only because the query keeps
    // processing events while it waits. A query that simply blocked the thread would run into its
    // time-out.
    const version::Consulta hallada = version::consultar_ultima_version(catalogo.url());

    // The error is compared first so that a failing row prints the sentence received, which says
    // more than a bare false.
    QCOMPARE(hallada.error, error);
    QCOMPARE(hallada.exito, exito);
    QCOMPARE(hallada.datos.version, version);
    // Page and weight are checked only on success, so the failing rows leave their weight column
    // empty. The version is checked in both cases, since a failed query must not carry one.
    if (exito) {
      QCOMPARE(hallada.datos.url, QString::fromUtf8(version::PAGINA_DEL_SISTEMA));
      QCOMPARE(hallada.datos.peso_mb.value_or(SIN_PESO), peso);
    }
  }

  void la_consulta_se_presenta_y_pide_con_get() {
    Catalogo catalogo;
    catalogo.escena.cuerpo = catalogo_con(R"({"id": "velkaro", "descargaVersion": "1.3.0"})");
    QVERIFY(version::consultar_ultima_version(catalogo.url()).exito);
    QCOMPARE(catalogo.cabeceras.size(), 1);
    const QList<QByteArray> lineas = catalogo.cabeceras.front().split('\n');
    QCOMPARE(lineas.front().trimmed(), QByteArray("GET /catalogo.json HTTP/1.1"));
    // Splitting on '\n' leaves a '\r' on every line but the last, because the head is stored
    // without its final line ends. The match therefore also relies on another header following
    // User-Agent.
    QVERIFY2(lineas.contains("User-Agent: Velkaro/1.3.0\r"), catalogo.cabeceras.front().constData());
  }

  void el_sistema_buscado_es_el_que_se_pide() {
    Catalogo catalogo;
    catalogo.escena.cuerpo =
        catalogo_con(R"({"id": "velkaro", "descargaVersion": "1.4"}, {"id": "otro", "descargaVersion": "7"})");
    // Both systems are in the catalogue, so a query that ignored its second argument would return
    // 1.4 instead of 7.
    const version::Consulta hallada = version::consultar_ultima_version(catalogo.url(), QStringLiteral("otro"));
    QVERIFY(hallada.exito);
    QCOMPARE(hallada.datos.version, QStringLiteral("7"));
  }

  void un_certificado_sin_confianza_no_se_acepta_data() {
    QTest::addColumn<QString>("certificado");
    QTest::newRow("de nadie conocido") << "sin_autoridad";
    QTest::newRow("de otro nombre") << "nombre_ajeno";
  }

  void un_certificado_sin_confianza_no_se_acepta() {
    QFETCH(QString, certificado);
    Catalogo catalogo(certificado);
    catalogo.escena.cuerpo = catalogo_con(R"({"id": "velkaro", "descargaVersion": "9.0.0"})");
    const version::Consulta hallada = version::consultar_ultima_version(catalogo.url());
    QVERIFY(!hallada.exito);
    QCOMPARE(hallada.error, SIN_CONEXION);
    // The catalogue offers 9.0.0, which would count as an update, so nothing from it may reach the
    // result.
    QCOMPARE(hallada.datos.version, QString());
    QVERIFY2(catalogo.cabeceras.isEmpty(), "no request may cross an unverified connection");
  }

  void sin_respuesta_a_tiempo_no_hay_conexion() {
    Catalogo catalogo;
    catalogo.escena.modo = Escena::Modo::callar;
    QElapsedTimer cronometro;
    cronometro.start();
    const version::Consulta hallada = version::consultar_ultima_version(catalogo.url(), QStringLiteral("velkaro"),
                                                                        version::abridor_https(ESPERA_CORTA));
    QCOMPARE(hallada.error, SIN_CONEXION);
    // One recorded request proves that the handshake was over, so the time-out being measured is
    // the one for the answer. The next test covers the stage before that.
    QCOMPARE(catalogo.cabeceras.size(), 1);
    QVERIFY2(cronometro.elapsed() < 3000, "the time-out must end the wait");
  }

  void un_servidor_que_no_saluda_agota_la_espera() {
    QTcpServer mudo;  // accepts the connection and never starts the handshake
    QVERIFY(mudo.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("https://127.0.0.1:%1/catalogo.json").arg(mudo.serverPort());
    QElapsedTimer cronometro;
    cronometro.start();
    const version::Consulta hallada =
        version::consultar_ultima_version(url, QStringLiteral("velkaro"), version::abridor_https(ESPERA_CORTA));
    QCOMPARE(hallada.error, SIN_CONEXION);
    QVERIFY2(cronometro.elapsed() < 3000, "the time-out must cover the connection");
  }

  void un_cuerpo_cortado_a_medias_dice_lo_que_paso() {
    Catalogo catalogo;
    // The 59 bytes sent are a whole, valid catalogue, announced with a Content-Length of 118. Only
    // the missing length tells the client that the answer was cut, so it must not accept the body
    // just because it parses.
    catalogo.escena = {Escena::Modo::cortar, 200, catalogo_con(R"({"id": "velkaro", "descargaVersion": "1.4"})")};
    const version::Consulta hallada = version::consultar_ultima_version(catalogo.url(), QStringLiteral("velkaro"),
                                                                        version::abridor_https(ESPERA_CORTA));
    QVERIFY(!hallada.exito);
    QCOMPARE(hallada.error, QStringLiteral("La respuesta se cortó a medias: pasaron 0.3 s sin que llegara nada más."));
  }

  void sin_servidor_no_hay_conexion() {
    quint16 puerto = 0;
    {
      // Listening for a moment yields a port that was free, and the end of the block closes it, so
      // the query then meets a port where nobody answers.
      QTcpServer de_paso;
      QVERIFY(de_paso.listen(QHostAddress::LocalHost, 0));
      puerto = de_paso.serverPort();
    }
    const version::Consulta hallada =
        version::consultar_ultima_version(QStringLiteral("https://127.0.0.1:%1/catalogo.json").arg(puerto));
    QCOMPARE(hallada.error, SIN_CONEXION);
  }

  void solo_se_pregunta_por_https() {
    Catalogo catalogo;
    QString url = catalogo.url();
    url.replace(QStringLiteral("https:"), QStringLiteral("http:"));
    const version::Consulta hallada = version::consultar_ultima_version(url);
    QVERIFY(!hallada.exito);
    // The sentence is what tells a refusal by scheme from a failed connection: a plain request
    // would die in the handshake and leave cabeceras empty as well.
    QCOMPARE(hallada.error, QStringLiteral("La dirección del catálogo no es una dirección HTTPS."));
    QVERIFY(catalogo.cabeceras.isEmpty());
  }

  void un_cliente_que_lanza_vuelve_como_fallo() {
    const version::Consulta hallada =
        version::consultar_ultima_version(QStringLiteral("https://127.0.0.1/"), QStringLiteral("velkaro"),
                                          [](const QUrl&, const QByteArray&) -> version::RespuestaHttp {
                                            // The exception must not leave the query; its text
                                            // comes back as the error of an ordinary failed
                                            // result.
                                            throw std::runtime_error("sin memoria para el pedido");
                                          });
    QVERIFY(!hallada.exito);
    QCOMPARE(hallada.error, QStringLiteral("sin memoria para el pedido"));
  }

  void iniciar_arma_los_relojes_data() {
    QTest::addColumn<int>("primera");
    QTest::addColumn<int>("cada");
    QTest::newRow("de fabrica") << -1 << -1;
    QTest::newRow("dados") << 20 << 90;
  }

  void iniciar_arma_los_relojes() {
    QFETCH(int, primera);
    QFETCH(int, cada);
    // No answers are queued because no query should start: the test never returns to the event
    // loop, so none of the timers gets to fire.
    Consultas consultas;
    BuscadorDeActualizaciones buscador(nullptr, consultas.consultor());
    if (primera < 0) {
      buscador.iniciar();
      primera = actualizacion_qt::PRIMERA_CONSULTA_MS;
      cada = actualizacion_qt::ENTRE_CONSULTAS_MS;
      // The factory values are also written out as numbers, 5 seconds and 6 hours (21,600,000 ms),
      // so a change to the constants has to be made here too.
      QCOMPARE(primera, 5000);
      QCOMPARE(cada, 6 * 3600 * 1000);
    } else {
      buscador.iniciar(primera, cada);
    }
    QTimer* la_primera = hijo<QTimer>(buscador, "primera");
    QTimer* las_demas = hijo<QTimer>(buscador, "cada");
    QVERIFY(la_primera->isActive() && la_primera->isSingleShot());
    QCOMPARE(la_primera->interval(), primera);
    QVERIFY(las_demas->isActive() && !las_demas->isSingleShot());
    QCOMPARE(las_demas->interval(), cada);
    // Starting arms only the first and the periodic timer; the retry timer belongs to failed
    // queries.
    QVERIFY(!hijo<QTimer>(buscador, "reintento")->isActive());
    buscador.detener();
    for (const char* nombre : {"primera", "cada", "reintento"}) QVERIFY(!hijo<QTimer>(buscador, nombre)->isActive());
    buscador.detener();  // again: no harm
  }

  void los_relojes_disparan_consultas() {
    Consultas consultas;
    // Three queries are awaited below, and the fourth answer covers a period that may elapse
    // before the checker is stopped.
    for (int i = 0; i < 4; ++i) consultas.agregar(publicada(QStringLiteral("1.3.0")));
    BuscadorDeActualizaciones buscador(nullptr, consultas.consultor());
    buscador.iniciar(10, 120);
    QTRY_COMPARE_WITH_TIMEOUT(consultas.empezadas(), 1, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(consultas.empezadas(), 3, 2000);  // and then on every period
    buscador.detener();
    // Stopping does not end the queries already running, so the test waits for them before the
    // Consultas they point to is destroyed.
    QTRY_COMPARE(consultas.terminadas.load(), consultas.empezadas());
  }

  void un_fallo_programa_el_reintento_y_un_acierto_lo_quita() {
    Consultas consultas;
    consultas.agregar(version::Consulta::fallo(SIN_CONEXION));
    consultas.agregar(publicada(QStringLiteral("1.3.0")));
    BuscadorDeActualizaciones buscador(nullptr, consultas.consultor());
    QSignalSpy avisos(&buscador, &BuscadorDeActualizaciones::nueva);
    QTimer* reintento = hijo<QTimer>(buscador, "reintento");

    buscador.buscar();
    QTRY_VERIFY(reintento->isActive());
    QVERIFY(reintento->isSingleShot());
    QCOMPARE(reintento->interval(), actualizacion_qt::REINTENTO_MS);
    QCOMPARE(actualizacion_qt::REINTENTO_MS, 300000);

    // The retry is still pending when this search succeeds. Success must cancel it even though
    // 1.3.0 brings nothing to announce.
    buscador.buscar();
    QTRY_VERIFY(!reintento->isActive());
    QCOMPARE(avisos.size(), 0);
  }

  void una_consulta_que_lanza_cuenta_como_fallo() {
    Consultas consultas;  // nothing queued: the query throws
    BuscadorDeActualizaciones buscador(nullptr, consultas.consultor());
    buscador.buscar();
    // An exception that escaped a worker thread would end the process, so the checker has to catch
    // it and treat it like any failed query.
    QTRY_VERIFY(hijo<QTimer>(buscador, "reintento")->isActive());
  }

  void solo_se_avisa_lo_nuevo_data() {
    QTest::addColumn<QString>("instalada");
    QTest::addColumn<QStringList>("halladas");
    QTest::addColumn<QStringList>("avisadas");
    QTest::newRow("la instalada") << "1.3.0" << QStringList{"1.3.0"} << QStringList{};
    QTest::newRow("una vieja") << "1.3.0" << QStringList{"1.2.0"} << QStringList{};
    QTest::newRow("nueva por numeros") << "1.9.0" << QStringList{"1.10.0"} << QStringList{"1.10.0"};
    QTest::newRow("la misma nueva dos veces") << "1.3.0" << QStringList{"1.4.0", "1.4.0"} << QStringList{"1.4.0"};
    QTest::newRow("y luego otra mas nueva")
        << "1.3.0" << QStringList{"1.4.0", "1.4.0", "1.5.0"} << QStringList{"1.4.0", "1.5.0"};
    QTest::newRow("sin version") << "1.3.0" << QStringList{""} << QStringList{};
  }

  void solo_se_avisa_lo_nuevo() {
    QFETCH(QString, instalada);
    QFETCH(QStringList, halladas);
    QFETCH(QStringList, avisadas);
    Consultas consultas;
    BuscadorDeActualizaciones buscador(nullptr, consultas.consultor(), instalada);
    QSignalSpy avisos(&buscador, &BuscadorDeActualizaciones::nueva);
    for (const QString& hallada : halladas) {
      consultas.agregar(publicada(hallada));
      const int antes = consultas.terminadas;
      buscador.buscar();
      QTRY_COMPARE(consultas.terminadas.load(), antes + 1);
      // The answer must be handled before the next round, because a new search makes any answer
      // still on its way stale and it would be dropped. It also gives an unwanted notice time to
      // show itself.
      dejar_llegar();
      QVERIFY(!hijo<QTimer>(buscador, "reintento")->isActive());
    }
    QStringList dichas;
    for (const QList<QVariant>& aviso : avisos) dichas << aviso.at(0).value<version::Novedad>().version;
    QCOMPARE(dichas, avisadas);
  }

  void una_respuesta_vieja_se_descarta() {
    Consultas consultas;
    consultas.agregar(publicada(QStringLiteral("2.0.0")), /*esperar=*/true);
    consultas.agregar(publicada(QStringLiteral("1.5.0")));
    BuscadorDeActualizaciones buscador(nullptr, consultas.consultor());
    QSignalSpy avisos(&buscador, &BuscadorDeActualizaciones::nueva);

    buscador.buscar();
    // Waiting here makes sure that the first search has taken 2.0.0, the held answer. Otherwise
    // the second worker might take it and the order would be reversed.
    QTRY_COMPARE(consultas.empezadas(), 1);
    buscador.buscar();
    QTRY_COMPARE(avisos.size(), 1);
    consultas.soltar();  // the first query answers last
    QTRY_COMPARE(consultas.terminadas.load(), 2);
    dejar_llegar();

    QCOMPARE(avisos.size(), 1);
    // The late 2.0.0 is higher than the 1.5.0 already announced, so comparing versions would let
    // it through. It is dropped only because its request is older than the latest one.
    QCOMPARE(avisos.front().at(0).value<version::Novedad>().version, QStringLiteral("1.5.0"));
    QCOMPARE(buscador.avisada(), std::optional<QString>(QStringLiteral("1.5.0")));
  }

  void detener_descarta_la_respuesta_en_camino_data() {
    QTest::addColumn<bool>("detener");
    // The control row: the same steps without stopping do give a notice, so the silence in the
    // other row is due to detener and not to a lost answer.
    QTest::newRow("sin detener se avisa") << false;
    QTest::newRow("detenido no") << true;
  }

  void detener_descarta_la_respuesta_en_camino() {
    QFETCH(bool, detener);
    Consultas consultas;
    consultas.agregar(publicada(QStringLiteral("2.0.0")), /*esperar=*/true);
    BuscadorDeActualizaciones buscador(nullptr, consultas.consultor());
    QSignalSpy avisos(&buscador, &BuscadorDeActualizaciones::nueva);
    buscador.buscar();
    QTRY_COMPARE(consultas.empezadas(), 1);
    if (detener) buscador.detener();
    consultas.soltar();
    QTRY_COMPARE(consultas.terminadas.load(), 1);
    dejar_llegar();
    QCOMPARE(avisos.size(), detener ? 0 : 1);
    QCOMPARE(buscador.avisada().has_value(), !detener);
  }

  void un_buscador_destruido_no_recibe_nada() {
    Consultas consultas;
    consultas.agregar(publicada(QStringLiteral("2.0.0")), /*esperar=*/true);
    auto buscador = std::make_unique<BuscadorDeActualizaciones>(nullptr, consultas.consultor());
    buscador->buscar();
    QTRY_COMPARE(consultas.empezadas(), 1);
    // The query is still held at this moment, so the destructor must not wait for its worker; if
    // it did, the soltar below would never be reached and the test would hang.
    buscador.reset();
    consultas.soltar();
    QTRY_COMPARE(consultas.terminadas.load(), 1);
    dejar_llegar();  // the answer must find nobody, quietly
  }

  void un_catalogo_local_muestra_el_boton() {
    Catalogo catalogo;
    catalogo.escena.cuerpo = catalogo_con(R"({"id": "velkaro", "descargaVersion": "1.10.0", "descargaTamanoMB": 58})");
    const QString url = catalogo.url();
    // The query runs on a worker while the server answers from this thread, whose events the wait
    // below processes. The function copies the address and never touches the Catalogo, which
    // belongs to this thread.
    BuscadorDeActualizaciones buscador(
        nullptr, [url] { return version::consultar_ultima_version(url); }, QStringLiteral("1.9.0"));
    QList<QUrl> abiertas;
    // The opener is replaced by one that notes the page, so a click opens no browser and the test
    // can see what would have been opened.
    BotonActualizacion boton(nullptr, [&abiertas](const QUrl& pagina) { abiertas << pagina; });
    QObject::connect(&buscador, &BuscadorDeActualizaciones::nueva, &boton, &BotonActualizacion::mostrar);
    buscador.iniciar(0, actualizacion_qt::ENTRE_CONSULTAS_MS);
    QTRY_VERIFY_WITH_TIMEOUT(!boton.isHidden(), 10000);
    QCOMPARE(boton.publicada(), std::optional<QString>(QStringLiteral("1.10.0")));
    QVERIFY(mostrado::de_la_ayuda(boton.toolTip()).startsWith(QStringLiteral("Ya salió la versión 1.10.0 (58 MB).")));
    QTest::mouseClick(&boton, Qt::LeftButton);
    QCOMPARE(abiertas, QList<QUrl>{QUrl(QString::fromUtf8(version::PAGINA_DEL_SISTEMA))});
    buscador.detener();
  }

  void el_boton_empieza_escondido_y_sin_foco() {
    BotonActualizacion boton;
    QVERIFY(boton.isHidden());
    QCOMPARE(boton.text(), QStringLiteral("Nueva Actualización Disponible"));
    QCOMPARE(boton.objectName(), QStringLiteral("actualizacion"));
    QCOMPARE(boton.focusPolicy(), Qt::NoFocus);
    QCOMPARE(boton.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(boton.url(), QUrl(QString::fromUtf8(version::PAGINA_DEL_SISTEMA)));
    QVERIFY(!boton.publicada());
  }

  void el_boton_dice_lo_que_salio_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("peso");
    QTest::addColumn<QString>("ayuda");
    QTest::addColumn<QString>("abre");
    const QString pagina = QString::fromUtf8(version::PAGINA_DEL_SISTEMA);
    QTest::newRow("con peso") << "1.4.0"
                              << "https://ejemplo.invalid/v"
                              << "12.5"
                              << "Ya salió la versión 1.4.0 (12.5 MB). Tienes la 1.3.0.\nClic para ir a la página del "
                                 "marcador y ver lo que trae."
                              << "https://ejemplo.invalid/v";
    QTest::newRow("sin peso") << "1.4.0"
                              << "https://ejemplo.invalid/v" << SIN_PESO
                              << "Ya salió la versión 1.4.0. Tienes la 1.3.0.\nClic para ir a la página del marcador y "
                                 "ver lo que trae."
                              << "https://ejemplo.invalid/v";
    QTest::newRow("sin pagina") << "2.0"
                                << "" << SIN_PESO
                                << "Ya salió la versión 2.0. Tienes la 1.3.0.\nClic para ir a la página del marcador y "
                                   "ver lo que trae."
                                << pagina;
    // Version and weight must be put into the sentence in one step. With chained arg calls, the
    // "%1" inside the version would be taken for a marker and replaced by the next value.
    QTest::newRow("un por ciento no se sustituye")
        << "2.0%1"
        << ""
        << "%2"
        << "Ya salió la versión 2.0%1 (%2 MB). Tienes la 1.3.0.\nClic para ir "
           "a la página del marcador y ver lo que trae."
        << pagina;
    // The catalogue's text is shown as written, never drawn as markup.
    QTest::newRow("una version con marcado")
        << "<h1>9</h1><img src=\"/etc/hostname\">"
        << "" << SIN_PESO
        << "Ya salió la versión <h1>9</h1><img src=\"/etc/hostname\">. Tienes la 1.3.0.\nClic para ir a la página "
           "del marcador y ver lo que trae."
        << pagina;
  }

  void el_boton_dice_lo_que_salio() {
    QFETCH(QString, version);
    QFETCH(QString, url);
    QFETCH(QString, peso);
    QFETCH(QString, ayuda);
    QFETCH(QString, abre);
    QList<QUrl> abiertas;
    BotonActualizacion boton(nullptr, [&abiertas](const QUrl& pagina) { abiertas << pagina; });
    boton.mostrar({version, url, peso == SIN_PESO ? std::nullopt : std::optional<QString>(peso)});
    QVERIFY(!boton.isHidden());
    QCOMPARE(mostrado::de_la_ayuda(boton.toolTip()), ayuda);
    QCOMPARE(boton.publicada(), std::optional<QString>(version));
    boton.click();
    QCOMPARE(abiertas, QList<QUrl>{QUrl(abre)});
  }

  void una_version_mas_nueva_cambia_el_boton() {
    QList<QUrl> abiertas;
    BotonActualizacion boton(nullptr, [&abiertas](const QUrl& pagina) { abiertas << pagina; });
    boton.mostrar({QStringLiteral("1.4.0"), QStringLiteral("https://ejemplo.invalid/a"), QStringLiteral("10")});
    // The second notice has no weight, so the 10 MB of the first must vanish with its version and
    // page. The expected text, with "Tienes" straight after the version, leaves no room for it.
    boton.mostrar({QStringLiteral("1.5.0"), QStringLiteral("https://ejemplo.invalid/b"), std::nullopt});
    QVERIFY(!boton.isHidden());
    QVERIFY(mostrado::de_la_ayuda(boton.toolTip()).startsWith(QStringLiteral("Ya salió la versión 1.5.0. Tienes")));
    boton.click();
    QCOMPARE(abiertas, QList<QUrl>{QUrl(QStringLiteral("https://ejemplo.invalid/b"))});
  }
};

// Supplies main, which creates the application object and runs the slots. The .moc is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PruebaActualizacion)
#include "prueba_actualizacion_qt.moc"
