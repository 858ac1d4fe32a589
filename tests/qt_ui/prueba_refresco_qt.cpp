// The refresh of the main window: clock cues with a clock moved by hand, the clock button, the status
// line, and the list of marks.
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <optional>

#include "banco_de_ventana.h"
#include "core/tiempo.h"
#include "qt_ui/estilos_qt.h"
#include "tablet/jueces.h"
#include "tablet/servidor.h"
#include "tests/comun/cliente_http.h"
#include "texto_mostrado.h"

using banco::Banco;

namespace {

// Runs a script over the window: "boton" presses the clock button, "reiniciar" presses "Reiniciar", "claro"
// chooses the light theme in the options (for the next start), a number moves the time on by that many
// seconds, refreshing four times a second.
void correr(Banco& b, const QString& guion) {
  for (const QString& paso : guion.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (paso == QLatin1String("boton")) {
      b.ventana->_alternar_reloj();
    } else if (paso == QLatin1String("reiniciar")) {
      // A round under way asks first; the operator means it.
      b.operador.pulsara(QMessageBox::Yes);
      b.ventana->_reiniciar_reloj();
    } else if (paso == QLatin1String("claro")) {
      b.ventana->ajustes.tema_oscuro = false;
      b.ventana->_refrescar();
    } else {
      b.avanzar(paso.toDouble());
    }
  }
}

// Counts down with both ends included: tics(9, 8) gives tic@9 and tic@8. If `desde` is below
// `hasta` the list is empty.
QStringList tics(int desde, int hasta) {
  QStringList lista;
  for (int s = desde; s >= hasta; --s) lista << QStringLiteral("tic@%1").arg(s);
  return lista;
}

// Which of the clock label's three colours its painted digits show: the inside of a bold glyph is
// painted in exactly the text colour.
QColor color_del_texto(QLabel* etiqueta) {
  // Reads real pixels instead of the palette, so a style that fails to reach the screen is
  // noticed. Smoothed glyph edges are blends and normally match no candidate; only an exact match
  // counts. With no candidate found the result is an invalid QColor, which differs from any
  // expected colour and fails the comparison.
  const QImage imagen = etiqueta->grab().toImage();
  QColor visto;
  // Both themes' text colours are candidates, so a label painted in the wrong theme is reported as
  // that colour and not just as nothing found.
  for (const QColor& candidato :
       {::estilos::AMARILLO, ::estilos::ROJO_CLARO, ::estilos::paleta(true).texto, ::estilos::paleta(false).texto}) {
    bool esta = false;
    for (int y = 0; y < imagen.height() && !esta; ++y) {
      for (int x = 0; x < imagen.width() && !esta; ++x) esta = imagen.pixelColor(x, y) == candidato;
    }
    if (!esta) continue;
    if (visto.isValid()) return {};  // two of them at once is no answer
    visto = candidato;
  }
  return visto;
}

}  // namespace

// A slot ending in _data fills the table for the slot of the same name without the suffix, which
// then runs once per row. Each test builds its own Banco, so neither the clock nor the marks carry
// over from one test or row to the next.
class PruebaRefresco : public QObject {
  Q_OBJECT

 private slots:
  void cues_de_reloj_data();
  void cues_de_reloj();
  void cues_con_refrescos_irregulares_data();
  void cues_con_refrescos_irregulares();
  void en_cero();
  void texto_del_boton_data();
  void texto_del_boton();
  void el_boton_cambia_de_color_con_su_texto();
  void linea_de_estado_data();
  void linea_de_estado();
  void lista_de_golpes();
  void cuenta_de_golpes_data();
  void cuenta_de_golpes();
  void la_lista_se_rehace_solo_si_hubo_cambios();
  void la_eleccion_sigue_a_su_golpe();
  void la_lista_de_a_poco_es_la_de_una_vez();
  void la_ronda_y_siguiente_asalto();
  void luces_y_aviso_de_las_tablets();
  void una_tablet_sin_noticias_desde_el_arranque();
};

