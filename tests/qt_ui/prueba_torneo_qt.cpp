// The tournament dialogs over a real main window: the map's columns as rounds are decided, the cards'
// buttons, the standings, undoing with and without the question, fighting from the map, and the new
// tournament dialog with its filter, its count and its refusals.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <tuple>

#include "banco_de_ventana.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/pdf_torneo.h"
#include "qt_ui/torneo_qt.h"
#include "tests/comun/csv_segun_python.h"
#include "tests/comun/elector_de_prueba.h"
#include "tests/comun/hijo.h"
#include "texto_mostrado.h"

using banco::Banco;
using torneo_qt::DialogoNuevoTorneo;
using torneo_qt::DialogoTorneo;
using torneo_qt::TarjetaDePelea;

namespace {

// The exact question that _nuevo must put while a tournament is unfinished; torneo_nuevo compares
// the box's text with it.
const QString TORNEO_NUEVO_A_MEDIAS =
    QStringLiteral("El torneo de ahora no ha terminado. Se va a guardar una copia y se empezará otro.\n\n¿Seguir?");

// There are nine names, so cuantos has to lie between 0 and 9. The order matters as well: tests
// work out who meets whom, and which card is whose, from a name's place in this list.
std::vector<std::string> primeros(int cuantos) {
  const std::vector<std::string> todos{"Ana", "Berta", "Carla", "Dora", "Eva", "Flor", "Gala", "Hebe", "Inés"};
  return {todos.begin(), todos.begin() + cuantos};
}

// Hands the window a tournament directly, with no dialog involved. armar() comes first because it
// draws up the fights; the name "Copa" then shows up in the titles and the proposed file names
// that tests compare.
void poner(Banco& b, const std::string& tipo, const std::vector<std::string>& quienes,
           const std::string& categoria = "", long long combates = 3) {
  torneo::Torneo nuevo("Copa", tipo, categoria, quienes, combates);
  nuevo.armar();
  b.ventana->poner_torneo(nuevo);
}

// Headings come in the order the map's widget holds them, which the tests compare as left to
// right.
QStringList cabeceras(const DialogoTorneo& dialogo) {
  QStringList textos;
  for (const QLabel* cabecera : dialogo.mapa->widget()->findChildren<QLabel*>(QStringLiteral("cabeceraDeRonda"))) {
    textos << cabecera->text();
  }
  return textos;
}

QList<TarjetaDePelea*> tarjetas(const DialogoTorneo& dialogo) {
  return dialogo.mapa->widget()->findChildren<TarjetaDePelea*>(QStringLiteral("tarjetaDePelea"));
}

// Cards are found by fight id and asked for again after a click, since deciding a fight can redraw
// the map. The result is null when the map has no card for that fight.
TarjetaDePelea* tarjeta(const DialogoTorneo& dialogo, long long id) {
  for (TarjetaDePelea* una : tarjetas(dialogo)) {
    if (una->id() == id) return una;
  }
  return nullptr;
}

// The texts come in child order, so a comparison also pins the order in which a card lays out its
// buttons.
QStringList botones(const QWidget* dentro) {
  QStringList textos;
  for (const QPushButton* boton : dentro->findChildren<QPushButton*>()) textos << boton->text();
  return textos;
}

QStringList etiquetas(const QWidget* dentro) {
  QStringList textos;
  for (const QLabel* etiqueta : dentro->findChildren<QLabel*>()) textos << etiqueta->text();
  return textos;
}

// An open card has two "gano" buttons, one per corner, told apart by their "rincon" property.
// Without a corner the first button of that name is taken, and null means there is none.
QPushButton* boton(const QWidget* dentro, const char* nombre, const QString& rincon = QString()) {
  for (QPushButton* uno : dentro->findChildren<QPushButton*>(QLatin1String(nombre))) {
    if (rincon.isEmpty() || uno->property("rincon").toString() == rincon) return uno;
  }
  return nullptr;
}

// Reads the text of each cell directly, so the row must exist and have an item in every column.
QStringList fila(const QTableWidget* tabla, int renglon) {
  QStringList celdas;
  for (int columna = 0; columna < tabla->columnCount(); ++columna) celdas << tabla->item(renglon, columna)->text();
  return celdas;
}

// With the error code, a folder that does not exist gives an empty listing and so 0, instead of an
// exception. That is the normal state before anything is archived.
std::size_t archivados(Banco& b) {
  std::error_code error;
  std::size_t cuantos = 0;
  for ([[maybe_unused]] const auto& entrada :
       std::filesystem::directory_iterator(b.ventana->carpeta_de_torneos, error)) {
    ++cuantos;
  }
  return cuantos;
}

// Works the new-tournament dialog as the operator would, once it is open.
void cuando_se_abra(const std::function<void(DialogoNuevoTorneo&)>& hacer) {
  // A modal dialog holds its caller until it closes, so the test cannot act on it after the call.
  // This timer fires inside the dialog's own event loop, finds it as the active modal widget and
  // runs hacer there. The function is copied into the lambda because the caller's temporary is
  // gone by then.
  auto* espera = new QTimer;
  QObject::connect(espera, &QTimer::timeout, [espera, hacer] {
    if (auto* dialogo = qobject_cast<DialogoNuevoTorneo*>(QApplication::activeModalWidget())) {
      // Stopped before hacer runs, since hacer may open a box with its own event loop and the
      // timer would then fire a second time.
      espera->stop();
      espera->deleteLater();
      hacer(*dialogo);
    }
  });
  espera->start(10);
}

void dejar_marcado_solo(DialogoNuevoTorneo& dialogo, int cuantos) {
  // Rows from the top are checked up to cuantos and the others are unchecked, so earlier marks do
  // not matter. Choosing a category afterwards would check everyone again.
  for (int i = 0; i < dialogo.lista->count(); ++i) {
    dialogo.lista->item(i)->setCheckState(i < cuantos ? Qt::Checked : Qt::Unchecked);
  }
}

}  // namespace

// QTest runs each slot once per row of its _data partner, if it has one. Each run makes its own
// Banco, with its own window, table and scripted operator, and most checks read the dialog's
// widgets and then the window's tournament or its saved file, to see that both agree.
class PruebaTorneo : public QObject {
  Q_OBJECT

 private slots:
  void sin_torneo();
  void columnas_segun_se_decide_data();
  void columnas_segun_se_decide();
  void tarjetas_de_un_cuadro_de_cinco();
  void columnas_a_la_medida();
  void por_tipo_data();
  void por_tipo();
  void tabla_de_puntos();
  void por_definir();
  void nombres_con_marcado_data();
  void nombres_con_marcado();
  void deshacer_data();
  void deshacer();
  void pelear_cierra_el_dialogo_data();
  void pelear_cierra_el_dialogo();
  void pelear_el_siguiente();
  void nuevo_filtra_por_categoria_data();
  void nuevo_filtra_por_categoria();
  void nuevo_marca_y_cuenta();
  void nuevo_combates_cerrados_se_ven_cerrados();
  void nuevo_marca_con_un_clic_data();
  void nuevo_marca_con_un_clic();
  void armar_data();
  void armar();
  void torneo_nuevo_data();
  void torneo_nuevo();
  void exportar_segun_el_tipo();
  void exportar_el_cuadro_en_pdf();
  void exportar_la_tabla_en_pdf();
  void cuadro_para_la_pared_data();
  void cuadro_para_la_pared();
  void exportar_en_csv();
  void exportar_sin_poder();
};

