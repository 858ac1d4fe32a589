// The saved-bouts viewer over real files in a folder of its own: the list's cells and outcome lines,
// damaged files that keep their row without hiding the others, the chosen bout's marks with the void
// ones struck through, the folder button, and opening over a thousand bouts.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "banco_de_ventana.h"
#include "core/archivo_json.h"
#include "core/combate.h"
#include "core/json.h"
#include "core/reglas.h"
#include "core/tiempo.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/historial_qt.h"
#include "records/historial.h"
#include "tests/comun/csv_segun_python.h"
#include "tests/comun/elector_de_prueba.h"
#include "tests/comun/hijo.h"
#include "tests/comun/reglas_de_prueba.h"

using historial_qt::DialogoHistorial;
namespace fs = std::filesystem;

namespace {

// Base moment for the saved bouts. Tests add offsets in seconds to it, so bouts differ in date and
// their place in the list can be predicted.
constexpr double SABADO = 1741368605.0;  // a Saturday evening in March 2025

QString q(const std::string& texto) { return QString::fromStdString(texto); }
// Both overloads go through UTF-16, so accented folder names such as "por amonestación" come out
// the same whatever the platform's narrow encoding is.
QString ruta_de(const fs::path& ruta) { return QString::fromStdU16String(ruta.u16string()); }
fs::path ruta_de(const QString& ruta) { return fs::path(ruta.toStdU16String()); }

// Formats in local time, so the expected dates hold in whichever time zone the tests run.
QString fecha_de(double cuando) { return q(tiempo::local(cuando, "%Y-%m-%d %H:%M:%S")); }

// Texts of one whole row, for comparing in a single step. An empty cell slot gives "<sin celda>"
// instead of a null dereference, so a missing item shows up as a readable mismatch.
QStringList fila_de(QTableWidget* tabla, int fila) {
  QStringList celdas;
  for (int columna = 0; columna < tabla->columnCount(); ++columna) {
    const QTableWidgetItem* item = tabla->item(fila, columna);
    celdas << (item ? item->text() : QStringLiteral("<sin celda>"));
  }
  return celdas;
}

// One mark to register in a bout: the corner and zone as the bout's code names them.
struct Golpe {
  std::string rincon;
  std::string zona;
  // True voids the mark right after it is registered; it stays in the bout as a void one.
  bool anular = false;
};

// Builds a bout by registering the marks in order, mark i stamped i seconds after SABADO.
// `nuevo_asalto_desde` is the index of the first mark of a new round; the default -1 matches no
// index, so everything stays in the first round.
combate::Combate un_combate(const std::string& rojo, const std::string& azul, const std::vector<Golpe>& golpes,
                            int nuevo_asalto_desde = -1) {
  combate::Combate bout(combate::Competidor::nuevo(combate::ROJO, rojo),
                        combate::Competidor::nuevo(combate::AZUL, azul), 2);
  for (int i = 0; i < static_cast<int>(golpes.size()); ++i) {
    // The round changes before the mark is registered, so the mark with that index already belongs
    // to the new one.
    if (i == nuevo_asalto_desde) bout.siguiente_asalto();
    const auto hecho = bout.registrar(golpes[i].rincon, golpes[i].zona, "tok", SABADO + i);
    // A refused mark would shift every expected row and score, and `hecho` is dereferenced below,
    // so the whole run stops here.
    if (!hecho) qFatal("golpe rechazado: %s", golpes[i].zona.c_str());
    if (golpes[i].anular) bout.anular(hecho->id);
  }
  return bout;
}

// Saves through the program's own writer and returns the path it chose. The callback answers
// "Laura" whatever it is asked, so no real list of people is needed.
fs::path guardar(const combate::Combate& bout, const fs::path& carpeta, double cuando = SABADO) {
  return historial::guardar(
      bout, [](const std::string&) { return std::string("Laura"); }, carpeta, cuando);
}

// Saves the bout, then rewrites its file changed by `cambiar`, as a hand or another program might have left it.
template <typename Cambio>
fs::path guardar_cambiado(const combate::Combate& bout, const fs::path& carpeta, Cambio cambiar) {
  const fs::path ruta = guardar(bout, carpeta);
  // Dereferenced unchecked because the file was written by the line above and must be readable.
  Json datos = *historial::leer(ruta);
  cambiar(datos);
  // Written back to the same path, so the file name still comes from the bout's original data even
  // when `cambiar` removes the date or the names.
  archivo_json::escribir(ruta, datos);
  return ruta;
}

// A sample of the reader's tests put in `carpeta`; the empty file is the one all readers' tests share.
fs::path copiar_muestra(const char* muestra, const fs::path& carpeta) {
  fs::create_directories(carpeta);
  // The sample keeps its own name, which the list shows when a file gives no date.
  const fs::path destino = carpeta / muestra;
  const fs::path origen =
      std::string_view(muestra) == "vacio.json" ? fs::path(DATOS) / muestra : fs::path(DATOS) / "historial" / muestra;
  // Without an overwrite option this throws if the destination exists, so a sample can be copied
  // only once into each folder.
  fs::copy_file(origen, destino);
  return destino;
}

// Shorthand marks. With the rules these bouts start with, a head gives 3 points, a chest 2 and a
// thigh 1, while "salir" is a foul; the scores expected below are sums of these.
const Golpe R_CABEZA{combate::ROJO, "cabeza"};
const Golpe R_PECHO{combate::ROJO, "pecho"};
const Golpe R_MUSLO{combate::ROJO, "muslo_izq"};
const Golpe A_CABEZA{combate::AZUL, "cabeza"};
const Golpe A_PECHO{combate::AZUL, "pecho"};
const Golpe A_MUSLO{combate::AZUL, "muslo_izq"};
const Golpe A_SALIR{combate::AZUL, "salir"};

}  // namespace

// QTest runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// slot of the same name. The tests share one temporary folder, so each works in a subfolder of its
// own name: a file saved in another test's folder would change its row counts.
class PruebaHistorial : public QObject {
  Q_OBJECT

 private slots:
  // QTest calls this before any test. A failure here stops the rest from running, which matters
  // because they all build their paths on `_base`.
  void initTestCase() {
    // Set before any dialog exists, so the row heights, column widths and painted cells are
    // checked under the program's own style.
    qApp->setStyleSheet(estilos::hoja(true));
    QVERIFY(_carpeta.isValid());
    _base = ruta_de(_carpeta.path());
  }

