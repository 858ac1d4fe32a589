#pragma once
// The five clock sounds, synthesized here, written once as WAV files and played through Qt Multimedia, all
// on one audio stream that stays open. Without Qt Multimedia or a sound device the program is silent and
// otherwise the same.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace campana {

inline constexpr int MUESTREO = 44100;            // samples per second
inline constexpr double DURACION = 0.7;           // one bell stroke, s
inline constexpr double FUNDAMENTAL = 880.0;      // Hz
inline constexpr double VOLUMEN = 0.75;           // the bell's amplitude
inline constexpr double ENTRE_CAMPANAZOS = 0.42;  // between the starts of the end's strokes, s

inline const std::array<QString, 5> SONIDOS = {QStringLiteral("campana"), QStringLiteral("final"),
                                               QStringLiteral("tic"), QStringLiteral("comienzo"),
                                               QStringLiteral("pausa")};

// Samples in -1 ... 1.
std::vector<double> muestras_de_campana(double duracion = DURACION);
std::vector<double> muestras_del_final();
std::vector<double> muestras_del_tic(double duracion = 0.06);
std::vector<double> muestras_del_comienzo(double duracion = 0.42);
std::vector<double> muestras_de_pausa(double duracion = 0.34);

// The samples of a sound by name; absent for a name that is not one of the five.
std::optional<std::vector<double>> muestras_de(const QString& nombre);

// The whole file: a 16-bit mono PCM WAV at MUESTREO.
QByteArray wav(const std::vector<double>& muestras);

// The samples of such a file; absent for anything that is not a 16-bit mono PCM WAV at MUESTREO.
std::optional<std::vector<std::int16_t>> leer_wav(const QByteArray& bytes);

// Writes the samples as a WAV file (whole or not at all) and returns the path; absent when it cannot be written.
std::optional<QString> escribir(const QString& ruta, const std::vector<double>& muestras = muestras_de_campana());

// The written file of a sound, "combate_<name>.wav" in the private temporary folder, written the first time;
// absent for an unknown name or when it cannot be written.
std::optional<QString> archivo(const QString& nombre = QStringLiteral("campana"));

// Whether this build plays sounds at all, and whether there is a sound device to play them on now.
bool hay_multimedia();
bool hay_salida_de_sonido();

// The loaded sounds, read once into memory and kept for the life of the object so that playing never waits
// for a file. GUI thread only.
class Sonidos {
 public:
  explicit Sonidos(double volumen = 1.0);
  ~Sonidos();
  Sonidos(const Sonidos&) = delete;
  Sonidos& operator=(const Sonidos&) = delete;

  bool muda() const;
  double volumen() const { return volumen_; }
  // The volume that sound's effect plays at; absent when it is not loaded.
  std::optional<double> volumen_de(const QString& nombre) const;

  bool tocar(const QString& nombre);
  bool campana() { return tocar(QStringLiteral("campana")); }
  bool final() { return tocar(QStringLiteral("final")); }
  bool tic() { return tocar(QStringLiteral("tic")); }
  bool comienzo() { return tocar(QStringLiteral("comienzo")); }
  bool pausa() { return tocar(QStringLiteral("pausa")); }

 private:
  struct Efectos;
  double volumen_;
  std::unique_ptr<Efectos> efectos_;
};

}  // namespace campana
