// The five clock sounds: their samples, their WAV files, where the files go and how they are played.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

#include "qt_ui/campana.h"

namespace {

using Muestras = std::vector<double>;

Muestras por_nombre(const QString& nombre) { return *campana::muestras_de(nombre); }

// Frequency of a (decaying) tone from its zero crossings between two samples.
double frecuencia(const Muestras& m, std::size_t desde, std::size_t hasta) {
  int cruces = 0;
  for (std::size_t i = desde + 1; i < hasta; ++i) {
    if ((m[i - 1] < 0) != (m[i] < 0)) ++cruces;
  }
  return cruces / 2.0 / (static_cast<double>(hasta - desde) / campana::MUESTREO);
}

double pico(const Muestras& m, std::size_t desde, std::size_t hasta) {
  double mayor = 0;
  for (std::size_t i = desde; i < hasta; ++i) mayor = std::max(mayor, std::abs(m[i]));
  return mayor;
}

quint32 leer_32(const QByteArray& b, int en) {
  return static_cast<quint8>(b[en]) | static_cast<quint8>(b[en + 1]) << 8 | static_cast<quint8>(b[en + 2]) << 16 |
         static_cast<quint32>(static_cast<quint8>(b[en + 3])) << 24;
}

quint16 leer_16(const QByteArray& b, int en) {
  return static_cast<quint16>(static_cast<quint8>(b[en]) | static_cast<quint8>(b[en + 1]) << 8);
}

QByteArray contenido(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class PruebaCampana : public QObject {
  Q_OBJECT

  QTemporaryDir tmp_;
  QString carpeta_;  // the private folder the files must land in

 private slots:
  void initTestCase() {
    QVERIFY(tmp_.isValid());
    qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
#if defined(Q_OS_UNIX)
    carpeta_ = tmp_.filePath(QStringLiteral("velkaro-%1").arg(::geteuid()));
#else
    carpeta_ = tmp_.path();
#endif
  }

  void muestras_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("cuantas");
    QTest::newRow("campana") << "campana" << 30869;
    QTest::newRow("final") << "final" << 67913;
    QTest::newRow("tic") << "tic" << 2646;
    QTest::newRow("comienzo") << "comienzo" << 18522;
    QTest::newRow("pausa") << "pausa" << 14994;
  }

  // Every sound has its exact length, starts silent (no click) and stays within -1 ... 1.
  void muestras() {
    QFETCH(QString, nombre);
    QFETCH(int, cuantas);
    const Muestras m = por_nombre(nombre);
    QCOMPARE(static_cast<int>(m.size()), cuantas);
    QCOMPARE(m.front(), 0.0);
    for (double v : m) QVERIFY(v >= -1.0 && v <= 1.0);
    QVERIFY(pico(m, 0, m.size()) > 0.3);  // not silence either
  }

  void cambio_de_tono_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("cambio");
    QTest::addColumn<double>("primera");
    QTest::addColumn<double>("segunda");
    QTest::addColumn<double>("amplitud");
    QTest::newRow("comienzo_sube") << "comienzo" << 9261 << 440.0 << 660.0 << 0.7;
    QTest::newRow("pausa_baja") << "pausa" << 7497 << 660.0 << 440.0 << 0.6;
  }

  // The second tone starts at the middle sample from phase 0 and full amplitude, at its own pitch.
  void cambio_de_tono() {
    QFETCH(QString, nombre);
    QFETCH(int, cambio);
    QFETCH(double, primera);
    QFETCH(double, segunda);
    QFETCH(double, amplitud);
    const Muestras m = por_nombre(nombre);
    const auto c = static_cast<std::size_t>(cambio);
    QCOMPARE(m[c], 0.0);
    QVERIFY(m[c - 1] != 0.0);
    QVERIFY(std::abs(frecuencia(m, 0, c) - primera) < 0.015 * primera);
    QVERIFY(std::abs(frecuencia(m, c, m.size()) - segunda) < 0.015 * segunda);
    QVERIFY(pico(m, c - 200, c) < 0.5 * amplitud);   // the first tone has faded
    QVERIFY(pico(m, c, c + 120) > 0.97 * amplitud);  // the second one has not
    QVERIFY(pico(m, c, c + 120) <= amplitud);
  }