  // One saved file per case, alone in its folder: the row it gives and the count in the singular.
  void la_fila_de_cada_archivo_data() {
    // This slot writes every case's file before the first row is tested; the rows only carry the
    // folder to open and the four cells expected.
    QTest::addColumn<QString>("carpeta");
    QTest::addColumn<QStringList>("celdas");
    const auto carpeta = [this](const char* caso) { return _base / "filas" / caso; };
    const auto fila = [](const QString& cuando, const QString& rojo, const QString& azul, const QString& como) {
      return QStringList{cuando, rojo, azul, como};
    };

    // Red has 3 + 1 = 4 and blue 3 + 3 + 3 = 9. The winner's points come first, so the line reads
    // 9 a 4 although red is the first column.
    guardar(un_combate("Ana López", "Beatriz Soto", {R_CABEZA, R_MUSLO, A_CABEZA, A_CABEZA, A_CABEZA}),
            carpeta("gana azul"));
    QTest::newRow("gana azul: el mayor primero")
        << ruta_de(carpeta("gana azul"))
        << fila(fecha_de(SABADO), "Ana López", "Beatriz Soto", "Gana Beatriz Soto, 9 a 4");

    // Red 3 + 2 = 5 against blue's 2: the same order of points with the other corner winning.
    guardar(un_combate("Ana López", "Beatriz Soto", {R_CABEZA, R_PECHO, A_PECHO}), carpeta("gana rojo"));
    QTest::newRow("gana rojo") << ruta_de(carpeta("gana rojo"))
                               << fila(fecha_de(SABADO), "Ana López", "Beatriz Soto", "Gana Ana López, 5 a 2");

    // Each corner has 2 + 1 = 3; a tie names nobody.
    guardar(un_combate("Ana López", "Beatriz Soto", {R_PECHO, A_PECHO, R_MUSLO, A_MUSLO}), carpeta("empate"));
    QTest::newRow("empate") << ruta_de(carpeta("empate"))
                            << fila(fecha_de(SABADO), "Ana López", "Beatriz Soto", "Empate, 3 a 3");

    // Three fouls of blue are a warning worth a point to red: the file's summary counts it.
    guardar(un_combate("Ana López", "Beatriz Soto", {A_SALIR, A_SALIR, A_SALIR}), carpeta("por amonestacion"));
    QTest::newRow("gana por amonestación")
        << ruta_de(carpeta("por amonestacion"))
        << fila(fecha_de(SABADO), "Ana López", "Beatriz Soto", "Gana Ana López, 1 a 0");

    // A blank name and a missing one both fall back to the corner's word. The outcome still says
    // Ana López because it takes the winner's name from the summary, which this change leaves
    // alone.
    guardar_cambiado(un_combate("Ana López", "Beatriz Soto", {R_CABEZA}), carpeta("sin nombres"), [](Json& datos) {
      datos["competidores"]["rojo"]["nombre"] = "";
      datos["competidores"]["azul"].erase("nombre");
    });
    QTest::newRow("rincones sin nombre") << ruta_de(carpeta("sin nombres"))
                                         << fila(fecha_de(SABADO), "rojo", "azul", "Gana Ana López, 3 a 0");

    // Without a summary the outcome is a plain dash, not the text for an unreadable file, because
    // the rest of the file was read.
    guardar_cambiado(un_combate("Ana López", "Beatriz Soto", {R_CABEZA}), carpeta("sin resumen"),
                     [](Json& datos) { datos.erase("resumen"); });
    QTest::newRow("sin resumen") << ruta_de(carpeta("sin resumen"))
                                 << fila(fecha_de(SABADO), "Ana López", "Beatriz Soto", "—");

    // The path is kept because the first cell falls back to the file's name, which is chosen when
    // saving.
    const fs::path sin_fecha = guardar_cambiado(un_combate("Ana López", "Beatriz Soto", {A_PECHO}),
                                                carpeta("sin fecha"), [](Json& datos) { datos.erase("fecha"); });
    QTest::newRow("sin fecha: el nombre del archivo")
        << ruta_de(carpeta("sin fecha"))
        << fila(ruta_de(sin_fecha.filename()), "Ana López", "Beatriz Soto", "Gana Beatriz Soto, 2 a 0");

    // Each of these must give the same row: the file's name in place of the date, the corner words
    // in place of names, and the unreadable text as the outcome.
    for (const char* muestra : {"cortado_a_medias.json", "no_es_json.json", "vacio.json", "lista_en_la_raiz.json",
                                "utf8_invalido.json", "objeto_vacio.json"}) {
      copiar_muestra(muestra, carpeta(muestra));
      QTest::newRow(muestra) << ruta_de(carpeta(muestra))
                             << fila(QString::fromLatin1(muestra), "rojo", "azul", "— no se pudo leer —");
    }
    // This one counts as read, so its outcome is the dash, though neither its date nor its names
    // can be used.
    copiar_muestra("tipos_cambiados.json", carpeta("tipos"));
    QTest::newRow("tipos cambiados: leído, sin resumen")
        << ruta_de(carpeta("tipos")) << fila("tipos_cambiados.json", "rojo", "azul", "—");
    // The date is a literal here because the sample holds it as text, so the local time zone plays
    // no part.
    copiar_muestra("sin_resumen.json", carpeta("solo rojo"));
    QTest::newRow("solo el rojo con nombre")
        << ruta_de(carpeta("solo rojo")) << fila("2025-03-07 18:30:05", "Ana", "azul", "—");
  }

  void la_fila_de_cada_archivo() {
    QFETCH(QString, carpeta);
    QFETCH(QStringList, celdas);
    DialogoHistorial dialogo(ruta_de(carpeta));
    auto* combates = hijo<QTableWidget>(dialogo, "combates");
    QCOMPARE(combates->rowCount(), 1);
    QCOMPARE(fila_de(combates, 0), celdas);
    // The colour goes with the column, not with the name: it must be there even when the cell
    // shows the fallback word of a damaged file.
    QCOMPARE(combates->item(0, 1)->foreground().color(), estilos::ROJO);
    QCOMPARE(combates->item(0, 2)->foreground().color(), estilos::AZUL);
    QCOMPARE(hijo<QLabel>(dialogo, "cuenta")->text(), QStringLiteral("1 combate"));
    // Opening the dialog already chooses the first row, so its marks show without a click.
    QCOMPARE(combates->currentRow(), 0);
  }

  // Feeds the outcome line with JSON no saved bout would produce. The second column is the whole
  // file's data, which decides between "unreadable" and "no summary".
  void el_resultado_sin_archivo_detras_data() {
    QTest::addColumn<QString>("resumen");
    QTest::addColumn<QString>("datos");
    QTest::addColumn<QString>("linea");
    // With no data at all the file counts as unread, whatever the summary is.
    QTest::newRow("nada leído") << "{}"
                                << "{}"
                                << "— no se pudo leer —";
    // The same empty summary, but the file holds something, so the result is the dash.
    QTest::newRow("resumen vacío en un archivo leído") << "{}"
                                                       << R"({"fecha": "x"})"
                                                       << "—";
    QTest::newRow("resumen que no es objeto") << "[1, 2]"
                                              << R"({"resumen": [1, 2]})"
                                              << "—";
    // Missing points count as zero; the tie flag alone is enough to choose the tie wording.
    QTest::newRow("sin puntos: cero") << R"({"empate": true})"
                                      << R"({"resumen": {}})"
                                      << "Empate, 0 a 0";
    // The larger number leads even though it is blue's and the winner has no name; the name's
    // place is just left empty.
    QTest::newRow("sin nombre del ganador") << R"({"rojo": {"puntos": 4}, "azul": {"puntos": 9}})"
                                            << R"({"a": 1})"
                                            << "Gana , 9 a 4";
    // A tie is not sorted: red's points always come first. The uneven 7 and 5 are there to make
    // that order visible, since equal numbers would hide it.
    QTest::newRow("empate con el rojo primero") << R"({"empate": true, "rojo": {"puntos": 7}, "azul": {"puntos": 5}})"
                                                << R"({"a": 1})"
                                                << "Empate, 7 a 5";
    // A number as the name, text as points and a list in place of a corner must read as empty or
    // zero rather than throw.
    QTest::newRow("puntos de otro tipo") << R"({"nombre_del_ganador": 3, "rojo": {"puntos": "9"}, "azul": []})"
                                         << R"({"a": 1})"
                                         << "Gana , 0 a 0";
  }

