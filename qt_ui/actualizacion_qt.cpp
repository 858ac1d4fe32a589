/*
 * Asks for the latest published version in the background and offers it through a button. Three
 * timers lead to buscar, which numbers the query and runs it on a new thread; the answer returns
 * through a queued signal to _al_terminar, on the checker's own thread. There an answer with an
 * outdated number is dropped, a failure sets a retry, and a newer version not yet announced is
 * emitted as nueva. The button stays hidden until mostrar receives such a version.
 */
#include "qt_ui/actualizacion_qt.h"

#include <QDesktopServices>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <exception>

namespace actualizacion_qt {

namespace {

// Carries one query's answer from its worker thread to the checker on the GUI thread. It belongs to
// the worker, so a checker destroyed meanwhile simply loses the connection and the answer with it.
class Mensajero : public QObject {
  Q_OBJECT

 signals:
  void terminado(const version::Consulta& resultado, quint64 encargo);
};

// Turns every exception into a failed Consulta, because one that escaped the thread's function
// would end the program.
version::Consulta preguntar(const Consultor& consultar) {
  try {
    return consultar();
  } catch (const std::exception& e) {
    return version::Consulta::fallo(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    return version::Consulta::fallo(QStringLiteral("La consulta falló sin decir por qué."));
  }
}

QTimer* reloj(QObject* padre, const char* nombre, bool una_vez) {
  auto* timer = new QTimer(padre);
  timer->setObjectName(QString::fromLatin1(nombre));
  timer->setSingleShot(una_vez);
  return timer;
}

}  // namespace

BuscadorDeActualizaciones::BuscadorDeActualizaciones(QObject* padre, Consultor consultar, QString instalada)
    : QObject(padre),
      _consultar(consultar ? std::move(consultar) : Consultor([] { return version::consultar_ultima_version(); })),
      _instalada(std::move(instalada)),
      _primera(reloj(this, "primera", true)),
      _cada(reloj(this, "cada", false)),
      _reintento(reloj(this, "reintento", true)) {
  // The queued connection in buscar copies its arguments as metatypes, so the types are registered
  // before any query starts.
  qRegisterMetaType<version::Consulta>();
  qRegisterMetaType<version::Novedad>();
  for (QTimer* timer : {_primera, _cada, _reintento})
    connect(timer, &QTimer::timeout, this, &BuscadorDeActualizaciones::buscar);
}

void BuscadorDeActualizaciones::iniciar(int primera_ms, int cada_ms) {
  _primera->start(primera_ms);
  _cada->start(cada_ms);
}

void BuscadorDeActualizaciones::detener() {
  _primera->stop();
  _cada->stop();
  _reintento->stop();
  // No query carries this new number, so an answer already on its way will not match it.
  _nuevo_encargo();
}

// Makes the new query the only current one: if query 1 is still running when query 2 starts,
// _encargo is 2 and the answer to 1 is ignored.
quint64 BuscadorDeActualizaciones::_nuevo_encargo() {
  std::lock_guard<std::mutex> cerrado(_candado);
  return ++_encargo;
}

bool BuscadorDeActualizaciones::_es_el_encargo(quint64 encargo) const {
  std::lock_guard<std::mutex> cerrado(_candado);
  return encargo == _encargo;
}

void BuscadorDeActualizaciones::buscar() {
  const quint64 encargo = _nuevo_encargo();
  auto* mensajero = new Mensajero;
  connect(mensajero, &Mensajero::terminado, this, &BuscadorDeActualizaciones::_al_terminar, Qt::QueuedConnection);
  // The thread gets its own copy of the query function and never touches this, which may be
  // destroyed while it runs. The queued signal copies its arguments, so the messenger can be
  // deleted right after emitting.
  QThread* hilo = QThread::create([consultar = _consultar, mensajero, encargo] {
    emit mensajero->terminado(preguntar(consultar), encargo);
    delete mensajero;
  });
  hilo->setObjectName(QStringLiteral("combate-actualizacion"));
  // Must come before start: the messenger is deleted on the worker, so it has to belong to that
  // thread.
  mensajero->moveToThread(hilo);
  // Never waited for: a thread still asking when the program ends is simply left behind.
  connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
  hilo->start();
}

void BuscadorDeActualizaciones::_al_terminar(const version::Consulta& resultado, quint64 encargo) {
  if (!_es_el_encargo(encargo)) return;  // a later query has started, or the checker was stopped
  if (!resultado.exito) {
    // Single shot, so each failure sets one retry; _cada keeps its own rhythm meanwhile.
    _reintento->start(REINTENTO_MS);
    return;
  }
  // A regular query may succeed while a retry from an earlier failure is still pending; that retry
  // is no longer needed.
  _reintento->stop();
  const QString& publicada = resultado.datos.version;
  if (!version::hay_version_nueva(_instalada.toStdString(), publicada.toStdString())) return;
  if (_avisada == publicada) return;  // each version is announced once per run
  _avisada = publicada;
  emit nueva(resultado.datos);
}

BotonActualizacion::BotonActualizacion(QWidget* padre, AbridorDePagina abrir_pagina)
    : QPushButton(TEXTO, padre),
      _abrir_pagina(abrir_pagina ? std::move(abrir_pagina)
                                 : AbridorDePagina([](const QUrl& url) { QDesktopServices::openUrl(url); })),
      _url(QString::fromUtf8(version::PAGINA_DEL_SISTEMA)) {
  setObjectName(QStringLiteral("actualizacion"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  hide();
  // _url is read at the click, so the page opened is the one from the latest mostrar.
  connect(this, &QPushButton::clicked, this, [this] { _abrir_pagina(_url); });
}

void BotonActualizacion::mostrar(const version::Novedad& datos) {
  _publicada = datos.version;
  _url = QUrl(datos.url.isEmpty() ? QString::fromUtf8(version::PAGINA_DEL_SISTEMA) : datos.url);
  // Without a size this stays empty and the sentence closes up. The three-argument arg below fills
  // its places in one pass, so a "%2" inside the version text is not replaced.
  const QString peso = datos.peso_mb ? QStringLiteral(" (%1 MB)").arg(*datos.peso_mb) : QString();
  // The version text comes from the catalogue: shown as it is written, never as markup.
  setToolTip(Qt::convertFromPlainText(
      QStringLiteral("Ya salió la versión %1%2. Tienes la %3.\nClic para ir a la página del marcador y ver lo "
                     "que trae.")
          .arg(datos.version, peso, QString::fromUtf8(version::VERSION))));
  show();
}

}  // namespace actualizacion_qt

#include "actualizacion_qt.moc"