void PruebaRefresco::cues_de_reloj_data() {
  // Expected entries have the form cue@label, the label being the clock's text at the moment the
  // cue sounds. They are compared as a whole list, so a cue that is missing, repeated, out of
  // order or at the wrong number fails the row.
  QTest::addColumn<QString>("guion");
  QTest::addColumn<QStringList>("se_oye");

  // 125 s against a round of 2:00 runs five seconds past zero, which shows that the end is not
  // repeated while the clock stays at 0.
  QTest::newRow("de corrido") << "boton 125"
                              << (QStringList{"comienzo@2:00", "campana@10"} + tics(9, 1) + QStringList{"final@0"});
  // The pause in the final seconds is the button's sound only; after it the countdown goes on without the bell.
  QTest::newRow("pausa a los 8") << "boton 112 boton 3 boton 10"
                                 << (QStringList{"comienzo@2:00", "campana@10"} + tics(9, 8) +
                                     QStringList{"pausa@8", "comienzo@8"} + tics(7, 1) + QStringList{"final@0"});
  // A reset in the final seconds clears the flags, so the next run rings the bell again.
  QTest::newRow("reinicio al final") << "boton 115 reiniciar 1 boton 125"
                                     << (QStringList{"comienzo@2:00", "campana@10"} + tics(9, 5) +
                                         QStringList{"comienzo@2:00", "campana@10"} + tics(9, 1) +
                                         QStringList{"final@0"});
  // Stopped exactly at zero: the end has sounded once and the stop is silent.
  QTest::newRow("parar en cero") << "boton 130 boton 5"
                                 << (QStringList{"comienzo@2:00", "campana@10"} + tics(9, 1) + QStringList{"final@0"});
}

void PruebaRefresco::cues_de_reloj() {
  QFETCH(QString, guion);
  QFETCH(QStringList, se_oye);
  Banco b;
  QStringList oido;
  // The label is read inside the handler, which runs directly as the signal is emitted. The window
  // therefore has to update the label before it emits: a cue sent earlier would be recorded with
  // the previous number.
  QObject::connect(b.ventana.get(), &VentanaCombate::sono, [&](const QString& cue) {
    oido << QStringLiteral("%1@%2").arg(cue, b.ventana->etiqueta_reloj->text());
  });
  correr(b, guion);
  QCOMPARE(oido, se_oye);
}

void PruebaRefresco::cues_con_refrescos_irregulares_data() {
  QTest::addColumn<QList<double>>("pasos");  // seconds between refreshes, taken in turn
  // Each step in these rows stays below 1 s, so no number of the countdown can come and go between
  // two refreshes. A row with a longer step would break the condition the test relies on.
  QTest::newRow("tardios") << QList<double>{0.9, 0.3, 0.95, 0.1, 0.6};
  QTest::newRow("casi un segundo") << QList<double>{0.99};
  QTest::newRow("a destiempo") << QList<double>{0.25, 0.7, 0.33};
  // Refreshes after operator actions come in between the timer's: no cue sounds twice.
  QTest::newRow("muy seguidos") << QList<double>{0.01, 0.05};
}

// However late or early the refreshes come, as long as no second passes without one, every second of the
// countdown gets its cue, once, while its number is on show.
void PruebaRefresco::cues_con_refrescos_irregulares() {
  QFETCH(QList<double>, pasos);
  Banco b;
  QStringList oido;
  QObject::connect(b.ventana.get(), &VentanaCombate::sono, [&](const QString& cue) {
    oido << QStringLiteral("%1@%2").arg(cue, b.ventana->etiqueta_reloj->text());
  });
  // Five seconds beyond the two-minute round, so the refreshes go on after the end has sounded and
  // a repeated final would be caught.
  const double fin = b.ahora + 125;
  correr(b, QStringLiteral("boton"));
  for (qsizetype i = 0; b.ahora < fin; ++i) {
    // Time is moved here by hand because avanzar refreshes at its own steady rate. The index wraps
    // around: with three steps the fourth refresh uses the first one again.
    b.ahora += pasos[i % pasos.size()];
    b.ventana->_refrescar();
  }
  QCOMPARE(oido, (QStringList{"comienzo@2:00", "campana@10"} + tics(9, 1) + QStringList{"final@0"}));
}

void PruebaRefresco::en_cero() {
  Banco b;
  QSignalSpy sonidos(b.ventana.get(), &VentanaCombate::sono);
  // Two seconds past the end: the label must hold at 0 and not go on into negative time.
  correr(b, QStringLiteral("boton 122"));
  QCOMPARE(b.ventana->etiqueta_reloj->text(), QStringLiteral("0"));
  QCOMPARE(color_del_texto(b.ventana->etiqueta_reloj), ::estilos::ROJO_CLARO);
  // The clock does not stop itself at zero.
  QCOMPARE(b.ventana->boton_reloj->text(), QStringLiteral("Parar"));
  // The refreshes go on for two seconds at zero, so counting over all recorded signals shows that
  // the end belongs to the moment of reaching zero and not to each refresh that finds the clock
  // there.
  int finales = 0;
  for (const auto& senal : sonidos) finales += senal.at(0).toString() == QLatin1String("final");
  QCOMPARE(finales, 1);
  correr(b, QStringLiteral("boton 1"));
  // A clock stopped at zero still counts as one that was started, so the button offers Seguir;
  // Arrancar returns only after a reset.
  QCOMPARE(b.ventana->boton_reloj->text(), QStringLiteral("Seguir"));
  QCOMPARE(color_del_texto(b.ventana->etiqueta_reloj), ::estilos::ROJO_CLARO);
}