  void el_resultado_sin_archivo_detras() {
    QFETCH(QString, resumen);
    QFETCH(QString, datos);
    QFETCH(QString, linea);
    // Called without a dialog, since the line depends only on its two arguments.
    QCOMPARE(DialogoHistorial::_como_quedo(Json::parse(resumen.toStdString()), Json::parse(datos.toStdString())),
             linea);
  }

  void un_archivo_danado_no_esconde_a_los_demas() {
    // Three good bouts and five damaged files give the eight rows checked below; the two other
    // files must not be listed.
    const fs::path carpeta = _base / "mezcla";
    std::vector<fs::path> buenos;
    buenos.push_back(guardar(un_combate("Ana", "Beto", {R_CABEZA}), carpeta, SABADO));
    buenos.push_back(guardar(un_combate("Carla", "Dani", {A_PECHO, A_SALIR}), carpeta, SABADO + 600));
    // A bout without marks is readable but shows an empty table of marks, which is why the search
    // below skips it when it picks the good row.
    buenos.push_back(guardar(un_combate("Eva", "Fede", {}), carpeta, SABADO + 1200));
    std::vector<fs::path> danados;
    for (const char* muestra :
         {"cortado_a_medias.json", "no_es_json.json", "vacio.json", "utf8_invalido.json", "lista_en_la_raiz.json"})
      danados.push_back(copiar_muestra(muestra, carpeta));
    // Neither of these two ends in .json, the second one being a temporary name whose last
    // extension is .tmp.
    std::ofstream(carpeta / "notas.txt") << "no es un combate";
    std::ofstream(carpeta / "a medias.json.tmp") << "{";

    DialogoHistorial dialogo(carpeta);
    auto* combates = hijo<QTableWidget>(dialogo, "combates");
    auto* golpes = hijo<QTableWidget>(dialogo, "golpes");
    auto* titulo = hijo<QLabel>(dialogo, "titulo");
    // Row n of the table stands for path n of `rutas()`; the loop below and the choice of rows
    // rely on that.
    QCOMPARE(dialogo.rutas(), historial::listar(carpeta));
    QCOMPARE(combates->rowCount(), 8);
    QCOMPARE(hijo<QLabel>(dialogo, "cuenta")->text(), QStringLiteral("8 combates"));

    // Found by reading the files instead of assuming where damaged ones sort among the good ones.
    std::optional<int> fila_buena, fila_danada;
    for (int fila = 0; fila < 8; ++fila) {
      const fs::path& ruta = dialogo.rutas()[static_cast<std::size_t>(fila)];
      const auto datos = historial::leer(ruta);
      if (!datos) {
        QCOMPARE(fila_de(combates, fila),
                 (QStringList{ruta_de(ruta.filename()), "rojo", "azul", "— no se pudo leer —"}));
        fila_danada = fila;
      } else {
        // A readable row must show the very text its own file holds, which proves the rows and the
        // paths have not slipped against each other.
        QCOMPARE(combates->item(fila, 0)->text(), q(json::texto(*datos, "fecha")));
        QCOMPARE(combates->item(fila, 1)->text(),
                 q(datos->at("competidores").at("rojo").at("nombre").get<std::string>()));
        if (!datos->at("golpes").empty()) fila_buena = fila;
      }
    }
    // Both are dereferenced next, so the folder must have given at least one of each kind.
    QVERIFY(fila_buena && fila_danada);

    // Good, damaged, good again: the damaged file must clear the previous marks rather than leave
    // them under its title, and must not stop the next one from showing.
    combates->setCurrentCell(*fila_buena, 0);
    QVERIFY(golpes->rowCount() > 0);
    combates->setCurrentCell(*fila_danada, 0);
    QCOMPARE(titulo->text(), QStringLiteral("Ese archivo no se pudo leer."));
    QCOMPARE(golpes->rowCount(), 0);
    combates->setCurrentCell(*fila_buena, 0);
    QVERIFY(golpes->rowCount() > 0);
    QVERIFY(titulo->text().contains(QStringLiteral(" vs ")));

    // A file gone since the list was made reads as damaged when chosen.
    const int fila_del_borrado = static_cast<int>(std::find(dialogo.rutas().begin(), dialogo.rutas().end(), buenos[0]) -
                                                  dialogo.rutas().begin());
    // Only the disk changes: the dialog keeps its list, and the file is read again when its row is
    // chosen.
    fs::remove(buenos[0]);
    // Moves to some other row first, because choosing the row that is already current gives no
    // change and would not read the file again. If the deleted one is row 0 the step goes to row
    // 1, otherwise to row 0.
    combates->setCurrentCell(fila_del_borrado == 0 ? 1 : 0, 0);
    combates->setCurrentCell(fila_del_borrado, 0);
    QCOMPARE(titulo->text(), QStringLiteral("Ese archivo no se pudo leer."));
    QCOMPARE(golpes->rowCount(), 0);

    // Rows run from 0 to 7, so 8 is one past the end, and -1 is what Qt gives when no row is
    // current. Neither may index the paths, and the title stays as it was.
    dialogo._mostrar(8);
    dialogo._mostrar(-1);
    QCOMPARE(titulo->text(), QStringLiteral("Ese archivo no se pudo leer."));
  }

