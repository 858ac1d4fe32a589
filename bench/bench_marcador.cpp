// The audience scoreboard's paint, side by side with a plain QPainter scene of the same content (the reference,
// marcador_de_referencia.cpp), at 1920 × 1080 and 3840 × 2160. Each figure is the median of its repetitions, and
// the table at the end gives each against the reference with its target:
//   completo        a whole repaint, as at every tick while the last mark is shown            <= 0.6
//   solo_reloj      the clock showed a new second and only its column is repainted, against the reference
//                   clipped to that column                                                    <= 0.2
//   destello        a repaint while a panel is lit                                            <= 0.6
//   primer_destello_sin_falta / _con_falta   the first frame of a flash: a new score, lead and last mark to
//                   draw, and with a foul of the other corner its fouls row as well                 <= 0.6
//   primer_destello_por_aviso   the first frame of a warning: the fouls row, the other corner's score and lead,
//                   and the foul told on the bottom line                                            <= 0.6
//   primer_cuadro   the very first paint, nothing kept yet (after a resize)                    for information
// Also the cost of a tick that finds nothing to repaint, all a still bout with a stopped clock costs.
// About three and a half minutes: before each first frame of a flash the painter is given its idle time, out of the
// measure, and that takes several frames' work.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/marcador_de_referencia.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/marcador_qt.h"