void PruebaRefresco::texto_del_boton_data() {
  QTest::addColumn<QString>("guion");
  QTest::addColumn<QString>("boton");
  QTest::addColumn<QString>("reloj");
  QTest::addColumn<QColor>("color");
  const QColor normal = ::estilos::paleta(true).texto;
  QTest::newRow("sin empezar") << ""
                               << "Arrancar"
                               << "2:00" << normal;
  QTest::newRow("corriendo") << "boton 1"
                             << "Parar"
                             << "1:59" << normal;
  QTest::newRow("parado a medias") << "boton 30 boton"
                                   << "Seguir"
                                   << "1:30" << normal;
  // 112 of 120 s leave 8, inside the final seconds: the label drops the minutes and turns yellow.
  // The next row stops the clock there and expects the same colour, so it depends on the time left
  // and not on whether the clock runs.
  QTest::newRow("en los segundos finales") << "boton 112"
                                           << "Parar"
                                           << "8" << ::estilos::AMARILLO;
  QTest::newRow("parado en los segundos finales") << "boton 112 boton"
                                                  << "Seguir"
                                                  << "8" << ::estilos::AMARILLO;
  QTest::newRow("reiniciado") << "boton 30 reiniciar"
                              << "Arrancar"
                              << "2:00" << normal;
  // The window keeps the theme it was started with: the other one's text colour would vanish on its panels.
  QTest::newRow("tema cambiado para la próxima vez") << "boton 30 claro"
                                                     << "Parar"
                                                     << "1:30" << normal;
}

void PruebaRefresco::texto_del_boton() {
  QFETCH(QString, guion);
  QFETCH(QString, boton);
  QFETCH(QString, reloj);
  QFETCH(QColor, color);
  Banco b;
  correr(b, guion);
  // Refreshes once more whatever the script did: the row with the empty script would otherwise be
  // checked without any refresh after the window was built.
  b.ventana->_refrescar();
  QCOMPARE(b.ventana->boton_reloj->text(), boton);
  QCOMPARE(b.ventana->etiqueta_reloj->text(), reloj);
  QCOMPARE(color_del_texto(b.ventana->etiqueta_reloj), color);
}

void PruebaRefresco::el_boton_cambia_de_color_con_su_texto() {
  // The sheet has to be on the application for the button's background to come from it. It is
  // taken off again at the end because qApp is shared by the tests that follow.
  qApp->setStyleSheet(::estilos::hoja(true));
  Banco b;
  b.ventana->show();
  QVERIFY(QTest::qWaitForWindowExposed(b.ventana.get()));
  QPushButton* boton = b.ventana->boton_reloj;
  const auto fondo = [boton] {
    const QImage imagen = boton->grab().toImage();
    // Samples the middle column close to the top edge, where the button shows its background and
    // not its text.
    return imagen.pixelColor(imagen.width() / 2, 3);
  };
  QCOMPARE(fondo(), ::estilos::CORRER);
  correr(b, QStringLiteral("boton"));
  QCOMPARE(fondo(), ::estilos::PARAR);
  // Stopped after running, the button says Seguir and not Arrancar, yet takes the same colour as
  // before the start: the colour tells whether a press will start or stop the clock.
  correr(b, QStringLiteral("boton"));
  QCOMPARE(fondo(), ::estilos::CORRER);
  qApp->setStyleSheet(QString());
}