  void los_golpes_del_combate_elegido() {
    const fs::path carpeta = _base / "golpes";
    // Marks 2 and 3 are voided, one a scoring mark and one a foul. The 6 passed at the end starts
    // the second round at mark 6, the thigh, so marks 6 and 7 are in round 2.
    const combate::Combate bout = un_combate("Ana López", "Beatriz Soto",
                                             {R_CABEZA,
                                              A_SALIR,
                                              {combate::ROJO, "pecho", true},
                                              {combate::AZUL, "salir", true},
                                              {combate::AZUL, "cuello"},
                                              A_PECHO,
                                              R_MUSLO,
                                              R_PECHO},
                                             6);
    // Alters marks 5, 6 and 7 one way each, so every fallback of a row can be told from the
    // others.
    guardar_cambiado(bout, carpeta, [](Json& datos) {
      datos["golpes"][5]["zona"] = "rodilla_de_antes";  // a zone the table no longer has
      datos["golpes"][6].erase("asalto");
      datos["golpes"][6].erase("puntos");
      datos["golpes"][7]["rincon"] = "verde";
    });

    DialogoHistorial dialogo(carpeta);
    auto* golpes = hijo<QTableWidget>(dialogo, "golpes");
    QCOMPARE(hijo<QLabel>(dialogo, "titulo")->text(),
             QStringLiteral("Ana López vs Beatriz Soto · %1").arg(fecha_de(SABADO)));

    // What one row of marks must show: its texts, the colour of the competitor's cell and whether
    // every cell is struck through.
    struct Linea {
      QStringList celdas;
      QColor color;
      bool tachada;
    };
    // A void scoring mark shows a dash for its points, while a void foul keeps "falta". The
    // unknown zone shows its raw name with the points stored in the file. Mark 6 lost its round
    // and points, so it falls back to 1 and +0 although it was made in round 2. The unknown corner
    // is shown as written and takes blue's colour.
    const std::vector<Linea> esperadas = {
        {{"1", "Ana López", "Cabeza", "+3"}, estilos::ROJO, false},
        {{"1", "Beatriz Soto", "Salir del área", "falta"}, estilos::AZUL, false},
        {{"1", "Ana López", "Pecho", "—"}, estilos::ROJO, true},
        {{"1", "Beatriz Soto", "Salir del área", "falta"}, estilos::AZUL, true},
        {{"1", "Beatriz Soto", "Cuello", "falta"}, estilos::AZUL, false},
        {{"1", "Beatriz Soto", "rodilla_de_antes", "+2"}, estilos::AZUL, false},
        {{"1", "Ana López", "Muslo izquierdo", "+0"}, estilos::ROJO, false},
        {{"2", "verde", "Pecho", "+2"}, estilos::AZUL, false},
    };
    // Compared before the loop because each row index is also used on `esperadas`.
    QCOMPARE(golpes->rowCount(), static_cast<int>(esperadas.size()));
    for (int fila = 0; fila < golpes->rowCount(); ++fila) {
      const Linea& esperada = esperadas[static_cast<std::size_t>(fila)];
      QCOMPARE(fila_de(golpes, fila), esperada.celdas);
      QCOMPARE(golpes->item(fila, 1)->foreground().color(), esperada.color);
      // The line must run through the whole row, so the font of every column is checked, not just
      // the zone's.
      for (int columna = 0; columna < golpes->columnCount(); ++columna)
        QVERIFY2(golpes->item(fila, columna)->font().strikeOut() == esperada.tachada,
                 qPrintable(QStringLiteral("fila %1, columna %2").arg(fila).arg(columna)));
    }
  }

  // The rests and medical times of a bout are listed under its marks; a file of an earlier version, without
  // them, and a bout that had none show no such list.
  void las_pausas_bajo_los_golpes() {
    const fs::path carpeta = _base / "pausas";
    combate::Combate con_pausas = un_combate("Ana López", "Beatriz Soto", {R_CABEZA, A_PECHO});
    // Members in order: kind, corner, round and seconds. The seconds are shown rounded to the
    // nearest: 31.46 gives 0:31.
    con_pausas.anotar_pausa({pausa::MEDICO, combate::AZUL, 1, 31.46});
    // A rest belongs to neither corner, so its row names nobody.
    con_pausas.anotar_pausa({pausa::DESCANSO, std::nullopt, 1, 60});
    // 119.6 rounds to 120 seconds and must read 2:00, not 1:60 or 1:59.
    con_pausas.anotar_pausa({pausa::MEDICO, combate::ROJO, 2, 119.6});
    // Written oldest first: the list puts the newest file first.
    guardar(un_combate("Eva", "Fede", {R_PECHO}), carpeta, SABADO - 1200);
    // Saved at SABADO itself, between the other two, so it is row 1 of the list.
    guardar_cambiado(un_combate("Carla", "Dani", {R_CABEZA}), carpeta, [](Json& datos) { datos.erase("pausas"); });
    // The latest of the three, so it is row 0 and is already chosen when the dialog opens.
    guardar(con_pausas, carpeta, SABADO + 1200);

    DialogoHistorial dialogo(carpeta);
    dialogo.show();
    // `isVisible` is false for every child of a dialog that is not on screen, so the checks below
    // need it shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    auto* pausas = hijo<QTableWidget>(dialogo, "pausas");
    // The first 9 characters are exactly "Ana López", enough to confirm which bout is being shown.
    QCOMPARE(hijo<QLabel>(dialogo, "titulo")->text().left(9), QStringLiteral("Ana López"));
    QVERIFY(pausas->isVisible());
    QCOMPARE(pausas->rowCount(), 3);
    QCOMPARE(fila_de(pausas, 0), (QStringList{"1", "Tiempo médico · Beatriz Soto", "0:31"}));
    QCOMPARE(fila_de(pausas, 1), (QStringList{"1", "Descanso", "1:00"}));
    QCOMPARE(fila_de(pausas, 2), (QStringList{"2", "Tiempo médico · Ana López", "2:00"}));
    QCOMPARE(pausas->item(0, 1)->foreground().color(), estilos::AZUL);
    QCOMPARE(pausas->item(2, 1)->foreground().color(), estilos::ROJO);
    QCOMPARE(hijo<QTableWidget>(dialogo, "golpes")->rowCount(), 2);

    // Row 1 is the file without the member and row 2 the bout that had no pauses. Coming from row
    // 0, the list must also be hidden again, not just start hidden.
    for (int fila : {1, 2}) {
      dialogo._mostrar(fila);
      QVERIFY2(!pausas->isVisible(), qPrintable(QStringLiteral("fila %1").arg(fila)));
      QCOMPARE(hijo<QTableWidget>(dialogo, "golpes")->rowCount(), 1);
    }
  }

  // A pause whose seconds are of the wrong type or beyond any pause's length shows no time at all (never a
  // negative or absurd one): it is left out and counted in the bout's title.
  void las_pausas_ilegibles_se_cuentan_data() {
    // Covers both ends of the accepted range, 0 to 600 seconds inclusive, and values of another
    // type.
    QTest::addColumn<QString>("segundos");  // the second pause's "segundos" as the file holds it; empty: missing
    QTest::addColumn<QString>("duro");      // what its row shows; empty: no row
    QTest::newRow("negativos") << "-5"
                               << "";
    QTest::newRow("enormes") << "1e300"
                             << "";
    // Half a second over the limit; the 600 of the last row is still accepted.
    QTest::newRow("de más") << "600.5"
                            << "";
    QTest::newRow("como texto") << "\"30\""
                                << "";
    // A boolean must not pass for the number 1.
    QTest::newRow("verdadero") << "true"
                               << "";
    QTest::newRow("nulos") << "null"
                           << "";
    QTest::newRow("sin segundos") << ""
                                  << "";
    // Zero is a valid length, so the row stays and nothing is counted as unreadable.
    QTest::newRow("ninguno") << "0"
                             << "0:00";
    QTest::newRow("los más") << "600"
                             << "10:00";
  }