void PruebaTorneo::sin_torneo() {
  Banco b;
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  QCOMPARE(dialogo.objectName(), QStringLiteral("dialogoTorneo"));
  QCOMPARE(dialogo.windowTitle(), QStringLiteral("Torneo"));
  QCOMPARE(dialogo.titulo->text(), QStringLiteral("No hay ningún torneo armado."));
  QVERIFY(cabeceras(dialogo).isEmpty());
  QCOMPARE(dialogo.tabla->rowCount(), 0);
  QVERIFY(dialogo.siguiente->text().isEmpty());
  QVERIFY(!dialogo.boton_siguiente->isEnabled());
  // Tab 1 is the standings, which stay hidden unless the tournament is by points.
  QVERIFY(!dialogo.pestanas->isTabVisible(1));
  QCOMPARE(dialogo.pestanas->tabText(0), QStringLiteral("Mapa de combates"));
}

void PruebaTorneo::columnas_segun_se_decide_data() {
  QTest::addColumn<int>("cuantos");
  // One entry per round to be played. With three people there are two: {Semifinal} while the first
  // round is open, then {Semifinal, Final} once it is decided.
  QTest::addColumn<QList<QStringList>>("etapas");  // the headings before each round is decided
  QTest::addColumn<QString>("campeon");
  const QString cuartos = QStringLiteral("Cuartos de final");
  const QString semi = QStringLiteral("Semifinal");
  const QString final = QStringLiteral("Final");
  QTest::newRow("dos") << 2 << QList<QStringList>{{final}} << "ANA";
  QTest::newRow("tres") << 3 << QList<QStringList>{{semi}, {semi, final}} << "ANA";
  QTest::newRow("cinco") << 5 << QList<QStringList>{{cuartos}, {cuartos, semi}, {cuartos, semi, final}} << "ANA";
  QTest::newRow("ocho") << 8 << QList<QStringList>{{cuartos}, {cuartos, semi}, {cuartos, semi, final}} << "ANA";
  // Nine people do not fit a bracket of eight, so it grows to sixteen places and gains a round,
  // "Octavos de final".
  QTest::newRow("nueve") << 9
                         << QList<QStringList>{{"Octavos de final"},
                                               {"Octavos de final", cuartos},
                                               {"Octavos de final", cuartos, semi},
                                               {"Octavos de final", cuartos, semi, final}}
                         << "ANA";
}

void PruebaTorneo::columnas_segun_se_decide() {
  QFETCH(int, cuantos);
  QFETCH(QList<QStringList>, etapas);
  QFETCH(QString, campeon);
  Banco b;
  poner(b, torneo::ELIMINACION, primeros(cuantos), "Juvenil");
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  // Each turn checks the map as it stands and then decides the whole last round, which must make
  // the next column appear for the following turn.
  for (const QStringList& etapa : etapas) {
    QCOMPARE(cabeceras(dialogo), etapa);
    QVERIFY(!dialogo.titulo->text().contains(QStringLiteral("GANA")));
    QVERIFY(dialogo.boton_siguiente->isEnabled());
    // Red wins every open fight of the last round, one card at a time.
    const long long ronda = b.ventana->torneo->rondas_armadas().back();
    for (const torneo::Pelea& pelea : b.ventana->torneo->por_ronda(ronda)) {
      // Byes come already finished and have no button to press.
      if (pelea.terminada()) continue;
      // The card is looked up inside the loop because the click before it may have redrawn the
      // map.
      QPushButton* gano = boton(tarjeta(dialogo, pelea.id), "gano", "rojo");
      QVERIFY(gano);
      gano->click();
    }
  }
  // Deciding the final adds no further column.
  QCOMPARE(cabeceras(dialogo), etapas.back());
  // The title shows the champion in capitals, while the saved file keeps the name as it was
  // entered.
  QCOMPARE(dialogo.titulo->text(), QStringLiteral("Copa · Juvenil · eliminación  —  GANA ") + campeon);
  QCOMPARE(dialogo.siguiente->text(), QStringLiteral("Torneo terminado."));
  QVERIFY(!dialogo.boton_siguiente->isEnabled());
  // Every hand result was written.
  QCOMPARE(torneo::Torneo::cargar(b.ventana->ruta_del_torneo)->campeon(), torneo::Nombre("Ana"));
}

void PruebaTorneo::tarjetas_de_un_cuadro_de_cinco() {
  Banco b;
  poner(b, torneo::ELIMINACION, primeros(5));
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  const QList<TarjetaDePelea*> cuartos = tarjetas(dialogo);
  // Five people in a bracket of eight make four cards: three byes and one real fight. The first
  // three names get the byes and the last two meet.
  QCOMPARE(cuartos.size(), 4);
  for (int i = 0; i < 3; ++i) {
    // A bye is a single label with the name and the note on two lines, and it offers no buttons.
    QCOMPARE(etiquetas(cuartos[i]), QStringList{QString::fromStdString(primeros(3)[i]) + "\npasa directo"});
    QVERIFY(botones(cuartos[i]).isEmpty());
  }
  TarjetaDePelea* abierta = cuartos[3];
  QCOMPARE(etiquetas(abierta), (QStringList{"Dora", "Eva"}));
  QCOMPARE(botones(abierta), (QStringList{"Ganó", "Ganó", "Pelear"}));
  QCOMPARE(boton(abierta, "pelear")->toolTip(), QStringLiteral("Pone a estos dos en el marcador"));
  QCOMPARE(dialogo.siguiente->text(), QStringLiteral("Ahora: Dora vs Eva"));
  QCOMPARE(dialogo.titulo->text(), QStringLiteral("Copa · eliminación"));

  // Blue wins the one open fight, which completes the round and builds the semifinals.
  boton(abierta, "gano", "azul")->click();
  QCOMPARE(cabeceras(dialogo), (QStringList{"Cuartos de final", "Semifinal"}));
  // Fight 4 is fetched afresh, because the card held in abierta belongs to the map as it was
  // before the click.
  TarjetaDePelea* decidida = tarjeta(dialogo, 4);
  QCOMPARE(etiquetas(decidida), (QStringList{"Dora", "Eva", "✔"}));
  QCOMPARE(botones(decidida), QStringList{"Deshacer"});
  // Bold marks the winner, here the blue corner, and the loser must stay plain.
  QVERIFY(hijo<QLabel>(*decidida, "nombre_azul")->styleSheet().contains("bold"));
  QVERIFY(!hijo<QLabel>(*decidida, "nombre_rojo")->styleSheet().contains("bold"));
  // The semifinals: the two first byes meet, and the third bye meets the winner.
  QCOMPARE(dialogo.siguiente->text(), QStringLiteral("Ahora: Ana vs Berta"));
  // Ids run on from round to round: 1 to 4 are the first round, 5 is Ana against Berta and 6 is
  // Carla against Eva.
  QCOMPARE(etiquetas(tarjeta(dialogo, 6)), (QStringList{"Carla", "Eva"}));
}

void PruebaTorneo::columnas_a_la_medida() {
  Banco b;
  poner(b, torneo::ELIMINACION, {"María José Fernández de la Fuente", "Lucía Ramírez", "Sofía Castro", "Eva"});
  // Both semifinals are decided before the dialog exists, so it opens with two columns to measure.
  b.ventana->torneo->poner_ganador(1, "rojo");
  b.ventana->torneo->poner_ganador(2, "azul");
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  dialogo.resize(torneo_qt::ANCHO, torneo_qt::ALTO);
  dialogo.show();
  // Widths mean nothing until the layout has run, which happens once the dialog is on screen.
  QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
  const QList<QWidget*> columnas = dialogo.mapa->widget()->findChildren<QWidget*>(QStringLiteral("columnaDeRonda"));
  QCOMPARE(columnas.size(), 2);
  // Each round is as wide as its widest card, the spare width left over on the right.
  for (const QWidget* columna : columnas) {
    int mas_ancha = 0;
    for (const TarjetaDePelea* una : columna->findChildren<TarjetaDePelea*>()) {
      // The widest wish among the cards sets the column's width, while the fixed minimum holds for
      // each card.
      mas_ancha = std::max(mas_ancha, una->sizeHint().width());
      QVERIFY(una->width() >= torneo_qt::ANCHO_DE_TARJETA);
    }
    QCOMPARE(columna->width(), mas_ancha);
  }
  // QRect's right() is the last pixel inside, hence the extra 1. A column at 0 that is 200 wide
  // ends at 199; with the next one at 220, the gap is 220 - 199 - 1 = 20.
  QCOMPARE(columnas[1]->geometry().left() - columnas[0]->geometry().right() - 1, torneo_qt::ENTRE_RONDAS);
  // No name is cut short, the long one included.
  for (const QLabel* nombre : dialogo.mapa->widget()->findChildren<QLabel*>()) {
    // A label at least as wide as its size hint shows its whole text.
    QVERIFY2(nombre->width() >= nombre->sizeHint().width(), qPrintable(nombre->text()));
  }
}