void PruebaRefresco::linea_de_estado_data() {
  QTest::addColumn<bool>("encendido");
  QTest::addColumn<int>("tablets");
  QTest::addColumn<bool>("golpe_sin_guardar");
  QTest::addColumn<QString>("linea");  // %1: the service's address
  // One tablet is registered here, yet the expected line has no count: with the service off the
  // number of tablets is left out.
  QTest::newRow("apagado") << false << 1 << false << "Tablets apagadas";
  QTest::newRow("apagado sin guardar") << false << 0 << true << "Tablets apagadas · sin guardar";
  // The wording follows the number: 0 and 2 take the plural "dadas", only 1 takes "dada".
  QTest::newRow("ninguna") << true << 0 << false << "Tablets en %1 · 0 dadas de alta";
  QTest::newRow("una") << true << 1 << false << "Tablets en %1 · 1 dada de alta";
  QTest::newRow("dos") << true << 2 << false << "Tablets en %1 · 2 dadas de alta";
  QTest::newRow("una sin guardar") << true << 1 << true << "Tablets en %1 · 1 dada de alta · sin guardar";
}

void PruebaRefresco::linea_de_estado() {
  QFETCH(bool, encendido);
  QFETCH(int, tablets);
  QFETCH(bool, golpe_sin_guardar);
  QFETCH(QString, linea);
  Banco b;
  for (int i = 0; i < tablets; ++i) {
    // The loop index picks the corner, so two tablets land in different corners and no row may ask
    // for more tablets than RINCONES has entries. The tokens are generated anew for each one.
    b.ventana->servidor->jueces().anadir("Juez", ::jueces::token_de_dispositivo(), ::combate::RINCONES[i]);
  }
  if (encendido) QVERIFY(b.ventana->_encender_mostrador(false));
  if (golpe_sin_guardar) b.mesa->registrar("rojo", "cabeza");
  b.ventana->_refrescar();
  // The address is read after the service was switched on, so it is the one the line should show.
  // Rows without %1 pass through arg unchanged; Qt only logs a warning about them.
  QCOMPARE(b.ventana->linea_de_estado->text(), linea.arg(QString::fromStdString(b.ventana->servidor->direccion())));
}

void PruebaRefresco::lista_de_golpes() {
  Banco b;
  auto& tablets = b.ventana->servidor->jueces();
  const std::string laura = ::jueces::token_de_dispositivo();
  const std::string sin_nombre = ::jueces::token_de_dispositivo();
  // This token is never added to the tablets, so its mark stands for one whose judge is no longer
  // registered.
  const std::string ida = ::jueces::token_de_dispositivo();
  tablets.anadir("Laura", laura, "rojo");
  tablets.anadir("", sin_nombre, "azul");
  b.ventana->poner_competidor("rojo", "Ana", "Tigres");
  b.mesa->registrar("rojo", "cabeza", laura);        // id 1: +3
  b.mesa->registrar("azul", "pecho", sin_nombre);    // id 2: +2, voided below
  b.mesa->registrar("azul", "agarrar", sin_nombre);  // id 3: a foul
  b.mesa->registrar("rojo", "salir", ida);           // id 4: a foul, voided below, its tablet gone
  b.mesa->registrar("azul", "gluteos");              // id 5: entered at the table
  b.mesa->anular(2);
  b.mesa->anular(4);
  b.ventana->_refrescar();

  std::vector<double> cuando;
  {
    // The times are copied while the lock is held, and the inner braces release it before the
    // table is read. Voided marks stay among the marks, so `cuando` has five entries and the mark
    // with a given id is at id - 1.
    const auto cerrojo = b.mesa->bloquear();
    for (const auto& golpe : b.mesa->combate().golpes()) cuando.push_back(golpe.cuando);
  }
  QTableWidget* tabla = b.ventana->tabla;
  QStringList cabeceras;
  for (int c = 0; c < tabla->columnCount(); ++c) cabeceras << tabla->horizontalHeaderItem(c)->text();
  QCOMPARE(cabeceras, (QStringList{"Hora", "As.", "Quién pegó", "Dónde", "Puntos", "Juez"}));
  QCOMPARE(tabla->rowCount(), 5);

  struct Fila {
    long long id;
    QStringList celdas;  // from "As." on
    bool tachada;
  };
  // Newest first, so row 0 holds id 5. A corner without a competitor's name shows its colour, as
  // Azul does. The judge column reads "mesa" for a mark without a token and "juez" for a tablet
  // that is unnamed or unknown. A voided hit loses its points to a dash, while a voided foul keeps
  // "falta".
  const std::vector<Fila> filas = {
      {5, {"1", "Azul", "Glúteos", "+1", "mesa"}, false},    {4, {"1", "Ana", "Salir del área", "falta", "juez"}, true},
      {3, {"1", "Azul", "Agarrar", "falta", "juez"}, false}, {2, {"1", "Azul", "Pecho", "—", "juez"}, true},
      {1, {"1", "Ana", "Cabeza", "+3", "Laura"}, false},
  };
  const QColor tenue = ::estilos::paleta(true).tenue;
  for (int f = 0; f < 5; ++f) {
    const Fila& fila = filas[f];
    QCOMPARE(tabla->item(f, 0)->data(Qt::UserRole).toLongLong(), fila.id);
    QCOMPARE(tabla->item(f, 0)->text(), QString::fromStdString(::tiempo::local(cuando[fila.id - 1], "%H:%M:%S")));
    for (int c = 1; c < 6; ++c) {
      QTableWidgetItem* celda = tabla->item(f, c);
      QCOMPARE(celda->text(), fila.celdas[c - 1]);
      QCOMPARE(celda->font().strikeOut(), fila.tachada);
      // Voiding dims the cells of the row from the second column on, so the corner's colour is
      // checked below only for rows that still count.
      if (fila.tachada) QCOMPARE(celda->foreground().color(), tenue);
    }
    if (!fila.tachada) {
      const bool rojo = fila.celdas[1] == QLatin1String("Ana");
      QCOMPARE(tabla->item(f, 2)->foreground().color(), rojo ? ::estilos::ROJO : ::estilos::AZUL);
    }
  }
  // A foul that counts has its points in orange; other points keep the table's colour.
  QCOMPARE(tabla->item(2, 4)->foreground().color(), ::estilos::PARAR);
  // NoBrush means the item sets no foreground of its own, which leaves the colour to the table.
  QCOMPARE(tabla->item(0, 4)->foreground().style(), Qt::NoBrush);
  // The total includes voided marks: five entered, less ids 2 and 4, leaves three. The foul with
  // id 3 is among those that count.
  QCOMPARE(b.ventana->etiqueta_golpes->text(), QStringLiteral("5 golpes · 3 cuentan"));
  // No device token is ever shown.
  for (int f = 0; f < 5; ++f) {
    for (const std::string& token : {laura, sin_nombre, ida}) {
      QVERIFY(tabla->item(f, 5)->text() != QString::fromStdString(token));
    }
  }
}