  void las_pausas_ilegibles_se_cuentan() {
    QFETCH(QString, segundos);
    QFETCH(QString, duro);
    // Each data row saves into a folder named after its tag; otherwise the files of earlier rows
    // would be listed too.
    const fs::path carpeta = _base / "pausas_ilegibles" / QTest::currentDataTag();
    combate::Combate bout = un_combate("Ana", "Beto", {R_CABEZA});
    bout.anotar_pausa({pausa::MEDICO, combate::AZUL, 1, 31.46});
    bout.anotar_pausa({pausa::DESCANSO, std::nullopt, 1, 60});
    bout.anotar_pausa({pausa::MEDICO, combate::ROJO, 2, 20});
    // Changes the second and third pauses and leaves the first as it was, so the test also shows
    // that a good pause survives next to bad ones.
    guardar_cambiado(bout, carpeta, [&](Json& datos) {
      for (const int cual : {1, 2}) {
        Json& la_pausa = datos["pausas"][cual];
        // Empty text stands for a missing member; parsing it as JSON would throw.
        if (segundos.isEmpty()) {
          la_pausa.erase("segundos");
        } else {
          la_pausa["segundos"] = Json::parse(segundos.toStdString());
        }
      }
    });

    DialogoHistorial dialogo(carpeta);
    auto* pausas = hijo<QTableWidget>(dialogo, "pausas");
    const QString titulo = hijo<QLabel>(dialogo, "titulo")->text();
    // With both pauses unreadable only the first row is left and the title counts two; with a
    // valid length all three show and the title says nothing of it.
    if (duro.isEmpty()) {
      QCOMPARE(pausas->rowCount(), 1);
      QCOMPARE(fila_de(pausas, 0), (QStringList{"1", "Tiempo médico · Beto", "0:31"}));
      QVERIFY2(titulo.endsWith(QStringLiteral(" · 2 pausas ilegibles")), qPrintable(titulo));
    } else {
      QCOMPARE(pausas->rowCount(), 3);
      QCOMPARE(fila_de(pausas, 1), (QStringList{"1", "Descanso", duro}));
      QVERIFY2(!titulo.contains(QStringLiteral("ilegible")), qPrintable(titulo));
    }
  }

  // The bout's details say under which rules it was scored; a file of an earlier version, or one whose
  // record of them cannot be read, says nothing of them and shows the rest as always.
  void las_reglas_del_combate_data() {
    // An empty `cambio` saves the bout with the changed rules and leaves the file alone.
    QTest::addColumn<QString>("cambio");  // what is done to the saved file's `reglas`
    QTest::addColumn<QString>("se_ve");   // the line shown; empty: none
    QTest::newRow("las de este combate")
        << ""
        << "Reglas: 3 asaltos de 1:30, sin descanso, tiempo médico de 0:45 · amonestación cada 4 faltas, vale 2 "
           "puntos · zonas: Cabeza 5, Pecho falta";
    // Checks the singular forms, "1 asalto" and "1 punto", and that unchanged zones are summed up
    // instead of listed one by one.
    QTest::newRow("de fábrica") << "fabrica"
                                << "Reglas: 1 asalto de 2:00, descanso de 1:00, tiempo médico de 2:00 · amonestación "
                                   "cada 3 faltas, vale 1 punto · zonas de fábrica";
    QTest::newRow("archivo de antes") << "antes"
                                      << "";
    // One unreadable member drops the whole line rather than showing rules that are partly wrong.
    QTest::newRow("un número como texto") << "texto"
                                          << "";
    QTest::newRow("sin zonas") << "sin_zonas"
                               << "";
  }

  void las_reglas_del_combate() {
    QFETCH(QString, cambio);
    QFETCH(QString, se_ve);
    const fs::path carpeta = _base / "reglas" / QTest::currentDataTag();
    // Uses a sample with no record of the rules. It must hold a bout of Ana against Beto with one
    // mark, because the checks at the end are the same for every case.
    if (cambio == "antes") {
      copiar_muestra("sin_reglas.json", carpeta);
    } else {
      combate::Combate bout = un_combate("Ana", "Beto", {R_CABEZA});
      bout.poner_reglas(cambio == "fabrica" ? reglas::Reglas() : prueba::reglas_cambiadas());
      guardar_cambiado(bout, carpeta, [&](Json& datos) {
        // For the untouched and the factory cases neither condition holds, so the file is written
        // back as it was.
        if (cambio == "texto") datos["reglas"]["asaltos"] = "3";
        if (cambio == "sin_zonas") datos["reglas"].erase("zonas");
      });
    }

    DialogoHistorial dialogo(carpeta);
    auto* linea = hijo<QLabel>(dialogo, "reglas");
    // The dialog is never shown here, so `isVisible` would be false in every case; `isVisibleTo`
    // tells whether the line would appear along with the dialog.
    QCOMPARE(linea->isVisibleTo(&dialogo), !se_ve.isEmpty());
    if (!se_ve.isEmpty()) QCOMPARE(linea->text(), se_ve);
    // The title and the marks must be there whether or not the rules could be read.
    QVERIFY(hijo<QLabel>(dialogo, "titulo")->text().startsWith(QStringLiteral("Ana vs Beto")));
    QCOMPARE(hijo<QTableWidget>(dialogo, "golpes")->rowCount(), 1);
  }

  // A medical time that ran out says so in its row; a file of an earlier version, without the member, or one
  // holding something other than true, shows a plain medical time.
  void el_tiempo_medico_agotado_data() {
    // Only the JSON value true counts as run out; false, a missing member, text and the number 1
    // all give the plain name.
    QTest::addColumn<QString>("agotado");   // the pause's "agotado" as the file holds it; empty: missing
    QTest::addColumn<QString>("nombrada");  // what its row names
    QTest::newRow("agotado") << "true"
                             << "Tiempo médico agotado · Beto";
    QTest::newRow("terminado antes") << "false"
                                     << "Tiempo médico · Beto";
    QTest::newRow("de una version anterior") << ""
                                             << "Tiempo médico · Beto";
    QTest::newRow("como texto") << "\"true\""
                                << "Tiempo médico · Beto";
    QTest::newRow("como numero") << "1"
                                 << "Tiempo médico · Beto";
  }

  void el_tiempo_medico_agotado() {
    QFETCH(QString, agotado);
    QFETCH(QString, nombrada);
    const fs::path carpeta = _base / "tiempo_medico_agotado" / QTest::currentDataTag();
    combate::Combate bout = un_combate("Ana", "Beto", {R_CABEZA});
    // The last member marks the time as run out. Every case starts from this and then replaces or
    // removes it in the file.
    bout.anotar_pausa({pausa::MEDICO, combate::AZUL, 1, 120, true});
    guardar_cambiado(bout, carpeta, [&](Json& datos) {
      Json& la_pausa = datos["pausas"][0];
      if (agotado.isEmpty()) {
        la_pausa.erase("agotado");
      } else {
        la_pausa["agotado"] = Json::parse(agotado.toStdString());
      }
    });
    DialogoHistorial dialogo(carpeta);
    auto* pausas = hijo<QTableWidget>(dialogo, "pausas");
    QCOMPARE(pausas->rowCount(), 1);
    // The duration stays 2:00 in every case: an odd "agotado" changes the name only and does not
    // make the pause unreadable.
    QCOMPARE(fila_de(pausas, 0), (QStringList{"1", nombrada, "2:00"}));
  }

