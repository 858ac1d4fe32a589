// The countdown as the hall hears it. A short round runs on the real clock through the main window's own
// refresh and cues, with the real sounds, into the null sink of a PulseAudio server of the test's own; its
// monitor is recorded, and the sounds are told apart by their energy and their pitch. The server and the
// recorder are required: without them the test fails, it does not pass unheard.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "banco_de_ventana.h"
#include "qt_ui/campana.h"

namespace {

constexpr int MUESTREO = campana::MUESTREO;
constexpr int VENTANA = MUESTREO / 100;  // 10 ms of samples
constexpr long long SEGUNDOS = 11;       // bell one second in, nine ticks, the end at eleven

// Polls `listo` for up to `ms` milliseconds while events are processed; true as soon as it holds.
template <typename Condicion>
bool esperar(int ms, Condicion listo) {
  QElapsedTimer reloj;
  reloj.start();
  while (!listo()) {
    if (reloj.elapsed() > ms) return false;
    QTest::qWait(20);
  }
  return true;
}

QString programa(const char* nombre) { return QStandardPaths::findExecutable(QString::fromLatin1(nombre)); }

// A PulseAudio server of this test alone, in a folder of its own, with a mono null sink "sala": no other
// program on the machine hears it or plays into it. It ends with the test, or by itself once nobody has been
// connected for half a minute should the test die first.
class ServidorDeSonido {
 public:
  ~ServidorDeSonido() {
    if (pulseaudio_.state() == QProcess::NotRunning) return;
    pulseaudio_.terminate();
    if (!pulseaudio_.waitForFinished(5000)) pulseaudio_.kill();
    pulseaudio_.waitForFinished(5000);
  }

  // Empty when the server listens; otherwise why it does not.
  QString arrancar() {
    const QString ejecutable = programa("pulseaudio");
    if (ejecutable.isEmpty()) return QStringLiteral("no hay pulseaudio (paquete pulseaudio)");
    if (!carpeta_.isValid()) return QStringLiteral("no hay carpeta temporal");
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"}) {
      entorno.insert(QString::fromLatin1(variable), carpeta_.path());
    }
    entorno.insert(QStringLiteral("PULSE_RUNTIME_PATH"), carpeta_.filePath(QStringLiteral("run")));
    entorno.insert(QStringLiteral("PULSE_STATE_PATH"), carpeta_.filePath(QStringLiteral("estado")));
    pulseaudio_.setProcessEnvironment(entorno);
    pulseaudio_.setProcessChannelMode(QProcess::MergedChannels);
    // -n: none of the machine's configuration, only these two modules. As root it also runs this way, with a
    // warning, without the system-wide mode.
    pulseaudio_.start(
        ejecutable,
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--exit-idle-time=30"), QStringLiteral("--disable-shm=yes"), QStringLiteral("--realtime=no"),
         QStringLiteral("--high-priority=no"), QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=sala rate=%1 channels=1").arg(MUESTREO), QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(enchufe())});
    const bool escucha =
        esperar(10000, [this] { return QFileInfo::exists(enchufe()) || pulseaudio_.state() == QProcess::NotRunning; });
    if (escucha && QFileInfo::exists(enchufe())) return {};
    return QStringLiteral("pulseaudio no arrancó: ") + QString::fromLocal8Bit(pulseaudio_.readAll());
  }

  QString direccion() const { return QStringLiteral("unix:") + enchufe(); }

 private:
  QString enchufe() const { return carpeta_.filePath(QStringLiteral("native")); }

  QTemporaryDir carpeta_{QDir::tempPath() + QStringLiteral("/velkaro-pa-XXXXXX")};  // short: a socket path
  QProcess pulseaudio_;
};

// Records the sink's monitor as raw 16-bit mono samples while it runs.
class Grabadora {
 public:
  ~Grabadora() {
    if (parec_.state() == QProcess::NotRunning) return;
    parec_.kill();
    parec_.waitForFinished(5000);
  }

  // Empty once samples are coming in; otherwise why they are not.
  QString arrancar(const QString& servidor) {
    const QString ejecutable = programa("parec");
    if (ejecutable.isEmpty()) return QStringLiteral("no hay parec (paquete pulseaudio-utils)");
    QObject::connect(&parec_, &QProcess::readyReadStandardOutput, [this] { bytes_ += parec_.readAllStandardOutput(); });
    parec_.start(ejecutable,
                 {QStringLiteral("--server=") + servidor, QStringLiteral("--device=sala.monitor"),
                  QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(MUESTREO),
                  QStringLiteral("--channels=1"), QStringLiteral("--raw"), QStringLiteral("--latency-msec=20")});
    if (esperar(10000, [this] { return bytes_.size() >= 2 * VENTANA || parec_.state() == QProcess::NotRunning; }) &&
        bytes_.size() >= 2 * VENTANA) {
      return {};
    }
    return QStringLiteral("parec no graba: ") + QString::fromLocal8Bit(parec_.readAllStandardError());
  }

