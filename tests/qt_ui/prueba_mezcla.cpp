// The mix of the sounds playing: every play a voice of its own from its first sample to its last, summed,
// scaled, clipped, silence between, and each voice placed in its chunk as its play was placed in time. The
// clock is the test's: it stands still unless a test moves it.
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "qt_ui/mezcla.h"

namespace {

using mezcla::Muestras;

std::shared_ptr<const Muestras> sonido(std::size_t largo, std::int16_t valor) {
  return std::make_shared<const Muestras>(largo, valor);
}

Muestras leer(mezcla::Mezcla& mezcla, std::size_t cuantas) {
  Muestras salida(cuantas, 1234);  // anything not written would show
  mezcla.llenar(salida.data(), salida.size());
  return salida;
}

// A mix on a clock that the test moves by hand.
struct Banco {
  double ahora = 100.0;
  mezcla::Mezcla mezcla{[this] { return ahora; }};
};

Muestras seguidas(std::initializer_list<std::pair<std::size_t, std::int16_t>> tramos) {
  Muestras todas;
  for (const auto& [largo, valor] : tramos) todas.insert(todas.end(), largo, valor);
  return todas;
}

}  // namespace

class PruebaMezcla : public QObject {
  Q_OBJECT

 private slots:
  void sin_voces_es_silencio() {
    Banco b;
    mezcla::Mezcla& mezcla = b.mezcla;
    QCOMPARE(leer(mezcla, 64), Muestras(64, 0));
    mezcla.sumar(sonido(0, 500), 1.0);
    mezcla.sumar(nullptr, 1.0);
    QCOMPARE(mezcla.voces(), std::size_t{0});
    QCOMPARE(leer(mezcla, 8), Muestras(8, 0));
  }

  // A sound is played whole however the reads cut it, then silence, and the voice is gone.
  void un_sonido_entero_a_trozos() {
    Banco b;
    mezcla::Mezcla& mezcla = b.mezcla;
    Muestras tic(10);
    for (std::size_t i = 0; i < tic.size(); ++i) tic[i] = static_cast<std::int16_t>(100 * (i + 1));
    mezcla.sumar(std::make_shared<const Muestras>(tic), 1.0);
    Muestras oido = leer(mezcla, 3);
    for (const std::size_t trozo : {4, 1, 7}) {
      const Muestras mas = leer(mezcla, trozo);
      oido.insert(oido.end(), mas.begin(), mas.end());
    }
    Muestras esperado = tic;
    esperado.insert(esperado.end(), 5, 0);
    QCOMPARE(oido, esperado);
    QCOMPARE(mezcla.voces(), std::size_t{0});
  }

  // Played again while it still rings, the same sound is heard twice over, the first neither restarted nor
  // cut short.
  void otra_vez_mientras_suena() {
    Banco b;
    mezcla::Mezcla& mezcla = b.mezcla;
    const auto tic = sonido(10, 100);
    mezcla.sumar(tic, 1.0);
    QCOMPARE(leer(mezcla, 4), Muestras(4, 100));
    mezcla.sumar(tic, 1.0);
    QCOMPARE(mezcla.voces(), std::size_t{2});
    QCOMPARE(leer(mezcla, 12), seguidas({{6, 200}, {4, 100}, {2, 0}}));
    QCOMPARE(mezcla.voces(), std::size_t{0});
  }

  void volumen_y_recorte_data() {
    QTest::addColumn<int>("valor");
    QTest::addColumn<double>("volumen");
    QTest::addColumn<int>("voces");
    QTest::addColumn<int>("oido");
    QTest::newRow("a medias") << 1001 << 0.5 << 1 << 501;
    QTest::newRow("callado") << 20000 << 0.0 << 1 << 0;
    QTest::newRow("suma") << 10000 << 1.0 << 3 << 30000;
    QTest::newRow("recorte arriba") << 30000 << 1.0 << 2 << 32767;
    QTest::newRow("recorte abajo") << -30000 << 1.0 << 2 << -32768;
  }

  // Each voice at its own volume; a sum beyond 16 bits is clipped, never wrapped round.
  void volumen_y_recorte() {
    QFETCH(int, valor);
    QFETCH(double, volumen);
    QFETCH(int, voces);
    QFETCH(int, oido);
    Banco b;
    mezcla::Mezcla& mezcla = b.mezcla;
    for (int i = 0; i < voces; ++i) mezcla.sumar(sonido(4, static_cast<std::int16_t>(valor)), volumen);
    QCOMPARE(leer(mezcla, 4), Muestras(4, static_cast<std::int16_t>(oido)));
  }

  void en_su_momento_data() {
    QTest::addColumn<double>("despues");  // seconds from the last read to the play; the reads are 1 s apart
    QTest::addColumn<int>("silencio");    // samples of the chunk of 100 before the voice begins
    QTest::newRow("al empezar") << 0.0 << 0;
    QTest::newRow("a un cuarto") << 0.25 << 25;
    QTest::newRow("a la mitad") << 0.5 << 50;
    QTest::newRow("al final") << 0.995 << 99;
    // A play stamped after the read that takes it still begins inside that chunk.
    QTest::newRow("despues de leer") << 1.5 << 99;
  }

  // A play comes in between two reads of the device: the voice begins as far into the chunk as the play came
  // into that second, so plays a second apart are heard a second apart however the reads fall.
  void en_su_momento() {
    QFETCH(double, despues);
    QFETCH(int, silencio);
    Banco b;
    leer(b.mezcla, 100);
    b.ahora += despues;
    b.mezcla.sumar(sonido(200, 7), 1.0);
    b.ahora += 1.0 - std::min(despues, 1.0);
    const auto s = static_cast<std::size_t>(silencio);
    QCOMPARE(leer(b.mezcla, 100), seguidas({{s, 0}, {100 - s, 7}}));
    // The rest follows on in the next chunks, to the voice's last sample.
    b.ahora += 1.0;
    QCOMPARE(leer(b.mezcla, 200), seguidas({{100 + s, 7}, {100 - s, 0}}));
    QCOMPARE(b.mezcla.voces(), std::size_t{0});
  }

  // Before the first read there is no earlier read to measure from: the voice begins with the first chunk.
  void antes_de_la_primera_lectura() {
    Banco b;
    b.mezcla.sumar(sonido(5, 9), 1.0);
    b.ahora += 0.5;
    QCOMPARE(leer(b.mezcla, 8), seguidas({{5, 9}, {3, 0}}));
  }

  // Sounds of different lengths overlap for as long as both last.
  void sonidos_distintos_se_superponen() {
    Banco b;
    mezcla::Mezcla& mezcla = b.mezcla;
    mezcla.sumar(sonido(3, 1000), 1.0);
    mezcla.sumar(sonido(6, -10), 0.5);
    QCOMPARE(leer(mezcla, 8), seguidas({{3, 995}, {3, -5}, {2, 0}}));
  }
};

QTEST_MAIN(PruebaMezcla)
#include "prueba_mezcla.moc"
