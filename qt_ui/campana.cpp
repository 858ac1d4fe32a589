#include "qt_ui/campana.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "qt_ui/carpeta_temporal.h"

#if VELKARO_CON_SONIDO
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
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

struct Sonidos::Efectos {
  struct Efecto {
    std::unique_ptr<QSoundEffect> sonido;
    double volumen;  // as set: without a device the effect reports its missing output's volume instead
  };
  std::map<QString, Efecto> por_nombre;
};

Sonidos::Sonidos(double volumen) : volumen_(acotado(volumen)), efectos_(std::make_unique<Efectos>()) {
  for (const QString& nombre : SONIDOS) {
    const auto ruta = archivo(nombre);
    if (!ruta) continue;
    const double suyo = nombre == QLatin1String("tic") ? volumen_ / 2 : volumen_;
    auto efecto = std::make_unique<QSoundEffect>();
    efecto->setSource(QUrl::fromLocalFile(*ruta));
    efecto->setVolume(static_cast<float>(suyo));
    efectos_->por_nombre.emplace(nombre, Efectos::Efecto{std::move(efecto), suyo});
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
  if (hallado == efectos_->por_nombre.end() || !hay_salida_de_sonido()) return false;
  QSoundEffect& sonido = *hallado->second.sonido;
  sonido.play();
  return sonido.status() != QSoundEffect::Error;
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