void PruebaTorneo::por_tipo_data() {
  QTest::addColumn<QString>("tipo");
  QTest::addColumn<bool>("hay_tabla");
  QTest::addColumn<QStringList>("columnas");
  QTest::addColumn<QStringList>("botones_de_una_abierta");
  // An elimination bracket opens with its first round alone, as later fights depend on who wins.
  QTest::newRow("eliminación") << torneo::ELIMINACION << false << QStringList{"Semifinal"}
                               << QStringList{"Ganó", "Ganó", "Pelear"};
  // In a points tournament the fights do not depend on results, so all three rounds are there from
  // the start. This is also the type that offers a draw.
  QTest::newRow("puntuación") << torneo::PUNTUACION << true << QStringList{"Vuelta 1", "Vuelta 2", "Vuelta 3"}
                              << QStringList{"Ganó", "Ganó", "Pelear", "Empate"};
}

void PruebaTorneo::por_tipo() {
  QFETCH(QString, tipo);
  QFETCH(bool, hay_tabla);
  QFETCH(QStringList, columnas);
  QFETCH(QStringList, botones_de_una_abierta);
  Banco b;
  poner(b, tipo.toStdString(), primeros(4));
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  QCOMPARE(dialogo.pestanas->isTabVisible(1), hay_tabla);
  QCOMPARE(dialogo.pestanas->tabText(1), QStringLiteral("Tabla"));
  // The table of an elimination tournament is empty as well as hidden.
  QCOMPARE(dialogo.tabla->rowCount(), hay_tabla ? 4 : 0);
  QCOMPARE(cabeceras(dialogo), columnas);
  for (TarjetaDePelea* una : tarjetas(dialogo)) QCOMPARE(botones(una), botones_de_una_abierta);
  // Points tournaments name it in the title too.
  QVERIFY(
      dialogo.titulo->text().endsWith(hay_tabla ? QStringLiteral(" · puntuación") : QStringLiteral(" · eliminación")));
}

void PruebaTorneo::tabla_de_puntos() {
  Banco b;
  // Vuelta 1: Ana vs Dora, Berta vs Carla; vuelta 2: Ana vs Carla, Dora vs Berta.
  poner(b, torneo::PUNTUACION, primeros(4));
  {
    // This dialog is gone before the bout is fought. The one built further down has to take its
    // standings from the window's tournament.
    DialogoTorneo dialogo(*b.ventana, b.ventana.get());
    // A win given by button carries no score, so it brings points but leaves the difference of
    // both fighters at 0.
    boton(tarjeta(dialogo, 1), "gano", "rojo")->click();
    boton(tarjeta(dialogo, 2), "empate")->click();
    QCOMPARE(etiquetas(tarjeta(dialogo, 2)), (QStringList{"Berta", "Carla", "Empate"}));
  }
  // A bout fought on the table brings its points.
  b.ventana->pelear_del_torneo(b.ventana->torneo->pelea(3));
  // Red gets head and chest and blue gets chest. The chest marks cancel out, so Ana's margin is
  // what the head mark is worth, the +3 in the table.
  for (const char* zona : {"cabeza", "pecho"}) b.mesa->registrar("rojo", zona, "juez");
  b.mesa->registrar("azul", "pecho", "juez");
  // Saving the bout is what passes its result on to the tournament fight set up above.
  QVERIFY(b.ventana->_guardar_combate());

  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  QCOMPARE(dialogo.tabla->columnCount(), 8);
  QStringList cabecera;
  for (int columna = 0; columna < 8; ++columna) cabecera << dialogo.tabla->horizontalHeaderItem(columna)->text();
  QCOMPARE(cabecera, (QStringList{"#", "Nombre", "Combates", "Ganados", "Empates", "Perdidos", "Puntos", "Dif."}));
  QCOMPARE(dialogo.tabla->rowCount(), 4);
  // Ana has two wins at 2 points each, 4 in all. Her +3 comes entirely from the bout fought on the
  // table.
  QCOMPARE(fila(dialogo.tabla, 0), (QStringList{"1", "Ana", "2", "2", "0", "0", "4", "+3"}));
  // Berta and Carla both have 1 point from their draw. The difference puts Berta first, 0 against
  // -3.
  QCOMPARE(fila(dialogo.tabla, 1), (QStringList{"2", "Berta", "1", "0", "1", "0", "1", "0"}));
  QCOMPARE(fila(dialogo.tabla, 2), (QStringList{"3", "Carla", "2", "0", "1", "1", "1", "-3"}));
  // Dora lost by button and not on the table, so her difference stays at 0.
  QCOMPARE(fila(dialogo.tabla, 3), (QStringList{"4", "Dora", "1", "0", "0", "1", "0", "0"}));
  // Fight 3 is done, so the second fight of round 2 is next.
  QCOMPARE(dialogo.siguiente->text(), QStringLiteral("Ahora: Dora vs Berta"));
}

