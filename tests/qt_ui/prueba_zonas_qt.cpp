// The zone editor: the drawing's scaling, painting and hit test on canvas points, the panel, the views,
// restoring, saving only the differences, and every way out that is not "Guardar" putting the file's
// values back.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "banco_de_ventana.h"
#include "core/archivo_json.h"
#include "core/zonas.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/zonas_qt.h"
#include "records/rutas.h"
#include "tablet/mesa.h"
#include "tablet/munieco.h"
#include "tablet/pagina.h"
#include "tablet/servidor.h"
#include "tests/comun/cajas_de_prueba.h"

namespace {

// Presses the widget at a canvas point; the position goes in as a fraction, so edges stay exact.
void pulsar(QWidget* widget, double x, double y) {
  // Inverse of the mapping the drawing applies to a press: canvas (x, y) lands on widget (dx +
  // s·x, dy + s·y). At 1000 × 770 the scale is 2 and dx is 300, so canvas (77, 34) is pressed at
  // (454, 68). The scale is read from the current size, so the widget must already have its final
  // size.
  const zonas_qt::Escala e = zonas_qt::_escala(widget->size());
  const QPointF punto(e.dx + e.s * x, e.dy + e.s * y);
  QMouseEvent evento(QEvent::MouseButtonPress, punto, widget->mapToGlobal(punto), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  // Delivery is synchronous: the selection and any callback have run by the time this returns, so
  // callers can check at once. The event stays on the stack because sendEvent does not take
  // ownership.
  QCoreApplication::sendEvent(widget, &evento);
}

// The colour painted at a canvas point.
QColor color_en(QWidget* widget, double x, double y) {
  // Grabbing renders the widget even if it was never shown, which is why the tests on a bare
  // drawing need no window. The pixel position is truncated to whole numbers, so sample points
  // should keep clear of edges and of label text.
  const QImage imagen = widget->grab().toImage();
  const zonas_qt::Escala e = zonas_qt::_escala(widget->size());
  return imagen.pixelColor(int(e.dx + e.s * x), int(e.dy + e.s * y));
}

// Expected colours come from the drawing's own table, so the tests check which class a zone falls
// in and not the exact shade.
QColor clase(const char* nombre) { return zonas_qt::COLORES().at(nombre); }

// Reads in binary so that the comparison is byte for byte, line endings included. A file that
// can't be opened gives an empty string, not an error.
std::string leer(const std::filesystem::path& ruta) {
  std::ifstream archivo(ruta, std::ios::binary);
  std::ostringstream texto;
  texto << archivo.rdbuf();
  return texto.str();
}

// A program folder of its own, the zone table at its factory values with zonas.json laid over it (as the
// main window loads it at start), and a service that is off.
struct Banco {
  // Declared first, so destroyed last: the folder is still on disk while the other members go
  // away.
  QTemporaryDir carpeta;
  std::shared_ptr<mesa::Mesa> mesa = std::make_shared<mesa::Mesa>();
  std::shared_ptr<servidor::Servidor> servidor;
  cajas::Operador operador;

  // The order matters. The folder is set first because ZONAS_PATH() is resolved from it, the file
  // is written before it is loaded, and the table is in place before the service and any dialog
  // read it. Without an argument no file is written, and the table holds the factory values.
  explicit Banco(const std::optional<Json>& guardado = std::nullopt) {
    rutas::usar_carpeta(carpeta.path().toStdString());
    if (guardado) archivo_json::escribir(rutas::ZONAS_PATH(), *guardado);
    mesa->poner_zonas(zonas::cargar(rutas::ZONAS_PATH()));
    servidor = std::make_shared<servidor::Servidor>(mesa, nullptr, 0, "127.0.0.1");
  }

  // The dialog is shown but not run modally, so the test keeps control and drives it directly. It
  // starts from the table in force and edits its own: changes are seen through tabla(), while the
  // values in mesa stay as they were.
  std::unique_ptr<DialogoZonas> dialogo() {
    auto d = std::make_unique<DialogoZonas>(mesa->reglas().zonas);
    d->show();
    return d;
  }
};

// The head is worth 3 from the factory, so a stored 5 tells three states apart: the file's value,
// the factory's and whatever a test edits it to.
const Json CABEZA_A_5 = {{"zonas", {{"cabeza", {{"puntos", 5}, {"legal", true}}}}}};

// Reduces a zone to the pair that can be edited, so one comparison covers points and legality
// together. The key must exist in the table, since the lookup is dereferenced without a check.
zonas::Valor valor(const zonas::Tabla& tabla, const std::string& clave) {
  const auto zona = tabla.zona(clave);
  return {zona->puntos, zona->legal};
}

// Finds the button by its visible text, so changing a caption means changing the tests too. Gives
// nullptr when no button has that text.
QAbstractButton* boton_de_vista(DialogoZonas& d, const QString& texto) {
  for (QAbstractButton* boton : d.vistas->buttons())
    if (boton->text() == texto) return boton;
  return nullptr;
}

}  // namespace

// Qt Test runs the private slots in order of declaration and pairs each one with the slot of the
// same name plus "_data", running it once per row. The pairing is by name alone, so both must be
// renamed together. Tests that need the dialog build a fresh bench inside the body, so no row sees
// the edits of another.
class PruebaZonas : public QObject {
  Q_OBJECT