void PruebaRefresco::cuenta_de_golpes_data() {
  QTest::addColumn<int>("golpes");
  QTest::addColumn<int>("anulados");
  QTest::addColumn<QString>("etiqueta");
  // Each half of the label agrees with its own number, so "1 golpe" can stand beside "0 cuentan"
  // and "2 golpes" beside "1 cuenta".
  QTest::newRow("ninguno") << 0 << 0 << "0 golpes · 0 cuentan";
  QTest::newRow("uno") << 1 << 0 << "1 golpe · 1 cuenta";
  QTest::newRow("uno anulado") << 1 << 1 << "1 golpe · 0 cuentan";
  QTest::newRow("dos, uno anulado") << 2 << 1 << "2 golpes · 1 cuenta";
  QTest::newRow("cinco, uno anulado") << 5 << 1 << "5 golpes · 4 cuentan";
}

void PruebaRefresco::cuenta_de_golpes() {
  QFETCH(int, golpes);
  QFETCH(int, anulados);
  QFETCH(QString, etiqueta);
  Banco b;
  for (int i = 0; i < golpes; ++i) b.mesa->registrar(i % 2 ? "azul" : "rojo", "pecho");
  // Ids start at 1 in a new bout, so this voids the oldest marks. A row must not void more marks
  // than it enters.
  for (int i = 1; i <= anulados; ++i) b.mesa->anular(i);
  b.ventana->_refrescar();
  QCOMPARE(b.ventana->etiqueta_golpes->text(), etiqueta);
}

void PruebaRefresco::la_lista_se_rehace_solo_si_hubo_cambios() {
  Banco b;
  b.mesa->registrar("rojo", "cabeza");
  b.mesa->arrancar();
  b.ventana->_refrescar();
  // The item's address serves as the witness: a rebuilt list would hold other items, even with
  // identical text.
  QTableWidgetItem* antes = b.ventana->tabla->item(0, 0);
  // The running clock is no change: the list stays as it was built.
  b.avanzar(5);
  QCOMPARE(b.ventana->tabla->item(0, 0), antes);
  // The window remembers the change count it last drew. Equal counts are what let a refresh leave
  // the list alone, and the running clock must not raise the table's count.
  QCOMPARE(b.ventana->ultimos_cambios(), b.mesa->cambios());
  b.mesa->registrar("azul", "pecho");
  b.ventana->_refrescar();
  QVERIFY(b.ventana->tabla->item(0, 0) != antes);
  QCOMPARE(b.ventana->tabla->rowCount(), 2);
}