  // Stops the recording and gives everything recorded.
  std::vector<std::int16_t> parar() {
    parec_.terminate();
    parec_.waitForFinished(5000);
    bytes_ += parec_.readAllStandardOutput();
    std::vector<std::int16_t> muestras(static_cast<std::size_t>(bytes_.size() / 2));
    std::memcpy(muestras.data(), bytes_.constData(), muestras.size() * 2);
    return muestras;
  }

 private:
  QProcess parec_;
  QByteArray bytes_;
};

// One sound heard: where it starts and how long it lasts, in seconds, and its pitch in hertz.
struct Oido {
  double desde;
  double dura;
  double tono;
};

double energia(const std::vector<std::int16_t>& m, std::size_t desde) {
  double suma = 0;
  for (std::size_t i = desde; i < desde + VENTANA; ++i) suma += static_cast<double>(m[i]) * m[i];
  return std::sqrt(suma / VENTANA) / 32768;
}

// The pitch of a tone from its zero crossings over its first 50 ms, timed from the first crossing to the last
// so that silence at either side does not count. Every one of the five sounds is a sum of sines whose
// crossings are those of its lowest tone.
double tono(const std::vector<std::int16_t>& m, std::size_t desde) {
  const std::size_t hasta = std::min(m.size(), desde + 5 * VENTANA);
  std::size_t primero = 0, ultimo = 0;
  int cruces = 0;
  for (std::size_t i = desde + 1; i < hasta; ++i) {
    if ((m[i - 1] < 0) == (m[i] < 0)) continue;
    if (cruces++ == 0) primero = i;
    ultimo = i;
  }
  if (cruces < 2) return 0;
  return (cruces - 1) / 2.0 / (static_cast<double>(ultimo - primero) / MUESTREO);
}

// Sounds are runs of 10 ms windows above a threshold, ended by 30 ms of near silence. The null sink adds no
// noise, so the thresholds can be far below the quietest sound (the tick, at half volume).
std::vector<Oido> oir(const std::vector<std::int16_t>& m) {
  std::vector<Oido> oidos;
  bool sonando = false;
  std::size_t empieza = 0;
  int callado = 0;
  for (std::size_t w = 0; w + VENTANA <= m.size(); w += VENTANA) {
    const double e = energia(m, w);
    if (!sonando) {
      sonando = e > 0.02;
      empieza = w;
      callado = 0;
      continue;
    }
    callado = e < 0.005 ? callado + 1 : 0;
    if (callado == 3) {
      const std::size_t fin = w - 2 * VENTANA;
      oidos.push_back(
          {static_cast<double>(empieza) / MUESTREO, static_cast<double>(fin - empieza) / MUESTREO, tono(m, empieza)});
      sonando = false;
    }
  }
  return oidos;
}

// Which cue a sound is, by its pitch and length: the start at 440 Hz, the tick at 1400 Hz, the bell and the
// end at 880 Hz, the end three strokes long (1.54 s) against the bell's one (0.7 s).
QString cual(const Oido& o) {
  if (std::abs(o.tono - 440) < 60) return QStringLiteral("comienzo");
  if (std::abs(o.tono - 1400) < 200 && o.dura < 0.2) return QStringLiteral("tic");
  if (std::abs(o.tono - 880) < 100) return o.dura > 1.0 ? QStringLiteral("final") : QStringLiteral("campana");
  return QStringLiteral("?%1Hz/%2s").arg(o.tono, 0, 'f', 0).arg(o.dura, 0, 'f', 2);
}

// Whether a cue was heard to its end: as long as its sound less 30 ms (the energy windows and the fading
// tail), the tick at least 45 of its 60 ms. A sound cut off where its stream was closed falls short.
bool entero(const Oido& o) {
  const auto muestras = campana::muestras_de(cual(o));
  if (!muestras) return false;
  const double largo = static_cast<double>(muestras->size()) / MUESTREO;
  return o.dura >= (cual(o) == QLatin1String("tic") ? 0.045 : largo - 0.03);
}

QString describir(const std::vector<Oido>& oidos) {
  QStringList partes;
  for (const Oido& o : oidos) {
    partes << QStringLiteral("%1%2 a %3 s (%4 s)")
                  .arg(cual(o), entero(o) ? QString() : QStringLiteral(" cortado"))
                  .arg(o.desde, 0, 'f', 2)
                  .arg(o.dura, 0, 'f', 2);
  }
  return partes.join(QStringLiteral(", "));
}

}  // namespace