void PruebaTorneo::por_definir() {
  Banco b;
  // Written out as data to get a fight with both corners null.
  b.ventana->poner_torneo(*torneo::Torneo::de_dict(Json::parse(
      R"({"nombre": "Copa", "participantes": ["Ana", "Berta"], "rondas": 2,
          "peleas": [{"id": 1, "ronda": 1, "rojo": "Ana", "azul": "Berta", "ganador": "rojo"},
                     {"id": 2, "ronda": 2, "rojo": null, "azul": null}]})")));
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  QCOMPARE(etiquetas(tarjeta(dialogo, 2)), QStringList{"Por definir"});
  QVERIFY(botones(tarjeta(dialogo, 2)).isEmpty());
  // Fight 2 is undecided, but without names it cannot be fought. The dialog therefore treats the
  // round as having nothing to offer.
  QCOMPARE(dialogo.siguiente->text(), QStringLiteral("Nada pendiente en esta ronda."));
  QVERIFY(!dialogo.boton_siguiente->isEnabled());
}

void PruebaTorneo::nombres_con_marcado_data() {
  // The position of the odd name among three people. The first has a bye and the second fights
  // Carla, so it lands on card donde + 1.
  QTest::addColumn<int>("donde");
  QTest::newRow("con pase directo") << 0;
  QTest::newRow("en un combate") << 1;
}

// The tournament's name and a participant's are shown as typed, in the title, the cards and the next fight.
void PruebaTorneo::nombres_con_marcado() {
  QFETCH(int, donde);
  Banco b;
  const QString marca = mostrado::con_marcado();
  std::vector<std::string> quienes{"Ana", "Berta", "Carla"};
  quienes[static_cast<std::size_t>(donde)] = marca.toStdString();
  torneo::Torneo nuevo(marca.toStdString(), torneo::ELIMINACION, "", quienes);
  nuevo.armar();
  b.ventana->poner_torneo(nuevo);
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  QVERIFY(dialogo.titulo->text().startsWith(marca));
  QVERIFY(etiquetas(tarjeta(dialogo, donde + 1)).join(' ').contains(marca));
  // With the name in the bye, the next fight does not mention it, so this line is checked for the
  // other case alone.
  if (donde == 1) QCOMPARE(dialogo.siguiente->text(), QStringLiteral("Ahora: %1 vs Carla").arg(marca));
  // Goes through the dialog for places that would treat the name as markup; the list of offenders
  // has to be empty.
  const QStringList malos = mostrado::como_marcado(dialogo, marca);
  QVERIFY2(malos.isEmpty(), qPrintable(malos.join('\n')));
}

void PruebaTorneo::deshacer_data() {
  QTest::addColumn<QString>("tipo");
  QTest::addColumn<long long>("cual");
  QTest::addColumn<int>("respuesta");  // NoButton: nothing is asked
  QTest::addColumn<QStringList>("columnas_luego");
  QTest::addColumn<bool>("queda_abierta");
  const QStringList cuadro{"Semifinal", "Final"};
  // The final was drawn up from the semifinal's winner, so undoing that semifinal deletes the
  // Final column. That loss is why the operator is asked first.
  QTest::newRow("semifinal, sí") << torneo::ELIMINACION << 1LL << int(QMessageBox::Yes) << QStringList{"Semifinal"}
                                 << true;
  QTest::newRow("semifinal, no") << torneo::ELIMINACION << 1LL << int(QMessageBox::No) << cuadro << false;
  // No round comes after the final, so undoing it deletes nothing and needs no question.
  QTest::newRow("la final no pregunta") << torneo::ELIMINACION << 3LL << int(QMessageBox::NoButton) << cuadro << true;
  // Undoing a result in a points tournament leaves the other rounds standing, so again nothing is
  // asked.
  QTest::newRow("puntos no pregunta") << torneo::PUNTUACION << 1LL << int(QMessageBox::NoButton)
                                      << QStringList{"Vuelta 1", "Vuelta 2", "Vuelta 3"} << true;
}

void PruebaTorneo::deshacer() {
  QFETCH(QString, tipo);
  QFETCH(long long, cual);
  QFETCH(int, respuesta);
  QFETCH(QStringList, columnas_luego);
  QFETCH(bool, queda_abierta);
  Banco b;
  poner(b, tipo.toStdString(), primeros(4));
  // The order matters in the bracket: fight 3 is the final and exists once 1 and 2 are decided.
  for (long long id : {1LL, 2LL, 3LL}) b.ventana->torneo->poner_ganador(id, "rojo");
  // Saved by hand because the winners were set on the tournament itself. The file read further
  // down must hold the three results even when the operator says No and the click changes nothing.
  b.ventana->guardar_torneo();
  const torneo::Torneo antes = *b.ventana->torneo;
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  // Queued before the click, because the question is put and answered while the click is being
  // handled.
  if (respuesta != QMessageBox::NoButton) b.operador.pulsara(QMessageBox::StandardButton(respuesta));

  boton(tarjeta(dialogo, cual), "deshacer")->click();
  if (respuesta == QMessageBox::NoButton) {
    QCOMPARE(b.operador.cajas.size(), std::size_t{0});
  } else {
    QCOMPARE(b.operador.titulos(), QStringList{"Deshacer el resultado"});
    QCOMPARE(b.operador.cajas[0].texto,
             QStringLiteral("Las rondas de después se armaron con este ganador, así que se van a borrar y habrá que "
                            "volver a pelearlas.\n\n¿Seguir?"));
  }
  QCOMPARE(cabeceras(dialogo), columnas_luego);
  const torneo::Torneo leido = *torneo::Torneo::cargar(b.ventana->ruta_del_torneo);
  // The file and the window's tournament must agree, whether the result was undone or kept.
  QCOMPARE(leido.pelea(cual)->terminada(), !queda_abierta);
  QCOMPARE(b.ventana->torneo->pelea(cual)->terminada(), !queda_abierta);
  // Nothing else moves in a points tournament.
  if (tipo == torneo::PUNTUACION) QCOMPARE(leido.pelea(2)->ganador, antes.pelea(2)->ganador);
  // The first two buttons are enough to show that the fight is open again; what follows them
  // depends on the type.
  if (queda_abierta) QCOMPARE(botones(tarjeta(dialogo, cual)).mid(0, 2), (QStringList{"Ganó", "Ganó"}));
}

void PruebaTorneo::pelear_cierra_el_dialogo_data() {
  QTest::addColumn<bool>("con_golpes");
  QTest::addColumn<QString>("respuesta");
  QTest::addColumn<bool>("en_la_mesa");
  QTest::newRow("mesa libre") << false << "" << true;
  // The operator backs out because of the unsaved marks, so the fight must not reach the table.
  QTest::newRow("sin guardar, no empezar") << true << "No empezar" << false;
  QTest::newRow("sin guardar, seguir sin guardar") << true << "Seguir sin guardar" << true;
}

void PruebaTorneo::pelear_cierra_el_dialogo() {
  QFETCH(bool, con_golpes);
  QFETCH(QString, respuesta);
  QFETCH(bool, en_la_mesa);
  Banco b;
  poner(b, torneo::ELIMINACION, primeros(4));
  if (con_golpes) {
    b.mesa->registrar("rojo", "cabeza");
    // The window is refreshed so that it has taken in the unsaved mark before the fight is asked
    // for.
    b.ventana->_refrescar();
  }
  // The answer is given by the button's text, as this box has buttons worded for the occasion.
  if (!respuesta.isEmpty()) b.operador.pulsara(respuesta);
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  dialogo.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
  QTest::mouseClick(boton(tarjeta(dialogo, 2), "pelear"), Qt::LeftButton);
  // The dialog closes as accepted in all three cases, even when the operator chose not to start.
  // What tells them apart is the fight in progress.
  QVERIFY(!dialogo.isVisible());
  QCOMPARE(dialogo.result(), int(QDialog::Accepted));
  QCOMPARE(b.ventana->pelea_en_curso, en_la_mesa ? std::optional<long long>(2) : std::nullopt);
  // Fight 2 is Carla against Dora. When the fight does not start, the red corner keeps its default
  // name.
  QCOMPARE(b.ventana->nombres[0]->text(), en_la_mesa ? QStringLiteral("Carla") : QStringLiteral("Rojo"));
}

void PruebaTorneo::pelear_el_siguiente() {
  Banco b;
  poner(b, torneo::PUNTUACION, primeros(3));
  // With fight 1 decided, the next one to offer is fight 2, and the button has to start that one.
  b.ventana->torneo->poner_ganador(1, "azul");
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  dialogo.show();
  QCOMPARE(dialogo.siguiente->text(), QStringLiteral("Ahora: Ana vs Carla"));
  QTest::mouseClick(dialogo.boton_siguiente, Qt::LeftButton);
  QVERIFY(!dialogo.isVisible());
  QCOMPARE(b.ventana->pelea_en_curso, std::optional<long long>(2));
  QCOMPARE(b.ventana->nombres[1]->text(), QStringLiteral("Carla"));
}

void PruebaTorneo::nuevo_filtra_por_categoria_data() {
  QTest::addColumn<QString>("categoria");
  QTest::addColumn<QStringList>("renglones");
  QTest::addColumn<QString>("cuenta");
  // People without a category come first, then the categories with capitals ahead of small
  // letters, and names in order within each. A row joins name, club and category and leaves out
  // whichever is empty.
  QTest::newRow("todas") << "Todas" << QStringList{"Dora",
                                                   "Berta · Leones · Adultos",
                                                   "Eva · Adultos",
                                                   "Ana · Tigres · Juvenil",
                                                   "Carla · Juvenil",
                                                   "Flor · juvenil"}
                         << "6 marcados";
  QTest::newRow("juvenil") << "Juvenil" << QStringList{"Ana · Tigres · Juvenil", "Carla · Juvenil"} << "2 marcados";
  QTest::newRow("adultos") << "Adultos" << QStringList{"Berta · Leones · Adultos", "Eva · Adultos"} << "2 marcados";
  // Exactly the chosen text: a category differing in case is another one.
  QTest::newRow("otra mayúscula") << "juvenil" << QStringList{"Flor · juvenil"} << "1 marcado";
}

void PruebaTorneo::nuevo_filtra_por_categoria() {
  QFETCH(QString, categoria);
  QFETCH(QStringList, renglones);
  QFETCH(QString, cuenta);
  Banco b;
  // A registry of the test's own, separate from the window's, since the dialog works on whichever
  // one it is given.
  personas::Registro gente({}, b.ruta("competidores.json"));
  gente.agregar("Ana", "Tigres", "Juvenil");
  gente.agregar("Berta", "Leones", "Adultos");
  gente.agregar("Carla", "", "Juvenil");
  gente.agregar("Dora");
  gente.agregar("Eva", "", "Adultos");
  gente.agregar("Flor", "", "juvenil");
  DialogoNuevoTorneo dialogo(b.ventana.get(), gente);
  QCOMPARE(dialogo.objectName(), QStringLiteral("dialogoNuevoTorneo"));
  QStringList categorias;
  for (int i = 0; i < dialogo.categoria->count(); ++i) categorias << dialogo.categoria->itemText(i);
  // Each distinct category is offered once after "Todas", and people without one add no entry.
  QCOMPARE(categorias, (QStringList{"Todas", "Adultos", "Juvenil", "juvenil"}));

  // A choice in between, with some unchecked, changes nothing of what follows.
  dialogo.categoria->setCurrentText(categoria == "Adultos" ? "Juvenil" : "Adultos");
  dialogo.lista->item(0)->setCheckState(Qt::Unchecked);
  dialogo.categoria->setCurrentText(categoria);
  QStringList vistos;
  for (int i = 0; i < dialogo.lista->count(); ++i) {
    vistos << dialogo.lista->item(i)->text();
    // Choosing a category fills the list anew with everyone checked, so the name unchecked a
    // moment ago does not stay that way.
    QCOMPARE(dialogo.lista->item(i)->checkState(), Qt::Checked);
    QVERIFY(!(dialogo.lista->item(i)->flags() & Qt::ItemIsSelectable));
  }
  QCOMPARE(vistos, renglones);
  QCOMPARE(dialogo.cuenta->text(), cuenta);
}

void PruebaTorneo::nuevo_marca_y_cuenta() {
  Banco b;
  for (const std::string& nombre : primeros(4)) b.ventana->competidores.agregar(nombre);
  DialogoNuevoTorneo dialogo(b.ventana.get(), b.ventana->competidores);
  QCOMPARE(dialogo.cuenta->text(), QStringLiteral("4 marcados"));
  dialogo.lista->item(1)->setCheckState(Qt::Unchecked);
  QCOMPARE(dialogo.cuenta->text(), QStringLiteral("3 marcados"));
  // The chosen names keep the order of the list, with the unchecked one simply left out.
  QCOMPARE(dialogo.elegidos(), (std::vector<std::string>{"Ana", "Carla", "Dora"}));
  boton(&dialogo, "desmarcar_todos")->click();
  QCOMPARE(dialogo.cuenta->text(), QStringLiteral("0 marcados"));
  QVERIFY(dialogo.elegidos().empty());
  boton(&dialogo, "marcar_todos")->click();
  QCOMPARE(dialogo.cuenta->text(), QStringLiteral("4 marcados"));
  // Fights per person only mean something for a points tournament.
  QVERIFY(dialogo.eliminacion->isChecked());
  // Shut at first because elimination is the type chosen when the dialog opens.
  QVERIFY(!dialogo.combates->isEnabled());
  QCOMPARE(dialogo.combates->value(), 3);
  QCOMPARE(dialogo.combates->maximum(), 20);
  // The two types exclude each other, so choosing one must clear the other and open or shut the
  // number with it.
  dialogo.puntuacion->setChecked(true);
  QVERIFY(dialogo.combates->isEnabled());
  QVERIFY(!dialogo.eliminacion->isChecked());
  dialogo.eliminacion->setChecked(true);
  QVERIFY(!dialogo.combates->isEnabled());
}

// While elimination is chosen, "Combates por persona" is shut and looks it: muted digits on the panel colour,
// in the program's stylesheet of either theme.
void PruebaTorneo::nuevo_combates_cerrados_se_ven_cerrados() {
  Banco b;
  for (const bool oscuro : {true, false}) {
    const ::estilos::Paleta p = ::estilos::paleta(oscuro);
    DialogoNuevoTorneo dialogo(b.ventana.get(), b.ventana->competidores);
    // The stylesheet is put on the dialog itself, so each theme can be tried without touching the
    // rest of the program.
    dialogo.setStyleSheet(::estilos::hoja(oscuro));
    // Paints the number box into an image and reports three things: the colour near its left edge
    // at mid height, as the background, and whether any pixel is exactly the muted colour or
    // exactly the text colour. It is called again after the type changes, so it reads the box as
    // it is then.
    const auto visto = [&] {
      const QImage imagen = dialogo.combates->grab().toImage();
      bool tenue = false, texto = false;
      for (int y = 0; y < imagen.height(); ++y) {
        for (int x = 0; x < imagen.width(); ++x) {
          tenue = tenue || imagen.pixelColor(x, y) == p.tenue;
          texto = texto || imagen.pixelColor(x, y) == p.texto;
        }
      }
      return std::tuple{imagen.pixelColor(4, imagen.height() / 2), tenue, texto};
    };
    const auto [fondo, tenue, texto] = visto();
    // Shut, the box takes the panel's colour and has no pixel of the normal text colour.
    QCOMPARE(fondo, p.panel);
    QVERIFY(tenue);
    QVERIFY(!texto);
    dialogo.puntuacion->setChecked(true);
    const auto [fondo_abierto, tenue_abierto, texto_abierto] = visto();
    // Open, it goes back to the raised background with digits in the text colour.
    QCOMPARE(fondo_abierto, p.alto);
    QVERIFY(texto_abierto);
  }
}

void PruebaTorneo::nuevo_marca_con_un_clic_data() {
  QTest::addColumn<bool>("en_la_casilla");
  // Clicks on the name and on the box may be handled along different paths, so both places are
  // tried.
  QTest::newRow("en el nombre") << false;
  QTest::newRow("en la casilla") << true;
}

void PruebaTorneo::nuevo_marca_con_un_clic() {
  QFETCH(bool, en_la_casilla);
  Banco b;
  for (const std::string& nombre : primeros(3)) b.ventana->competidores.agregar(nombre);
  DialogoNuevoTorneo dialogo(b.ventana.get(), b.ventana->competidores);
  dialogo.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
  QListWidgetItem* renglon = dialogo.lista->item(1);
  // The row's rectangle is known once the list has been laid out, which is why the dialog is shown
  // first.
  const QRect donde = dialogo.lista->visualItemRect(renglon);
  QStyleOptionViewItem opcion;
  opcion.initFrom(dialogo.lista);
  opcion.rect = donde;
  // Without the check indicator among the features, the style would report no rectangle for the
  // box.
  opcion.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  opcion.text = renglon->text();
  // Where the box is drawn depends on the style, so the style is asked for its place instead of
  // assuming an offset.
  const QRect casilla =
      dialogo.lista->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcion, dialogo.lista);
  // For the name, a point 10 pixels in from the row's right edge, well away from the box.
  const QPoint punto = en_la_casilla ? casilla.center() : QPoint(donde.right() - 10, donde.center().y());
  // One click, one change, wherever on the row; never a selection.
  for (const Qt::CheckState queda : {Qt::Unchecked, Qt::Checked}) {
    // The row's coordinates belong to the list's viewport, so the click is sent there and not to
    // the list.
    QTest::mouseClick(dialogo.lista->viewport(), Qt::LeftButton, {}, punto);
    // If one click were handled twice, the box would flip and flip back, and the state would look
    // unchanged. The first click must uncheck and the second must check.
    QCOMPARE(renglon->checkState(), queda);
    // Three people are listed, so the count goes to 2 and then back to 3.
    QCOMPARE(dialogo.cuenta->text(), QStringLiteral("%1 marcados").arg(queda == Qt::Checked ? 3 : 2));
    QVERIFY(dialogo.lista->selectedItems().isEmpty());
  }
}