void PruebaRefresco::la_eleccion_sigue_a_su_golpe() {
  Banco b;
  b.mesa->registrar("rojo", "cabeza");
  b.mesa->registrar("azul", "pecho");
  b.ventana->_refrescar();
  // The newest mark is on top, so with two marks row 1 is mark 1. The third mark pushes it down to
  // row 2, and the selection has to go with it instead of staying on row 1, which by then is mark
  // 2.
  b.ventana->tabla->selectRow(1);  // mark 1
  b.mesa->registrar("azul", "cara");
  b.ventana->_refrescar();
  const auto filas = b.ventana->tabla->selectionModel()->selectedRows();
  QCOMPARE(filas.size(), 1);
  QCOMPARE(filas.first().row(), 2);
  QCOMPARE(filas.first().data(Qt::UserRole).toLongLong(), 1LL);
}

namespace {

// Every cell of the list as shown, with its look, the count under it and the columns' widths.
QStringList lista_vista(VentanaDePrueba& ventana) {
  QStringList vista;
  QTableWidget* tabla = ventana.tabla;
  for (int f = 0; f < tabla->rowCount(); ++f) {
    QStringList fila{tabla->item(f, 0)->data(Qt::UserRole).toString()};
    for (int c = 0; c < tabla->columnCount(); ++c) {
      const QTableWidgetItem* celda = tabla->item(f, c);
      fila << QStringLiteral("%1%2 %3").arg(
          celda->text(), celda->font().strikeOut() ? QStringLiteral(" (tachado)") : QString(),
          celda->foreground().style() == Qt::NoBrush ? QStringLiteral("-") : celda->foreground().color().name());
    }
    vista << fila.join(QStringLiteral(" | "));
  }
  QStringList anchos;
  for (int c = 0; c < tabla->columnCount(); ++c) anchos << QString::number(tabla->horizontalHeader()->sectionSize(c));
  vista << anchos.join(QLatin1Char(' ')) << ventana.etiqueta_golpes->text();
  return vista;
}

}  // namespace

// Put together from the marks that came in since each refresh, the list is the one a window opened now builds
// whole: also after a void, a new name, a judge's tablet gone, the other theme chosen and a new bout.
void PruebaRefresco::la_lista_de_a_poco_es_la_de_una_vez() {
  Banco b;
  auto& tablets = b.ventana->servidor->jueces();
  const std::string laura = ::jueces::token_de_dispositivo();
  tablets.anadir("Laura", laura, "rojo");
  b.ventana->poner_competidor("rojo", "Ana", "Tigres");
  struct Paso {
    const char* que;
    std::function<void()> hacer;
  };
  const Paso pasos[] = {
      {"un golpe", [&] { b.mesa->registrar("rojo", "cabeza", laura); }},
      {"otro", [&] { b.mesa->registrar("azul", "pecho"); }},
      {"una falta", [&] { b.mesa->registrar("azul", "agarrar", laura); }},
      {"anulado", [&] { b.mesa->anular(2); }},
      {"tres de una vez",
       [&] {
         b.mesa->registrar("rojo", "pierna_izq", laura);
         b.mesa->registrar("azul", "cara");
         b.mesa->registrar("rojo", "salir", laura);
       }},
      {"nombre nuevo", [&] { b.ventana->poner_competidor("azul", "Eva María Quiroga", ""); }},
      {"se fue la tablet y llega otro golpe",
       [&] {
         tablets.olvidar(laura);
         b.mesa->registrar("azul", "cabeza");
       }},
      {"el otro tema y otro golpe",
       [&] {
         b.ventana->ajustes.tema_oscuro = false;
         b.mesa->registrar("rojo", "pecho");
       }},
      {"deshecho", [&] { b.mesa->deshacer(); }},
      {"combate nuevo", [&] { b.mesa->reiniciar(); }},
      {"y su primer golpe", [&] { b.mesa->registrar("azul", "pecho"); }},
  };
  for (const Paso& paso : pasos) {
    paso.hacer();
    b.ventana->_refrescar();
    VentanaDePrueba recien_abierta(b.mesa, b.ventana->servidor, ::ajustes::Carga{b.ventana->ajustes, {}, {}});
    const QStringList vista = lista_vista(*b.ventana), de_una_vez = lista_vista(recien_abierta);
    QVERIFY2(vista == de_una_vez,
             qPrintable(QStringLiteral("%1:\n%2\nen vez de\n%3")
                            .arg(paso.que, vista.join(QLatin1Char('\n')), de_una_vez.join(QLatin1Char('\n')))));
  }
}