class PruebaSonidoGrabado : public QObject {
  Q_OBJECT

  ServidorDeSonido servidor_;

 private slots:
  // Before anything opens a sound device: the program plays to this server only.
  void initTestCase() {
    const QString sin_servidor = servidor_.arrancar();
    if (!sin_servidor.isEmpty()) QFAIL(qPrintable(sin_servidor));
    qputenv("PULSE_SERVER", servidor_.direccion().toUtf8());
    QVERIFY2(campana::hay_salida_de_sonido(), "el servidor de sonido no ofrece ninguna salida");
  }

  // A player dropped while its sounds still ring, again and again, at every point of the stream's life.
  // Closing the audio device runs the event loop, so a timer of the player's owner can play on it while it
  // is being destroyed, as the main window's refresh does: that play must find nothing and touch nothing.
  void destruir_mientras_suena() {
    for (int vez = 0; vez < 40; ++vez) {
      auto* sonidos = new campana::Sonidos(1.0);
      QVERIFY(!sonidos->muda());
      QVERIFY(sonidos->final());
      QVERIFY(sonidos->tic());
      if (vez % 4 != 0) QTest::qWait(vez % 7 * 15);
      QVERIFY(sonidos->tic());
      int durante = 0;
      bool sono_durante = false;
      QTimer::singleShot(0, [&] {
        ++durante;
        sono_durante = sonidos->tic() || sonidos->final();
      });
      delete sonidos;
      QCOMPARE(durante, 1);
      QVERIFY(!sono_durante);
    }
  }

  // The round run straight through is heard as the start, the bell, one tick for each of 9 … 1 about a second
  // apart, and the end, each sound whole.
  void cada_segundo_se_oye() {
    Grabadora grabadora;
    const QString sin_grabar = grabadora.arrancar(servidor_.direccion());
    if (!sin_grabar.isEmpty()) QFAIL(qPrintable(sin_grabar));

    QTemporaryDir carpeta;
    rutas::usar_carpeta(carpeta.path().toStdString());
    auto mesa =
        std::make_shared<mesa::Mesa>(combate::Combate(std::nullopt, std::nullopt, 1), reloj::Cronometro(SEGUNDOS));
    VentanaDePrueba ventana(mesa, nullptr, banco::ajustes_de_prueba({{"segundos_por_asalto", SEGUNDOS}}));
    QVERIFY(!ventana.sonidos->muda());
    QVERIFY2(!ventana.aviso_de_sonido->isVisibleTo(&ventana), "a sound device: no notice of silence");
    ventana.boton_reloj->click();
    // The window's own 250 ms refresh plays the cues; the end rings for 1.54 s.
    QTest::qWait(static_cast<int>(SEGUNDOS * 1000) + 2500);
    QVERIFY2(!ventana.aviso_de_sonido->isVisibleTo(&ventana), "every cue played: no notice of silence");
    const std::vector<Oido> oidos = oir(grabadora.parar());
    qInfo("Oído: %s", qPrintable(describir(oidos)));

    QStringList cues;
    for (const Oido& o : oidos) cues << cual(o);
    QStringList esperado{QStringLiteral("comienzo"), QStringLiteral("campana")};
    for (int i = 0; i < 9; ++i) esperado << QStringLiteral("tic");
    esperado << QStringLiteral("final");
    QVERIFY2(cues == esperado, qPrintable(describir(oidos)));
    QVERIFY2(std::all_of(oidos.begin(), oidos.end(), entero), qPrintable(describir(oidos)));
    // From the bell to the end, one second apart give or take the refresh period and the audio buffer.
    for (std::size_t i = 2; i < oidos.size(); ++i) {
      const double paso = oidos[i].desde - oidos[i - 1].desde;
      QVERIFY2(paso > 0.6 && paso < 1.4, qPrintable(describir(oidos)));
    }
  }
};

QTEST_MAIN(PruebaSonidoGrabado)
#include "prueba_sonido_grabado.moc"
