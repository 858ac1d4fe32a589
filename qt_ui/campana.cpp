#include "qt_ui/campana.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

#include "qt_ui/carpeta_temporal.h"
#include "qt_ui/mezcla.h"

#if VELKARO_CON_SONIDO
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#endif

namespace campana {

namespace {

constexpr double DOS_PI = 2 * std::numbers::pi;
constexpr std::size_t FUNDIDO = 64;  // samples of fade-in against an audible click

std::size_t cuantas(double segundos) { return static_cast<std::size_t>(MUESTREO * segundos); }

double instante(std::size_t i) { return static_cast<double>(i) / MUESTREO; }

double campanazo(double t) {
  const double cuerpo = std::sin(DOS_PI * FUNDAMENTAL * t) * std::exp(-4 * t);
  const double brillo = std::sin(DOS_PI * 3 * FUNDAMENTAL * t) * std::exp(-12 * t) / 3;
  return (cuerpo + brillo) * VOLUMEN;
}

std::vector<double> suavizado(std::vector<double> muestras) {
  for (std::size_t i = 0; i < std::min(FUNDIDO, muestras.size()); ++i) {
    muestras[i] *= static_cast<double>(i) / FUNDIDO;
  }
  for (double& m : muestras) m = std::clamp(m, -1.0, 1.0);
  return muestras;
}

double tono(double frecuencia, double t, double amplitud) {
  return std::sin(DOS_PI * frecuencia * t) * std::exp(-6 * t) * amplitud;
}

// The first half at one pitch, the rest at the other, each from phase 0 and full amplitude.
std::vector<double> dos_tonos(double duracion, double primera, double segunda, double amplitud) {
  std::vector<double> muestras(cuantas(duracion));
  const std::size_t mitad = muestras.size() / 2;
  for (std::size_t i = 0; i < muestras.size(); ++i) {
    muestras[i] = i < mitad ? tono(primera, instante(i), amplitud) : tono(segunda, instante(i - mitad), amplitud);
  }
  return suavizado(std::move(muestras));
}

// Volumes outside 0 ... 1 are taken as the nearest end; a value that is no number at all as full volume.
double acotado(double volumen) { return std::isnan(volumen) ? 1.0 : std::clamp(volumen, 0.0, 1.0); }

void poner_16(QByteArray& bytes, std::uint16_t valor) {
  bytes.append(static_cast<char>(valor & 0xff));
  bytes.append(static_cast<char>(valor >> 8));
}

void poner_32(QByteArray& bytes, std::uint32_t valor) {
  poner_16(bytes, static_cast<std::uint16_t>(valor & 0xffff));
  poner_16(bytes, static_cast<std::uint16_t>(valor >> 16));
}

std::uint32_t leer_16(const QByteArray& bytes, qsizetype en) {
  const auto byte = [&](qsizetype i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])); };
  return byte(en) | byte(en + 1) << 8;
}

std::uint32_t leer_32(const QByteArray& bytes, qsizetype en) {
  return leer_16(bytes, en) | leer_16(bytes, en + 2) << 16;
}

}  // namespace

std::vector<double> muestras_de_campana(double duracion) {
  std::vector<double> muestras(cuantas(duracion));
  for (std::size_t i = 0; i < muestras.size(); ++i) muestras[i] = campanazo(instante(i));
  return suavizado(std::move(muestras));
}

std::vector<double> muestras_del_final() {
  const std::size_t paso = cuantas(ENTRE_CAMPANAZOS);
  std::vector<double> muestras(2 * paso + cuantas(DURACION));
  // Each stroke rings on under the next one.
  for (std::size_t i = 0; i < muestras.size(); ++i) {
    for (std::size_t inicio = 0; inicio <= 2 * paso && inicio <= i; inicio += paso) {
      muestras[i] += campanazo(instante(i - inicio));
    }
  }
  return suavizado(std::move(muestras));
}

std::vector<double> muestras_del_tic(double duracion) {
  std::vector<double> muestras(cuantas(duracion));
  for (std::size_t i = 0; i < muestras.size(); ++i) {
    const double t = instante(i);
    muestras[i] = std::sin(DOS_PI * 1400 * t) * std::exp(-45 * t) * 0.45;
  }
  return suavizado(std::move(muestras));
}