void PruebaTorneo::armar_data() {
  QTest::addColumn<int>("marcados");
  QTest::addColumn<bool>("por_puntos");
  QTest::addColumn<QString>("categoria");
  QTest::addColumn<QString>("nombre");
  QTest::addColumn<QString>("nombre_que_queda");
  QTest::addColumn<int>("peleas");
  QTest::newRow("nadie") << 0 << false << "Todas"
                         << ""
                         << "" << 0;
  QTest::newRow("uno solo") << 1 << false << "Todas"
                            << ""
                            << "" << 0;
  // Three people make a bye and one fight, 2 in the first round; the final is not drawn up yet. An
  // empty name becomes "Torneo".
  QTest::newRow("cuadro de tres sin nombre") << 3 << false << "Todas"
                                             << ""
                                             << "Torneo" << 2;
  // Four people with 2 fights each make 4 × 2 / 2 = 4, as each fight counts for two people. The
  // blanks around the typed name are trimmed.
  QTest::newRow("liga de la categoría") << 4 << true << "Juvenil"
                                        << "  Copa de mayo "
                                        << "Copa de mayo" << 4;
}

void PruebaTorneo::armar() {
  QFETCH(int, marcados);
  QFETCH(bool, por_puntos);
  QFETCH(QString, categoria);
  QFETCH(QString, nombre);
  QFETCH(QString, nombre_que_queda);
  QFETCH(int, peleas);
  Banco b;
  for (const std::string& uno : primeros(5)) b.ventana->competidores.agregar(uno, "", "Juvenil");
  DialogoNuevoTorneo dialogo(b.ventana.get(), b.ventana->competidores);
  dialogo.categoria->setCurrentText(categoria);
  dialogo.nombre->setText(nombre);
  dialogo.puntuacion->setChecked(por_puntos);
  // Set for elimination too, where the box is shut: the number still goes into the tournament, as
  // the check on combates_por_persona shows.
  dialogo.combates->setValue(2);
  // Done after the category is chosen, because that choice checks everybody again.
  dejar_marcado_solo(dialogo, marcados);

  // Called directly, without opening the dialog, so the result and any refusal can be looked at
  // here.
  const std::optional<torneo::Torneo> hecho = dialogo.armar();
  QCOMPARE(hecho.has_value(), marcados >= 2);
  if (!hecho) {
    QCOMPARE(b.operador.titulos(), QStringList{"Faltan competidores"});
    QCOMPARE(b.operador.cajas[0].texto, QStringLiteral("Hay que marcar por lo menos a dos."));
    return;
  }
  QCOMPARE(b.operador.cajas.size(), std::size_t{0});
  QCOMPARE(hecho->nombre(), nombre_que_queda.toStdString());
  QCOMPARE(hecho->tipo(), std::string(por_puntos ? torneo::PUNTUACION : torneo::ELIMINACION));
  // "Todas" is a filter and not a category, so the tournament is left without one.
  QCOMPARE(hecho->categoria(), categoria == "Todas" ? std::string() : categoria.toStdString());
  QCOMPARE(hecho->participantes(), primeros(marcados));
  QCOMPARE(hecho->combates_por_persona(), 2LL);
  QCOMPARE(static_cast<int>(hecho->peleas().size()), peleas);
}