namespace {

const estilos::Paleta OSCURA = estilos::paleta(true);

// A bout in full swing: names and clubs, fouls and a warning, a lead, a last mark.
mesa::Instantanea en_pelea() {
  mesa::Instantanea e;
  e.marcador.rincones = {combate::Tanteo{"Lucía Fernández", "Dojo Norte", 12, 4, 1},
                         combate::Tanteo{"Mateo Quiroga", "Club Sur", 9, 2, 0}};
  e.asalto = 2;
  e.asaltos = 3;
  e.faltas_para_amonestacion = 3;
  e.reloj = {true, 83.4, 36.6, 120, "1:24", false, false, false};
  e.cambios = 42;
  e.se_puede_marcar = true;
  e.ganador = "rojo";
  e.golpes = 21;
  e.ultimo = mesa::ResumenDeGolpe{21, "rojo", "cabeza", "Cabeza", 3, false, 1700000000.0};
  return e;
}

QSize tamano_de(const benchmark::State& banco) {
  return {static_cast<int>(banco.range(0)), static_cast<int>(banco.range(1))};
}

// Every text the clock shows in a two-minute round, so that each repaint meets a second it has not drawn.
std::vector<std::string> segundos_de_un_asalto() {
  std::vector<std::string> textos;
  for (int s = 120; s >= 0; --s)
    textos.push_back(s >= 60 ? QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0')).toStdString()
                             : std::to_string(s));
  return textos;
}

// The reference's frame; with `recorte`, clipped to the clock's column as `solo_reloj` is, so that both do the
// work of that paint event.
void pintar_la_referencia(benchmark::State& banco, bool recorte) {
  const QSize tamano = tamano_de(banco);
  const mesa::Instantanea e = en_pelea();
  const marcador::Vista vista{"Velkaro", 1.0, {true, false}, true};
  const QRect columna = marcador::regiones(tamano).centro.toAlignedRect();
  QImage lienzo(tamano, QImage::Format_RGB32);
  for (auto _ : banco) {
    QPainter pintor(&lienzo);
    if (recorte) pintor.setClipRect(columna);
    referencia::pintar(pintor, tamano, e, OSCURA, vista);
    pintor.end();
    benchmark::DoNotOptimize(lienzo.constBits());
  }
}

void referencia(benchmark::State& banco) { pintar_la_referencia(banco, false); }
void referencia_recortada(benchmark::State& banco) { pintar_la_referencia(banco, true); }

// The widget's painter, warmed by one frame of the same picture first.
void repintar(benchmark::State& banco, const marcador::Vista& vista) {
  const QSize tamano = tamano_de(banco);
  const mesa::Instantanea e = en_pelea();
  marcador::Pintor pintor_del_widget(OSCURA);
  QImage lienzo(tamano, QImage::Format_RGB32);
  auto una_vez = [&] {
    QPainter pintor(&lienzo);
    pintor_del_widget.pintar(pintor, tamano, e, vista);
  };
  una_vez();
  for (auto _ : banco) {
    una_vez();
    benchmark::DoNotOptimize(lienzo.constBits());
  }
}

void completo(benchmark::State& banco) { repintar(banco, {"Velkaro", 1.0, {}, true}); }

void destello(benchmark::State& banco) { repintar(banco, {"Velkaro", 1.0, {true, false}, true}); }

void solo_reloj(benchmark::State& banco) {
  const QSize tamano = tamano_de(banco);
  const std::vector<std::string> segundos = segundos_de_un_asalto();
  mesa::Instantanea e = en_pelea();
  const marcador::Vista vista{"Velkaro"};
  marcador::Pintor pintor_del_widget(OSCURA);
  QImage lienzo(tamano, QImage::Format_RGB32);
  const QRect columna = marcador::regiones(tamano).centro.toAlignedRect();
  {
    QPainter pintor(&lienzo);
    pintor_del_widget.pintar(pintor, tamano, e, vista);
  }
  std::size_t i = 0;
  for (auto _ : banco) {
    e.reloj.texto = segundos[i++ % segundos.size()];
    QPainter pintor(&lienzo);
    pintor.setClipRect(columna);  // what the widget's update of that rectangle gives its paint event
    pintor_del_widget.pintar(pintor, tamano, e, vista);
    pintor.end();
    benchmark::DoNotOptimize(lienzo.constBits());
  }
}

// The first frame of a flash: the score rose (a new score, lead and bottom line to draw); with `falta`, by a foul of
// the other corner, so the fouls row changed as well. Before it the painter had the idle time a widget gives it.
void primer_destello(benchmark::State& banco, bool falta) {
  const QSize tamano = tamano_de(banco);
  mesa::Instantanea e = en_pelea();
  marcador::Pintor pintor_del_widget(OSCURA);
  QImage lienzo(tamano, QImage::Format_RGB32);
  auto pintar = [&](const marcador::Vista& vista) {
    QPainter pintor(&lienzo);
    pintor_del_widget.pintar(pintor, tamano, e, vista);
  };
  // Marks of three zones in turn, each raising the score by its own value.
  const mesa::ResumenDeGolpe zonas[] = {{0, "rojo", "cabeza", "Cabeza", 3, false, 1700000000.0},
                                        {0, "rojo", "tronco", "Tronco", 2, false, 1700000000.0},
                                        {0, "rojo", "brazo", "Brazo", 1, false, 1700000000.0}};
  std::size_t i = 0;
  for (auto _ : banco) {
    banco.PauseTiming();
    const marcador::Vista en_reposo{"Velkaro", 1.0, {}, true};
    pintar(en_reposo);  // the resting board before the mark, and the idle time the widget gives after it
    while (pintor_del_widget.adelantar(tamano, e, en_reposo)) {
    }
    const mesa::ResumenDeGolpe& golpe = zonas[i++ % std::size(zonas)];
    e.marcador.rincones[0].puntos += golpe.puntos;
    if (falta) {
      combate::Tanteo& azul = e.marcador.rincones[1];
      azul.amonestaciones = ++azul.faltas / e.faltas_para_amonestacion;  // every so many a warning, as a bout counts
    }
    e.ultimo = golpe;
    e.ultimo->id = ++e.golpes;
    banco.ResumeTiming();
    pintar({"Velkaro", 1.0, {true, false}, true});
    benchmark::DoNotOptimize(lienzo.constBits());
  }
}

// The first frame of a warning: blue's foul that completes the fouls for one, in a kind of foul blue made before;
// red's score rises by the warning's points and lights its panel, and the bottom line tells the foul. Each foul
// before it was painted, with the idle time after it.
void primer_destello_por_aviso(benchmark::State& banco) {
  const QSize tamano = tamano_de(banco);
  mesa::Instantanea e = en_pelea();
  marcador::Pintor pintor_del_widget(OSCURA);
  QImage lienzo(tamano, QImage::Format_RGB32);
  const marcador::Vista en_reposo{"Velkaro", 1.0, {}, true};
  auto pintar = [&](const marcador::Vista& vista) {
    QPainter pintor(&lienzo);
    pintor_del_widget.pintar(pintor, tamano, e, vista);
  };
  auto reposar = [&] {
    pintar(en_reposo);
    while (pintor_del_widget.adelantar(tamano, e, en_reposo)) {
    }
  };
  combate::Tanteo& azul = e.marcador.rincones[1];
  auto falta_del_azul = [&] {
    azul.amonestaciones = ++azul.faltas / e.faltas_para_amonestacion;
    if (azul.faltas % e.faltas_para_amonestacion == 0) e.marcador.rincones[0].puntos += e.puntos_de_amonestacion;
    e.ultimo = mesa::ResumenDeGolpe{++e.golpes, "azul", "salir", "Salir del área", 0, true, 1700000000.0};
  };
  for (auto _ : banco) {
    banco.PauseTiming();
    reposar();
    while ((azul.faltas + 1) % e.faltas_para_amonestacion != 0) {
      falta_del_azul();
      reposar();
    }
    falta_del_azul();
    banco.ResumeTiming();
    pintar({"Velkaro", 1.0, {true, false}, true});
    benchmark::DoNotOptimize(lienzo.constBits());
  }
}

void primer_destello_sin_falta(benchmark::State& banco) { primer_destello(banco, false); }

void primer_destello_con_falta(benchmark::State& banco) { primer_destello(banco, true); }

void primer_cuadro(benchmark::State& banco) {
  const QSize tamano = tamano_de(banco);
  const mesa::Instantanea e = en_pelea();
  const marcador::Vista vista{"Velkaro", 1.0, {true, false}, true};
  QImage lienzo(tamano, QImage::Format_RGB32);
  for (auto _ : banco) {
    marcador::Pintor pintor_del_widget(OSCURA);
    QPainter pintor(&lienzo);
    pintor_del_widget.pintar(pintor, tamano, e, vista);
    pintor.end();
    benchmark::DoNotOptimize(lienzo.constBits());
  }
}

void en_pantallas(benchmark::internal::Benchmark* banco) {
  banco->Args({1920, 1080})
      ->Args({3840, 2160})
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9)
      ->ReportAggregatesOnly(true);
}
BENCHMARK(referencia)->Apply(en_pantallas);
BENCHMARK(referencia_recortada)->Apply(en_pantallas);
BENCHMARK(completo)->Apply(en_pantallas);
BENCHMARK(solo_reloj)->Apply(en_pantallas);
BENCHMARK(destello)->Apply(en_pantallas);
BENCHMARK(primer_destello_sin_falta)->Apply(en_pantallas);
BENCHMARK(primer_destello_con_falta)->Apply(en_pantallas);
BENCHMARK(primer_destello_por_aviso)->Apply(en_pantallas);
BENCHMARK(primer_cuadro)->Apply(en_pantallas);