std::vector<double> muestras_del_comienzo(double duracion) { return dos_tonos(duracion, 440, 660, 0.7); }

std::vector<double> muestras_de_pausa(double duracion) { return dos_tonos(duracion, 660, 440, 0.6); }

std::optional<std::vector<double>> muestras_de(const QString& nombre) {
  if (nombre == QLatin1String("campana")) return muestras_de_campana();
  if (nombre == QLatin1String("final")) return muestras_del_final();
  if (nombre == QLatin1String("tic")) return muestras_del_tic();
  if (nombre == QLatin1String("comienzo")) return muestras_del_comienzo();
  if (nombre == QLatin1String("pausa")) return muestras_de_pausa();
  return std::nullopt;
}

QByteArray wav(const std::vector<double>& muestras) {
  const auto datos = static_cast<std::uint32_t>(muestras.size() * 2);
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(44 + datos));
  bytes.append("RIFF", 4);
  poner_32(bytes, 36 + datos);
  bytes.append("WAVEfmt ", 8);
  poner_32(bytes, 16);  // size of the format block
  poner_16(bytes, 1);   // PCM
  poner_16(bytes, 1);   // mono
  poner_32(bytes, MUESTREO);
  poner_32(bytes, MUESTREO * 2);  // bytes per second
  poner_16(bytes, 2);             // bytes per sample frame
  poner_16(bytes, 16);            // bits per sample
  bytes.append("data", 4);
  poner_32(bytes, datos);
  for (double m : muestras) {
    poner_16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(m * 32767)));
  }
  return bytes;
}

std::optional<std::vector<std::int16_t>> leer_wav(const QByteArray& bytes) {
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return std::nullopt;
  bool formato_valido = false;
  // Chunk by chunk: an id, a length, the body, padded to an even length.
  for (qsizetype en = 12; en + 8 <= bytes.size();) {
    const QByteArray id = bytes.mid(en, 4);
    const qsizetype largo = leer_32(bytes, en + 4);
    const qsizetype cuerpo = en + 8;
    if (largo > bytes.size() - cuerpo) return std::nullopt;
    if (id == "fmt ") {
      formato_valido = largo >= 16 && leer_16(bytes, cuerpo) == 1 && leer_16(bytes, cuerpo + 2) == 1 &&
                       leer_32(bytes, cuerpo + 4) == MUESTREO && leer_16(bytes, cuerpo + 14) == 16;
    } else if (id == "data") {
      if (!formato_valido) return std::nullopt;
      std::vector<std::int16_t> muestras(static_cast<std::size_t>(largo / 2));
      std::memcpy(muestras.data(), bytes.constData() + cuerpo, muestras.size() * 2);
      return muestras;
    }
    en = cuerpo + largo + (largo % 2);
  }
  return std::nullopt;
}

std::optional<QString> escribir(const QString& ruta, const std::vector<double>& muestras) {
  // Whole or not at all: a cut-off file would otherwise be reused at every later start.
  QSaveFile archivo(ruta);
  if (!archivo.open(QIODevice::WriteOnly)) return std::nullopt;
  const QByteArray bytes = wav(muestras);
  if (archivo.write(bytes) != bytes.size() || !archivo.commit()) return std::nullopt;
  return ruta;
}

std::optional<QString> archivo(const QString& nombre) {
  static std::map<QString, QString> escritos;
  if (auto hallado = escritos.find(nombre); hallado != escritos.end() && QFileInfo::exists(hallado->second)) {
    return hallado->second;
  }
  if (std::find(SONIDOS.begin(), SONIDOS.end(), nombre) == SONIDOS.end()) return std::nullopt;
  const auto carpeta = carpeta_temporal::privada();
  if (!carpeta) return std::nullopt;
  const QString ruta = QDir(*carpeta).filePath(QStringLiteral("combate_%1.wav").arg(nombre));
  if (!QFileInfo::exists(ruta) && !escribir(ruta, *muestras_de(nombre))) return std::nullopt;
  escritos[nombre] = ruta;
  return ruta;
}

#if VELKARO_CON_SONIDO

bool hay_multimedia() { return true; }

bool hay_salida_de_sonido() { return !QMediaDevices::audioOutputs().isEmpty(); }