void PruebaRefresco::la_ronda_y_siguiente_asalto() {
  Banco b({}, 120, 3);
  b.ventana->_refrescar();
  QCOMPARE(b.ventana->etiqueta_asalto->text(), QStringLiteral("1 de 3"));
  QVERIFY(b.ventana->boton_asalto->isEnabled());
  // Each round had its whole clock left: each one asks, and the operator means it.
  b.operador.pulsara(QMessageBox::Yes);
  b.ventana->_siguiente_asalto();
  b.operador.pulsara(QMessageBox::Yes);
  b.ventana->_siguiente_asalto();
  QCOMPARE(b.operador.titulos(), (QStringList{"Siguiente asalto", "Siguiente asalto"}));
  QCOMPARE(b.ventana->etiqueta_asalto->text(), QStringLiteral("3 de 3"));
  QVERIFY(!b.ventana->boton_asalto->isEnabled());
  b.ventana->cuantos_asaltos->setValue(2);
  QCOMPARE(b.ventana->etiqueta_asalto->text(), QStringLiteral("3 de 2"));
  QVERIFY(!b.ventana->boton_asalto->isEnabled());
}

namespace {

// The colour a light shows at its centre.
QColor color_de_la_luz(QLabel* luz) {
  const QImage imagen = luz->grab().toImage();
  return imagen.pixelColor(imagen.width() / 2, imagen.height() / 2);
}

}  // namespace

void PruebaRefresco::luces_y_aviso_de_las_tablets() {
  Banco b(Banco::TabletsConSuReloj{});
  VentanaDePrueba& v = *b.ventana;
  // Each light sits right after its corner's label in "Quién pelea".
  auto* fila = qobject_cast<QHBoxLayout*>(v.nombres[0]->parentWidget()->layout());
  QVERIFY(fila != nullptr);
  for (QLabel* luz : v.luces) {
    const int donde = fila->indexOf(luz);
    QVERIFY(donde > 0);
    auto* etiqueta = qobject_cast<QLabel*>(fila->itemAt(donde - 1)->widget());
    QVERIFY(etiqueta != nullptr);
    QCOMPARE(etiqueta->text(), luz == v.luces[0] ? QStringLiteral("ROJO") : QStringLiteral("AZUL"));
  }

  // Laura's phone registers for blue through the service, as the judge page does; red has no tablet.
  QVERIFY(v._encender_mostrador(false));
  const int puerto = v.servidor->puerto();
  const auto [clave, enlace] = v.servidor->abrir_alta("azul", "Laura Gómez");
  const auto vinculada = cliente::pedir(puerto, "POST", "/vincular", "", Json{{"clave", clave}}.dump());
  QCOMPARE(vinculada.estado, 200);
  const std::string token = Json::parse(vinculada.cuerpo)["token"];
  const auto sondear = [&] { QCOMPARE(cliente::pedir(puerto, "GET", "/estado", token).estado, 200); };
  const QString servicio =
      QStringLiteral("Tablets en %1 · 1 dada de alta").arg(QString::fromStdString(v.servidor->direccion()));

  const QColor verde = ::estilos::CORRER, ambar = ::estilos::AMARILLO, roja = ::estilos::ROJO_CLARO;
  struct Paso {
    const char* que;
    std::optional<bool> reloj;  // the round clock is started (true) or stopped (false) first
    double avanza;              // seconds, refreshing four times a second
    bool sondea;                // then the phone asks for the state
    QColor luz;
    const char* explicacion;
    const char* aviso;  // the status line's warning; empty for none
  };
  const Paso pasos[] = {
      {"just registered", std::nullopt, 0, true, verde, "Tablet de Laura Gómez · ahora", ""},
      {"polling while the clock runs", true, 1, true, verde, "Tablet de Laura Gómez · ahora", ""},
      {"polling on", std::nullopt, 1.25, true, verde, "Tablet de Laura Gómez · ahora", ""},
      {"the phone stops polling", std::nullopt, 2.75, false, verde, "Tablet de Laura Gómez · ahora", ""},
      {"3 s without news", std::nullopt, 0.25, false, ambar, "Tablet de Laura Gómez · hace 3 s", ""},
      {"4 s", std::nullopt, 1, false, ambar, "Tablet de Laura Gómez · hace 4 s", ""},
      {"5 s is not yet more than 5", std::nullopt, 1, false, ambar, "Tablet de Laura Gómez · hace 5 s", ""},
      {"more than 5 s", std::nullopt, 0.25, false, ambar, "Tablet de Laura Gómez · hace 5 s",
       "Sin noticias de la tablet del AZUL hace 5 s"},
      {"8 s", std::nullopt, 2.75, false, ambar, "Tablet de Laura Gómez · hace 8 s",
       "Sin noticias de la tablet del AZUL hace 8 s"},
      {"10 s", std::nullopt, 2, false, roja, "Tablet de Laura Gómez · hace 10 s",
       "Sin noticias de la tablet del AZUL hace 10 s"},
      {"the clock stops: the warning stays until the phone is heard", false, 2, false, roja,
       "Tablet de Laura Gómez · hace 12 s", "Sin noticias de la tablet del AZUL hace 12 s"},
      {"heard again", std::nullopt, 0.25, true, verde, "Tablet de Laura Gómez · ahora", ""},
      {"silent with the clock stopped: no warning", std::nullopt, 6, false, ambar, "Tablet de Laura Gómez · hace 6 s",
       ""},
      {"the clock runs again", true, 0.25, false, ambar, "Tablet de Laura Gómez · hace 6 s",
       "Sin noticias de la tablet del AZUL hace 6 s"},
  };
  for (const Paso& paso : pasos) {
    if (paso.reloj) *paso.reloj ? b.mesa->arrancar() : b.mesa->parar();
    b.avanzar(paso.avanza);
    if (paso.sondea) sondear();
    v._refrescar();
    QCOMPARE(color_de_la_luz(v.luces[1]), paso.luz);
    QCOMPARE(mostrado::de_la_ayuda(v.luces[1]->toolTip()), QString::fromUtf8(paso.explicacion));
    QCOMPARE(color_de_la_luz(v.luces[0]), ::estilos::paleta(true).tenue);
    QCOMPARE(mostrado::de_la_ayuda(v.luces[0]->toolTip()), QStringLiteral("Sin tablet dada de alta"));
    const QString aviso = QString::fromUtf8(paso.aviso);
    QCOMPARE(v.linea_de_estado->text(), aviso.isEmpty() ? servicio : aviso + QStringLiteral(" · ") + servicio);
    v.linea_de_estado->ensurePolished();
    const QColor letra = v.linea_de_estado->palette().color(v.linea_de_estado->foregroundRole());
    QVERIFY2((letra == ::estilos::PARAR) == !aviso.isEmpty(), paso.que);
  }

  // Removed, the tablet leaves its corner grey and the line quiet.
  QVERIFY(v.servidor->jueces().olvidar(token));
  v._refrescar();
  QCOMPARE(color_de_la_luz(v.luces[1]), ::estilos::paleta(true).tenue);
  QCOMPARE(v.linea_de_estado->text(),
           QStringLiteral("Tablets en %1 · 0 dadas de alta").arg(QString::fromStdString(v.servidor->direccion())));
}

