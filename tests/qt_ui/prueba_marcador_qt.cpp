// The scoreboard painted at the sizes of real screens: the regions, colours and texts the hall reads, and the
// ticks that decide when it flashes, tells the last mark and repaints.
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QtTest>
#include <functional>

#include "qt_ui/estilos_qt.h"
#include "qt_ui/marcador_qt.h"

namespace {

using marcador::Vista;

const QColor BLANCO{0xff, 0xff, 0xff};
const estilos::Paleta OSCURA = estilos::paleta(true);
constexpr double AHORA = 1'700'000'000.0;

// A bout in its second round of three: red 7 (4 fouls, one warning), blue 5 (2 fouls), last mark a head hit.
mesa::Instantanea estado_base() {
  mesa::Instantanea e;
  e.marcador.rincones = {combate::Tanteo{"Lucía Fernández", "", 7, 4, 1},
                         combate::Tanteo{"Mateo Quiroga", "", 5, 2, 0}};
  e.asalto = 2;
  e.asaltos = 3;
  e.faltas_para_amonestacion = 3;
  e.reloj = {true, 83.4, 36.6, 120, "1:24", false, false, false};
  e.cambios = 42;
  e.se_puede_marcar = true;
  e.zonas = 1;
  e.ganador = "rojo";
  e.golpes = 9;
  e.ultimo = mesa::ResumenDeGolpe{9, "rojo", "cabeza", "Cabeza", 3, false, 1699999998.0};
  return e;
}

using Parche = std::function<void(mesa::Instantanea&)>;

mesa::Instantanea con(const Parche& parche) {
  mesa::Instantanea e = estado_base();
  parche(e);
  return e;
}

combate::Tanteo& del_rojo(mesa::Instantanea& e) { return e.marcador.rincones[0]; }
combate::Tanteo& del_azul(mesa::Instantanea& e) { return e.marcador.rincones[1]; }

// The rest after round 1 ran out, 45 seconds left of it.
void en_descanso(mesa::Instantanea& e) {
  e.asalto = 1;
  e.reloj = {false, 0.0, 120.0, 120, "0", true, false, false};
  e.se_puede_marcar = false;
  e.pausa = pausa::Lectura{pausa::DESCANSO, std::nullopt, 45.0, "45", false};
}

// Blue's medical time with 1:37 left, the round clock stopped at 1:24.
void medico_del_azul(mesa::Instantanea& e) {
  e.reloj.corriendo = false;
  e.se_puede_marcar = false;
  e.pausa = pausa::Lectura{pausa::MEDICO, "azul", 97.0, "1:37", false};
}

// The regions of the picture, as fractions of the height (the panels' widths of the width).
struct Regiones {
  QRectF titulo, rojo, azul, centro, abajo;
};

Regiones regiones(QSize t) {
  const double W = t.width(), H = t.height(), m = 0.025 * H, arriba = 0.11 * H, abajo = 0.86 * H, P = 0.355 * W;
  return {QRectF(0, m, W, arriba - 1.5 * m), QRectF(m, arriba, P, abajo - arriba),
          QRectF(W - m - P, arriba, P, abajo - arriba), QRectF(2 * m + P, arriba, W - 2 * (2 * m + P), abajo - arriba),
          QRectF(0, abajo, W, H - abajo - m)};
}

QRectF banda(const QRectF& panel) { return {panel.left(), panel.top(), panel.width(), 0.17 * panel.height()}; }

QRectF fila_de_faltas(const QRectF& panel) {
  const double arriba = panel.top() + 0.80 * panel.height();
  return {panel.left(), arriba, panel.width(), panel.bottom() - arriba};
}

QImage imagen(const mesa::Instantanea& estado, QSize t, const Vista& v = {"Velkaro"}, qreal densidad = 1) {
  QImage lienzo(t * densidad, QImage::Format_RGB32);
  lienzo.setDevicePixelRatio(densidad);
  QPainter pintor(&lienzo);
  marcador::pintar(pintor, t, estado, OSCURA, v);
  return lienzo;
}

// Colours compared as 8-bit RGB: QColor keeps 16 bits per channel, and a darkened colour differs below 8 bits.
QColor en(const QImage& i, QPointF p) { return QColor::fromRgb(i.pixel(p.toPoint())); }

QColor rgb(const QColor& c) { return QColor::fromRgb(c.rgb()); }

int pixeles_de(const QImage& i, const QRectF& caja, const QColor& color) {
  int cuantos = 0;
  const QRect r = caja.toAlignedRect() & i.rect();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) cuantos += QColor::fromRgb(i.pixel(x, y)) == color;
  }
  return cuantos;
}

// Two pictures of one size that differ at most by antialiasing: Qt draws the same glyph with edges a few levels
// apart from one time to the next (by what it drew before), on up to a few pixels in a thousand. A stale or misplaced
// text, dot or panel differs by far more, or on far more pixels.
bool casi_iguales(const QImage& a, const QImage& b, QString* informe) {
  long long distintos = 0;
  int mayor = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* fila_a = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* fila_b = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int d =
          std::max({std::abs(qRed(fila_a[x]) - qRed(fila_b[x])), std::abs(qGreen(fila_a[x]) - qGreen(fila_b[x])),
                    std::abs(qBlue(fila_a[x]) - qBlue(fila_b[x]))});
      distintos += d > 8;
      mayor = std::max(mayor, d);
    }
  }
  *informe = QStringLiteral("%1 píxeles distintos, hasta %2 niveles").arg(distintos).arg(mayor);
  return mayor <= 100 && distintos * 200 <= static_cast<long long>(a.width()) * a.height();
}

// The same within one region of both, in logical pixels: a small region's wrong pixels are not lost in the count.
bool casi_iguales_en(const QImage& a, const QImage& b, const QRectF& region, QString* informe) {
  const qreal d = a.devicePixelRatio();
  const QRect en_pixeles = QRectF(region.topLeft() * d, region.size() * d).toAlignedRect() & a.rect();
  return casi_iguales(a.copy(en_pixeles), b.copy(en_pixeles), informe);
}

int distancia(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Every text the painter draws, as a paint device that records instead of rasterizing.
struct Texto {
  QString texto;
  QPointF base;  // left end of the baseline
  QFont letra;
  QColor color;
  double ancho() const { return QFontMetricsF(letra).horizontalAdvance(texto); }
  // Vertical extent of the ink of capitals and digits.
  double tope() const { return base.y() - QFontMetricsF(letra).capHeight(); }
};

class MotorTestigo : public QPaintEngine {
 public:
  MotorTestigo() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& estado) override {
    if (estado.state() & QPaintEngine::DirtyPen) pluma_ = estado.pen();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    textos.push_back({item.text(), p, item.font(), pluma_.color()});
  }
  Type type() const override { return QPaintEngine::User; }
  std::vector<Texto> textos;

 private:
  QPen pluma_;
};

class Testigo : public QPaintDevice {
 public:
  explicit Testigo(QSize t) : tamano_(t) {}
  QPaintEngine* paintEngine() const override { return &motor_; }
  std::vector<Texto>& textos() { return motor_.textos; }

 protected:
  int metric(PaintDeviceMetric que) const override {
    switch (que) {
      case PdmWidth:
        return tamano_.width();
      case PdmHeight:
        return tamano_.height();
      case PdmWidthMM:
        return tamano_.width() * 254 / 960;
      case PdmHeightMM:
        return tamano_.height() * 254 / 960;
      case PdmNumColors:
        return INT_MAX;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 96;  // every resolution
    }
  }

 private:
  QSize tamano_;
  mutable MotorTestigo motor_;
};

std::vector<Texto> textos(const mesa::Instantanea& estado, QSize t, const Vista& v = {"Velkaro"},
                          const estilos::Paleta& p = OSCURA) {
  Testigo testigo(t);
  QPainter pintor(&testigo);
  marcador::pintar(pintor, t, estado, p, v);
  pintor.end();
  return testigo.textos();
}

const Texto* hallar(const std::vector<Texto>& todos, const QString& texto) {
  for (const Texto& t : todos) {
    if (t.texto == texto) return &t;
  }
  return nullptr;
}