namespace {

// The endless stream the audio device pulls from: the mix of whatever plays, or silence.
class Corriente : public QIODevice {
 public:
  explicit Corriente(mezcla::Mezcla& mezcla) : mezcla_(mezcla) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return std::numeric_limits<int>::max(); }

 protected:
  qint64 readData(char* datos, qint64 cuantos) override {
    std::vector<std::int16_t> muestras(static_cast<std::size_t>(cuantos / 2));
    mezcla_.llenar(muestras.data(), muestras.size());
    std::memcpy(datos, muestras.data(), muestras.size() * 2);
    return static_cast<qint64>(muestras.size() * 2);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  mezcla::Mezcla& mezcla_;
};

}  // namespace

// Not QSoundEffect: on PulseAudio it ends its stream as soon as it has handed the sound over rather than
// once the sound has been heard, so the end of every sound was cut off (the end's 1.54 s came out as 0.9 to
// 1.4 s) and the short tick was cut to a click or lost whole; a tick played while the last one was still
// draining was dropped. One stream that never runs dry has nothing to end early.
struct Sonidos::Efectos {
  struct Efecto {
    std::shared_ptr<const mezcla::Muestras> muestras;
    double volumen;
  };
  std::map<QString, Efecto> por_nombre;
  mezcla::Mezcla mezcla;
  Corriente corriente{mezcla};
  std::unique_ptr<QAudioSink> salida;  // opened at the first play, again after the device failed
  // Destroying a device runs the event loop, and a timer there may play: meanwhile nothing opens or plays.
  bool cerrando = false;
  bool para_siempre = false;  // the player itself is going

  ~Efectos() {
    para_siempre = true;
    cerrar();
  }

  // Stops and drops the device while the stream and the mix it reads from are still whole.
  void cerrar() {
    cerrando = true;
    if (const auto vieja = std::move(salida)) vieja->stop();
    cerrando = false;
  }

  bool abierta() {
    if (cerrando || para_siempre) return false;
    if (salida && salida->state() != QAudio::StoppedState) return true;
    cerrar();
    QAudioFormat formato;
    formato.setSampleRate(MUESTREO);
    formato.setChannelCount(1);
    formato.setSampleFormat(QAudioFormat::Int16);
    salida = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), formato);
    salida->start(&corriente);
    return salida->state() != QAudio::StoppedState;
  }
};

Sonidos::Sonidos(double volumen) : volumen_(acotado(volumen)), efectos_(std::make_unique<Efectos>()) {
  for (const QString& nombre : SONIDOS) {
    const auto ruta = archivo(nombre);
    if (!ruta) continue;
    QFile wav(*ruta);
    if (!wav.open(QIODevice::ReadOnly)) continue;
    auto muestras = leer_wav(wav.readAll());
    if (!muestras) continue;
    const double suyo = nombre == QLatin1String("tic") ? volumen_ / 2 : volumen_;
    efectos_->por_nombre.emplace(nombre,
                                 Efectos::Efecto{std::make_shared<const mezcla::Muestras>(std::move(*muestras)), suyo});
  }
}

bool Sonidos::muda() const { return efectos_->por_nombre.empty(); }

std::optional<double> Sonidos::volumen_de(const QString& nombre) const {
  const auto hallado = efectos_->por_nombre.find(nombre);
  if (hallado == efectos_->por_nombre.end()) return std::nullopt;
  return hallado->second.volumen;
}

bool Sonidos::tocar(const QString& nombre) {
  const auto hallado = efectos_->por_nombre.find(nombre);
  if (hallado == efectos_->por_nombre.end() || !hay_salida_de_sonido() || !efectos_->abierta()) return false;
  efectos_->mezcla.sumar(hallado->second.muestras, hallado->second.volumen);
  return true;
}

#else

bool hay_multimedia() { return false; }

bool hay_salida_de_sonido() { return false; }

struct Sonidos::Efectos {};

Sonidos::Sonidos(double volumen) : volumen_(acotado(volumen)), efectos_(std::make_unique<Efectos>()) {}

bool Sonidos::muda() const { return true; }

std::optional<double> Sonidos::volumen_de(const QString&) const { return std::nullopt; }

bool Sonidos::tocar(const QString&) { return false; }

#endif

Sonidos::~Sonidos() = default;

}  // namespace campana