void PruebaTorneo::torneo_nuevo_data() {
  QTest::addColumn<QString>("antes");          // "ninguno", "a medias" or "terminado"
  QTest::addColumn<int>("respuesta");          // to the question, when asked
  QTest::addColumn<QString>("en_el_dialogo");  // "armar", "uno", "cancelar"; empty: it never opens
  QTest::addColumn<bool>("cambia");
  QTest::addColumn<QStringList>("cajas");
  const QStringList pregunta{"Torneo nuevo"};
  QTest::newRow("sin torneo") << "ninguno" << int(QMessageBox::NoButton) << "armar" << true << QStringList{};
  QTest::newRow("a medias, no") << "a medias" << int(QMessageBox::No) << "" << false << pregunta;
  // Closing the question without an answer counts as No: the dialog does not open and the
  // tournament stays.
  QTest::newRow("a medias, cerrada") << "a medias" << int(QMessageBox::NoButton) << "" << false << pregunta;
  QTest::newRow("a medias, sí") << "a medias" << int(QMessageBox::Yes) << "armar" << true << pregunta;
  QTest::newRow("a medias, sí, uno marcado")
      << "a medias" << int(QMessageBox::Yes) << "uno" << false << QStringList{"Torneo nuevo", "Faltan competidores"};
  QTest::newRow("a medias, sí, cancelado") << "a medias" << int(QMessageBox::Yes) << "cancelar" << false << pregunta;
  // A finished tournament is replaced without a question, though a copy of it is still archived.
  QTest::newRow("terminado") << "terminado" << int(QMessageBox::NoButton) << "armar" << true << QStringList{};
}

void PruebaTorneo::torneo_nuevo() {
  QFETCH(QString, antes);
  QFETCH(int, respuesta);
  QFETCH(QString, en_el_dialogo);
  QFETCH(bool, cambia);
  QFETCH(QStringList, cajas);
  Banco b;
  // None of these three is among the first two names, so the participants alone show whether the
  // tournament was replaced.
  for (const char* uno : {"Eva", "Flor", "Gala"}) b.ventana->competidores.agregar(uno);
  if (antes != "ninguno") poner(b, torneo::ELIMINACION, primeros(2));
  // Two people make a single fight, so deciding it finishes the tournament.
  if (antes == "terminado") b.ventana->torneo->poner_ganador(1, "rojo");
  if (antes == "a medias") {
    if (respuesta == QMessageBox::NoButton) {
      b.operador.cerrara();
    } else {
      b.operador.pulsara(QMessageBox::StandardButton(respuesta));
    }
  }
  bool se_abrio = false;
  // Set up before _nuevo, which does not return until the dialog it opens has closed.
  cuando_se_abra([&](DialogoNuevoTorneo& dialogo) {
    se_abrio = true;
    if (en_el_dialogo == "cancelar") return dialogo.reject();
    if (en_el_dialogo == "uno") dejar_marcado_solo(dialogo, 1);
    dialogo.accept();
  });
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  dialogo._nuevo();

  QCOMPARE(se_abrio, !en_el_dialogo.isEmpty());
  QCOMPARE(b.operador.titulos(), cajas);
  if (antes == "a medias") QCOMPARE(b.operador.cajas[0].texto, TORNEO_NUEVO_A_MEDIAS);
  // No tournament reads as no participants, which differs from the three new names.
  const std::vector<std::string> ahora =
      b.ventana->torneo ? b.ventana->torneo->participantes() : std::vector<std::string>{};
  const std::vector<std::string> nuevos{"Eva", "Flor", "Gala"};
  QCOMPARE(ahora == nuevos, cambia);
  // A copy is kept when a tournament was really replaced. Starting from none, or backing out at
  // any step, must leave the folder without one.
  QCOMPARE(archivados(b), std::size_t(cambia && antes != "ninguno" ? 1 : 0));
  if (cambia) {
    // The open dialog repaints itself with the new tournament, here under the default name since
    // none was typed.
    QCOMPARE(dialogo.titulo->text(), QStringLiteral("Torneo · eliminación"));
    QCOMPARE(cabeceras(dialogo), QStringList{"Semifinal"});
  }
}