 private slots:

  void escala_data();
  void escala();
  void contiene_data();
  void contiene();
  void punto_del_lienzo_data();
  void punto_del_lienzo();
  void sin_escala_no_elige();
  void pintura_centrada_data();
  void pintura_centrada();
  void colores_por_valor_data();
  void colores_por_valor();
  void al_abrir();
  void pulsar_muestra_la_zona();
  void falta_en_el_pecho();
  void cinco_puntos();
  void vistas();
  void restaurar_data();
  void restaurar();
  void guardar_solo_diferencias();
  void restaurar_y_guardar();
  void restaurar_y_cancelar();
  void salir_sin_guardar_data();
  void salir_sin_guardar();
  void guardar_que_falla();
  void desde_la_ventana_data();
  void desde_la_ventana();
};

// The canvas is 200 × 385 and the scale is the smaller of width / 200 and height / 385, with the
// spare room split evenly. For 300 × 900 that is min(1.5, 2.34) = 1.5, the drawing is 577.5 high
// and dy = (900 − 577.5) / 2 = 161.25.
void PruebaZonas::escala_data() {
  QTest::addColumn<QSize>("tamanio");
  QTest::addColumn<double>("s");
  QTest::addColumn<double>("dx");
  QTest::addColumn<double>("dy");
  QTest::newRow("angosto: cabe a lo ancho, centrado en alto") << QSize(300, 900) << 1.5 << 0.0 << 161.25;
  QTest::newRow("ancho: cabe a lo alto, centrado en ancho") << QSize(1000, 385) << 1.0 << 400.0 << 0.0;
  QTest::newRow("justo el lienzo") << QSize(200, 385) << 1.0 << 0.0 << 0.0;
  // The two ratios nearly tie here, 1.1 by width against about 1.091 by height, so swapping the
  // smaller for the larger would show up as a drawing slightly too tall.
  QTest::newRow("minimo del dibujo: manda el alto")
      << QSize(220, 420) << 420 / 385.0 << (220 - 200 * 420 / 385.0) / 2 << 0.0;
  // A width of zero gives scale 0 and not a negative or undefined one; the empty drawing still
  // centres at half the height.
  QTest::newRow("sin sitio") << QSize(0, 500) << 0.0 << 0.0 << 250.0;
}

void PruebaZonas::escala() {
  QFETCH(QSize, tamanio);
  QFETCH(double, s);
  QFETCH(double, dx);
  QFETCH(double, dy);
  const zonas_qt::Escala e = zonas_qt::_escala(tamanio);
  // QCOMPARE on doubles allows a relative error only, so an expected offset of 0.0 must come out
  // as exactly zero.
  QCOMPARE(e.s, s);
  QCOMPARE(e.dx, dx);
  QCOMPARE(e.dy, dy);
}

// Edges count as inside on both ends, and a rectangle's rounding is ignored: its corner (10, 20)
// is a hit despite the radius of 8. The half ellipses both own their cut at y = 34, so choosing
// between them there is left to the zone lookup.
void PruebaZonas::contiene_data() {
  QTest::addColumn<int>("forma");
  QTest::addColumn<double>("x");
  QTest::addColumn<double>("y");
  QTest::addColumn<bool>("dentro");
  // 0: rect 10, 20, 30 × 40, r 8; 1: the head's upper half; 2: its lower half; 3: an ellipse without width.
  QTest::newRow("rect: esquina redondeada cuenta") << 0 << 10.0 << 20.0 << true;
  QTest::newRow("rect: borde opuesto") << 0 << 40.0 << 60.0 << true;
  QTest::newRow("rect: pasado el borde") << 0 << 40.01 << 30.0 << false;
  QTest::newRow("rect: encima") << 0 << 20.0 << 19.99 << false;
  QTest::newRow("media de arriba: en el corte") << 1 << 100.0 << 34.0 << true;
  QTest::newRow("media de arriba: bajo el corte") << 1 << 100.0 << 34.01 << false;
  QTest::newRow("media de arriba: tope") << 1 << 100.0 << 6.0 << true;
  // This point is above the cut and within the shape's bounding box, yet outside the curve:
  // (20/23)² + (22/28)² is about 1.37, over 1. It fails if only the box is tested.
  QTest::newRow("media de arriba: fuera del ovalo") << 1 << 80.0 << 12.0 << false;
  QTest::newRow("media de abajo: en el corte") << 2 << 123.0 << 34.0 << true;
  QTest::newRow("media de abajo: sobre el corte") << 2 << 100.0 << 33.99 << false;
  QTest::newRow("media de abajo: fondo") << 2 << 100.0 << 62.0 << true;
  // The point is the very centre of the shape, so the answer has to come from handling the zero
  // radius and not from distance.
  QTest::newRow("elipse sin ancho") << 3 << 50.0 << 50.0 << false;
}

void PruebaZonas::contiene() {
  QFETCH(int, forma);
  QFETCH(double, x);
  QFETCH(double, y);
  QFETCH(bool, dentro);
  // The order must match the numbers in the "forma" column, which index this array directly.
  const munieco::Forma formas[] = {munieco::rect(10, 20, 30, 40, 8), munieco::media(100, 34, 23, 28, true),
                                   munieco::media(100, 34, 23, 28, false), munieco::elipse(50, 50, 0, 10)};
  QCOMPARE(zonas_qt::_contiene(formas[forma], x, y), dentro);
}

void PruebaZonas::punto_del_lienzo_data() {
  QTest::addColumn<QSize>("tamanio");
  QTest::addColumn<QString>("vista");
  QTest::addColumn<double>("x");
  QTest::addColumn<double>("y");
  // Column types have to match what is streamed into the rows; the char pointers of Caso are
  // turned into QString by the stream operator.
  QTest::addColumn<QString>("zona");  // empty: the press selects nothing

  struct Caso {
    const char* nombre;
    const char* vista;
    double x, y;
    const char* zona;
  };
  // Many rows sit on a boundary shared by two zones, to pin down which of them wins: at y = 34 the
  // face takes the point from the head, at y = 120 the abdomen takes it from the chest. The rows a
  // tenth to either side show that the shapes themselves are in the right place. Parts that are
  // drawn but can't be chosen expect an empty zone, as do gaps.
  const Caso casos[] = {
      {"craneo", "frente", 100, 10, "cabeza"},
      {"el corte de la cabeza es cara", "frente", 100, 34, "cara"},
      {"justo sobre el corte", "frente", 100, 33.9, "cabeza"},
      {"justo bajo el corte", "frente", 100, 34.1, "cara"},
      {"punta del corte", "frente", 77, 34, "cara"},
      {"fuera del ovalo", "frente", 76.9, 34, ""},
      {"cuello sobre la cara", "frente", 100, 61, "cuello"},
      {"borde pecho y costado", "frente", 66, 100, "costado_izq"},
      {"pecho junto al borde", "frente", 66.5, 100, "pecho"},
      {"esquina redondeada del pecho", "frente", 66, 75, "pecho"},
      {"borde pecho y abdomen", "frente", 100, 120, "abdomen"},
      {"borde ingle y muslo", "frente", 90, 190, "muslo_izq"},
      {"entre costado y brazo", "frente", 50, 100, ""},
      {"mano, que no se toca", "frente", 38, 192, ""},
      {"pie, que no se toca", "frente", 80, 365, ""},
      {"entre las piernas", "frente", 100, 300, ""},
      {"fuera del lienzo", "frente", -5, 100, ""},
      {"esquina del lienzo", "frente", 200, 385, ""},
      {"nuca entera", "espalda", 100, 34, "nuca"},
      {"borde de la nuca", "espalda", 100, 62, "nuca"},
      {"cuello de espaldas, que no se toca", "espalda", 100, 68, ""},
      {"borde espalda baja y gluteos", "espalda", 100, 170, "gluteos"},
      {"corva", "espalda", 90, 256, "corva_izq"},
      {"brazo de espaldas, que no se toca", "espalda", 40, 100, ""},
  };
  // Scale 2 in both: the narrow one centres vertically, the wide one horizontally.
  for (const auto& [tamanio, como] : {std::pair{QSize(400, 1000), "angosto"}, std::pair{QSize(1000, 770), "ancho"}}) {
    // Each case runs at both sizes, so a press that forgets either offset fails: 400 × 1000 gives
    // dy = 115 and dx = 0, 1000 × 770 gives dx = 300 and dy = 0. The case at x = −5 falls outside
    // the widget in the first, at −10, but inside it in the second, at 290, beside the canvas.
    for (const Caso& c : casos) {
      QTest::addRow("%s, %s", como, c.nombre) << tamanio << c.vista << c.x << c.y << c.zona;
    }
  }
}

void PruebaZonas::punto_del_lienzo() {
  QFETCH(QSize, tamanio);
  QFETCH(QString, vista);
  QFETCH(double, x);
  QFETCH(double, y);
  QFETCH(QString, zona);
  // Filled through a reference by the callback, so it is declared before the drawing and outlives
  // it.
  std::vector<std::string> avisadas;
  const zonas::Tabla tabla;
  MuniecoEditable dibujo(tabla, vista.toStdString(), [&](const std::string& clave) { avisadas.push_back(clave); });
  dibujo.resize(tamanio);
  // A marker that none of the rows expects. It tells a press that leaves the selection alone from
  // one that clears it, and since the list must still be empty in the rows without a zone, it also
  // shows that choosing from code does not notify.
  dibujo.elegir("antes");
  pulsar(&dibujo, x, y);
  if (zona.isEmpty()) {
    QCOMPARE(dibujo.elegida(), std::optional<std::string>("antes"));
    QVERIFY(avisadas.empty());
  } else {
    QCOMPARE(dibujo.elegida(), std::optional(zona.toStdString()));
    // Compared as a whole list, so a press that notifies twice fails as well.
    QCOMPARE(avisadas, std::vector<std::string>{zona.toStdString()});
  }
}

void PruebaZonas::sin_escala_no_elige() {
  std::vector<std::string> avisadas;
  const zonas::Tabla tabla;
  MuniecoEditable dibujo(tabla, zonas::FRENTE, [&](const std::string& clave) { avisadas.push_back(clave); });
  // The drawing has a minimum size of its own, and resize() would be held to it; without this line
  // the width would never reach zero.
  dibujo.setMinimumSize(0, 0);
  dibujo.resize(0, 400);
  // At 0 × 400 the scale is 0 and dy is 200, so every canvas point collapses onto widget point (0,
  // 200). The press below lands there too, whatever its canvas position. Going back to canvas
  // coordinates would divide by zero, so the lookup has to give nothing.
  QCOMPARE(dibujo.zona_en(QPointF(0, 200)), std::nullopt);
  pulsar(&dibujo, 100, 100);
  QVERIFY(avisadas.empty());
  QCOMPARE(dibujo.elegida(), std::nullopt);
}

void PruebaZonas::pintura_centrada_data() {
  QTest::addColumn<QSize>("tamanio");
  QTest::addColumn<QPoint>("fuera");  // a widget point beside the canvas
  // Scale 2 leaves a band of 115 pixels above the canvas in this size, and 300 pixels to the left
  // in the next, so each point lies in the margin that only its own size has.
  QTest::newRow("angosto") << QSize(400, 1000) << QPoint(200, 100);
  QTest::newRow("ancho") << QSize(1000, 770) << QPoint(150, 385);
}

void PruebaZonas::pintura_centrada() {
  QFETCH(QSize, tamanio);
  QFETCH(QPoint, fuera);
  const zonas::Tabla tabla;
  MuniecoEditable dibujo(tabla, zonas::FRENTE, {});
  dibujo.resize(tamanio);
  const QColor pista = estilos::paleta(true).pista;
  QCOMPARE(dibujo.grab().toImage().pixelColor(fuera), pista);
  // Inside the abdomen (worth 2), clear of its label; the canvas corner is background too.
  QCOMPARE(color_en(&dibujo, 75, 125), clase("vale2"));
  QCOMPARE(color_en(&dibujo, 1, 1), pista);
  QCOMPARE(color_en(&dibujo, 199, 384), pista);
  // The leg's left edge lies where the scale puts it.
  QCOMPARE(color_en(&dibujo, 71, 300), clase("vale1"));
  // One canvas unit to each side of x = 70 is two pixels at this scale, enough to notice a drawing
  // shifted or scaled slightly wrong without depending on the smoothing of the edge itself.
  QCOMPARE(color_en(&dibujo, 69, 300), pista);
}

void PruebaZonas::colores_por_valor_data() {
  QTest::addColumn<int>("puntos");
  QTest::addColumn<bool>("legal");
  QTest::addColumn<bool>("elegida");
  QTest::addColumn<QColor>("color");
  // Three points and above share one class, so 7 looks like 3. The last rows fix the precedence:
  // the selection colour beats the foul, and the foul beats the points, even when the zone is
  // given 2.
  QTest::newRow("vale 7") << 7 << true << false << clase("vale3");
  QTest::newRow("vale 3") << 3 << true << false << clase("vale3");
  QTest::newRow("vale 2") << 2 << true << false << clase("vale2");
  QTest::newRow("vale 1") << 1 << true << false << clase("vale1");
  QTest::newRow("no vale") << 0 << true << false << clase("sinvalor");
  QTest::newRow("prohibida") << 2 << false << false << clase("prohibida");
  QTest::newRow("elegida") << 2 << true << true << QColor(estilos::AMARILLO);
  QTest::newRow("prohibida y elegida") << 0 << false << true << QColor(estilos::AMARILLO);
}

void PruebaZonas::colores_por_valor() {
  QFETCH(int, puntos);
  QFETCH(bool, legal);
  QFETCH(bool, elegida);
  QFETCH(QColor, color);
  zonas::Tabla tabla;
  tabla.cambiar("pecho", puntos, legal);
  MuniecoEditable dibujo(tabla, zonas::FRENTE, {});
  // Exactly twice the canvas, so there are no margins and sample points fall on whole pixels: (70,
  // 80) is read at (140, 160).
  dibujo.resize(400, 770);
  if (elegida) dibujo.elegir("pecho");
  QCOMPARE(color_en(&dibujo, 70, 80), color);
  // The hands are drawn and never take a value's colour.
  QCOMPARE(color_en(&dibujo, 38, 192), zonas_qt::INERTE);
}

void PruebaZonas::al_abrir() {
  Banco b;
  auto d = b.dialogo();
  QCOMPARE(d->windowTitle(), QStringLiteral("Zonas y puntos"));
  QCOMPARE(d->objectName(), QStringLiteral("dialogoZonas"));
  QCOMPARE(d->dibujo->vista(), std::string(zonas::FRENTE));
  // A zone is selected from the start, so the panel is never blank on opening; other tests rely on
  // this to edit the head without pressing it first.
  QCOMPARE(d->clave(), std::optional<std::string>("cabeza"));
  QCOMPARE(d->dibujo->elegida(), std::optional<std::string>("cabeza"));
  QCOMPARE(d->nombre->text(), QStringLiteral("Cabeza"));
  QCOMPARE(d->puntos->value(), 3);
  QVERIFY(d->puntos->isEnabled());
  QVERIFY(!d->falta->isChecked());
  QCOMPARE(d->puntos->minimum(), 0);
  QCOMPARE(d->puntos->maximum(), 9);
  QCOMPARE(d->puntos->suffix(), QStringLiteral(" pts"));
  QVERIFY(boton_de_vista(*d, "Frente")->isChecked());
  QVERIFY(!boton_de_vista(*d, "Espalda")->isChecked());
  // As the default button, it is the one that Enter presses.
  QVERIFY(d->guardar->isDefault());
  QVERIFY(d->dibujo->width() >= 220 && d->dibujo->height() >= 420);
}

void PruebaZonas::pulsar_muestra_la_zona() {
  Banco b;
  auto d = b.dialogo();
  // Canvas points are turned into widget points with the drawing's current size, so the layout has
  // to be settled before the first press.
  QVERIFY(QTest::qWaitForWindowExposed(d.get()));
  // The forbidden neck: the box ticked, the points shut.
  const std::int64_t sello = d->tabla().sello();
  pulsar(d->dibujo, 100, 68);
  const auto cuello = d->tabla().zona("cuello");
  QCOMPARE(d->clave(), std::optional<std::string>("cuello"));
  QCOMPARE(d->nombre->text(), QString::fromStdString(cuello->nombre));
  QCOMPARE(d->nota->text(), QString::fromStdString(cuello->nota));
  QVERIFY(d->falta->isChecked());
  QVERIFY(d->falta->isEnabled());
  QVERIFY(!d->puntos->isEnabled());
  QCOMPARE(d->puntos->value(), 0);
  // Showing a zone changes nothing in the table, and a press off the body keeps the panel.
  pulsar(d->dibujo, 100, 300);
  QCOMPARE(d->clave(), std::optional<std::string>("cuello"));
  QCOMPARE(valor(d->tabla(), "cuello"), (zonas::Valor{0, false}));
  QCOMPARE(d->tabla().sello(), sello);
}

void PruebaZonas::falta_en_el_pecho() {
  Banco b;
  auto d = b.dialogo();
  QVERIFY(QTest::qWaitForWindowExposed(d.get()));
  pulsar(d->dibujo, 100, 90);
  QCOMPARE(d->clave(), std::optional<std::string>("pecho"));
  QCOMPARE(d->puntos->value(), 2);

  // Ticking the box drops the points to 0 and closes the field in one step, and the table is
  // updated at once, before any saving.
  d->falta->click();
  QCOMPARE(valor(d->tabla(), "pecho"), (zonas::Valor{0, false}));
  QCOMPARE(d->puntos->value(), 0);
  QVERIFY(!d->puntos->isEnabled());
  // While a zone is selected it is painted yellow, which hides the colour of its value.
  pulsar(d->dibujo, 100, 140);  // the abdomen, so the chest shows its own colour
  QCOMPARE(color_en(d->dibujo, 70, 80), clase("prohibida"));
  QCOMPARE(munieco::valor(*d->tabla().zona("pecho")), std::string("X"));

  // Coming back must rebuild the box from the table, since the abdomen's unticked state was shown
  // in between.
  pulsar(d->dibujo, 100, 90);
  QVERIFY(d->falta->isChecked());
  // Unticking makes the zone legal again but does not bring back the earlier 2: it stays at 0 and
  // takes the colour of a zone without value until points are set.
  d->falta->click();
  QCOMPARE(valor(d->tabla(), "pecho"), (zonas::Valor{0, true}));
  QVERIFY(d->puntos->isEnabled());
  QCOMPARE(d->puntos->value(), 0);
  pulsar(d->dibujo, 100, 140);
  QCOMPARE(color_en(d->dibujo, 70, 80), clase("sinvalor"));
}

void PruebaZonas::cinco_puntos() {
  Banco b;
  auto d = b.dialogo();
  QVERIFY(QTest::qWaitForWindowExposed(d.get()));
  pulsar(d->dibujo, 110, 240);  // right thigh, worth 1
  QCOMPARE(d->clave(), std::optional<std::string>("muslo_der"));
  // Setting the field writes straight to the dialog's table. Five points fall in the class of
  // three or more for the colour, while the label shows the actual number.
  d->puntos->setValue(5);
  QCOMPARE(valor(d->tabla(), "muslo_der"), (zonas::Valor{5, true}));
  QCOMPARE(d->tabla().puntos_de("muslo_der"), 5);
  pulsar(d->dibujo, 80, 240);
  QCOMPARE(color_en(d->dibujo, 106, 200), clase("vale3"));
  QCOMPARE(munieco::valor(*d->tabla().zona("muslo_der")), std::string("5"));
}

void PruebaZonas::vistas() {
  Banco b;
  auto d = b.dialogo();
  QAbstractButton* frente = boton_de_vista(*d, "Frente");
  QAbstractButton* espalda = boton_de_vista(*d, "Espalda");
  QVERIFY(frente && espalda);
  QCOMPARE(d->vistas->buttons().size(), 2);
  for (int vez = 0; vez < 2; ++vez) {  // a second press on the checked view keeps it
    espalda->click();
    QVERIFY(espalda->isChecked());
    QVERIFY(!frente->isChecked());
    // Changing view also moves the selection, here to the nape and further down back to the head,
    // so the panel never describes a zone of the side that is hidden.
    QCOMPARE(d->dibujo->vista(), std::string(zonas::ESPALDA));
    QCOMPARE(d->clave(), std::optional<std::string>("nuca"));
    QCOMPARE(d->nombre->text(), QString::fromStdString(*zonas::nombre("nuca")));
  }
  frente->click();
  QVERIFY(frente->isChecked());
  QVERIFY(!espalda->isChecked());
  QCOMPARE(d->dibujo->vista(), std::string(zonas::FRENTE));
  QCOMPARE(d->clave(), std::optional<std::string>("cabeza"));
}

void PruebaZonas::restaurar_data() {
  QTest::addColumn<int>("respuesta");
  QTest::addColumn<bool>("de_fabrica");
  QTest::newRow("si") << int(QMessageBox::Yes) << true;
  QTest::newRow("no") << int(QMessageBox::No) << false;
  // Closing the question without an answer must count as a no.
  QTest::newRow("cerrada sin contestar") << int(QMessageBox::NoButton) << false;
}

void PruebaZonas::restaurar() {
  QFETCH(int, respuesta);
  QFETCH(bool, de_fabrica);
  Banco b(CABEZA_A_5);
  const std::string antes = leer(rutas::ZONAS_PATH());
  auto d = b.dialogo();
  QCOMPARE(d->puntos->value(), 5);
  // The answer is set before the click, because the question is raised and its answer acted on
  // inside it.
  b.operador.pulsara(QMessageBox::StandardButton(respuesta));
  d->restaurar->click();

  QCOMPARE(b.operador.cajas.size(), std::size_t{1});
  QCOMPARE(b.operador.cajas.front().titulo, QStringLiteral("Restaurar"));
  QCOMPARE(
      b.operador.cajas.front().texto,
      QStringLiteral("Todas las zonas vuelven a lo que valían de fábrica: cabeza 3, tronco 2, pierna 1.\n\n¿Seguir?"));
  // With No as the default, a stray Enter does not wipe the edited values.
  QCOMPARE(b.operador.cajas.front().por_omision, QMessageBox::No);
  QCOMPARE(valor(d->tabla(), "cabeza").puntos, de_fabrica ? 3 : 5);
  QCOMPARE(d->puntos->value(), de_fabrica ? 3 : 5);
  // Even after a yes the file is untouched: restoring changes only the dialog's table until it is
  // saved.
  QCOMPARE(leer(rutas::ZONAS_PATH()), antes);
}

void PruebaZonas::guardar_solo_diferencias() {
  Banco b(CABEZA_A_5);
  auto d = b.dialogo();
  QVERIFY(QTest::qWaitForWindowExposed(d.get()));
  // Page and counter are noted before editing, to be compared once the dialog has saved.
  const std::string pagina_antes = b.servidor->pagina();
  const long long cambios = b.mesa->cambios();

  pulsar(d->dibujo, 100, 90);  // chest 2 → 3
  d->puntos->setValue(3);
  pulsar(d->dibujo, 100, 140);  // abdomen 2 → 4 → 2: back to the factory value, so not written
  d->puntos->setValue(4);
  d->puntos->setValue(2);
  pulsar(d->dibujo, 100, 180);  // the groin is no longer a foul, worth 0
  // The factory groin is {0, foul} and becomes {0, legal}. The points are the same, but legality
  // alone is a difference, so it must be written.
  d->falta->click();
  pulsar(d->dibujo, 80, 300);  // the left leg becomes one
  d->falta->click();
  d->guardar->click();

  QCOMPARE(d->result(), int(QDialog::Accepted));
  // Only what differs from the factory, in table order.
  QCOMPARE(leer(rutas::ZONAS_PATH()), std::string(R"({
  "zonas": {
    "cabeza": {
      "puntos": 5,
      "legal": true
    },
    "pecho": {
      "puntos": 3,
      "legal": true
    },
    "ingle": {
      "puntos": 0,
      "legal": true
    },
    "pierna_izq": {
      "puntos": 0,
      "legal": false
    }
  }
})"));
  // The table can still be read after the dialog has closed, which is how the caller gets the
  // values.
  QCOMPARE(valor(d->tabla(), "pecho"), (zonas::Valor{3, true}));
  // Handed back, not put in force: the table and the judges' page are the window's to change.
  QCOMPARE(b.mesa->cambios(), cambios);
  QCOMPARE(b.servidor->pagina(), pagina_antes);
}

void PruebaZonas::restaurar_y_guardar() {
  Banco b(CABEZA_A_5);
  auto d = b.dialogo();
  b.operador.pulsara(QMessageBox::Yes);
  d->restaurar->click();
  d->guardar->click();
  // With nothing left that differs, the file is still written, with an empty object. Were the
  // write skipped, the stored 5 would return at the next load.
  QCOMPARE(leer(rutas::ZONAS_PATH()), std::string("{\n  \"zonas\": {}\n}"));
  QCOMPARE(valor(d->tabla(), "cabeza").puntos, 3);
}

void PruebaZonas::restaurar_y_cancelar() {
  Banco b(CABEZA_A_5);
  auto d = b.dialogo();
  b.operador.pulsara(QMessageBox::Yes);
  d->restaurar->click();
  QCOMPARE(valor(d->tabla(), "cabeza").puntos, 3);
  d->cancelar->click();
  QCOMPARE(d->result(), int(QDialog::Rejected));
  // The dialog had already gone back to 3, but only in its own table; cancelling leaves the file's
  // 5 in force.
  QCOMPARE(valor(b.mesa->reglas().zonas, "cabeza").puntos, 5);
}

void PruebaZonas::salir_sin_guardar_data() {
  QTest::addColumn<int>("como");
  QTest::newRow("Cancelar") << 0;
  QTest::newRow("Escape") << 1;
  QTest::newRow("boton de la ventana") << 2;
}

void PruebaZonas::salir_sin_guardar() {
  QFETCH(int, como);
  Banco b(CABEZA_A_5);
  const std::string antes = leer(rutas::ZONAS_PATH());
  // A copy taken before the dialog exists, so the later comparison is not the table against
  // itself.
  const auto en_el_archivo = b.mesa->reglas().zonas.todas();
  const long long cambios = b.mesa->cambios();
  auto d = b.dialogo();
  QVERIFY(QTest::qWaitForWindowExposed(d.get()));
  // Two kinds of edit, points and foul, on two zones, with checks that both took effect; otherwise
  // finding nothing changed afterwards would prove little.
  d->puntos->setValue(1);  // the head, 5 → 1
  pulsar(d->dibujo, 100, 90);
  d->falta->click();  // the chest becomes a foul
  QCOMPARE(valor(d->tabla(), "cabeza").puntos, 1);
  QCOMPARE(valor(d->tabla(), "pecho"), (zonas::Valor{0, false}));

  if (como == 0) d->cancelar->click();
  if (como == 1) QTest::keyClick(d.get(), Qt::Key_Escape);
  if (como == 2) d->close();
  // Needed beside the result: Rejected is 0, which is also what a dialog reports before it has
  // finished, so only the visibility shows that it closed.
  QVERIFY(!d->isVisible());
  QCOMPARE(d->result(), int(QDialog::Rejected));
  QCOMPARE(b.mesa->reglas().zonas.todas(), en_el_archivo);
  QCOMPARE(leer(rutas::ZONAS_PATH()), antes);
  QCOMPARE(b.mesa->cambios(), cambios);
}

void PruebaZonas::guardar_que_falla() {
  // The program folder is a plain file, so nothing can be written inside it.
  QTemporaryDir otra;
  // The temporary stream below closes at the end of its statement, so the file exists by the time
  // it is used as a folder.
  const std::filesystem::path estorbo = std::filesystem::path(otra.path().toStdString()) / "estorbo";
  std::ofstream(estorbo) << "no es una carpeta";
  Banco b;
  // Must come after the bench, whose constructor sets its own folder and loads from it. The save
  // looks the path up again and so runs into the plain file.
  rutas::usar_carpeta(estorbo);
  const long long cambios = b.mesa->cambios();
  auto d = b.dialogo();
  d->puntos->setValue(4);
  d->guardar->click();

  QCOMPARE(b.operador.cajas.size(), std::size_t{1});
  const cajas::Caja& error = b.operador.cajas.front();
  QCOMPARE(error.titulo, QStringLiteral("No se pudo guardar"));
  QCOMPARE(error.icono, QMessageBox::Critical);
  QVERIFY2(error.texto.startsWith(QStringLiteral("Los valores no se pudieron escribir en disco:\n")),
           qPrintable(error.texto));
  QVERIFY2(error.texto.endsWith(QStringLiteral("\n\nSe puede seguir, pero al cerrar el programa se pierden.")),
           qPrintable(error.texto));
  // The fixed text has one line break at the start and two at the end, so three is the least; the
  // reason in the middle may add more. It also rules out the two fixed parts sharing a break, with
  // no reason between them.
  QVERIFY(error.texto.count(QLatin1Char('\n')) >= 3);
  // Closed as saved, handing back the values to be in force for the rest of the run.
  QCOMPARE(d->result(), int(QDialog::Accepted));
  QCOMPARE(valor(d->tabla(), "cabeza").puntos, 4);
  QCOMPARE(b.mesa->cambios(), cambios);
}

void PruebaZonas::desde_la_ventana_data() {
  QTest::addColumn<bool>("guarda");
  QTest::newRow("Guardar") << true;
  QTest::newRow("Escape") << false;
}

void PruebaZonas::desde_la_ventana() {
  QFETCH(bool, guarda);
  // The bench with the whole main window, not the small one of this file.
  banco::Banco b;
  VentanaDePrueba& ventana = *b.ventana;
  QVERIFY(ventana.menu_opciones->actions().contains(ventana.accion_zonas));
  QCOMPARE(ventana.accion_zonas->text(), QStringLiteral("Zonas y puntos…"));
  // Brings the window up to date first, so that the counter and page noted below are a settled
  // starting point.
  ventana._refrescar();
  const long long cambios = ventana.mesa->cambios();
  const std::string pagina_antes = ventana.servidor->pagina();
  bool visto = false;
  // Queued before the action is triggered, because trigger() does not return until the dialog
  // closes; the timer fires in the dialog's own event loop. The captures by reference are valid
  // since this function is still waiting there.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<DialogoZonas*>(QApplication::activeModalWidget());
    // Leaves "visto" false, so a missing dialog is reported by the check after the trigger instead
    // of crashing here.
    if (d == nullptr) return;
    visto = true;
    d->puntos->setValue(7);  // the head
    if (guarda) {
      d->guardar->click();
    } else {
      QTest::keyClick(d, Qt::Key_Escape);
    }
  });
  ventana.accion_zonas->trigger();
  QVERIFY(visto);
  QCOMPARE(ventana.mesa->reglas().zonas.puntos_de("cabeza"), guarda ? 7 : 3);
  // The judges' next page carries the values in force.
  QCOMPARE(ventana.servidor->pagina(), pagina::html(ventana.mesa->nombre(), ventana.mesa->reglas().zonas.todas()));
  QCOMPARE(ventana.servidor->pagina() != pagina_antes, guarda);
  QCOMPARE(std::filesystem::exists(rutas::ZONAS_PATH()), guarda);
  // The window has seen the step of the counter, if there was one.
  QCOMPARE(ventana.mesa->cambios(), cambios + (guarda ? 1 : 0));
  QCOMPARE(ventana.ultimos_cambios(), ventana.mesa->cambios());
}

// Creates the application object that widgets need and runs the slots. The generated .moc is
// included below because the class with Q_OBJECT is defined in a .cpp and not in a header.
QTEST_MAIN(PruebaZonas)
#include "prueba_zonas_qt.moc"