  void tono_y_caida_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("amplitud");
    QTest::addColumn<double>("caida");  // decay rate of the envelope, per second
    QTest::newRow("campana") << "campana" << 880.0 << 0.75 << 4.0;
    QTest::newRow("tic") << "tic" << 1400.0 << 0.45 << 45.0;
  }

  void tono_y_caida() {
    QFETCH(QString, nombre);
    QFETCH(double, hz);
    QFETCH(double, amplitud);
    QFETCH(double, caida);
    const Muestras m = por_nombre(nombre);
    QVERIFY(std::abs(frecuencia(m, 0, m.size()) - hz) < 0.01 * hz);
    // Peaks one period long, a known time apart, fall by the envelope's factor.
    const auto periodo = static_cast<std::size_t>(campana::MUESTREO / hz) + 1;
    const std::size_t a = m.size() / 2, b = m.size() * 9 / 10;
    const double esperado = std::exp(-caida * static_cast<double>(b - a) / campana::MUESTREO);
    const double medido = pico(m, b, b + periodo) / pico(m, a, a + periodo);
    QVERIFY2(std::abs(medido - esperado) < 0.06 * esperado + 0.02, qPrintable(QString::number(medido)));
    QVERIFY(pico(m, 0, m.size()) <= amplitud * (1 + 1.0 / 3) + 1e-9);
  }

  // The bell's partial at three times the pitch, a third as loud and in phase, squares its first waves: 5 ms
  // in, the peak (at an eighth of the period) is 0.75 (e^(-4t) + e^(-12t) / 3) / sqrt(2), about 0.684, where a
  // plain tone would reach 0.733.
  void campana_con_brillo() {
    const Muestras m = campana::muestras_de_campana();
    const double temprano = pico(m, 220, 271);
    QVERIFY2(temprano > 0.675 && temprano < 0.695, qPrintable(QString::number(temprano)));
  }

  // The end is three strokes 18522 samples apart, each ringing on under the next.
  void final_de_tres_golpes() {
    const Muestras f = campana::muestras_del_final();
    const Muestras uno = campana::muestras_de_campana(2.0);  // one stroke, long enough to ring under all three
    constexpr std::size_t PASO = 18522, FUNDIDO = 64;
    for (std::size_t i = FUNDIDO; i < f.size(); ++i) {
      if ((i >= PASO && i < PASO + FUNDIDO) || (i >= 2 * PASO && i < 2 * PASO + FUNDIDO)) continue;
      double suma = uno[i];
      if (i >= PASO) suma += uno[i - PASO];
      if (i >= 2 * PASO) suma += uno[i - 2 * PASO];
      QVERIFY2(std::abs(f[i] - std::clamp(suma, -1.0, 1.0)) < 1e-12, qPrintable(QString::number(i)));
    }
    QVERIFY(std::abs(f[PASO + 10]) > 0.0);  // the first stroke still rings where the second begins
  }

  void cabecera_wav() {
    const QByteArray b = campana::wav(campana::muestras_de_campana());
    QCOMPARE(b.size(), 44 + 61738);
    QCOMPARE(b.left(4), QByteArray("RIFF"));
    QCOMPARE(leer_32(b, 4), 36u + 61738u);
    QCOMPARE(b.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(leer_32(b, 16), 16u);
    QCOMPARE(leer_16(b, 20), 1);       // PCM
    QCOMPARE(leer_16(b, 22), 1);       // mono
    QCOMPARE(leer_32(b, 24), 44100u);  // samples per second
    QCOMPARE(leer_32(b, 28), 88200u);  // bytes per second
    QCOMPARE(leer_16(b, 32), 2);       // bytes per frame
    QCOMPARE(leer_16(b, 34), 16);      // bits per sample
    QCOMPARE(b.mid(36, 4), QByteArray("data"));
    QCOMPARE(leer_32(b, 40), 61738u);
  }

  void muestra_en_16_bits_data() {
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("entero");
    QTest::newRow("cero") << 0.0 << 0;
    QTest::newRow("uno") << 1.0 << 32767;
    QTest::newRow("menos_uno") << -1.0 << -32767;
    QTest::newRow("medio_se_corta_hacia_cero") << 0.5 << 16383;
    QTest::newRow("menos_medio_se_corta_hacia_cero") << -0.5 << -16383;
    QTest::newRow("pequeno_negativo") << -0.00002 << 0;
  }

  void muestra_en_16_bits() {
    QFETCH(double, valor);
    QFETCH(int, entero);
    const QByteArray b = campana::wav({0.25, valor});
    QCOMPARE(b.size(), 44 + 4);
    QCOMPARE(static_cast<qint16>(leer_16(b, 44)), static_cast<qint16>(8191));
    QCOMPARE(static_cast<qint16>(leer_16(b, 46)), static_cast<qint16>(entero));
  }

  // What a file holds is read back sample for sample, as written.
  void leer_lo_escrito() {
    const Muestras m = campana::muestras_del_final();
    const auto leidas = campana::leer_wav(campana::wav(m));
    QVERIFY(leidas);
    QCOMPARE(leidas->size(), m.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
      QVERIFY2((*leidas)[i] == static_cast<std::int16_t>(m[i] * 32767), qPrintable(QString::number(i)));
    }
  }

  void leer_otros_archivos_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("nuestro");
    const QByteArray bueno = campana::wav({0.5, -0.5, 0.25});
    const auto cambiado = [&](int en, QByteArray por) { return QByteArray(bueno).replace(en, por.size(), por); };
    QTest::newRow("vacio") << QByteArray() << false;
    QTest::newRow("texto") << QByteArray("de antes") << false;
    QTest::newRow("no es wave") << cambiado(8, "AVI ") << false;
    QTest::newRow("estereo") << cambiado(22, QByteArray("\x02\x00", 2)) << false;
    QTest::newRow("otro muestreo") << cambiado(24, QByteArray("\x80\xbb\x00\x00", 4)) << false;
    QTest::newRow("8 bits") << cambiado(34, QByteArray("\x08\x00", 2)) << false;
    QTest::newRow("no es pcm") << cambiado(20, QByteArray("\x03\x00", 2)) << false;
    QTest::newRow("cortado") << bueno.left(bueno.size() - 2) << false;
    QTest::newRow("sin datos") << bueno.left(36) << false;
    // A chunk this program does not write (odd-sized, so padded) is stepped over.
    const QByteArray otro_trozo(
        "LIST\x03\x00\x00\x00"
        "abc\x00",
        12);
    QTest::newRow("con otro trozo") << QByteArray(bueno).insert(36, otro_trozo) << true;
    QTest::newRow("bueno") << bueno << true;
  }

  // Only a 16-bit mono PCM WAV at the program's rate is taken; anything else is refused, not misread.
  void leer_otros_archivos() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, nuestro);
    const auto leidas = campana::leer_wav(bytes);
    QCOMPARE(leidas.has_value(), nuestro);
    if (nuestro) QCOMPARE(*leidas, (std::vector<std::int16_t>{16383, -16383, 8191}));
  }

  void escribir_guarda_el_wav() {
    const QString ruta = tmp_.filePath(QStringLiteral("suelto.wav"));
    const Muestras m = campana::muestras_del_tic();
    QCOMPARE(campana::escribir(ruta, m), std::optional<QString>(ruta));
    QCOMPARE(contenido(ruta), campana::wav(m));
  }

  void escribir_donde_no_se_puede() {
    const QString ruta = tmp_.filePath(QStringLiteral("no_hay/carpeta.wav"));
    QVERIFY(!campana::escribir(ruta));
    QVERIFY(!QFile::exists(ruta));
  }

  // Without a usable temporary folder there is no file and no failure.
  void archivo_sin_carpeta_temporal() {
    const QString tapon = tmp_.filePath(QStringLiteral("un_archivo"));
    QVERIFY(QFile(tapon).open(QIODevice::WriteOnly));
    qputenv("TMPDIR", QFile::encodeName(tapon));
    const auto ruta = campana::archivo(QStringLiteral("comienzo"));
    qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
    QVERIFY(!ruta);
  }

  void archivo_de_nombre_desconocido() {
    QVERIFY(!campana::archivo(QStringLiteral("gong")));
    QVERIFY(!campana::archivo(QString()));
  }

  // Written once into the private folder under its own name; later calls give the same file untouched.
  void archivo_se_escribe_una_vez() {
    const auto ruta = campana::archivo(QStringLiteral("tic"));
    QVERIFY(ruta);
    QCOMPARE(*ruta, QDir(carpeta_).filePath(QStringLiteral("combate_tic.wav")));
    QCOMPARE(contenido(*ruta), campana::wav(campana::muestras_del_tic()));
    QFile marca(*ruta);
    QVERIFY(marca.open(QIODevice::WriteOnly));
    marca.write("marca");
    marca.close();
    QCOMPARE(campana::archivo(QStringLiteral("tic")), ruta);
    QCOMPARE(contenido(*ruta), QByteArray("marca"));
    QVERIFY(QFile::remove(*ruta));  // the tests after this one play a real tick
  }

  // A file left by an earlier run is used as it is.
  void archivo_de_una_vez_anterior() {
    QVERIFY(QDir().mkpath(carpeta_));
    const QString ruta = QDir(carpeta_).filePath(QStringLiteral("combate_final.wav"));
    QFile previo(ruta);
    QVERIFY(previo.open(QIODevice::WriteOnly));
    previo.write("de antes");
    previo.close();
    QCOMPARE(campana::archivo(QStringLiteral("final")), std::optional<QString>(ruta));
    QCOMPARE(contenido(ruta), QByteArray("de antes"));
    // What is no sound cannot be played: that one sound is left out, the others are there.
    if (campana::hay_multimedia()) {
      campana::Sonidos sonidos;
      QVERIFY(!sonidos.volumen_de(QStringLiteral("final")));
      QVERIFY(!sonidos.final());
      QVERIFY(sonidos.volumen_de(QStringLiteral("campana")));
    }
    QVERIFY(QFile::remove(ruta));  // the tests after this one play a real end
  }

  // A file removed while the program runs is written again at the next call.
  void archivo_borrado_se_vuelve_a_escribir() {
    const auto ruta = campana::archivo(QStringLiteral("pausa"));
    QVERIFY(ruta);
    QVERIFY(QFile::remove(*ruta));
    QCOMPARE(campana::archivo(QStringLiteral("pausa")), ruta);
    QCOMPARE(contenido(*ruta), campana::wav(campana::muestras_de_pausa()));
  }

  void volumen_data() {
    QTest::addColumn<double>("pedido");
    QTest::addColumn<double>("volumen");
    QTest::newRow("normal") << 0.8 << 0.8;
    QTest::newRow("de_mas") << 3.0 << 1.0;
    QTest::newRow("negativo") << -0.5 << 0.0;
    QTest::newRow("por_omision") << 1.0 << 1.0;
  }

  // The tick plays at half the volume of the others; a volume outside 0 ... 1 is taken as its nearest end.
  void volumen() {
    QFETCH(double, pedido);
    QFETCH(double, volumen);
    campana::Sonidos sonidos(pedido);
    QCOMPARE(sonidos.volumen(), volumen);
    if (!campana::hay_multimedia()) {
      QVERIFY(sonidos.muda());
      return;
    }
    QVERIFY(!sonidos.muda());
    for (const QString& nombre : campana::SONIDOS) {
      const auto v = sonidos.volumen_de(nombre);
      QVERIFY2(v, qPrintable(nombre));
      const double esperado = nombre == QLatin1String("tic") ? volumen / 2 : volumen;
      QVERIFY2(std::abs(*v - esperado) < 1e-6, qPrintable(nombre + QStringLiteral(": ") + QString::number(*v)));
    }
  }

  void tocar_lo_que_no_hay() {
    campana::Sonidos sonidos;
    QVERIFY(!sonidos.tocar(QStringLiteral("gong")));
    QVERIFY(!sonidos.tocar(QString()));
  }

  // Without Qt Multimedia or without any sound device nothing plays, and saying so is all that happens.
  void sin_multimedia_o_sin_dispositivo_no_suena() {
    if (campana::hay_salida_de_sonido()) {
      QSKIP("this machine has a sound device");
    }
    campana::Sonidos sonidos;
    QCOMPARE(sonidos.muda(), !campana::hay_multimedia());
    QVERIFY(!sonidos.campana() && !sonidos.final() && !sonidos.tic() && !sonidos.comienzo() && !sonidos.pausa());
  }
};

QTEST_MAIN(PruebaCampana)
#include "prueba_campana.moc"