// ---------------------------------------------------------------- exporting

namespace {

// The output of a program run on `ruta`, or empty when it failed.
QString salida_de(const QString& programa, const QStringList& argumentos) {
  QProcess proceso;
  proceso.start(programa, argumentos);
  // Waits up to a minute. A program that is not installed fails the wait as well, so the texts
  // looked for later would be missing.
  if (!proceso.waitForFinished(60000) || proceso.exitCode() != 0) return {};
  return QString::fromUtf8(proceso.readAllStandardOutput());
}

// The PDF's text as pdftotext reads it, and its first page as pdftoppm draws it.
struct PdfLeido {
  // Taken with -layout, which keeps words side by side as they are on the page.
  QString texto;
  // Null when the page could not be drawn or loaded.
  QImage pagina;
};

PdfLeido leer_pdf(const std::filesystem::path& ruta) {
  const QString pdf = QString::fromStdString(ruta.string());
  // The final "-" sends the text to standard output, where salida_de picks it up.
  PdfLeido leido{salida_de(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}), {}};
  const QString imagen = QString::fromStdString((ruta.parent_path() / "pagina").string());
  // -singlefile draws one page and adds no page number, so the image's name is known to be the
  // given path plus ".png". It lands beside the PDF, and a later call there overwrites it.
  salida_de(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, imagen});
  leido.pagina.load(imagen + QStringLiteral(".png"));
  return leido;
}

// Pixels near a corner's colour: its names are drawn in it.
int pintados_de(const QImage& pagina, const QColor& color) {
  int cuantos = 0;
  for (int y = 0; y < pagina.height(); ++y)
    for (int x = 0; x < pagina.width(); ++x) {
      const QColor c = pagina.pixelColor(x, y);
      // Adds up how far the three channels are off, because smoothed edges mix the ink with the
      // paper. Off by 30, 30 and 29 makes 89 and counts; 90 does not.
      if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) + std::abs(c.blue() - color.blue()) <
          90)
        ++cuantos;
    }
  return cuantos;
}

// An action that is hidden counts as missing, which is how the tests see what the menu offers for
// each type.
QAction* accion(DialogoTorneo& dialogo, const QString& texto) {
  for (QAction* una : hijo<QMenu>(dialogo, "como_exportar")->actions())
    if (una->text() == texto && una->isVisible()) return una;
  return nullptr;
}

}  // namespace

void PruebaTorneo::exportar_segun_el_tipo() {
  Banco b;
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  QCOMPARE(dialogo.boton_exportar->text(), QStringLiteral("Exportar…"));
  QVERIFY(!dialogo.boton_exportar->isEnabled());
  poner(b, torneo::ELIMINACION, primeros(4));
  // poner changes the window's tournament without telling the dialog, so it has to be painted
  // again.
  dialogo.pintar();
  QVERIFY(dialogo.boton_exportar->isEnabled());
  QVERIFY(accion(dialogo, QStringLiteral("Cuadro en PDF…")));
  QVERIFY(accion(dialogo, QStringLiteral("Combates en CSV…")));
  // An elimination tournament has no standings, so their export is not on the menu.
  QVERIFY(!accion(dialogo, QStringLiteral("Tabla en CSV…")));
  poner(b, torneo::PUNTUACION, primeros(4));
  dialogo.pintar();
  QVERIFY(accion(dialogo, QStringLiteral("Tabla en PDF…")));
  QVERIFY(accion(dialogo, QStringLiteral("Tabla en CSV…")));
}

void PruebaTorneo::exportar_el_cuadro_en_pdf() {
  Banco b;
  poner(b, torneo::ELIMINACION, primeros(5));
  // Fight 4 is the one real fight of the first round. Blue is Eva, so the tick in the PDF is hers.
  b.ventana->torneo->poner_ganador(4, "azul");
  elector::Operador archivos;
  const std::filesystem::path destino = b.ruta("cuadro.pdf");
  // The path is queued before the action is triggered, because the file is asked for while the
  // action runs.
  archivos.elegira(destino);
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  accion(dialogo, QStringLiteral("Cuadro en PDF…"))->trigger();
  QCOMPARE(archivos.pedidos[0].propuesto, QStringLiteral("Copa cuadro.pdf"));
  QCOMPARE(b.operador.titulos(), QStringList{"Exportado"});
  // No temporary file is left beside the finished one.
  QVERIFY(!std::filesystem::exists(b.ruta("cuadro.pdf.tmp")));

  const PdfLeido leido = leer_pdf(destino);
  for (const char* debe : {"Copa", "Por eliminación", "Campeón: por decidir", "Cuartos de final", "Semifinal", "Ana",
                           "pasa directo", "Dora", "Eva", "✔"})
    QVERIFY2(leido.texto.contains(QString::fromUtf8(debe)), debe);
  // Every round is drawn, the ones to come with what is still to be decided.
  QVERIFY(leido.texto.contains(QStringLiteral("Final")));
  QVERIFY(leido.texto.contains(QStringLiteral("Por definir")));
  // A4 landscape, the names in their corners' colours.
  QVERIFY(!leido.pagina.isNull());
  QVERIFY(leido.pagina.width() > leido.pagina.height());
  // A4 is 297 by 210 mm, so width × 210 should equal height × 297. At 100 dots per inch, 1170 by
  // 827 pixels gives 245700 against 245619. The margin of 594 allows for rounding of less than two
  // pixels in height.
  QVERIFY(std::abs(leido.pagina.width() * 210 - leido.pagina.height() * 297) < 2 * 297);
  // A few pixels could be chance, so more than 20 near each corner's colour are asked for.
  QVERIFY(pintados_de(leido.pagina, estilos::ROJO) > 20);
  QVERIFY(pintados_de(leido.pagina, estilos::AZUL) > 20);

  // Once decided to the end, the champion is named.
  for (const long long id : {5, 6}) b.ventana->torneo->poner_ganador(id, "rojo");
  // Fight 7 is the final and exists once 5 and 6 are decided.
  b.ventana->torneo->poner_ganador(7, "azul");
  // The same path is given again, so the second export has to replace the first file.
  archivos.elegira(destino);
  accion(dialogo, QStringLiteral("Cuadro en PDF…"))->trigger();
  QVERIFY(leer_pdf(destino).texto.contains(
      QStringLiteral("Campeón: %1").arg(QString::fromStdString(*b.ventana->torneo->campeon()))));
}

void PruebaTorneo::cuadro_para_la_pared_data() {
  QTest::addColumn<int>("competidores");
  QTest::addColumn<bool>("terminado");
  QTest::addColumn<int>("paginas");
  // The pages follow the size of the bracket and not the number of people: 33 and 64 both fill one
  // of sixty-four places and take 5 pages, while 17 needs thirty-two places and takes 3.
  for (const auto& [n, paginas] : {std::pair{5, 1}, {8, 1}, {17, 3}, {33, 5}, {64, 5}, {128, 9}})
    for (const bool terminado : {false, true})
      QTest::addRow("%d %s", n, terminado ? "terminado" : "a medias") << n << terminado << paginas;
}