// The text drawn with its baseline starting inside a region.
const Texto* hallar_en(const std::vector<Texto>& todos, const QString& texto, const QRectF& region) {
  for (const Texto& t : todos) {
    if (t.texto == texto && region.contains(t.base)) return &t;
  }
  return nullptr;
}

QString lista(const std::vector<Texto>& todos) {
  QStringList nombres;
  for (const Texto& t : todos) nombres << t.texto;
  return nombres.join(QStringLiteral(" | "));
}

// The regions of every paint event a widget receives.
class Pinturas : public QObject {
 public:
  std::vector<QRegion> regiones;
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::Paint) regiones.push_back(static_cast<QPaintEvent*>(evento)->region());
    return QObject::eventFilter(objeto, evento);
  }
};

const QSize ANCHA{1920, 1080};
const QSize ALTA{1280, 1024};

}  // namespace

Q_DECLARE_METATYPE(Parche)

class PruebaMarcador : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    monotono_ = 500.0;
    ahora_ = AHORA;
    parado();
  }

  void panel_encendido_data() {
    QTest::addColumn<QSize>("tamano");
    QTest::addColumn<bool>("rojo");
    QTest::addColumn<bool>("azul");
    for (const auto& [nombre, t] : {std::pair{"ancha", ANCHA}, std::pair{"alta", ALTA}}) {
      QTest::addRow("%s_ninguno", nombre) << t << false << false;
      QTest::addRow("%s_rojo", nombre) << t << true << false;
      QTest::addRow("%s_azul", nombre) << t << false << true;
    }
  }

  // A lit panel is the corner colour darkened by 1.5, a resting one by 3.6; its band is the corner colour and its
  // points turn white while lit.
  void panel_encendido() {
    QFETCH(QSize, tamano);
    QFETCH(bool, rojo);
    QFETCH(bool, azul);
    const mesa::Instantanea estado = con([](auto& e) {
      del_rojo(e).nombre = "Ana";
      del_azul(e).nombre = "Eva";
    });
    const Vista vista{"Velkaro", 1.0, {rojo, azul}, false};
    const QImage i = imagen(estado, tamano, vista);
    const Regiones r = regiones(tamano);
    const auto todos = textos(estado, tamano, vista);
    for (const auto& [caja, color, encendido, puntos] :
         {std::tuple{r.rojo, estilos::ROJO, rojo, QStringLiteral("7")},
          std::tuple{r.azul, estilos::AZUL, azul, QStringLiteral("5")}}) {
      const QPointF cuerpo(caja.left() + 0.06 * caja.width(), caja.top() + 0.3 * caja.height());
      QCOMPARE(en(i, cuerpo), rgb(color.darker(encendido ? 150 : 360)));
      QCOMPARE(en(i, QPointF(caja.left() + 0.06 * caja.width(), caja.top() + 0.12 * caja.height())), rgb(color));
      const Texto* numero = hallar(todos, puntos);
      QVERIFY2(numero != nullptr, qPrintable(lista(todos)));
      QCOMPARE(rgb(numero->color), rgb(encendido ? BLANCO : OSCURA.texto));
      QVERIFY(caja.contains(numero->base));
      // Drawn over the body, not under it: the digits' colour covers a good part of their box.
      const QRectF caja_de_puntos(caja.left(), caja.top() + 0.17 * caja.height(), caja.width(), 0.63 * caja.height());
      QVERIFY2(
          pixeles_de(i, caja_de_puntos, rgb(numero->color)) > 0.05 * caja_de_puntos.width() * caja_de_puntos.height(),
          qPrintable(puntos));
    }
    QCOMPARE(en(i, QPointF(2, 2)), rgb(OSCURA.pista));
    QCOMPARE(en(i, r.centro.center() + QPointF(0, 0.45 * r.centro.height())), rgb(OSCURA.pista));
  }

  // The corner panels are dark in both themes, so resting points must not take the light theme's dark text.
  void puntos_legibles_en_el_tema_claro() {
    const mesa::Instantanea estado = con([](auto& e) {
      del_rojo(e).puntos = 8;
      del_azul(e).puntos = 4;
    });
    const auto todos = textos(estado, ANCHA, {"Velkaro"}, estilos::paleta(false));
    for (const QString& puntos : {QStringLiteral("8"), QStringLiteral("4")}) {
      const Texto* numero = hallar(todos, puntos);
      QVERIFY2(numero != nullptr, qPrintable(lista(todos)));
      QVERIFY(numero->color.lightness() > 180);
    }
  }

  void faltas_data() {
    QTest::addColumn<QSize>("tamano");
    QTest::addColumn<int>("por_amonestacion");
    QTest::addColumn<int>("faltas");
    QTest::addColumn<int>("amonestaciones");
    QTest::addColumn<int>("llenos");
    QTest::addColumn<QString>("cuenta");
    for (const auto& [nombre, t] : {std::pair{"ancha", ANCHA}, std::pair{"alta", ALTA}}) {
      QTest::addRow("%s_ninguna", nombre) << t << 3 << 0 << 0 << 0 << QString();
      QTest::addRow("%s_dos_de_tres", nombre) << t << 3 << 2 << 0 << 2 << QString();
      QTest::addRow("%s_tres_llenan_la_fila", nombre) << t << 3 << 3 << 1 << 3 << QStringLiteral("1×");
      QTest::addRow("%s_cuatro_vuelven_a_uno", nombre) << t << 3 << 4 << 1 << 1 << QStringLiteral("1×");
      QTest::addRow("%s_seis_dos_avisos", nombre) << t << 3 << 6 << 2 << 3 << QStringLiteral("2×");
      QTest::addRow("%s_cinco_puntos", nombre) << t << 5 << 2 << 0 << 2 << QString();
      QTest::addRow("%s_siete_de_cinco", nombre) << t << 5 << 7 << 1 << 2 << QStringLiteral("1×");
    }
  }

  // Fouls are dots: filled orange up to the fouls since the last warning, empty rings after; the warnings count
  // stands left of the first dot.
  void faltas() {
    QFETCH(QSize, tamano);
    QFETCH(int, por_amonestacion);
    QFETCH(int, faltas);
    QFETCH(int, amonestaciones);
    QFETCH(int, llenos);
    QFETCH(QString, cuenta);
    mesa::Instantanea estado = estado_base();
    estado.faltas_para_amonestacion = por_amonestacion;
    del_azul(estado).faltas = faltas;
    del_azul(estado).amonestaciones = amonestaciones;
    const QImage i = imagen(estado, tamano);
    const QRectF panel = regiones(tamano).azul;
    const QRectF F = fila_de_faltas(panel);
    const double n = por_amonestacion;
    const double s = std::min(0.42 * F.height(), F.width() / (2.4 * n));
    const double x0 = F.center().x() - s * (2 * n - 1) / 2;
    const QColor cuerpo = rgb(estilos::AZUL.darker(360));
    for (int d = 0; d < por_amonestacion; ++d) {
      const QPointF centro(x0 + 2 * d * s + s / 2, F.center().y());
      const QColor medio = en(i, centro);
      const QColor aro = en(i, centro + QPointF(0.44 * s, 0));
      if (d < llenos) {
        QVERIFY2(medio == rgb(estilos::PARAR), qPrintable(QStringLiteral("punto %1 sin llenar").arg(d)));
      } else {
        QVERIFY2(medio == cuerpo, qPrintable(QStringLiteral("punto %1 lleno").arg(d)));
        QVERIFY2(distancia(aro, OSCURA.tenue) < 60, qPrintable(QStringLiteral("punto %1 sin aro").arg(d)));
      }
      const QPointF hueco = centro + QPointF(s, 0);  // the gap after each dot
      if (d + 1 < por_amonestacion) QCOMPARE(en(i, hueco), cuerpo);
    }
    const auto todos = textos(estado, tamano);
    const Texto* aviso = nullptr;
    for (const Texto& t : todos) {
      if (t.texto.endsWith(QStringLiteral("×")) && panel.contains(t.base)) aviso = &t;
    }
    if (cuenta.isEmpty()) {
      QVERIFY2(aviso == nullptr, qPrintable(lista(todos)));
      return;
    }
    QVERIFY2(aviso != nullptr, qPrintable(lista(todos)));
    QCOMPARE(aviso->texto, cuenta);
    QCOMPARE(rgb(aviso->color), rgb(estilos::PARAR));
    QVERIFY(aviso->base.x() >= panel.left());
    QVERIFY(aviso->base.x() + aviso->ancho() <= x0 + 1);
    QVERIFY(std::abs(aviso->base.y() - F.center().y()) < F.height() / 2);
  }

  void textos_que_importan_data() {
    QTest::addColumn<QSize>("tamano");
    QTest::addColumn<Parche>("parche");
    QTest::addColumn<bool>("reciente");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QStringList>("ausentes");
    const QStringList linea{QStringLiteral("LUCÍA FERNÁNDEZ +3 · CABEZA")};
    for (const auto& [nombre, t] : {std::pair{"ancha", ANCHA}, std::pair{"alta", ALTA}}) {
      QTest::addRow("%s_gana_rojo_aunque_haya_golpe_reciente", nombre) << t << Parche([](auto& e) {
        e.reloj.se_acabo = true;
        e.reloj.texto = "0";
      }) << true << "GANA LUCÍA FERNÁNDEZ" << QColor(estilos::ROJO) << linea;
      QTest::addRow("%s_gana_azul_sin_nombre", nombre) << t << Parche([](auto& e) {
        e.reloj.se_acabo = true;
        e.ganador = "azul";
        del_azul(e).nombre = "";
      }) << false << "GANA AZUL" << QColor(estilos::AZUL)
                                                       << QStringList{};
      QTest::addRow("%s_empate", nombre) << t << Parche([](auto& e) {
        e.reloj.se_acabo = true;
        e.ganador.reset();
      }) << true << "EMPATE" << OSCURA.texto
                                         << linea;
      QTest::addRow("%s_mayusculas_de_todo_unicode", nombre) << t << Parche([](auto& e) {
        e.reloj.se_acabo = true;
        del_rojo(e).nombre = "Strauß";
      }) << false << "GANA STRAUSS" << QColor(estilos::ROJO) << QStringList{};
      QTest::addRow("%s_ultimo_golpe", nombre) << t << Parche([](auto&) {}) << true << linea.front()
                                               << QColor(estilos::ROJO) << QStringList{QStringLiteral("EMPATE")};
      QTest::addRow("%s_ultimo_golpe_del_azul", nombre) << t << Parche([](auto& e) {
        e.ultimo->rincon = "azul";
        e.ultimo->nombre = "Tronco";
        e.ultimo->puntos = 2;
      }) << true << "MATEO QUIROGA +2 · TRONCO" << QColor(estilos::AZUL)
                                                        << QStringList{};
      QTest::addRow("%s_falta", nombre) << t << Parche([](auto& e) {
        e.ultimo = mesa::ResumenDeGolpe{9, "azul", "salir", "Salida del área", 0, true, 1699999998.0};
      }) << true << "FALTA DE MATEO QUIROGA · SALIDA DEL ÁREA"
                                        << QColor(estilos::PARAR) << QStringList{};
      QTest::addRow("%s_un_asalto_parado", nombre) << t << Parche([](auto& e) {
        e.asaltos = 1;
        e.asalto = 1;
        e.reloj.corriendo = false;
      }) << false << "EN PAUSA" << OSCURA.tenue << QStringList{QStringLiteral("ASALTO 1 DE 1")};
      QTest::addRow("%s_tres_asaltos", nombre) << t << Parche([](auto&) {}) << false << "ASALTO 2 DE 3" << OSCURA.tenue
                                               << QStringList{QStringLiteral("EN PAUSA")};
      QTest::addRow("%s_tres_asaltos_parado", nombre)
          << t << Parche([](auto& e) { e.reloj.corriendo = false; }) << false << "ASALTO 2 DE 3" << OSCURA.tenue
          << QStringList{QStringLiteral("EN PAUSA")};
      QTest::addRow("%s_ventaja_roja", nombre)
          << t << Parche([](auto&) {}) << false << "+2" << QColor(estilos::ROJO) << linea;
      QTest::addRow("%s_ventaja_azul", nombre) << t << Parche([](auto& e) { del_azul(e).puntos = 11; }) << false << "+4"
                                               << QColor(estilos::AZUL) << QStringList{};
      QTest::addRow("%s_nombre_con_club", nombre) << t << Parche([](auto& e) {
        del_rojo(e).nombre = "Ana";
        del_rojo(e).club = "Sur";
      }) << false << "Ana · Sur" << BLANCO << QStringList{QStringLiteral("Ana")};
      QTest::addRow("%s_rincon_sin_nombre", nombre)
          << t << Parche([](auto& e) { del_rojo(e).nombre = ""; }) << false << "ROJO" << BLANCO << QStringList{};
      QTest::addRow("%s_reloj_en_los_ultimos_segundos", nombre) << t << Parche([](auto& e) {
        e.reloj.texto = "8";
        e.reloj.por_acabar = true;
      }) << false << "8" << QColor(estilos::AMARILLO) << QStringList{};
      QTest::addRow("%s_reloj_corriendo", nombre)
          << t << Parche([](auto&) {}) << false << "1:24" << OSCURA.texto << QStringList{};
      QTest::addRow("%s_reloj_parado", nombre) << t << Parche([](auto& e) { e.reloj.corriendo = false; }) << false
                                               << "1:24" << OSCURA.tenue << QStringList{};
      QTest::addRow("%s_titulo", nombre) << t << Parche([](auto&) {}) << false << "Velkaro" << OSCURA.tenue
                                         << QStringList{};
      // A pause says itself on the bottom line, before the result and the last mark, and its countdown stands
      // where the round clock stands.
      QTest::addRow("%s_descanso", nombre)
          << t << Parche(en_descanso) << true << "DESCANSO" << QColor(estilos::AMARILLO)
          << QStringList{QStringLiteral("GANA LUCÍA FERNÁNDEZ"), linea.front()};
      QTest::addRow("%s_cuenta_del_descanso", nombre)
          << t << Parche(en_descanso) << false << "45" << OSCURA.texto << QStringList{QStringLiteral("0")};
      QTest::addRow("%s_descanso_por_acabar", nombre) << t << Parche([](auto& e) {
        en_descanso(e);
        e.pausa->queda = 8;
        e.pausa->texto = "8";
      }) << false << "8" << QColor(estilos::AMARILLO) << QStringList{};
      QTest::addRow("%s_tiempo_medico", nombre)
          << t << Parche(medico_del_azul) << true << "TIEMPO MÉDICO · MATEO QUIROGA" << QColor(estilos::AZUL)
          << QStringList{linea.front(), QStringLiteral("1:24")};
      QTest::addRow("%s_cuenta_del_tiempo_medico", nombre)
          << t << Parche(medico_del_azul) << false << "1:37" << OSCURA.texto << QStringList{};
      QTest::addRow("%s_tiempo_medico_agotado", nombre)
          << t << Parche([](auto& e) {
               medico_del_azul(e);
               e.pausa = pausa::Lectura{pausa::MEDICO, "rojo", 0.0, "0", true};
             })
          << false << "TIEMPO MÉDICO AGOTADO · LUCÍA FERNÁNDEZ" << QColor(estilos::ROJO)
          << QStringList{QStringLiteral("TIEMPO MÉDICO · LUCÍA FERNÁNDEZ")};
      QTest::addRow("%s_cuenta_agotada", nombre) << t << Parche([](auto& e) {
        e.reloj.corriendo = false;
        e.pausa = pausa::Lectura{pausa::MEDICO, "rojo", 0.0, "0", true};
      }) << false << "0" << QColor(estilos::ROJO_CLARO)
                                                 << QStringList{};
    }
  }

  void textos_que_importan() {
    QFETCH(QSize, tamano);
    QFETCH(Parche, parche);
    QFETCH(bool, reciente);
    QFETCH(QString, esperado);
    QFETCH(QColor, color);
    QFETCH(QStringList, ausentes);
    const auto todos = textos(con(parche), tamano, {"Velkaro", 1.0, {}, reciente});
    const Texto* t = hallar(todos, esperado);
    QVERIFY2(t != nullptr, qPrintable(lista(todos)));
    QCOMPARE(rgb(t->color), rgb(color));
    QVERIFY2(t->ancho() <= tamano.width(), qPrintable(esperado));
    for (const QString& otro : ausentes) QVERIFY2(hallar(todos, otro) == nullptr, qPrintable(otro));
  }

  void sin_ventaja_con_puntos_iguales() {
    const auto todos = textos(con([](auto& e) { del_azul(e).puntos = 7; }), ANCHA);
    for (const Texto& t : todos) QVERIFY2(!t.texto.startsWith(QLatin1Char('+')), qPrintable(t.texto));
  }

  void sin_ultimo_golpe_la_linea_queda_vacia() {
    mesa::Instantanea estado = estado_base();
    estado.ultimo.reset();
    const auto todos = textos(estado, ANCHA, {"Velkaro", 1.0, {}, true});
    const QRectF abajo = regiones(ANCHA).abajo;
    for (const Texto& t : todos) QVERIFY2(!abajo.contains(t.base), qPrintable(t.texto));
  }

  // A corner's band shows the name and club at full size when they fit, shrinks them a little before dropping
  // the club, shrinks the name alone before cutting it, and cuts only a name too long for the smallest letter;
  // whatever it shows stays within 92 % of the band.
  void nombre_en_la_banda_data() {
    QTest::addColumn<QSize>("tamano");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("dice");   // what the band shows; ending in "…", its start
    QTest::addColumn<QString>("letra");  // "entera", "menor" (smaller, not the smallest) or "minima"
    const QString larguisimo =
        QStringLiteral("María de los Ángeles Villarreal Fernández de Córdoba y Montenegro del Valle Alto");
    const auto fila = [](const char* pantalla, const char* caso, QSize t, const QString& nombre, const QString& club,
                         const QString& dice, const char* letra) {
      QTest::addRow("%s_%s", pantalla, caso) << t << nombre << club << dice << QString::fromLatin1(letra);
    };
    fila("ancha", "corto_con_club", ANCHA, "Ana", "Tigres", "Ana · Tigres", "entera");
    fila("ancha", "sin_nombre_con_club", ANCHA, "", "Tigres", "ROJO · Tigres", "entera");
    fila("ancha", "encoge_con_su_club", ANCHA, "Ana Pérez", "Tigres", "Ana Pérez · Tigres", "menor");
    fila("ancha", "sin_sitio_para_el_club", ANCHA, "Ana Villarreal", "Tigres", "Ana Villarreal", "entera");
    fila("ancha", "encoge_sin_club", ANCHA, "María de los Ángeles Soto", "Tigres", "María de los Ángeles Soto",
         "menor");
    fila("ancha", "larguisimo_se_corta", ANCHA, larguisimo, "Tigres", "María de los Ángeles…", "minima");
    fila("alta", "encoge_con_su_club", ALTA, "Ana", "Tigres", "Ana · Tigres", "menor");
    fila("alta", "sin_sitio_para_el_club", ALTA, "Ana Pérez", "Tigres", "Ana Pérez", "entera");
    fila("alta", "encoge_sin_club", ALTA, "Ana Villarreal", "Tigres", "Ana Villarreal", "menor");
    fila("alta", "larguisimo_se_corta", ALTA, larguisimo, "", "María de los…", "minima");
  }

  void nombre_en_la_banda() {
    QFETCH(QSize, tamano);
    QFETCH(QString, nombre);
    QFETCH(QString, club);
    QFETCH(QString, dice);
    QFETCH(QString, letra);
    const auto todos = textos(con([&](auto& e) {
                                del_rojo(e).nombre = nombre.toStdString();
                                del_rojo(e).club = club.toStdString();
                              }),
                              tamano);
    const QRectF b = banda(regiones(tamano).rojo);
    const Texto* rotulo = nullptr;
    for (const Texto& x : todos) {
      if (b.contains(x.base)) rotulo = &x;
    }
    QVERIFY2(rotulo != nullptr, qPrintable(lista(todos)));
    if (dice.endsWith(QStringLiteral("…"))) {
      QVERIFY2(rotulo->texto.startsWith(dice.chopped(1)) && rotulo->texto.endsWith(QStringLiteral("…")),
               qPrintable(rotulo->texto));
    } else {
      QCOMPARE(rotulo->texto, dice);
    }
    // Inside the band's margins, clear of its round corners.
    QVERIFY2(rotulo->ancho() <= b.width() - 0.4 * b.height(), qPrintable(QString::number(rotulo->ancho())));
    QVERIFY(rotulo->base.x() >= b.left() + 0.2 * b.height() - 1);
    const int entera = static_cast<int>(0.52 * b.height());
    const int minima = static_cast<int>(0.5 * entera);
    const int tiene = rotulo->letra.pixelSize();
    if (letra == QLatin1String("entera")) QCOMPARE(tiene, entera);
    if (letra == QLatin1String("minima")) QCOMPARE(tiene, minima);
    if (letra == QLatin1String("menor"))
      QVERIFY2(tiene < entera && tiene > minima, qPrintable(QStringLiteral("%1 de %2").arg(tiene).arg(entera)));
    // With its club, never below three quarters of the letter.
    if (rotulo->texto.contains(QStringLiteral(" · "))) QVERIFY(tiene >= static_cast<int>(0.75 * entera));
  }

  void tamano_del_reloj_data() {
    QTest::addColumn<QString>("hora");
    QTest::addColumn<double>("fraccion");
    QTest::addColumn<double>("arriba");
    QTest::newRow("cuatro_cifras") << "2:00" << 0.3 << 0.16;
    QTest::newRow("dos_cifras") << "59" << 0.52 << 0.06;
    QTest::newRow("una_cifra") << "7" << 0.66 << 0.06;
  }

  // On a screen wide enough for the clock, its size and place are the plain fractions of the centre's height.
  void tamano_del_reloj() {
    QFETCH(QString, hora);
    QFETCH(double, fraccion);
    QFETCH(double, arriba);
    const QSize t(2600, 800);
    mesa::Instantanea estado = estado_base();
    estado.reloj.texto = hora.toStdString();
    const auto todos = textos(estado, t);
    const QRectF Z = regiones(t).centro;
    const Texto* reloj = hallar_en(todos, hora, Z);
    QVERIFY2(reloj != nullptr, qPrintable(lista(todos)));
    const double h = fraccion * Z.height();
    QCOMPARE(reloj->letra.pixelSize(), static_cast<int>(h));
    QVERIFY(reloj->letra.bold());
    const double tope = Z.top() + arriba * Z.height();
    QVERIFY(reloj->tope() > tope && reloj->base.y() < tope + 1.15 * h);
  }

  void columna_central_sin_choques_data() {
    QTest::addColumn<QSize>("tamano");
    QTest::addColumn<double>("escala");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<int>("asaltos");
    QTest::addColumn<bool>("corre");
    const std::tuple<const char*, QSize, double> pantallas[] = {
        {"ancha", ANCHA, 1.0},
        {"alta", ALTA, 1.0},
        {"4k", QSize(3840, 2160), 1.0},
        {"ventana", QSize(1000, 215), marcador::ESCALA_EN_LA_VENTANA},
        {"ventana_estrecha", QSize(700, 190), marcador::ESCALA_EN_LA_VENTANA}};
    for (const auto& [nombre, t, escala] : pantallas) {
      for (const char* hora : {"1:24", "59", "7"}) {
        QTest::addRow("%s_%s_tres_asaltos", nombre, hora) << t << escala << hora << 3 << true;
        QTest::addRow("%s_%s_en_pausa", nombre, hora) << t << escala << hora << 1 << false;
      }
    }
  }

  // Clock, round line and lead never overlap and stay inside the centre, at any size and in the operator's copy;
  // no text runs over the panels or off the screen.
  void columna_central_sin_choques() {
    QFETCH(QSize, tamano);
    QFETCH(double, escala);
    QFETCH(QString, hora);
    QFETCH(int, asaltos);
    QFETCH(bool, corre);
    mesa::Instantanea estado = con([](auto& e) {
      del_rojo(e).puntos = 12;
      del_azul(e).puntos = 5;
    });
    estado.reloj.texto = hora.toStdString();
    estado.reloj.corriendo = corre;
    estado.asaltos = asaltos;
    const auto todos = textos(estado, tamano, {"Velkaro", escala, {}, true});
    const Regiones r = regiones(tamano);
    const QString ronda = asaltos > 1 ? QStringLiteral("ASALTO 2 DE 3") : QStringLiteral("EN PAUSA");
    std::vector<const Texto*> columna;
    for (const QString& texto : {hora, ronda, QStringLiteral("+7")}) {
      const QRectF franja(r.centro.left(), 0, r.centro.width(), tamano.height());
      const Texto* t = hallar_en(todos, texto, franja);
      QVERIFY2(t != nullptr, qPrintable(texto + QStringLiteral(": ") + lista(todos)));
      QVERIFY2(t->ancho() <= r.centro.width() + 1, qPrintable(texto));
      QVERIFY2(t->tope() >= r.centro.top() && t->base.y() <= r.centro.bottom() + 1, qPrintable(texto));
      columna.push_back(t);
    }
    for (std::size_t a = 0; a < columna.size(); ++a) {
      for (std::size_t b = a + 1; b < columna.size(); ++b) {
        const bool choca = columna[a]->tope() < columna[b]->base.y() && columna[b]->tope() < columna[a]->base.y();
        QVERIFY2(!choca, qPrintable(columna[a]->texto + QStringLiteral(" / ") + columna[b]->texto));
      }
    }
    for (const Texto& t : todos) {
      QVERIFY2(t.base.x() >= -1 && t.base.x() + t.ancho() <= tamano.width() + 1, qPrintable(t.texto));
    }
    for (const auto& [panel, puntos] :
         {std::pair{r.rojo, QStringLiteral("12")}, std::pair{r.azul, QStringLiteral("5")}}) {
      const Texto* t = hallar(todos, puntos);
      QVERIFY(t != nullptr);
      QVERIFY2(t->base.x() >= panel.left() && t->base.x() + t->ancho() <= panel.right(), qPrintable(puntos));
    }
  }

  // The copy in the operator's window enlarges the title and the centre, never the corner names.
  void escala_central_agranda_el_centro() {
    const QSize t(1000, 215);
    const auto normal = textos(estado_base(), t, {"Velkaro", 1.0, {}, false});
    const auto grande = textos(estado_base(), t, {"Velkaro", marcador::ESCALA_EN_LA_VENTANA, {}, false});
    const Regiones r = regiones(t);
    QCOMPARE(hallar(grande, QStringLiteral("Velkaro"))->letra.pixelSize(),
             static_cast<int>(0.62 * r.titulo.height() * 1.5));
    const auto minima = textos(estado_base(), QSize(320, 200));
    QCOMPARE(hallar(minima, QStringLiteral("Velkaro"))->letra.pixelSize(), 8);  // floored
    QVERIFY(hallar(grande, QStringLiteral("1:24"))->letra.pixelSize() >
            hallar(normal, QStringLiteral("1:24"))->letra.pixelSize());
    QCOMPARE(hallar(grande, QStringLiteral("Lucía Fernández"))->letra.pixelSize(),
             hallar(normal, QStringLiteral("Lucía Fernández"))->letra.pixelSize());
  }

  // An empty snapshot (no names, no clock text, no fouls per warning) paints the corner keys instead of failing.
  void instantanea_vacia() {
    mesa::Instantanea sin_faltas;
    sin_faltas.faltas_para_amonestacion = -2;
    for (const mesa::Instantanea& vacia : {mesa::Instantanea(), sin_faltas}) {
      const auto todos = textos(vacia, ANCHA, {"Velkaro", 1.0, {true, true}, true});
      QVERIFY(hallar(todos, QStringLiteral("ROJO")) != nullptr);
      QVERIFY(hallar(todos, QStringLiteral("AZUL")) != nullptr);
    }
  }

  void el_pintor_que_guarda_pinta_lo_mismo_data() {
    QTest::addColumn<QSize>("tamano");
    QTest::addColumn<double>("escala");
    QTest::newRow("ancha") << ANCHA << 1.0;
    QTest::newRow("alta") << ALTA << 1.0;
    QTest::newRow("4k") << QSize(3840, 2160) << 1.0;
    QTest::newRow("ventana") << QSize(1000, 215) << marcador::ESCALA_EN_LA_VENTANA;
  }

  // Frame after frame on one surface, the painter that keeps images paints what the plain painter paints: after a
  // new second (only the clock's column repainted, as the widget asks), a rise that lights a panel, its end, a foul
  // that gives a warning, a new name, the end of the round and a new size.
  void el_pintor_que_guarda_pinta_lo_mismo() {
    QFETCH(QSize, tamano);
    QFETCH(double, escala);
    struct Paso {
      const char* que;
      Parche cambio;
      std::array<bool, 2> encendido;
      bool solo_el_centro;
    };
    const Paso pasos[] = {
        {"al_abrir", [](auto&) {}, {}, false},
        {"un_segundo", [](auto& e) { e.reloj.texto = "1:23"; }, {}, true},
        {"se_para", [](auto& e) { e.reloj.corriendo = false; }, {}, false},
        {"sigue", [](auto& e) { e.reloj.corriendo = true; }, {}, false},
        {"otro_segundo_en_los_ultimos",
         [](auto& e) {
           e.reloj.texto = "9";
           e.reloj.por_acabar = true;
         },
         {},
         true},
        {"sube_el_rojo",
         [](auto& e) {
           del_rojo(e).puntos = 10;
           e.ultimo->puntos = 3;
           ++e.cambios;
         },
         {true, false},
         false},
        {"se_apaga", [](auto&) {}, {}, false},
        {"falta_del_azul_con_aviso",
         [](auto& e) {
           del_azul(e).faltas = 3;
           del_azul(e).amonestaciones = 1;
           del_rojo(e).puntos = 11;
           e.ultimo = mesa::ResumenDeGolpe{10, "azul", "salir", "Salir del área", 0, true, AHORA};
         },
         {true, false},
         false},
        {"nombre_nuevo",
         [](auto& e) {
           del_rojo(e).nombre = "Ana";
           del_rojo(e).club = "Sur";
         },
         {},
         false},
        {"se_acabo",
         [](auto& e) {
           e.reloj.texto = "0";
           e.reloj.por_acabar = false;
           e.reloj.se_acabo = true;
         },
         {},
         false},
    };
    marcador::Pintor guardado(OSCURA);
    mesa::Instantanea estado = estado_base();
    QImage superficie(tamano, QImage::Format_RGB32);
    const auto comparar = [&](const char* que, QSize t, const Vista& v, std::optional<QRectF> clip) {
      {
        QPainter pintor(&superficie);
        if (clip) pintor.setClipRect(*clip);
        guardado.pintar(pintor, t, estado, v);
      }
      QString informe;
      const bool iguales = casi_iguales(superficie, imagen(estado, t, v), &informe);
      QVERIFY2(iguales, qPrintable(QStringLiteral("%1: %2").arg(que, informe)));
    };
    for (const Paso& paso : pasos) {
      paso.cambio(estado);
      const Vista vista{"Velkaro", escala, paso.encendido, true};
      comparar(paso.que, tamano, vista,
               paso.solo_el_centro ? std::optional(regiones(tamano).centro) : std::optional<QRectF>());
      if (QTest::currentTestFailed()) return;
    }
    const QSize otro = tamano.transposed();
    superficie = QImage(otro, QImage::Format_RGB32);
    comparar("otro_tamano", otro, {"Velkaro", escala, {}, true}, std::nullopt);
  }

  void el_primer_cuadro_de_un_destello_usa_lo_adelantado_data() {
    QTest::addColumn<int>("rincon");
    QTest::addColumn<QString>("zona");
    QTest::addColumn<int>("valor");
    QTest::addColumn<bool>("pasa_un_segundo");
    QTest::addColumn<bool>("adelantado");
    QTest::newRow("rojo, zona ya vista") << 0 << "Cabeza" << 3 << false << true;
    QTest::newRow("azul, zona ya vista") << 1 << "Cabeza" << 3 << false << true;
    QTest::newRow("tras un segundo del reloj") << 1 << "Cabeza" << 3 << true << true;
    QTest::newRow("zona nunca vista") << 0 << "Tronco" << 2 << false << false;
  }

  // With the idle time after a frame, the first frame after a mark of a kind already seen renders no text: it
  // copies the ones prepared, and the picture is the plain painter's.
  void el_primer_cuadro_de_un_destello_usa_lo_adelantado() {
    QFETCH(int, rincon);
    QFETCH(QString, zona);
    QFETCH(int, valor);
    QFETCH(bool, pasa_un_segundo);
    QFETCH(bool, adelantado);
    marcador::Pintor guardado(OSCURA);
    mesa::Instantanea estado = estado_base();
    QImage superficie(ANCHA, QImage::Format_RGB32);
    const Vista en_reposo{"Velkaro", 1.0, {}, true};
    const auto reposar = [&] {
      {
        QPainter pintor(&superficie);
        guardado.pintar(pintor, ANCHA, estado, en_reposo);
      }
      int pasos = 0;
      while (guardado.adelantar(ANCHA, estado, en_reposo) && ++pasos < 100) {
      }
    };
    reposar();
    if (pasa_un_segundo) {
      estado.reloj.texto = "1:23";
      reposar();
    }
    const long long hechos = guardado.textos_hechos();

    estado.marcador.rincones[static_cast<std::size_t>(rincon)].puntos += valor;
    estado.ultimo = mesa::ResumenDeGolpe{10,
                                         combate::RINCONES[static_cast<std::size_t>(rincon)],
                                         zona.toLower().toStdString(),
                                         zona.toStdString(),
                                         valor,
                                         false,
                                         AHORA};
    Vista encendida{"Velkaro", 1.0, {}, true};
    encendida.encendido[static_cast<std::size_t>(rincon)] = true;
    {
      QPainter pintor(&superficie);
      guardado.pintar(pintor, ANCHA, estado, encendida);
    }
    QString informe;
    QVERIFY2(casi_iguales(superficie, imagen(estado, ANCHA, encendida), &informe), qPrintable(informe));
    if (adelantado) {
      QCOMPARE(guardado.textos_hechos(), hechos);
    } else {
      QVERIFY(guardado.textos_hechos() > hechos);
    }
  }

  void el_primer_cuadro_tras_una_falta_usa_lo_adelantado_data() {
    QTest::addColumn<int>("rincon");
    QTest::addColumn<QString>("zona");
    QTest::addColumn<bool>("adelantado");
    // The base has red with 4 fouls (one warning) and blue with 2, a warning every three, and blue's foul for
    // leaving the area as its last mark.
    QTest::newRow("aviso al azul, falta ya vista") << 1 << "Salir del área" << true;
    QTest::newRow("falta del rojo sin aviso, ya vista") << 0 << "Salir del área" << true;
    QTest::newRow("falta nunca vista") << 0 << "Agarrar" << false;
  }

  // With the idle time after a frame, the first frame after a foul of a kind already seen renders no text: the foul
  // on the bottom line and, when it completes a warning, the other corner's lit score and the lead were prepared.
  void el_primer_cuadro_tras_una_falta_usa_lo_adelantado() {
    QFETCH(int, rincon);
    QFETCH(QString, zona);
    QFETCH(bool, adelantado);
    const auto falta = [](const std::string& quien, const QString& donde) {
      return mesa::ResumenDeGolpe{10, quien, donde.toLower().toStdString(), donde.toStdString(), 0, true, AHORA};
    };
    marcador::Pintor guardado(OSCURA);
    mesa::Instantanea estado = estado_base();
    estado.ultimo = falta("azul", QStringLiteral("Salir del área"));
    QImage superficie(ANCHA, QImage::Format_RGB32);
    const Vista en_reposo{"Velkaro", 1.0, {}, true};
    {
      QPainter pintor(&superficie);
      guardado.pintar(pintor, ANCHA, estado, en_reposo);
    }
    int pasos = 0;
    while (guardado.adelantar(ANCHA, estado, en_reposo) && ++pasos < 100) {
    }
    const long long hechos = guardado.textos_hechos();

    const auto quien = static_cast<std::size_t>(rincon);
    combate::Tanteo& suyo = estado.marcador.rincones[quien];
    suyo.faltas += 1;
    Vista vista = en_reposo;
    if (suyo.faltas / 3 > suyo.amonestaciones) {
      suyo.amonestaciones += 1;
      estado.marcador.rincones[1 - quien].puntos += estado.puntos_de_amonestacion;
      vista.encendido[1 - quien] = true;
    }
    estado.ultimo = falta(combate::RINCONES[quien], zona);
    {
      QPainter pintor(&superficie);
      guardado.pintar(pintor, ANCHA, estado, vista);
    }
    QString informe;
    QVERIFY2(casi_iguales(superficie, imagen(estado, ANCHA, vista), &informe), qPrintable(informe));
    if (adelantado) {
      QCOMPARE(guardado.textos_hechos(), hechos);
    } else {
      QVERIFY(guardado.textos_hechos() > hechos);
    }
  }

  void las_faltas_de_cada_cuadro_son_las_de_ahora_data() {
    QTest::addColumn<QSize>("tamano");
    QTest::addColumn<double>("escala");
    QTest::addColumn<double>("densidad");
    QTest::newRow("ancha") << ANCHA << 1.0 << 1.0;
    QTest::newRow("ancha_a_doble_densidad") << QSize(960, 540) << 1.0 << 2.0;
    QTest::newRow("ventana") << QSize(1000, 215) << marcador::ESCALA_EN_LA_VENTANA << 1.0;
  }

  // Fouls come and go (added, undone, a warning reached and undone, the fouls per warning changed) while panels
  // light and go out, with the idle time a widget gives between frames: each frame's fouls rows are those of its
  // own snapshot, as the plain painter paints them, never a row kept from an earlier one.
  void las_faltas_de_cada_cuadro_son_las_de_ahora() {
    QFETCH(QSize, tamano);
    QFETCH(double, escala);
    QFETCH(double, densidad);
    // A warning every three fouls, and with each one two points to the other corner.
    const auto faltas = [](combate::Tanteo& quien, combate::Tanteo& otro, int cuantas) {
      otro.puntos += 2 * (cuantas / 3 - quien.faltas / 3);
      quien.faltas = cuantas;
      quien.amonestaciones = cuantas / 3;
    };
    struct Paso {
      const char* que;
      Parche cambio;
      std::array<bool, 2> encendido;
    };
    const Paso pasos[] = {
        {"al_abrir", [](auto&) {}, {}},
        {"aviso_al_azul", [&](auto& e) { faltas(del_azul(e), del_rojo(e), 3); }, {true, false}},
        {"se_apaga", [](auto&) {}, {}},
        {"anulado_el_aviso", [&](auto& e) { faltas(del_azul(e), del_rojo(e), 2); }, {}},
        {"otra_vez_el_aviso", [&](auto& e) { faltas(del_azul(e), del_rojo(e), 3); }, {true, false}},
        {"falta_del_rojo", [&](auto& e) { faltas(del_rojo(e), del_azul(e), 5); }, {true, false}},
        {"anulada_la_del_rojo", [&](auto& e) { faltas(del_rojo(e), del_azul(e), 4); }, {}},
        {"aviso_al_rojo_con_el_azul_encendido", [&](auto& e) { faltas(del_rojo(e), del_azul(e), 6); }, {false, true}},
        {"los_dos_encendidos", [&](auto& e) { faltas(del_azul(e), del_rojo(e), 4); }, {true, true}},
        {"cuatro_por_aviso", [](auto& e) { e.faltas_para_amonestacion = 4; }, {}},
        {"ninguna_por_aviso", [](auto& e) { e.faltas_para_amonestacion = 0; }, {}},
        {"vuelven_las_tres", [](auto& e) { e.faltas_para_amonestacion = 3; }, {}},
        {"anuladas_todas",
         [&](auto& e) {
           faltas(del_rojo(e), del_azul(e), 0);
           faltas(del_azul(e), del_rojo(e), 0);
         },
         {}},
    };
    marcador::Pintor guardado(OSCURA);
    mesa::Instantanea estado = estado_base();
    QImage superficie(tamano * densidad, QImage::Format_RGB32);
    superficie.setDevicePixelRatio(densidad);
    const Regiones r = regiones(tamano);
    for (const Paso& paso : pasos) {
      paso.cambio(estado);
      const Vista vista{"Velkaro", escala, paso.encendido, true};
      {
        QPainter pintor(&superficie);
        guardado.pintar(pintor, tamano, estado, vista);
      }
      const QImage plano = imagen(estado, tamano, vista, densidad);
      QString informe;
      QVERIFY2(casi_iguales(superficie, plano, &informe), qPrintable(QStringLiteral("%1: %2").arg(paso.que, informe)));
      for (const auto& [rincon, panel] : {std::pair{"rojo", r.rojo}, std::pair{"azul", r.azul}}) {
        QVERIFY2(casi_iguales_en(superficie, plano, fila_de_faltas(panel), &informe),
                 qPrintable(QStringLiteral("%1, faltas del %2: %3").arg(paso.que, rincon, informe)));
      }
      int pasos_ociosos = 0;
      while (guardado.adelantar(tamano, estado, vista) && ++pasos_ociosos < 100) {
      }
    }
  }

  void lo_repintado_en_parte_lleva_sus_faltas_data() {
    QTest::addColumn<QSize>("tamano");
    QTest::addColumn<QRectF>("parte");
    const QRectF fila = fila_de_faltas(regiones(ANCHA).rojo);
    const QSize estrecha(215, 1000);
    QTest::newRow("media fila de faltas")
        << ANCHA << QRectF(QRectF(fila.left(), fila.top(), fila.width() / 2, fila.height()).toRect());
    QTest::newRow("una franja fina por los puntos")
        << ANCHA << QRectF(QRectF(fila.left(), fila.center().y(), fila.width(), 2).toRect());
    QTest::newRow("la columna del reloj de una pantalla estrecha, que pisa los paneles")
        << estrecha << regiones(estrecha).centro;
  }

  // A frame repainted only in part, as each new second repaints the clock's column, paints there the fouls rows of
  // the plain painter, the dots the part only touches included, on a surface that had nothing.
  void lo_repintado_en_parte_lleva_sus_faltas() {
    QFETCH(QSize, tamano);
    QFETCH(QRectF, parte);
    marcador::Pintor guardado(OSCURA);
    const mesa::Instantanea estado = estado_base();
    const Vista vista{"Velkaro"};
    QImage superficie(tamano, QImage::Format_RGB32);
    superficie.fill(Qt::black);
    {
      QPainter pintor(&superficie);
      pintor.setClipRect(parte);
      guardado.pintar(pintor, tamano, estado, vista);
    }
    const QImage plano = imagen(estado, tamano, vista);
    const Regiones r = regiones(tamano);
    for (const auto& [rincon, panel] : {std::pair{"rojo", r.rojo}, std::pair{"azul", r.azul}}) {
      // The whole pixels of the part in the row: those on its edges are only partly repainted.
      const QRectF comun = parte.normalized() & fila_de_faltas(panel);
      const QRect pixeles(
          QPoint(static_cast<int>(std::ceil(comun.left())), static_cast<int>(std::ceil(comun.top()))),
          QPoint(static_cast<int>(std::floor(comun.right())) - 1, static_cast<int>(std::floor(comun.bottom())) - 1));
      if (pixeles.isEmpty()) continue;
      QString informe;
      QVERIFY2(casi_iguales(superficie.copy(pixeles), plano.copy(pixeles), &informe),
               qPrintable(QStringLiteral("faltas del %1: %2").arg(rincon, informe)));
    }
  }

  void el_primer_cuadro_de_una_falta_no_pinta_otro_fondo_data() {
    QTest::addColumn<int>("rincon");
    QTest::addColumn<int>("faltas");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("otro_fondo");
    // The base has red with 4 fouls (one warning) and blue with 2, a warning every three.
    QTest::newRow("falta del rojo") << 0 << 5 << QString() << false;
    QTest::newRow("aviso al azul, se enciende el rojo") << 1 << 3 << QString() << false;
    QTest::newRow("anulada una del azul") << 1 << 1 << QString() << false;
    QTest::newRow("falta del azul con un nombre nuevo") << 1 << 3 << QStringLiteral("Eva") << true;
  }

  // After a rest and a flash of red, a foul (and the warning it may bring, lighting the other corner's panel) finds
  // its background kept: only a change of what the background shows, such as a name, paints another. Either way the
  // picture is the plain painter's.
  void el_primer_cuadro_de_una_falta_no_pinta_otro_fondo() {
    QFETCH(int, rincon);
    QFETCH(int, faltas);
    QFETCH(QString, nombre);
    QFETCH(bool, otro_fondo);
    marcador::Pintor guardado(OSCURA);
    mesa::Instantanea estado = estado_base();
    QImage superficie(ANCHA, QImage::Format_RGB32);
    const auto pintar = [&](const Vista& vista) {
      QPainter pintor(&superficie);
      guardado.pintar(pintor, ANCHA, estado, vista);
    };
    const Vista en_reposo{"Velkaro", 1.0, {}, true};
    pintar(en_reposo);
    pintar({"Velkaro", 1.0, {true, false}, true});
    pintar(en_reposo);
    const long long hechos = guardado.fondos_hechos();

    const auto quien = static_cast<std::size_t>(rincon);
    combate::Tanteo& suyo = estado.marcador.rincones[quien];
    const bool aviso = faltas / 3 > suyo.amonestaciones;
    suyo.faltas = faltas;
    suyo.amonestaciones = faltas / 3;
    if (!nombre.isEmpty()) suyo.nombre = nombre.toStdString();
    Vista vista = en_reposo;
    if (aviso) {
      estado.marcador.rincones[1 - quien].puntos += 2;
      vista.encendido[1 - quien] = true;
    }
    pintar(vista);
    QString informe;
    QVERIFY2(casi_iguales(superficie, imagen(estado, ANCHA, vista), &informe), qPrintable(informe));
    QCOMPARE(guardado.fondos_hechos(), otro_fondo ? hechos + 1 : hechos);
  }

  // The widget's ticks, with a snapshot and both clocks moved by hand.
 private:
  mesa::Instantanea estado_;
  double monotono_ = 500.0;
  double ahora_ = AHORA;

  std::unique_ptr<marcador::Marcador> nuevo(double escala = 1.0) {
    return std::make_unique<marcador::Marcador>(
        [this] { return estado_; }, QStringLiteral("Velkaro"), nullptr, true, escala,
        marcador::Relojes{[this] { return monotono_; }, [this] { return ahora_; }});
  }

  void parado() {
    estado_ = estado_base();
    estado_.reloj.corriendo = false;
    estado_.ultimo->cuando = AHORA - 60;
  }

  void sube_rojo(int puntos) {
    del_rojo(estado_).puntos += puntos;
    ++estado_.cambios;
  }

 private slots:
  // Points already on the board when it opens do not flash.
  void al_abrir_no_destella() {
    auto m = nuevo();
    m->revisar();
    QVERIFY(!m->destellando());
  }

  void una_subida_destella_045_segundos() {
    auto m = nuevo();
    sube_rojo(3);
    m->revisar();
    QVERIFY(m->destellando());
    monotono_ = 500.44;
    QVERIFY(m->destellando());
    monotono_ = 500.46;
    QVERIFY(!m->destellando());
  }

  void un_aviso_del_otro_rincon_destella() {
    auto m = nuevo();
    del_azul(estado_).puntos = 6;
    m->revisar();
    QVERIFY(m->destellando());
  }

  void anular_no_destella() {
    auto m = nuevo();
    del_rojo(estado_).puntos = 4;
    m->revisar();
    QVERIFY(!m->destellando());
    del_rojo(estado_).puntos = 7;  // back up again: a rise from the lower value
    m->revisar();
    QVERIFY(m->destellando());
  }

  void reciente_data() {
    QTest::addColumn<double>("edad");
    QTest::addColumn<bool>("reciente");
    QTest::newRow("recien") << 0.0 << true;
    QTest::newRow("casi_cinco") << 4.99 << true;
    QTest::newRow("cinco") << 5.0 << false;
    QTest::newRow("viejo") << 30.0 << false;
  }

  void reciente() {
    QFETCH(double, edad);
    QFETCH(bool, reciente);
    estado_.ultimo->cuando = AHORA - edad;
    auto m = nuevo();
    QCOMPARE(m->reciente(), reciente);
  }

  void ultimo_sin_hora_es_viejo() {
    estado_.ultimo->cuando = 0.0;
    QVERIFY(!nuevo()->reciente());
    estado_.ultimo.reset();
    QVERIFY(!nuevo()->reciente());
  }

  // A still bout with a stopped clock is not repainted; a moved counter, a running clock's second, a flash and
  // the last mark's five seconds are.
  void repinta_solo_con_motivo() {
    auto m = nuevo();
    QVERIFY(m->revisar());  // the first tick has no fingerprint to compare with
    QVERIFY(!m->revisar());
    QVERIFY(!m->revisar());
    estado_.reloj.texto = "1:23";
    QVERIFY(m->revisar());
    QVERIFY(!m->revisar());
    estado_.reloj.corriendo = true;
    QVERIFY(m->revisar());
    QVERIFY(!m->revisar());
    estado_.cambios = 43;
    QVERIFY(m->revisar());
    QVERIFY(!m->revisar());
  }

  // While the panel is lit or the last mark is fresh every tick repaints; the tick after both have ended paints
  // once more, so a lit panel or an old line never stays on a still picture.
  void repinta_una_vez_al_apagarse() {
    auto m = nuevo();
    m->revisar();
    sube_rojo(3);
    estado_.ultimo->cuando = AHORA;
    QVERIFY(m->revisar());
    monotono_ += 0.5;
    ahora_ += 0.5;
    QVERIFY(m->revisar());  // the line is still recent
    ahora_ += 4.6;
    QVERIFY(m->revisar());  // the line has just ended: paint it away
    QVERIFY(!m->revisar());
  }

  // Each second of a pause's countdown repaints, as the round clock's does.
  void repinta_la_cuenta_de_una_pausa() {
    parado();
    auto m = nuevo();
    m->revisar();
    QVERIFY(!m->revisar());
    en_descanso(estado_);
    QVERIFY(m->revisar());
    QVERIFY(!m->revisar());
    estado_.pausa->queda = 44.9;
    QVERIFY(!m->revisar());  // the same second on show
    estado_.pausa->texto = "44";
    QVERIFY(m->revisar());
    QVERIFY(!m->revisar());
  }

  void repinta_al_terminar_un_destello_sin_golpe_nuevo() {
    auto m = nuevo();
    m->revisar();
    del_azul(estado_).puntos = 6;  // a warning counted anew, with no new mark
    QVERIFY(m->revisar());
    monotono_ += 0.5;
    QVERIFY(m->revisar());
    QVERIFY(!m->revisar());
  }

  // The widget paints what its ticks decided: the lit panel, then the resting one.
  void el_widget_pinta_el_destello() {
    auto m = nuevo();
    m->resize(960, 540);
    sube_rojo(2);
    m->revisar();
    const QRectF panel = regiones(m->size()).rojo;
    const QPointF cuerpo(panel.left() + 0.06 * panel.width(), panel.top() + 0.3 * panel.height());
    QImage lit(m->size(), QImage::Format_RGB32);
    m->render(&lit);
    QCOMPARE(en(lit, cuerpo), rgb(estilos::ROJO.darker(150)));
    monotono_ = 500.46;
    m->revisar();
    QImage apagado(m->size(), QImage::Format_RGB32);
    m->render(&apagado);
    QCOMPARE(en(apagado, cuerpo), rgb(estilos::ROJO.darker(360)));
  }

  void tamano_minimo() { QCOMPARE(nuevo()->minimumSize(), QSize(320, 200)); }

  static QImage en_pantalla(QWidget& w) {
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }

  // A clock that only counted down repaints its own column; anything else repaints the whole board. Either way the
  // window then shows the picture of the new snapshot.
  void repinta_solo_la_columna_del_reloj() {
    auto m = nuevo();
    m->resize(960, 540);
    Pinturas pinturas;
    m->installEventFilter(&pinturas);
    m->show();
    QVERIFY(QTest::qWaitForWindowExposed(m.get()));
    QVERIFY(QTest::qWaitFor([&] { return !pinturas.regiones.empty(); }, 5000));
    pinturas.regiones.clear();
    QVERIFY(m->revisar());  // the first tick repaints everything
    QVERIFY(QTest::qWaitFor([&] { return !pinturas.regiones.empty(); }, 5000));
    struct Paso {
      const char* que;
      Parche cambio;
      bool solo_el_centro;
    };
    const Paso pasos[] = {
        {"un_segundo", [](auto& e) { e.reloj.texto = "1:23"; }, true},
        {"en_los_ultimos_segundos",
         [](auto& e) {
           e.reloj.texto = "9";
           e.reloj.por_acabar = true;
         },
         true},
        {"se_para", [](auto& e) { e.reloj.corriendo = !e.reloj.corriendo; }, false},
        {"empieza_un_tiempo_medico", medico_del_azul, false},
        {"un_segundo_del_tiempo_medico",
         [](auto& e) {
           e.pausa->queda = 96;
           e.pausa->texto = "1:36";
         },
         true},
        {"se_agota",
         [](auto& e) {
           e.pausa->queda = 0;
           e.pausa->texto = "0";
           e.pausa->agotado = true;
         },
         false},
        {"se_reanuda",
         [](auto& e) {
           e.pausa.reset();
           ++e.cambios;
         },
         false},
        {"nombre_nuevo",
         [](auto& e) {
           del_azul(e).nombre = "Eva";
           ++e.cambios;
         },
         false},
        {"se_acaba",
         [](auto& e) {
           e.reloj.texto = "0";
           e.reloj.por_acabar = false;
           e.reloj.se_acabo = true;
         },
         false},
    };
    const QRect todo = m->rect();
    const QRectF centro = regiones(m->size()).centro;
    for (const Paso& paso : pasos) {
      paso.cambio(estado_);
      pinturas.regiones.clear();
      QVERIFY2(m->revisar(), paso.que);
      QVERIFY2(QTest::qWaitFor([&] { return !pinturas.regiones.empty(); }, 5000), paso.que);
      const QRect pintado = pinturas.regiones.front().boundingRect();
      if (paso.solo_el_centro) {
        QVERIFY2(pintado.contains(centro.toRect()) && pintado.width() < todo.width() / 2, paso.que);
      } else {
        QVERIFY2(pintado == todo, paso.que);
      }
      // Against a board opened now on the same snapshot, painted whole from nothing kept.
      auto recien_abierto = nuevo();
      recien_abierto->resize(m->size());
      Pinturas suyas;
      recien_abierto->installEventFilter(&suyas);
      recien_abierto->show();
      QVERIFY(QTest::qWaitFor([&] { return !suyas.regiones.empty(); }, 5000));
      QString informe;
      const bool iguales = casi_iguales(en_pantalla(*m), en_pantalla(*recien_abierto), &informe);
      QVERIFY2(iguales, qPrintable(QStringLiteral("%1: %2").arg(paso.que, informe)));
    }
  }
};

QTEST_MAIN(PruebaMarcador)
#include "prueba_marcador_qt.moc"