  // The singular of the count, in a bout whose only pause is left out, so the table of pauses ends
  // up empty.
  void una_pausa_ilegible() {
    const fs::path carpeta = _base / "una_pausa_ilegible";
    combate::Combate bout = un_combate("Ana", "Beto", {R_CABEZA});
    bout.anotar_pausa({pausa::DESCANSO, std::nullopt, 1, 60});
    guardar_cambiado(bout, carpeta, [](Json& datos) { datos["pausas"][0]["segundos"] = -60; });
    DialogoHistorial dialogo(carpeta);
    QVERIFY(hijo<QLabel>(dialogo, "titulo")->text().endsWith(QStringLiteral(" · 1 pausa ilegible")));
    QCOMPARE(hijo<QTableWidget>(dialogo, "pausas")->rowCount(), 0);
  }

  // The struck-through cells are what the operator sees: the painted cell carries the line.
  void la_raya_del_anulado_se_pinta() {
    const fs::path carpeta = _base / "raya";
    // Void head, chest, valid head. The chest in between puts the two heads on rows of the same
    // alternating colour.
    guardar(un_combate("Ana", "Beto", {{combate::ROJO, "cabeza", true}, R_PECHO, R_CABEZA}), carpeta);
    DialogoHistorial dialogo(carpeta);
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    auto* golpes = hijo<QTableWidget>(dialogo, "golpes");
    // A selected row is painted with another background, which would make the two cells differ
    // even without the line.
    golpes->clearSelection();
    // Grabs just the zone's cell as it is painted on screen.
    const auto pintada = [golpes](int fila) {
      return golpes->viewport()->grab(golpes->visualItemRect(golpes->item(fila, 2))).toImage();
    };
    // Rows 0 and 2: same text on the same row colour, so only the line through one tells them apart.
    QCOMPARE(golpes->item(0, 2)->text(), golpes->item(2, 2)->text());
    const QImage anulada = pintada(0);
    const QImage valida = pintada(2);
    // The pixel loop walks both images with the sizes of the first, so they must match.
    QCOMPARE(anulada.size(), valida.size());
    int distintas = 0;
    for (int y = 0; y < anulada.height(); ++y)
      for (int x = 0; x < anulada.width(); ++x)
        if (anulada.pixelColor(x, y) != valida.pixelColor(x, y)) ++distintas;
    // Asks for at least 15 differing pixels, so that a few stray ones do not pass for a line.
    QVERIFY2(distintas >= 15, qPrintable(QString::number(distintas)));
  }

  // The list has the narrower share of the width: long names wrap instead of pushing the outcome away.
  void los_textos_largos_quedan_a_la_vista() {
    const fs::path carpeta = _base / "nombres largos";
    // The older bout, so the long names are in row 1 and the short ones in row 0 serve for
    // comparison.
    guardar(un_combate("María Fernanda Gutiérrez", "Jorge Alberto Villanueva Ortiz", {A_CABEZA}), carpeta, SABADO);
    guardar(un_combate("Ana", "Beto", {R_PECHO}), carpeta, SABADO + 600);
    DialogoHistorial dialogo(carpeta);
    // The outcome has to fit at the dialog's own declared size, not at whatever size the layout
    // would pick.
    dialogo.resize(historial_qt::ANCHO, historial_qt::ALTO);
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    for (const char* nombre : {"combates", "golpes"}) {
      auto* tabla = hijo<QTableWidget>(dialogo, nombre);
      const int ultima = tabla->columnCount() - 1;
      // The right edge of the last column must lie within the viewport, so nothing needs scrolling
      // sideways.
      QVERIFY2(tabla->columnViewportPosition(ultima) + tabla->columnWidth(ultima) <= tabla->viewport()->width(),
               nombre);
    }
    auto* combates = hijo<QTableWidget>(dialogo, "combates");
    // Retried because the heights are adjusted once events are processed, after the dialog is
    // shown. Three lines of text is what the wrapped long names need at least.
    QTRY_VERIFY(combates->rowHeight(1) >= 3 * combates->fontMetrics().lineSpacing());
    QVERIFY(combates->rowHeight(1) > combates->rowHeight(0));
    // The cell keeps the whole text; it is wrapped, not shortened.
    QCOMPARE(combates->item(1, 3)->text(), QStringLiteral("Gana Jorge Alberto Villanueva Ortiz, 3 a 0"));
  }

  void sin_carpeta_todavia() {
    const fs::path carpeta = _base / "nunca guardada";
    // Answers the message boxes in place of a person and records them, so none of them holds up
    // the test.
    cajas::Operador operador;
    int abiertas = 0;
    // The third argument replaces the call that opens the folder, so no file explorer starts; here
    // it only counts the requests.
    DialogoHistorial dialogo(carpeta, nullptr, [&abiertas](const QUrl&) { return ++abiertas > 0; });
    QCOMPARE(hijo<QTableWidget>(dialogo, "combates")->rowCount(), 0);
    QCOMPARE(hijo<QLabel>(dialogo, "cuenta")->text(), QStringLiteral("0 combates"));
    QCOMPARE(hijo<QLabel>(dialogo, "titulo")->text(), QStringLiteral("Elige un combate de la lista."));
    hijo<QPushButton>(dialogo, "abrir_carpeta")->click();
    QCOMPARE(operador.cajas.size(), 1u);
    QCOMPARE(operador.cajas[0].titulo, QStringLiteral("Todavía no hay combates"));
    QCOMPARE(operador.cajas[0].texto,
             QStringLiteral("La carpeta se crea con el primer combate que se guarde:\n%1").arg(ruta_de(carpeta)));
    QCOMPARE(operador.cajas[0].icono, QMessageBox::Information);
    // A folder that does not exist is explained in a box and never passed on to be opened.
    QCOMPARE(abiertas, 0);
    // Looking at the list and pressing the button must not create the folder; the first save does
    // that.
    QVERIFY(!fs::exists(carpeta));
  }

  // The first column is what the opener returns; the second, the titles of the boxes that must
  // follow.
  void abrir_la_carpeta_data() {
    QTest::addColumn<bool>("se_abre");
    QTest::addColumn<QStringList>("cajas");
    QTest::newRow("el explorador la enseña") << true << QStringList{};
    QTest::newRow("nada la puede enseñar") << false << QStringList{"No se pudo abrir la carpeta"};
  }