void PruebaRefresco::una_tablet_sin_noticias_desde_el_arranque() {
  // Registered in an earlier run and not heard since this one started: one unnamed, one named with markup.
  const QString marca = mostrado::con_marcado();
  Banco b(Banco::TabletsConSuReloj{}, {Json{{"nombre", ""}, {"token", "t-de-antes"}, {"rincon", "rojo"}},
                                       Json{{"nombre", marca.toStdString()}, {"token", "t-otra"}, {"rincon", "azul"}}});
  VentanaDePrueba& v = *b.ventana;
  v._refrescar();
  QCOMPARE(color_de_la_luz(v.luces[0]), ::estilos::ROJO_CLARO);
  QCOMPARE(mostrado::de_la_ayuda(v.luces[0]->toolTip()), QStringLiteral("Tablet del ROJO · sin noticias"));
  QCOMPARE(mostrado::de_la_ayuda(v.luces[1]->toolTip()), QStringLiteral("Tablet de %1 · sin noticias").arg(marca));
  QCOMPARE(mostrado::como_marcado(v, marca), QStringList());
  QCOMPARE(v.linea_de_estado->text(), QStringLiteral("Tablets apagadas"));
  b.mesa->arrancar();
  b.avanzar(0.25);
  QCOMPARE(v.linea_de_estado->text(), QStringLiteral("Sin noticias de la tablet del ROJO · Sin noticias de la tablet "
                                                     "del AZUL · Tablets apagadas"));
}

// Provides main with the application object that widgets need, and runs the slots. The moc file is
// included after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(PruebaRefresco)
#include "prueba_refresco_qt.moc"