// One tick of a still board: a fresh snapshot and a few comparisons, no repaint.
void vistazo_sin_cambios(benchmark::State& banco) {
  mesa::Instantanea e = en_pelea();
  e.reloj.corriendo = false;
  e.ultimo.reset();
  marcador::Marcador tablero([&e] { return e; }, QStringLiteral("Velkaro"));
  tablero.revisar();
  for (auto _ : banco) {
    benchmark::DoNotOptimize(tablero.revisar());
  }
}
BENCHMARK(vistazo_sin_cambios)->Unit(benchmark::kMicrosecond);

// The console's report, and after it each median against the reference's at the same size.
class ConRazones : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& corridas) override {
    ConsoleReporter::ReportRuns(corridas);
    for (const Run& r : corridas) {
      if (r.aggregate_name == "median") medianas_[r.run_name.function_name][r.run_name.args] = r.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::map<std::string, double> metas = {{"completo", 0.6},
                                                 {"solo_reloj", 0.2},
                                                 {"destello", 0.6},
                                                 {"primer_destello_sin_falta", 0.6},
                                                 {"primer_destello_con_falta", 0.6},
                                                 {"primer_destello_por_aviso", 0.6}};
    std::printf("\n%-26s %-10s %10s %12s %8s %8s\n", "caso", "pantalla", "ms", "referencia", "razón", "meta");
    for (const char* caso : {"completo", "solo_reloj", "destello", "primer_destello_sin_falta",
                             "primer_destello_con_falta", "primer_destello_por_aviso", "primer_cuadro"}) {
      for (const auto& [pantalla, ms] : medianas_[caso]) {
        // The clock's column alone is measured against the reference clipped the same way.
        const double ref =
            medianas_[caso == std::string("solo_reloj") ? "referencia_recortada" : "referencia"][pantalla];
        const auto meta = metas.find(caso);
        std::printf("%-26s %-10s %10.2f %12.2f %8.2f %8s\n", caso, pantalla.c_str(), ms, ref, ms / ref,
                    meta == metas.end() ? "-" : QByteArray::number(meta->second).constData());
      }
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> medianas_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The cases take turns, so that the rest of the machine weighs on the reference and the painter alike.
  std::vector<char*> argumentos(argv, argv + argc);
  char turnos[] = "--benchmark_enable_random_interleaving=true";
  argumentos.insert(argumentos.begin() + 1, turnos);
  int cuantos = static_cast<int>(argumentos.size());
  benchmark::Initialize(&cuantos, argumentos.data());
  ConRazones informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  benchmark::Shutdown();
  return 0;
}