  void abrir_la_carpeta() {
    QFETCH(bool, se_abre);
    QFETCH(QStringList, cajas);
    const fs::path carpeta = _base / "vacia";
    // It exists but holds no bouts, so the button gets past the missing-folder box and reaches the
    // opener.
    fs::create_directories(carpeta);
    cajas::Operador operador;
    std::vector<QUrl> pedidas;
    DialogoHistorial dialogo(carpeta, nullptr, [&](const QUrl& url) {
      pedidas.push_back(url);
      return se_abre;
    });
    QCOMPARE(hijo<QLabel>(dialogo, "cuenta")->text(), QStringLiteral("0 combates"));
    hijo<QPushButton>(dialogo, "abrir_carpeta")->click();
    // Exactly one request, with the folder as a file URL.
    QCOMPARE(pedidas, std::vector<QUrl>{QUrl::fromLocalFile(ruta_de(carpeta))});
    QCOMPARE(operador.titulos(), cajas);
    // When nothing can open the folder, the message gives its path.
    if (!se_abre) QVERIFY(operador.cajas[0].texto.contains(ruta_de(carpeta)));
  }

  // "Combates guardados", on the toolbar after "Combate nuevo", shows the window's own bout folder.
  void la_entrada_de_la_barra() {
    banco::Banco banco;
    guardar(un_combate("Ana", "Beto", {R_CABEZA}), banco.ventana->carpeta);
    const QList<QAction*> entradas = banco.ventana->barra->actions();
    const auto nuevo = entradas.indexOf(banco.ventana->accion_nuevo);
    // Makes sure there is an entry after "Combate nuevo" before it is indexed.
    QVERIFY(nuevo >= 0 && nuevo + 1 < entradas.size());
    QCOMPARE(entradas[nuevo + 1], banco.ventana->accion_guardados);
    QCOMPARE(banco.ventana->accion_guardados->text(), QStringLiteral("Combates guardados"));
    QStringList visto;
    // Queued before the trigger, because the dialog is modal and the trigger does not return until
    // it closes; the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&visto] {
      auto* dialogo = qobject_cast<DialogoHistorial*>(QApplication::activeModalWidget());
      // If some other widget is up, `visto` stays empty and the comparison at the end fails.
      if (!dialogo) return;
      visto = fila_de(hijo<QTableWidget>(*dialogo, "combates"), 0);
      // Closing it here is what lets the trigger below return.
      hijo<QPushButton>(*dialogo, "cerrar")->click();
    });
    banco.ventana->accion_guardados->trigger();
    QCOMPARE(visto, (QStringList{fecha_de(SABADO), "Ana", "Beto", "Gana Ana, 3 a 0"}));
  }

  void cerrar_cierra() {
    // Either state of this folder will do, missing or created by the test before: it holds no
    // bouts in both.
    DialogoHistorial dialogo(_base / "vacia");
    dialogo.show();
    hijo<QPushButton>(dialogo, "cerrar")->click();
    QVERIFY(!dialogo.isVisible());
    QVERIFY(dialogo.isModal());
    QCOMPARE(dialogo.objectName(), QStringLiteral("dialogoHistorial"));
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Combates guardados"));
  }

  // A season of bouts: the dialog is up, listed and showing the newest bout's marks within a second.
  void mil_combates_en_menos_de_un_segundo() {
    const fs::path carpeta = _base / "temporada";
    fs::create_directories(carpeta);
    // A mix of scoring zones and fouls, so the files resemble those of real bouts.
    const char* zonas[] = {"cabeza", "cara", "pecho", "abdomen", "muslo_izq", "gluteos", "salir", "cuello"};
    for (int i = 0; i < 1000; ++i) {
      combate::Combate bout(combate::Competidor::nuevo(combate::ROJO, "Roja " + std::to_string(i)),
                            combate::Competidor::nuevo(combate::AZUL, "Azul " + std::to_string(i)), 3);
      for (int g = 0; g < 60; ++g) {
        // The corners alternate and each bout starts at another zone: for i = 1 and g = 0 the
        // corner is RINCONES[1] and the zone is zonas[7], "cuello".
        const auto golpe = bout.registrar(combate::RINCONES[(i + g) % 2], zonas[(i * 7 + g) % 8], "tok", SABADO + g);
        // Voids marks 0, 11, 22, 33, 44 and 55 of each bout.
        if (golpe && g % 11 == 0) bout.anular(golpe->id);
      }
      // Bouts are five minutes apart, so every file has a date of its own.
      const double cuando = SABADO + i * 300.0;
      const Json datos = historial::a_dict(
          bout, [](const std::string&) { return std::string("Laura"); }, cuando);
      // Builds the name and contents with the same functions the records module offers. The stream
      // is a temporary that closes at the end of the statement, so each file is complete before
      // the dialog reads it.
      std::ofstream(carpeta / historial::nombre_de_archivo(bout, cuando)) << json::legible(datos);
    }

    // Started once all the files are written, so only opening, reading and showing are timed.
    QElapsedTimer reloj;
    reloj.start();
    DialogoHistorial dialogo(carpeta);
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    // Taken before the checks, whose own work must not count.
    const qint64 ms = reloj.elapsed();
    qInfo("1000 combates abiertos en %lld ms", static_cast<long long>(ms));
    QCOMPARE(hijo<QTableWidget>(dialogo, "combates")->rowCount(), 1000);
    QCOMPARE(hijo<QLabel>(dialogo, "cuenta")->text(), QStringLiteral("1000 combates"));
    // All 60 marks are listed, the void ones included; a mark refused while building the bout
    // would show here.
    QCOMPARE(hijo<QTableWidget>(dialogo, "golpes")->rowCount(), 60);
    QVERIFY2(ms < 1000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    // Read on several threads, listed in the folder's order: each row shows its own file.
    QVERIFY(dialogo.rutas() == historial::listar(carpeta));
    auto* combates = hijo<QTableWidget>(dialogo, "combates");
    // Both ends, their neighbours and the middle: enough to notice rows that were swapped or
    // shifted.
    for (int fila : {0, 1, 499, 998, 999}) {
      const auto datos = historial::leer(dialogo.rutas()[static_cast<std::size_t>(fila)]);
      QCOMPARE(combates->item(fila, 0)->text(), QString::fromStdString((*datos)["fecha"].get<std::string>()));
      QCOMPARE(combates->item(fila, 1)->text(),
               QString::fromStdString((*datos)["competidores"]["rojo"]["nombre"].get<std::string>()));
    }
  }

  // "Exportar…": every listed bout, or only the chosen ones when several are, to a CSV a spreadsheet opens.
  void exportar_data() {
    // `rojos` holds the red name of every expected line of the CSV, so it fixes both the number of
    // lines and their order.
    QTest::addColumn<bool>("por_golpe");
    QTest::addColumn<QList<int>>("elegidas");
    QTest::addColumn<QStringList>("rojos");
    QTest::newRow("todos, por combate") << false << QList<int>{} << QStringList{"Carla", "Beatriz", "Ana"};
    // Opening the dialog already selects a row, so a single one cannot be taken as a choice and
    // everything is exported.
    QTest::newRow("uno elegido cuenta como ninguno")
        << false << QList<int>{1} << QStringList{"Carla", "Beatriz", "Ana"};
    // Picked as row 2 and then row 0, yet written in list order, Carla before Ana.
    QTest::newRow("los elegidos, en el orden de la lista") << false << QList<int>{2, 0} << QStringList{"Carla", "Ana"};
    // One line for each mark: Carla has 1, Beatriz 2 and Ana 3, six in all.
    QTest::newRow("todos, por golpe") << true << QList<int>{}
                                      << QStringList{"Carla", "Beatriz", "Beatriz", "Ana", "Ana", "Ana"};
  }

  void exportar() {
    QFETCH(bool, por_golpe);
    QFETCH(QList<int>, elegidas);
    QFETCH(QStringList, rojos);
    const fs::path carpeta = _base / "a exportar" / QTest::currentDataTag();
    guardar(un_combate("Ana", "Beto", {R_CABEZA, A_PECHO, A_CABEZA}), carpeta, SABADO);
    guardar(un_combate("Beatriz", "Dani", {R_PECHO, A_SALIR}), carpeta, SABADO + 600);
    guardar(un_combate("Carla", "Eva", {R_MUSLO}), carpeta, SABADO + 1200);
    // Placed beside the case's folder, not in it, so the export does not mix with the bouts.
    const fs::path destino = _base / "a exportar" / (std::string(QTest::currentDataTag()) + ".csv");
    cajas::Operador operador;
    elector::Operador archivos;
    // The answer the file chooser will give; it has to be set before the menu entry is triggered.
    archivos.elegira(destino);
    DialogoHistorial dialogo(carpeta);
    auto* combates = hijo<QTableWidget>(dialogo, "combates");
    // As the operator chooses: a click on the first, control-clicks on the others.
    for (const int fila : elegidas)
      combates->selectionModel()->select(
          combates->model()->index(fila, 0),
          (fila == elegidas.front() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
              QItemSelectionModel::Rows);
    auto* menu = hijo<QMenu>(dialogo, "como_exportar");
    QCOMPARE(hijo<QPushButton>(dialogo, "exportar")->text(), QStringLiteral("Exportar…"));
    QCOMPARE(menu->actions().size(), 2);
    // The menu's first entry exports by bout and the second by mark.
    menu->actions()[por_golpe ? 1 : 0]->trigger();

    // The operator is asked for a place just once.
    QCOMPARE(archivos.pedidos.size(), std::size_t{1});
    QCOMPARE(archivos.pedidos[0].titulo, QStringLiteral("Exportar los combates"));
    QVERIFY(archivos.pedidos[0].propuesto.startsWith(por_golpe ? "golpes " : "combates "));
    const auto filas = prueba::csv_segun_python(destino);
    QVERIFY(filas.has_value());
    // One more than expected for the header line.
    QCOMPARE(static_cast<int>(filas->size()), static_cast<int>(rojos.size()) + 1);
    QCOMPARE(QString::fromStdString((*filas)[0][0].get<std::string>()), QStringLiteral("Fecha"));
    QStringList leidos;
    // Starts at 1 to skip the header; the third column holds the red competitor's name.
    for (std::size_t i = 1; i < filas->size(); ++i) leidos << QString::fromStdString((*filas)[i][2].get<std::string>());
    QCOMPARE(leidos, rojos);
    // The message counts bouts, not lines: exporting by mark writes six lines here and still says
    // 3. Fewer than two chosen rows mean all three bouts.
    const int bouts = elegidas.size() > 1 ? static_cast<int>(elegidas.size()) : 3;
    QCOMPARE(operador.titulos(), QStringList{"Exportado"});
    QCOMPARE(operador.cajas[0].texto, QStringLiteral("%1 combates en:\n%2").arg(bouts).arg(ruta_de(destino)));
  }

  void exportar_sin_nada_o_sin_poder() {
    cajas::Operador operador;
    elector::Operador archivos;
    // This folder is never created, so the list is empty.
    DialogoHistorial vacio(_base / "sin combates");
    hijo<QMenu>(vacio, "como_exportar")->actions()[0]->trigger();
    QCOMPARE(operador.titulos(), QStringList{"Nada que exportar"});
    // With nothing to export the operator is told so before being asked for a file.
    QVERIFY(archivos.pedidos.empty());

    const fs::path carpeta = _base / "uno para exportar";
    guardar(un_combate("Ana", "Beto", {R_CABEZA}), carpeta);
    DialogoHistorial dialogo(carpeta);
    // Cancelled: nothing written, nothing said.
    hijo<QMenu>(dialogo, "como_exportar")->actions()[0]->trigger();
    // Still only the box from the empty list; without an answer prepared, the chooser acts as
    // cancelled.
    QCOMPARE(operador.cajas.size(), 1u);
    // A place that cannot hold the file: the system's reason in an error box.
    archivos.elegira(carpeta / historial::listar(carpeta)[0].filename() / "combates.csv");
    hijo<QMenu>(dialogo, "como_exportar")->actions()[1]->trigger();
    QCOMPARE(operador.titulos(), (QStringList{"Nada que exportar", "No se pudo exportar"}));
    // Only the fixed beginning is compared, since the reason that follows is the system's and
    // varies.
    QVERIFY(operador.cajas[1].texto.startsWith(QStringLiteral("El archivo no se pudo escribir:\n")));
    QCOMPARE(operador.cajas[1].icono, QMessageBox::Critical);
  }

  // Rows out of view keep a default height until they are scrolled to; then they fit their texts.
  void las_filas_se_miden_al_verse() {
    const fs::path carpeta = _base / "lejos";
    // The oldest bout, so with 40 newer ones above it the long names end up in the last row, far
    // out of view.
    guardar(un_combate("María Fernanda Gutiérrez", "Jorge Alberto Villanueva Ortiz", {A_CABEZA}), carpeta, SABADO);
    for (int i = 1; i <= 40; ++i) guardar(un_combate("Ana", "Beto", {R_PECHO}), carpeta, SABADO + 600.0 * i);
    DialogoHistorial dialogo(carpeta);
    dialogo.resize(historial_qt::ANCHO, historial_qt::ALTO);
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    auto* combates = hijo<QTableWidget>(dialogo, "combates");
    const int ultima = combates->rowCount() - 1;
    QCOMPARE(combates->item(ultima, 1)->text(), QStringLiteral("María Fernanda Gutiérrez"));
    // Lower than the three lines its names need, so this row has not been measured yet.
    QVERIFY(combates->rowHeight(ultima) < 3 * combates->fontMetrics().lineSpacing());
    combates->scrollToBottom();
    // Scrolling brings the row into view and the new height comes with the events that follow,
    // hence the retries.
    QTRY_VERIFY(combates->rowHeight(ultima) >= 3 * combates->fontMetrics().lineSpacing());
    // Its neighbour has short names, so the extra height comes from the text and not from a larger
    // height for every row.
    QVERIFY(combates->rowHeight(ultima) > combates->rowHeight(ultima - 1));
  }

 private:
  // Deleted with everything in it when the test object is destroyed.
  QTemporaryDir _carpeta;
  // Root of every test's folder; empty until `initTestCase` fills it.
  fs::path _base;
};

// Supplies `main` with a QApplication, which the widgets need. The class is declared in a source
// file, so its generated moc code has to be included below it.
QTEST_MAIN(PruebaHistorial)
#include "prueba_historial_qt.moc"