// A bracket a referee pins on the wall: no text under 8 pt, no name cut, every round drawn, split over pages
// when it does not fit one.
void PruebaTorneo::cuadro_para_la_pared() {
  QFETCH(int, competidores);
  QFETCH(bool, terminado);
  QFETCH(int, paginas);
  // Long, hyphenated and accented names, as those are the ones that would be cut or drawn wrongly.
  const char* nombres[] = {"José García", "María Fernández-Ortega de la Peña Ibáñez", "Íñigo Núñez", "Ana O'Brien"};
  std::vector<std::string> gente, clubes;
  for (int i = 0; i < competidores; ++i) {
    // The four names repeat with a number that goes up every four people, so entry 5 is the second
    // name with a 1.
    gente.push_back(std::string(nombres[i % 4]) + " " + std::to_string(i / 4));
    // Clubs alternate, so entries 0 and 1 have different ones, which the shared name below depends
    // on.
    clubes.push_back(i % 2 ? "Leones" : "Tigres");
  }
  gente[1] = gente[0];  // two of one name, told apart by their clubs
  torneo::Torneo t("Open", torneo::ELIMINACION, "", gente, 3, clubes);
  t.armar();
  // siguiente() is asked on each turn because deciding a fight can create new ones. It comes back
  // empty when none is left, and that ends the loop.
  for (int hechos = 0; auto siguiente = t.siguiente(); ++hechos) {
    // Stops halfway for the unfinished case: with 5 people, after 5 / 2 = 2 fights.
    if (!terminado && hechos >= competidores / 2) break;
    // Blue wins the fights whose id is a multiple of 3 and red the rest, so winners come from both
    // corners.
    t.poner_ganador(siguiente->id, siguiente->id % 3 ? "rojo" : "azul", Json{{"rojo", 7}, {"azul", 3}});
  }
  QTemporaryDir carpeta;
  const std::filesystem::path destino = carpeta.filePath(QStringLiteral("cuadro.pdf")).toStdString();
  // Written straight from the tournament, with no window or file dialog in between.
  pdf_torneo::escribir(t, destino);
  const QString pdf = QString::fromStdString(destino.string());

  const QString cajas = salida_de(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  // Captures a word's top, its bottom and the word itself from the -bbox listing.
  static const QRegularExpression caja(QStringLiteral(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)<)re"));
  int palabras = 0;
  for (const QRegularExpressionMatch& una : caja.globalMatch(cajas)) {
    ++palabras;
    // A word's box is some 1.2 times its size: 8 pt gives 9.8.
    const double alto = una.captured(2).toDouble() - una.captured(1).toDouble();
    // The limit sits a little under 9.8 to leave room for rounding. By the same ratio 7.5 pt would
    // give about 9.19 and fail.
    QVERIFY2(alto >= 9.2, qPrintable(QStringLiteral("«%1» mide %2").arg(una.captured(3)).arg(alto)));
  }
  // Makes sure the loop above had words to measure; with no matches at all it would have passed.
  QVERIFY(palabras > competidores);
  QCOMPARE(cajas.count(QStringLiteral("<page ")), paginas);

  // Taken without -layout this time, so that a name broken over two lines comes out in one piece.
  QString texto = salida_de(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  // An ellipsis would mean that some name had been shortened to fit.
  QVERIFY(!texto.contains(QStringLiteral("…")));
  // Turns line breaks and runs of blanks into single spaces, so a wrapped name matches as plain
  // text.
  texto = texto.simplified();
  for (std::size_t i = 0; i < gente.size(); ++i)
    QVERIFY2(texto.contains(QString::fromStdString(t.como_se_llama(gente[i], clubes[i]))), gente[i].c_str());
  // Entries 0 and 1 are both "José García 0", so the club in brackets is added to tell them apart.
  QVERIFY(texto.contains(QStringLiteral("José García 0 (Tigres)")));
  QVERIFY(texto.contains(QStringLiteral("Final")));
  // The placeholder stands for fights without names yet, so a finished bracket must not contain
  // it.
  QCOMPARE(texto.contains(QStringLiteral("Por definir")), !terminado);
}

void PruebaTorneo::exportar_la_tabla_en_pdf() {
  Banco b;
  poner(b, torneo::PUNTUACION, primeros(4), "-60 kg", 1);
  // The score 7 to 2 is where the +5 looked for in the PDF comes from.
  b.ventana->torneo->poner_ganador(1, "rojo", Json{{"rojo", 7}, {"azul", 2}});
  elector::Operador archivos;
  const std::filesystem::path destino = b.ruta("tabla.pdf");
  archivos.elegira(destino);
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  accion(dialogo, QStringLiteral("Tabla en PDF…"))->trigger();
  QCOMPARE(archivos.pedidos[0].propuesto, QStringLiteral("Copa tabla.pdf"));
  const PdfLeido leido = leer_pdf(destino);
  // The category and the type share one line under the title, joined by a dot.
  for (const char* debe :
       {"Copa", "-60 kg · Por puntuación", "Campeón: por decidir", "Nombre", "Ganados", "Dif.", "Dora", "+5"})
    QVERIFY2(leido.texto.contains(QString::fromUtf8(debe)), debe);
  // The winner of the one fight leads the table.
  QVERIFY(leido.texto.indexOf(QStringLiteral("Ana")) < leido.texto.indexOf(QStringLiteral("Berta")));
  // The standings are printed upright, unlike the bracket.
  QVERIFY(leido.pagina.height() > leido.pagina.width());
}

void PruebaTorneo::exportar_en_csv() {
  Banco b;
  poner(b, torneo::PUNTUACION, primeros(4), "", 1);
  // Drawn 4 to 4, so the result column has to say "Empate" and not a corner.
  b.ventana->torneo->poner_ganador(1, "empate", Json{{"rojo", 4}, {"azul", 4}});
  elector::Operador archivos;
  // The two paths are used in the order they are queued, which must be the order of the exports
  // below.
  archivos.elegira(b.ruta("combates.csv"));
  archivos.elegira(b.ruta("tabla.csv"));
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  accion(dialogo, QStringLiteral("Combates en CSV…"))->trigger();
  accion(dialogo, QStringLiteral("Tabla en CSV…"))->trigger();
  QCOMPARE(archivos.pedidos[0].propuesto, QStringLiteral("Copa combates.csv"));
  QCOMPARE(archivos.pedidos[1].propuesto, QStringLiteral("Copa tabla.csv"));
  // The files are parsed back as CSV instead of compared as text, so quoting and separators are
  // tested as well.
  const auto peleas = prueba::csv_segun_python(b.ruta("combates.csv"));
  QVERIFY(peleas.has_value());
  // A heading and two fights: four people with one fight each make 4 × 1 / 2 = 2.
  QCOMPARE(peleas->size(), std::size_t{3});
  QCOMPARE((*peleas)[1][4].get<std::string>(), std::string("Empate"));
  const auto tabla = prueba::csv_segun_python(b.ruta("tabla.csv"));
  QVERIFY(tabla.has_value());
  // A heading and one row for each of the four people, including the two who have not fought.
  QCOMPARE(tabla->size(), std::size_t{5});
  QCOMPARE((*tabla)[0][1].get<std::string>(), std::string("Nombre"));
  QCOMPARE(b.operador.titulos(), (QStringList{"Exportado", "Exportado"}));
}

void PruebaTorneo::exportar_sin_poder() {
  Banco b;
  poner(b, torneo::ELIMINACION, primeros(2));
  elector::Operador archivos;
  // The folder does not exist, so the file cannot be created and the export has to report it.
  archivos.elegira(b.ruta("no hay tal carpeta") + "/cuadro.pdf");
  DialogoTorneo dialogo(*b.ventana, b.ventana.get());
  accion(dialogo, QStringLiteral("Cuadro en PDF…"))->trigger();
  QCOMPARE(b.operador.titulos(), QStringList{"No se pudo exportar"});
  // What follows the line break is the reason for the failure, which is not compared.
  QVERIFY(b.operador.cajas[0].texto.startsWith(QStringLiteral("El archivo no se pudo escribir:\n")));
  // Cancelled: nothing at all.
  accion(dialogo, QStringLiteral("Combates en CSV…"))->trigger();
  // No path was queued for this second export, which plays the part of a cancelled file dialog.
  // The one box counted is the earlier failure's.
  QCOMPARE(b.operador.cajas.size(), 1u);
}

// Makes the QApplication that the widgets need and runs the slots. moc's output is included after
// it because the class is declared in this .cpp file.
QTEST_MAIN(PruebaTorneo)
#include "prueba_torneo_qt.moc"
