// The people lists: search and category filter with the count, registering, correcting and removing with the
// file written at once, every refusal in its box, a failed save, the judges' list without categories, and the
// corner buttons putting a competitor into the bout through the main window.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "banco_de_ventana.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/importar_qt.h"
#include "qt_ui/personas_qt.h"
#include "records/personas.h"
#include "records/rutas.h"
#include "tests/comun/elector_de_prueba.h"
#include "texto_mostrado.h"

using personas::Persona;
using personas::Registro;
using personas_qt::DialogoDeAlguien;
using personas_qt::DialogoPersonas;

namespace {

// Standard order already: no category first, then by category and name.
std::vector<Persona> seis() {
  // The names overlap on purpose. "Jose Ruiz" and "José Ruiz" differ by an accent and a club, and
  // "ana" is found in both "Ana Pérez" and "Mariana Díaz". Tests that shrink this list keep its
  // first people, so Luis, who has neither club nor category, is the one left in a list of one.
  return {Persona("Luis Gómez"),
          Persona("Ana Pérez", "Club Tigres", "60 kg"),
          Persona("Jose Ruiz", "Dojo Sur", "60 kg"),
          Persona("Mariana Díaz", "Dojo Norte", "60 kg"),
          Persona("Bruno Sala", "Dojo Norte", "70 kg"),
          Persona("José Ruiz", "Club Tigres", "70 kg")};
}

// A registry in a folder of its own, which is also the program folder while the test runs.
struct Lista {
  // Members are built in the order declared, and `ruta` and `registro` are made from the folder's
  // path, so the folder has to come first. It is also destroyed last, which removes it from disk
  // after the registry is gone.
  QTemporaryDir carpeta;
  std::filesystem::path ruta;
  Registro registro;
  cajas::Operador operador;

  // Building the registry writes nothing: the file at `ruta` appears with the first change made
  // through the dialog. Several tests rely on this when they check that the file does not exist.
  explicit Lista(const std::vector<Persona>& gente = seis())
      : ruta(carpeta.path().toStdString() + "/competidores.json"), registro(gente, ruta) {
    rutas::usar_carpeta(carpeta.path().toStdString());
  }
};

// Something done to the next modal dialog of type D, once it is up.
template <class D>
void cuando_se_abra(std::function<void(D*)> hacer) {
  // Call this before whatever opens the dialog. A modal dialog blocks its caller, but its own
  // event loop still runs timers, so this one ticks inside it and finds it. The timer has no
  // parent and disposes of itself once it has found its dialog.
  auto* espera = new QTimer;
  espera->setInterval(5);
  QObject::connect(espera, &QTimer::timeout, [espera, hacer] {
    // The cast gives null both when nothing modal is up and when the modal on top is of another
    // type. Waits for different types can therefore be pending together, such as one for the list
    // and one for the form it opens.
    auto* dialogo = qobject_cast<D*>(QApplication::activeModalWidget());
    if (dialogo == nullptr) return;
    // Stopped before `hacer` runs, because `hacer` may open another dialog whose event loop would
    // let this timer tick again and act twice. The timer is in the middle of its own signal here,
    // so it is deleted later and not on the spot.
    espera->stop();
    espera->deleteLater();
    hacer(dialogo);
  });
  espera->start();
}

// The form, filled in and answered with OK (or Cancel); what it showed on opening goes to `visto`.
struct Forma {
  QString titulo;
  QString nombre;
  QString club;
  QString categoria;
  QStringList categorias;
  bool con_categoria = false;
  bool foco_en_el_nombre = false;
};

// This only arms the answer and returns at once; the form is filled when a later call opens it.
// The texts are captured by value because the caller's temporaries are gone by then, while `visto`
// is a bare pointer and must live until the form has closed.
void llenar(const QString& nombre, const QString& club, const QString& categoria = {}, bool aceptar = true,
            Forma* visto = nullptr) {
  cuando_se_abra<DialogoDeAlguien>([=](DialogoDeAlguien* forma) {
    // Noted before anything is written below, so `visto` holds what the form offered on opening
    // and not what the test typed.
    if (visto != nullptr) {
      visto->titulo = forma->windowTitle();
      visto->nombre = forma->nombre->text();
      visto->club = forma->club->text();
      visto->con_categoria = forma->categoria != nullptr;
      visto->foco_en_el_nombre = forma->focusWidget() == forma->nombre;
      if (forma->categoria != nullptr) {
        visto->categoria = forma->categoria->currentText();
        for (int i = 0; i < forma->categoria->count(); ++i) visto->categorias << forma->categoria->itemText(i);
      }
    }
    forma->nombre->setText(nombre);
    forma->club->setText(club);
    // Forms without a category have a null box here, and then `categoria` is ignored. The text may
    // be one that the list does not offer, which is how a new category is typed.
    if (forma->categoria != nullptr) forma->categoria->setCurrentText(categoria);
    // The button is found by its role and not by its label, so the wording of OK and Cancel does
    // not matter. The click closes the form and lets the blocked caller go on.
    auto* botones = forma->findChild<QDialogButtonBox*>();
    botones->button(aceptar ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
  });
}

// Reads the cells from top to bottom, so a comparison checks the order of the rows as well as
// their texts. It expects an item in every cell, including those that show nothing.
QStringList columna(const DialogoPersonas& dialogo, int cual) {
  QStringList lista;
  for (int fila = 0; fila < dialogo.tabla->rowCount(); ++fila) lista << dialogo.tabla->item(fila, cual)->text();
  return lista;
}

QStringList items(const QComboBox* caja) {
  QStringList lista;
  for (int i = 0; i < caja->count(); ++i) lista << caja->itemText(i);
  return lista;
}

// Every person of a registry file, as each reads.
QStringList en_el_archivo(const std::filesystem::path& ruta) {
  // Loads a second registry from the file, so what is compared has gone through writing and
  // reading and owes nothing to the one in memory.
  QStringList lista;
  for (const personas::Alguien& persona : Registro::cargar(ruta).lista()) {
    lista << QString::fromStdString(persona->como_se_lee());
  }
  return lista;
}

// Uses the same wording and order as en_el_archivo, so comparing the two lists shows that the file
// holds the same people, with the same data, in the same order.
QStringList en_memoria(const Registro& registro) {
  QStringList lista;
  for (const personas::Alguien& persona : registro.lista()) lista << QString::fromStdString(persona->como_se_lee());
  return lista;
}

// A refusal is told in one information box with that title and text; an empty title means no box at all.
void solo_esta_caja(const cajas::Operador& operador, const QString& titulo, const QString& texto) {
  // With an empty title the check is that no box came up at all, and `texto` is not looked at.
  if (titulo.isEmpty()) {
    QVERIFY(operador.cajas.empty());
    return;
  }
  // Comparing the whole list of titles proves there was exactly one box, which also makes index 0
  // valid below. A failed check returns from this helper and not from the calling test, though the
  // test still counts as failed.
  QCOMPARE(operador.titulos(), QStringList{titulo});
  QCOMPARE(operador.cajas[0].texto, texto);
  QCOMPARE(operador.cajas[0].icono, QMessageBox::Information);
}

// The colour a button paints just under its top edge, where no text reaches.
QColor centro_de_arriba(QPushButton* boton) {
  // The button is rendered with the application's style sheet, which init() sets before each test.
  // The sample is the middle column of the fourth pixel row, counted from 0 as row 3.
  const QImage imagen = boton->grab().toImage();
  return imagen.pixelColor(imagen.width() / 2, 3);
}

// The match is exact, accents included: with the six people unfiltered, "Jose Ruiz" is row 2 and
// "José Ruiz" is row 5. A name that is not on show gives -1.
int fila_de(const DialogoPersonas& dialogo, const QString& nombre) { return columna(dialogo, 0).indexOf(nombre); }

// Two stand-in corners, so the competitors' list can be tested without a main window.
std::vector<personas_qt::Accion> acciones(QStringList& hechas) {
  // The position matters: action 0 is the red corner and action 1 the blue one, as in the tests
  // that index `botones_de_accion`. The callbacks hold `hechas` by reference, so the list has to
  // outlive the dialog; the tests declare it first.
  return {{QStringLiteral("Poner en ROJO"), estilos::ROJO,
           [&hechas](const Persona& p) { hechas << "rojo:" + QString::fromStdString(p.nombre); }},
          {QStringLiteral("Poner en AZUL"), estilos::AZUL,
           [&hechas](const Persona& p) { hechas << "azul:" + QString::fromStdString(p.nombre); }}};
}

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in `_data` fills the table for
// the slot with the same name without the ending, so the two have to be renamed together. init()
// and cleanup() run around each row of such a table.
class PruebaPersonas : public QObject {
  Q_OBJECT

 private slots:
  // The corner tests read colours from painted buttons, so the sheet must be in place before a
  // dialog is built. It belongs to the whole application, which is why cleanup() takes it away
  // again.
  void init() { qApp->setStyleSheet(estilos::hoja()); }
  void cleanup() { qApp->setStyleSheet(QString()); }

  void lo_que_se_ve_al_abrir();
  void nombre_con_marcado();
  void buscar_y_filtrar_data();
  void buscar_y_filtrar();
  void cuenta_sin_filtrar_data();
  void cuenta_sin_filtrar();
  void la_categoria_que_se_vacia_data();
  void la_categoria_que_se_vacia();
  void el_elegido_sigue_elegido();
  void dar_de_alta();
  void dar_de_alta_rechazado_data();
  void dar_de_alta_rechazado();
  void corregir();
  void corregir_rechazado_data();
  void corregir_rechazado();
  void corregir_con_doble_clic();
  void quitar_data();
  void quitar();
  void no_se_pudo_guardar_data();
  void no_se_pudo_guardar();
  void jueces_sin_categorias();
  void acciones_sin_nadie_elegido();
  void botones_de_las_esquinas();
  void a_la_esquina_de_la_ventana_data();
  void a_la_esquina_de_la_ventana();
  void desde_las_opciones_de_la_ventana();
  void importar();
  void importar_y_cancelar();
  void importar_nombres_con_marcado();
  void importar_sin_elegir_archivo();
  void importar_rechazado_data();
  void importar_rechazado();
  void importar_pregunta_por_la_columna();
  void importar_avisa_de_lo_raro();
  void importar_nada_nuevo();
  void importar_muchas_filas();
  void importar_jueces();
  void resumen_de_la_importacion_data();
  void resumen_de_la_importacion();
};

void PruebaPersonas::lo_que_se_ve_al_abrir() {
  Lista l;
  QStringList hechas;
  // The dialog works on the registry it is given, not on a copy, so `l` is declared before `d` and
  // outlives it. The same order is kept in the tests below.
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true, acciones(hechas));
  QCOMPARE(d.objectName(), QStringLiteral("dialogoPersonas"));
  QCOMPARE(d.windowTitle(), QStringLiteral("Contrincantes"));
  QCOMPARE(d.size(), QSize(personas_qt::ANCHO, personas_qt::ALTO));
  QCOMPARE(d.buscador->placeholderText(), QStringLiteral("Buscar por nombre o club…"));
  // The filter offers "Todas" and then the categories in use. Luis has none, and that adds no
  // entry of its own.
  QCOMPARE(items(d.filtro), (QStringList{"Todas", "60 kg", "70 kg"}));
  QCOMPARE(d.tabla->columnCount(), 3);
  QStringList cabeceras;
  for (int i = 0; i < 3; ++i) cabeceras << d.tabla->horizontalHeaderItem(i)->text();
  QCOMPARE(cabeceras, (QStringList{"Nombre", "Club", "Categoría"}));
  QCOMPARE(columna(d, 0),
           (QStringList{"Luis Gómez", "Ana Pérez", "Jose Ruiz", "Mariana Díaz", "Bruno Sala", "José Ruiz"}));
  QCOMPARE(columna(d, 2), (QStringList{"", "60 kg", "60 kg", "60 kg", "70 kg", "70 kg"}));
  // The first row is chosen from the start, so the buttons that act on a person have someone to
  // act on without a click.
  QCOMPARE(d.tabla->currentRow(), 0);
  QCOMPARE(d.elegido()->nombre, std::string("Luis Gómez"));
  QCOMPARE(d.tabla->selectionBehavior(), QAbstractItemView::SelectRows);
  QCOMPARE(d.tabla->selectionMode(), QAbstractItemView::SingleSelection);
  // Cells cannot be edited in place. A correction goes through the form, where the name can be
  // refused, and a double click is left free to open it.
  QVERIFY(!(d.tabla->item(1, 0)->flags() & Qt::ItemIsEditable));
  QCOMPARE(d.cuenta->text(), QStringLiteral("6 dados de alta"));
  QStringList textos;
  for (QPushButton* b : d.findChildren<QPushButton*>()) textos << b->text();
  // The buttons are listed in the order the dialog holds them, and the last one is "Cerrar".
  // desde_las_opciones_de_la_ventana closes the list by taking that last button, so a new button
  // after it would break that test too.
  QCOMPARE(textos, (QStringList{"Poner en ROJO", "Poner en AZUL", "Dar de alta…", "Importar…", "Corregir…",
                                "Quitar de la lista", "Cerrar"}));
  // Enter in the search box sets off no button.
  for (QPushButton* b : d.findChildren<QPushButton*>()) QVERIFY2(!b->autoDefault(), qPrintable(b->text()));
  // Opening is no change: nothing is written.
  QVERIFY(!std::filesystem::exists(l.ruta));
}

// A name and a club that look like markup read as typed in their cells and in the tooltips that show them whole.
void PruebaPersonas::nombre_con_marcado() {
  const QString marca = mostrado::con_marcado();
  Lista l({Persona(marca.toStdString(), marca.toStdString() + " club", "60 kg")});
  QStringList hechas;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true, acciones(hechas));
  QCOMPARE(columna(d, 0), QStringList{marca});
  // The tooltip goes through the helper, not compared raw, because what counts is the text the
  // reader gets and not how the tooltip is written.
  QCOMPARE(mostrado::de_la_ayuda(d.tabla->item(0, 0)->toolTip()), marca);
  QCOMPARE(mostrado::de_la_ayuda(d.tabla->item(0, 1)->toolTip()), marca + " club");
  // The helper returns what it found shown as markup, and an empty list is the pass. The entries
  // are joined into the failure message so that a failure names the places.
  const QStringList malos = mostrado::como_marcado(d, marca);
  QVERIFY2(malos.isEmpty(), qPrintable(malos.join('\n')));
}

void PruebaPersonas::buscar_y_filtrar_data() {
  // The table has the text searched, the category chosen, the names expected from top to bottom,
  // and the count line. That line reads "6 dados de alta" when nothing is filtered and "2 de 6"
  // when something is.
  QTest::addColumn<QString>("busqueda");
  QTest::addColumn<QString>("categoria");
  QTest::addColumn<QStringList>("se_ven");
  QTest::addColumn<QString>("cuenta");
  QTest::newRow("todo") << ""
                        << "Todas" << QStringList{"Luis Gómez",   "Ana Pérez",  "Jose Ruiz",
                                                  "Mariana Díaz", "Bruno Sala", "José Ruiz"}
                        << "6 dados de alta";
  // The search looks at the club too, and a part of a word is enough: "tigre" is in no name, but
  // it finds the two people of "Club Tigres".
  QTest::newRow("parte de un club") << "tigre"
                                    << "Todas" << QStringList{"Ana Pérez", "José Ruiz"} << "2 de 6";
  // The blanks at the ends are dropped and capitals ignored, so this searches for "ana". It also
  // matches in the middle of a word, which is why Mariana comes up beside Ana.
  QTest::newRow("mayúsculas y blancos") << "  ANA  "
                                        << "Todas" << QStringList{"Ana Pérez", "Mariana Díaz"} << "2 de 6";
  // Accents aside, as a Spanish reader searches: with or without them, both spellings are found.
  QTest::newRow("con acento") << "josé"
                              << "Todas" << QStringList{"Jose Ruiz", "José Ruiz"} << "2 de 6";
  QTest::newRow("sin acento") << "gomez"
                              << "Todas" << QStringList{"Luis Gómez"} << "1 de 6";
  QTest::newRow("mayúscula sin acento") << "PEREZ"
                                        << "Todas" << QStringList{"Ana Pérez"} << "1 de 6";
  // Blanks alone count as no search, so the line keeps its unfiltered wording and does not turn
  // into "6 de 6".
  QTest::newRow("solo blancos") << "   "
                                << "Todas" << QStringList{"Luis Gómez",   "Ana Pérez",  "Jose Ruiz",
                                                          "Mariana Díaz", "Bruno Sala", "José Ruiz"}
                                << "6 dados de alta";
  QTest::newRow("una categoría") << ""
                                 << "60 kg" << QStringList{"Ana Pérez", "Jose Ruiz", "Mariana Díaz"} << "3 de 6";
  // Both conditions must hold. Mariana is from "Dojo Norte" as well, but she is in 60 kg, so Bruno
  // is left alone.
  QTest::newRow("club y categoría") << "norte"
                                    << "70 kg" << QStringList{"Bruno Sala"} << "1 de 6";
  QTest::newRow("nadie") << "zzz"
                         << "Todas" << QStringList{} << "0 de 6";
  // Luis matches the search but has no category, so choosing one leaves him out.
  QTest::newRow("nadie en la categoría") << "luis"
                                         << "60 kg" << QStringList{} << "0 de 6";
}

void PruebaPersonas::buscar_y_filtrar() {
  QFETCH(QString, busqueda);
  QFETCH(QString, categoria);
  QFETCH(QStringList, se_ven);
  QFETCH(QString, cuenta);
  Lista l;
  QStringList hechas;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true, acciones(hechas));
  d.filtro->setCurrentText(categoria);
  // A box that is not editable ignores a text it does not list. Without this check a misspelt
  // category in the table would quietly test "Todas" instead.
  QCOMPARE(d.filtro->currentText(), categoria);
  // Typed, as far as the keyboard simulation goes; accented letters arrive as text.
  d.buscador->setText(busqueda);

  QCOMPARE(columna(d, 0), se_ven);
  // `mostrados` runs parallel to the table: entry i is the person in row i. The sizes are compared
  // first so that the loop cannot index beyond the names expected.
  QCOMPARE(static_cast<int>(d.mostrados.size()), static_cast<int>(se_ven.size()));
  for (std::size_t i = 0; i < d.mostrados.size(); ++i) {
    QCOMPARE(QString::fromStdString(d.mostrados[i]->nombre), se_ven[static_cast<int>(i)]);
  }
  QCOMPARE(d.cuenta->text(), cuenta);
  const bool hay = !se_ven.isEmpty();
  // With rows on show the first one is current; with none the current row is -1 and nobody is
  // chosen. The buttons for removing and for the corners follow that, which is what the next
  // checks cover.
  QCOMPARE(d.tabla->currentRow(), hay ? 0 : -1);
  QCOMPARE(d.elegido() != nullptr, hay);
  QCOMPARE(d.boton_quitar->isEnabled(), hay);
  for (QPushButton* b : d.botones_de_accion) QCOMPARE(b->isEnabled(), hay);
  // Registering and correcting stay at hand whatever is shown.
  QVERIFY(d.boton_agregar->isEnabled());
  QVERIFY(d.boton_corregir->isEnabled());
  // Filtering never changes the registry.
  QCOMPARE(static_cast<int>(l.registro.size()), 6);
}

void PruebaPersonas::cuenta_sin_filtrar_data() {
  QTest::addColumn<int>("cuantos");
  QTest::addColumn<QString>("cuenta");
  QTest::newRow("nadie") << 0 << "0 dados de alta";
  // One person alone takes the singular "dado"; zero takes the plural, as two does.
  QTest::newRow("uno") << 1 << "1 dado de alta";
  QTest::newRow("dos") << 2 << "2 dados de alta";
}

void PruebaPersonas::cuenta_sin_filtrar() {
  QFETCH(int, cuantos);
  QFETCH(QString, cuenta);
  std::vector<Persona> gente = seis();
  // Shrinking keeps the first people of the six: none, then Luis, then Luis and Ana.
  gente.resize(static_cast<std::size_t>(cuantos));
  // The wording has to be the same in the list with categories and in the one without. Each turn
  // builds its own Lista, and so its own folder and registry.
  for (const bool con_categoria : {true, false}) {
    Lista l(gente);
    DialogoPersonas d(nullptr, l.registro, QStringLiteral("Gente"), con_categoria);
    QCOMPARE(d.cuenta->text(), cuenta);
    QCOMPARE(d.boton_quitar->isEnabled(), cuantos > 0);
  }
}

void PruebaPersonas::la_categoria_que_se_vacia_data() {
  QTest::addColumn<bool>("se_quita");  // else moved to another category
  QTest::newRow("se quita al último") << true;
  QTest::newRow("el último pasa a otra") << false;
}

void PruebaPersonas::la_categoria_que_se_vacia() {
  QFETCH(bool, se_quita);
  Lista l;
  // Carla is added before the dialog is built, so the filter offers "80 kg" from the start, and
  // she is the only one in it. Whatever takes her out of it empties the category.
  l.registro.agregar("Carla Vidal", "Dojo Sur", "80 kg");
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  d.filtro->setCurrentText(QStringLiteral("80 kg"));
  QCOMPARE(columna(d, 0), QStringList{"Carla Vidal"});
  if (se_quita) {
    // The answer is set before `_quitar`, which does not return until its question has been
    // answered. The form in the other branch is armed before `_corregir` for the same reason.
    l.operador.pulsara(QMessageBox::Yes);
    d._quitar();
  } else {
    llenar(QStringLiteral("Carla Vidal"), QStringLiteral("Dojo Sur"), QStringLiteral("70 kg"));
    d._corregir();
  }
  // The emptied category leaves the filter. As it was the one chosen, the filter falls back to
  // "Todas" and does not stay on an empty list.
  QCOMPARE(items(d.filtro), (QStringList{"Todas", "60 kg", "70 kg"}));
  QCOMPARE(d.filtro->currentText(), QStringLiteral("Todas"));
  // There were seven with Carla: removing her leaves six, while moving her to 70 kg leaves seven,
  // all on show again under "Todas".
  QCOMPARE(static_cast<int>(d.mostrados.size()), se_quita ? 6 : 7);
  QCOMPARE(d.cuenta->text(), se_quita ? QStringLiteral("6 dados de alta") : QStringLiteral("7 dados de alta"));
  QCOMPARE(en_el_archivo(l.ruta), en_memoria(l.registro));
}

void PruebaPersonas::el_elegido_sigue_elegido() {
  Lista l;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  d.tabla->setCurrentCell(fila_de(d, "Mariana Díaz"), 0);
  // "a" leaves Ana, Mariana and Bruno, since neither Luis nor the two Ruiz have that letter in
  // name or club. Mariana goes from row 3 to row 1, so the choice has to follow the person and not
  // the row number.
  QTest::keyClicks(d.buscador, QStringLiteral("a"));
  QCOMPARE(d.elegido()->nombre, std::string("Mariana Díaz"));
  // The search for "a" is still in force, so of the two people in 70 kg only Bruno is left.
  d.filtro->setCurrentText(QStringLiteral("70 kg"));
  // Mariana is no longer shown: the first row is chosen.
  QCOMPARE(d.elegido()->nombre, std::string("Bruno Sala"));
}

void PruebaPersonas::dar_de_alta() {
  Lista l;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  // A category is chosen before registering, so the test also shows what the filter does with a
  // newcomer who belongs to it and, further down, with one who does not.
  d.filtro->setCurrentText(QStringLiteral("60 kg"));
  Forma visto;
  llenar(QStringLiteral("  Zoe Marín "), QStringLiteral(" Dojo Sur "), QStringLiteral(" 60 kg "), true, &visto);
  // The click returns once the form has been answered, so `visto` is complete from here on.
  d.boton_agregar->click();

  QCOMPARE(visto.titulo, QStringLiteral("Dar de alta"));
  QCOMPARE(visto.nombre, QString());
  QVERIFY(visto.con_categoria);
  // The form offers an empty entry first, for someone without a category, where the filter has
  // "Todas".
  QCOMPARE(visto.categorias, (QStringList{"", "60 kg", "70 kg"}));
  QCOMPARE(visto.categoria, QString());
  QVERIFY(visto.foco_en_el_nombre);
  QVERIFY(l.operador.cajas.empty());
  // Trimmed, placed in standard order, written at once, and chosen in the table.
  QVERIFY(l.registro.buscar("Zoe Marín", "Dojo Sur"));
  QCOMPARE(QString::fromStdString(l.registro.buscar("Zoe Marín", "Dojo Sur")->categoria), QStringLiteral("60 kg"));
  QCOMPARE(en_el_archivo(l.ruta), en_memoria(l.registro));
  QCOMPARE(en_el_archivo(l.ruta).size(), 7);
  // Zoe is in 60 kg, so she shows under the filter still in force, last of the four by name. The
  // count below sets those four against the seven now registered.
  QCOMPARE(columna(d, 0), (QStringList{"Ana Pérez", "Jose Ruiz", "Mariana Díaz", "Zoe Marín"}));
  QCOMPARE(d.elegido()->nombre, std::string("Zoe Marín"));
  QCOMPARE(d.cuenta->text(), QStringLiteral("4 de 7"));

  // A new category is typed in the form and joins the filter.
  llenar(QStringLiteral("Iván Paz"), QString(), QStringLiteral("Infantil"));
  d._agregar();
  // Iván's category joins the filter, but the filter stays on "60 kg", so he is registered and
  // written without being on show.
  QCOMPARE(items(d.filtro), (QStringList{"Todas", "60 kg", "70 kg", "Infantil"}));
  QCOMPARE(d.filtro->currentText(), QStringLiteral("60 kg"));
  QCOMPARE(en_el_archivo(l.ruta).size(), 8);
}

void PruebaPersonas::dar_de_alta_rechazado_data() {
  QTest::addColumn<QString>("nombre");
  QTest::addColumn<QString>("club");
  QTest::addColumn<bool>("aceptar");
  QTest::addColumn<QString>("titulo");  // empty: no box
  QTest::addColumn<QString>("texto");
  // The form is filled in and then cancelled: what was typed is dropped, no box comes up and
  // nothing is written.
  QTest::newRow("cancelado") << "Nadia Sol"
                             << "" << false << ""
                             << "";
  QTest::newRow("sin nombre") << ""
                              << "Dojo Sur" << true << "Sin nombre"
                              << "Hay que escribir al menos el nombre.";
  QTest::newRow("solo blancos") << "   "
                                << "" << true << "Sin nombre"
                                << "Hay que escribir al menos el nombre.";
  // Two entries are the same person when name and club match, capitals aside. The box quotes the
  // name as it was just typed, not as it is stored.
  QTest::newRow("el mismo en otras mayúsculas") << "ANA PÉREZ"
                                                << "club tigres" << true << "Ya estaba"
                                                << "«ANA PÉREZ» ya está en la lista con ese club.";
  // The blanks are dropped before the comparison and also from the name quoted in the box: " Luis
  // Gómez " is told as «Luis Gómez».
  QTest::newRow("el mismo con blancos") << " Luis Gómez "
                                        << "" << true << "Ya estaba"
                                        << "«Luis Gómez» ya está en la lista con ese club.";
}

void PruebaPersonas::dar_de_alta_rechazado() {
  QFETCH(QString, nombre);
  QFETCH(QString, club);
  QFETCH(bool, aceptar);
  QFETCH(QString, titulo);
  QFETCH(QString, texto);
  Lista l;
  // Taken before the attempt, so the later comparison shows that a refusal changed neither the
  // people nor their order. The missing file shows that nothing was written either.
  const QStringList antes = en_memoria(l.registro);
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  llenar(nombre, club, QStringLiteral("60 kg"), aceptar);
  d._agregar();
  solo_esta_caja(l.operador, titulo, texto);
  QCOMPARE(en_memoria(l.registro), antes);
  QCOMPARE(d.mostrados.size(), std::size_t{6});
  QVERIFY(!std::filesystem::exists(l.ruta));
}

void PruebaPersonas::corregir() {
  Lista l;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  d.tabla->setCurrentCell(fila_de(d, "Ana Pérez"), 0);
  // Keeps hold of the person chosen, so that the checks below can tell whether the correction
  // changed that very person or put another in her place.
  const personas::Alguien ana = d.elegido();
  Forma visto;
  llenar(QStringLiteral("Ana Pérez Soto"), QStringLiteral("Dojo Norte"), QStringLiteral("70 kg"), true, &visto);
  d.boton_corregir->click();

  QCOMPARE(visto.titulo, QStringLiteral("Corregir sus datos"));
  QCOMPARE(visto.nombre, QStringLiteral("Ana Pérez"));
  QCOMPARE(visto.club, QStringLiteral("Club Tigres"));
  QCOMPARE(visto.categoria, QStringLiteral("60 kg"));
  QVERIFY(l.operador.cajas.empty());
  // The same person, changed in place and moved to her new category.
  QCOMPARE(ana->como_se_lee(), std::string("Ana Pérez Soto · Dojo Norte · 70 kg"));
  QCOMPARE(d.elegido(), ana);
  // In 70 kg she comes before Bruno by name, so she goes from row 1 to row 3. The choice goes with
  // her.
  QCOMPARE(columna(d, 0),
           (QStringList{"Luis Gómez", "Jose Ruiz", "Mariana Díaz", "Ana Pérez Soto", "Bruno Sala", "José Ruiz"}));
  QCOMPARE(en_el_archivo(l.ruta), en_memoria(l.registro));

  // Only the category changes: the same name and club are no clash with herself.
  llenar(QStringLiteral("Ana Pérez Soto"), QStringLiteral("Dojo Norte"), QString());
  d._corregir();
  QVERIFY(l.operador.cajas.empty());
  QCOMPARE(ana->categoria, std::string());
  // Without a category she goes ahead of everyone, Luis included, because people without one come
  // first and then by name. The line read back also drops the empty part and its separator.
  QCOMPARE(en_el_archivo(l.ruta).first(), QStringLiteral("Ana Pérez Soto · Dojo Norte"));
}

void PruebaPersonas::corregir_rechazado_data() {
  QTest::addColumn<int>("cuantos");  // people in the registry
  QTest::addColumn<QString>("nombre");
  QTest::addColumn<QString>("club");
  QTest::addColumn<bool>("aceptar");
  QTest::addColumn<QString>("titulo");  // empty: no box
  QTest::addColumn<QString>("texto");
  // With an empty registry nobody can be chosen, so the refusal comes before any form; the name
  // and club in this row are not used.
  QTest::newRow("nadie elegido") << 0 << ""
                                 << "" << true << "Sin elegir"
                                 << "Elige primero a alguien de la lista.";
  QTest::newRow("cancelado") << 6 << "Otro"
                             << "" << false << ""
                             << "";
  // The clash is with Mariana while Ana is the one being corrected, and as in registering,
  // capitals make no difference.
  QTest::newRow("como otro registrado") << 6 << "mariana díaz"
                                        << "DOJO NORTE" << true << "Ya hay otro así"
                                        << "Ya existe alguien con ese nombre y ese club.";
}

void PruebaPersonas::corregir_rechazado() {
  QFETCH(int, cuantos);
  QFETCH(QString, nombre);
  QFETCH(QString, club);
  QFETCH(bool, aceptar);
  QFETCH(QString, titulo);
  QFETCH(QString, texto);
  std::vector<Persona> gente = seis();
  gente.resize(static_cast<std::size_t>(cuantos));
  Lista l(gente);
  const QStringList antes = en_memoria(l.registro);
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  // With nobody to choose no form opens, so none is awaited. An armed wait would stay pending and
  // answer the next form to open, even one of another test.
  if (cuantos > 0) {
    d.tabla->setCurrentCell(fila_de(d, "Ana Pérez"), 0);
    llenar(nombre, club, QString(), aceptar);
  }
  d._corregir();
  solo_esta_caja(l.operador, titulo, texto);
  QCOMPARE(en_memoria(l.registro), antes);
  QVERIFY(!std::filesystem::exists(l.ruta));
}

void PruebaPersonas::corregir_con_doble_clic() {
  Lista l;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  // The window has to be up and laid out: the cell's rectangle is taken from the real geometry,
  // and the clicks are sent to a point inside it.
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  const int fila = fila_de(d, "Bruno Sala");
  const QRect celda = d.tabla->visualItemRect(d.tabla->item(fila, 1));
  Forma visto;
  llenar(QStringLiteral("Bruno Sala"), QStringLiteral("Club Tigres"), QStringLiteral("70 kg"), true, &visto);
  // The view takes a double click as such only on a cell that has already been pressed, so a plain
  // click goes first. It also makes Bruno's row the current one.
  QTest::mouseClick(d.tabla->viewport(), Qt::LeftButton, {}, celda.center());
  QTest::mouseDClick(d.tabla->viewport(), Qt::LeftButton, {}, celda.center());
  QCOMPARE(visto.titulo, QStringLiteral("Corregir sus datos"));
  QCOMPARE(visto.nombre, QStringLiteral("Bruno Sala"));
  QVERIFY(l.registro.buscar("Bruno Sala", "Club Tigres"));
  QCOMPARE(en_el_archivo(l.ruta), en_memoria(l.registro));
}

void PruebaPersonas::quitar_data() {
  // The answer is set before the button is pressed. Closing the question without a click has to
  // count as "No", so nobody leaves the list by accident.
  QTest::addColumn<QMessageBox::StandardButton>("respuesta");  // NoButton: closed without a click
  QTest::addColumn<bool>("sale");
  QTest::newRow("sí") << QMessageBox::Yes << true;
  QTest::newRow("no") << QMessageBox::No << false;
  QTest::newRow("cerrada") << QMessageBox::NoButton << false;
}

void PruebaPersonas::quitar() {
  QFETCH(QMessageBox::StandardButton, respuesta);
  QFETCH(bool, sale);
  Lista l;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  l.operador.pulsara(respuesta);
  d.tabla->setCurrentCell(fila_de(d, "Mariana Díaz"), 0);
  d.boton_quitar->click();

  QCOMPARE(l.operador.titulos(), QStringList{"Quitar de la lista"});
  QCOMPARE(l.operador.cajas[0].texto,
           QStringLiteral("«Mariana Díaz» sale de la lista.\n\nLo que ya hizo NO se toca: los combates guardan los "
                          "nombres tal como estaban."));
  // "No" is the default button, so pressing Enter out of habit removes nobody.
  QCOMPARE(l.operador.cajas[0].por_omision, QMessageBox::No);
  QCOMPARE(!l.registro.buscar("Mariana Díaz", "Dojo Norte"), sale);
  QCOMPARE(static_cast<int>(d.mostrados.size()), sale ? 5 : 6);
  // The file exists only in the row that says yes: turning the question down does not rewrite the
  // list.
  QCOMPARE(std::filesystem::exists(l.ruta), sale);
  if (sale) {
    QCOMPARE(en_el_archivo(l.ruta), en_memoria(l.registro));
    QCOMPARE(d.cuenta->text(), QStringLiteral("5 dados de alta"));
    // The others keep their order.
    QCOMPARE(columna(d, 0), (QStringList{"Luis Gómez", "Ana Pérez", "Jose Ruiz", "Bruno Sala", "José Ruiz"}));
  }
}

void PruebaPersonas::no_se_pudo_guardar_data() {
  QTest::addColumn<QString>("paso");
  QTest::newRow("dar de alta") << "alta";
  QTest::newRow("corregir") << "corregir";
  QTest::newRow("quitar") << "quitar";
}

void PruebaPersonas::no_se_pudo_guardar() {
  QFETCH(QString, paso);
  QTemporaryDir carpeta;
  // A plain file stands where the registry's folder should be.
  const std::filesystem::path estorbo = carpeta.path().toStdString() + "/estorbo";
  std::ofstream(estorbo) << "no es una carpeta";
  // With a file in the folder's place the write fails whatever the permissions of the user running
  // the test. Lista is not used here because its registry would sit in a folder that works.
  Registro registro(seis(), estorbo / "competidores.json");
  cajas::Operador operador;
  DialogoPersonas d(nullptr, registro, QStringLiteral("Contrincantes"), true);
  if (paso == "alta") {
    llenar(QStringLiteral("Zoe Marín"), QString());
    d._agregar();
  } else if (paso == "corregir") {
    d.tabla->setCurrentCell(fila_de(d, "Ana Pérez"), 0);
    llenar(QStringLiteral("Ana Pérez"), QStringLiteral("Dojo Sur"), QStringLiteral("60 kg"));
    d._corregir();
  } else {
    // Removing asks first, so this answers the confirmation; the failure is told in a later box.
    operador.pulsara(QMessageBox::Yes);
    d.tabla->setCurrentCell(fila_de(d, "Ana Pérez"), 0);
    d._quitar();
  }
  // The last title is taken, not the whole list, because in the removal the confirmation came
  // before it.
  QCOMPARE(operador.titulos().last(), QStringLiteral("No se pudo guardar"));
  const cajas::Caja& caja = operador.cajas.back();
  QCOMPARE(caja.icono, QMessageBox::Critical);
  QVERIFY2(caja.texto.startsWith(QStringLiteral("La lista no se pudo escribir en disco:\n")), qPrintable(caja.texto));
  QVERIFY2(caja.texto.endsWith(QStringLiteral("\n\nSe puede seguir trabajando, pero se perderá al cerrar.")),
           qPrintable(caja.texto));
  // The system's reason sits between the two, not an empty line.
  const QString motivo = caja.texto.section(QLatin1Char('\n'), 1, 1);
  QVERIFY2(!motivo.trimmed().isEmpty(), qPrintable(caja.texto));
  // The change stays in memory and on the screen; work goes on.
  if (paso == "alta") {
    // Zoe was registered without a club, so she is looked up by her name alone.
    QVERIFY(registro.buscar("Zoe Marín"));
    QCOMPARE(static_cast<int>(d.mostrados.size()), 7);
  } else if (paso == "corregir") {
    QVERIFY(registro.buscar("Ana Pérez", "Dojo Sur"));
  } else {
    QVERIFY(!registro.buscar("Ana Pérez", "Club Tigres"));
    QCOMPARE(static_cast<int>(d.mostrados.size()), 5);
  }
}

void PruebaPersonas::jueces_sin_categorias() {
  // Rita carries a category that this list has no column for, so the test can tell whether a
  // correction loses what the operator cannot see.
  Lista l({Persona("Rita Ortega", "Federación", "traída a mano"), Persona("Samuel Vera")});
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Jueces"), false);
  // Without categories the filter is not merely hidden: the pointer is null, so code that uses
  // `filtro` has to check it first. The form's category box follows the same rule.
  QVERIFY(d.filtro == nullptr);
  QVERIFY(d.botones_de_accion.empty());
  QCOMPARE(d.tabla->columnCount(), 2);
  QVERIFY(d.findChildren<QLabel*>().size() == 1);  // only the count: no "Categoría" label
  QCOMPARE(d.cuenta->text(), QStringLiteral("2 dados de alta"));
  QTest::keyClicks(d.buscador, QStringLiteral("feder"));
  QCOMPARE(columna(d, 0), QStringList{"Rita Ortega"});
  QCOMPARE(d.cuenta->text(), QStringLiteral("1 de 2"));

  // The form has no category row, and a correction keeps whatever category was stored.
  Forma visto;
  // The search still in force leaves Rita as the only row, and so as the one chosen for the
  // correction.
  llenar(QStringLiteral("Rita Ortega Paz"), QStringLiteral("Federación"), QString(), true, &visto);
  d._corregir();
  QVERIFY(!visto.con_categoria);
  QCOMPARE(l.registro.buscar("Rita Ortega Paz", "Federación")->categoria, std::string("traída a mano"));
  // A judge registered here never gets a category.
  llenar(QStringLiteral("Tomás Ibarra"), QString());
  d._agregar();
  // Tomás has no club and does not match the search for "feder", so he is checked in the registry
  // and not in the table.
  QCOMPARE(l.registro.buscar("Tomás Ibarra")->categoria, std::string());
  QCOMPARE(en_el_archivo(l.ruta), en_memoria(l.registro));
}

void PruebaPersonas::acciones_sin_nadie_elegido() {
  Lista l;
  QStringList hechas;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true, acciones(hechas));
  // This takes the choice away while all six rows stay on show, a state that typing in the search
  // box does not lead to, since filtering chooses the first row again.
  d.tabla->setCurrentCell(-1, -1);
  QVERIFY(d.elegido() == nullptr);
  // Called directly, past the buttons, both have to return quietly. This differs from `_corregir`,
  // which tells the operator to choose someone first.
  d._hacer(0);
  d._quitar();
  QVERIFY(hechas.isEmpty());
  QVERIFY(l.operador.cajas.empty());
  // Rejected is also the result of a dialog that has not been closed, so this shows that the
  // action did not accept it.
  QCOMPARE(d.result(), static_cast<int>(QDialog::Rejected));
  QCOMPARE(l.registro.size(), std::size_t{6});
}

void PruebaPersonas::botones_de_las_esquinas() {
  Lista l;
  QStringList hechas;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true, acciones(hechas));
  // The heights compared below come from the layout, which takes its real sizes once the window is
  // shown.
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  for (std::size_t i = 0; i < 2; ++i) {
    QPushButton* b = d.botones_de_accion[i];
    QCOMPARE(centro_de_arriba(b).name(), (i == 0 ? estilos::ROJO : estilos::AZUL).name());
    // Large: taller than the buttons of the bottom row.
    QVERIFY(b->height() > d.boton_agregar->height());
  }
  QCOMPARE(centro_de_arriba(d.boton_quitar).name(), estilos::PELIGRO.name());
  // A filter that shows nobody dims them, and "Quitar de la lista" with them, to the look of any disabled button.
  QTest::keyClicks(d.buscador, QStringLiteral("zzz"));
  const QString apagado = estilos::paleta().panel.name();
  QCOMPARE(centro_de_arriba(d.botones_de_accion[0]).name(), apagado);
  QCOMPARE(centro_de_arriba(d.botones_de_accion[1]).name(), apagado);
  QCOMPARE(centro_de_arriba(d.boton_quitar).name(), apagado);
  // Measured while the button is dimmed and compared after the search is cleared, so the two looks
  // must share one height and the rows below do not jump.
  const int alto = d.botones_de_accion[0]->height();
  d.buscador->clear();
  QCOMPARE(centro_de_arriba(d.botones_de_accion[0]).name(), estilos::ROJO.name());
  QCOMPARE(centro_de_arriba(d.boton_quitar).name(), estilos::PELIGRO.name());
  // Dimmed or not, the large buttons keep their size.
  QCOMPARE(d.botones_de_accion[0]->height(), alto);

  // Row 5, the one with the accent. The action's note has to carry that same spelling, which tells
  // him apart from the Jose Ruiz of 60 kg.
  d.tabla->setCurrentCell(fila_de(d, "José Ruiz"), 0);
  d.botones_de_accion[1]->click();
  QCOMPARE(hechas, QStringList{"azul:José Ruiz"});
  // Putting someone in a corner closes the list as accepted, so the operator is back at the bout
  // after one click.
  QCOMPARE(d.result(), static_cast<int>(QDialog::Accepted));
  QVERIFY(!d.isVisible());
}

void PruebaPersonas::a_la_esquina_de_la_ventana_data() {
  QTest::addColumn<int>("boton");
  QTest::addColumn<QString>("rincon");
  QTest::newRow("Poner en ROJO") << 0 << "rojo";
  QTest::newRow("Poner en AZUL") << 1 << "azul";
}

void PruebaPersonas::a_la_esquina_de_la_ventana() {
  QFETCH(int, boton);
  QFETCH(QString, rincon);
  banco::Banco b;
  // The window's own registry is filled before its list is opened, so the dialog finds the six
  // people when it is built.
  for (const Persona& p : seis()) b.ventana->competidores.agregar(p.nombre, p.club, p.categoria);
  const std::size_t lado = rincon == "rojo" ? 0 : 1;
  const std::size_t otro = 1 - lado;
  // Kept from before, to show that putting someone in one corner leaves the other as it was.
  const QString nombre_del_otro = b.ventana->nombres[otro]->text();

  // Neither Accepted nor Rejected has this value, so the check after the trigger also proves that
  // the dialog opened and was answered.
  int resultado = -1;
  // Capturing by reference works because `trigger()` does not return until the dialog has closed,
  // so the locals are still alive when this runs.
  cuando_se_abra<DialogoPersonas>([&](DialogoPersonas* d) {
    QCOMPARE(d->windowTitle(), QStringLiteral("Contrincantes"));
    QCOMPARE(d->parent(), b.ventana.get());
    QVERIFY(d->filtro != nullptr);
    // The addresses are compared: the dialog must edit the window's own registry, as changes made
    // to a copy would not reach the bout.
    QCOMPARE(&d->registro, &b.ventana->competidores);
    QCOMPARE(d->botones_de_accion[static_cast<std::size_t>(boton)]->text(),
             boton == 0 ? QStringLiteral("Poner en ROJO") : QStringLiteral("Poner en AZUL"));
    d->tabla->setCurrentCell(fila_de(*d, "Ana Pérez"), 0);
    d->botones_de_accion[static_cast<std::size_t>(boton)]->click();
    // Read here, while the dialog exists. The window disposes of it after it closes, so the test
    // cannot ask it later.
    resultado = d->result();
  });
  b.ventana->accion_competidores->trigger();

  QCOMPARE(resultado, static_cast<int>(QDialog::Accepted));
  QCOMPARE(b.ventana->nombres[lado]->text(), QStringLiteral("Ana Pérez"));
  QCOMPARE(b.ventana->clubes[lado]->text(), QStringLiteral("Club Tigres"));
  QCOMPARE(b.ventana->nombres[otro]->text(), nombre_del_otro);
  {
    // The bout is read with its lock held and the competitor copied out. The block ends the lock
    // before the second dialog is opened.
    const auto cerrojo = b.mesa->bloquear();
    const auto competidor = *b.mesa->combate().competidor(rincon.toStdString());
    QCOMPARE(competidor.nombre, std::string("Ana Pérez"));
    QCOMPARE(competidor.club, std::string("Club Tigres"));
  }

  // Someone without a club empties the club the corner had.
  cuando_se_abra<DialogoPersonas>([&](DialogoPersonas* d) {
    d->tabla->setCurrentCell(fila_de(*d, "Luis Gómez"), 0);
    d->botones_de_accion[static_cast<std::size_t>(boton)]->click();
  });
  b.ventana->accion_competidores->trigger();
  QCOMPARE(b.ventana->nombres[lado]->text(), QStringLiteral("Luis Gómez"));
  QCOMPARE(b.ventana->clubes[lado]->text(), QString());
}

void PruebaPersonas::desde_las_opciones_de_la_ventana() {
  banco::Banco b;
  // A judge is registered beforehand so that the corner boxes can be shown to offer competitors
  // and not judges.
  b.ventana->jueces.agregar("Rita Ortega", "Federación");
  QCOMPARE(b.ventana->accion_competidores->text(), QStringLiteral("Contrincantes…"));
  QCOMPARE(b.ventana->accion_jueces->text(), QStringLiteral("Jueces…"));
  QVERIFY(b.ventana->menu_opciones->actions().contains(b.ventana->accion_competidores));
  QVERIFY(b.ventana->menu_opciones->actions().contains(b.ventana->accion_jueces));

  // The competitors: someone registered there is offered at once in the corner boxes.
  QString titulo;
  cuando_se_abra<DialogoPersonas>([&](DialogoPersonas* d) {
    titulo = d->windowTitle();
    // A second wait, armed from inside the first: `_agregar` opens the form on top of the list and
    // returns when it has been answered, and then the list is closed.
    llenar(QStringLiteral("Zoe Marín"), QStringLiteral("Dojo Sur"), QStringLiteral("60 kg"));
    d->_agregar();
    d->findChildren<QPushButton*>().last()->click();  // "Cerrar"
  });
  b.ventana->accion_competidores->trigger();
  QCOMPARE(titulo, QStringLiteral("Contrincantes"));
  QVERIFY(b.ventana->competidores.buscar("Zoe Marín", "Dojo Sur"));
  QVERIFY(std::filesystem::exists(b.ruta("competidores.json")));
  for (QLineEdit* nombre : b.ventana->nombres) {
    const QAbstractItemModel* sugerencias = nombre->completer()->model();
    // One suggestion in each corner: Zoe, registered a moment ago, and not Rita, who is a judge.
    QCOMPARE(sugerencias->rowCount(), 1);
    QCOMPARE(sugerencias->index(0, 0).data().toString(), QStringLiteral("Zoe Marín"));
  }

  // The judges: their own list and file, no categories, nothing sent to a corner.
  int columnas = 0;
  // These start at values opposite to those expected, so the checks cannot pass if the callback
  // did not run.
  bool con_filtro = true;
  cuando_se_abra<DialogoPersonas>([&](DialogoPersonas* d) {
    titulo = d->windowTitle();
    columnas = d->tabla->columnCount();
    con_filtro = d->filtro != nullptr;
    QCOMPARE(&d->registro, &b.ventana->jueces);
    d->reject();
  });
  b.ventana->accion_jueces->trigger();
  QCOMPARE(titulo, QStringLiteral("Jueces"));
  QCOMPARE(columnas, 2);
  QVERIFY(!con_filtro);
  // Both dialogs are gone once closed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(b.ventana->findChildren<DialogoPersonas*>().isEmpty());
}

// ---------------------------------------------------------------- importing a spreadsheet's list

namespace {

const std::filesystem::path CSV = std::filesystem::path(DATOS) / "csv";

// Plain copies of what the preview showed, since the dialog has closed by the time the test looks
// at them. `abierta` tells a preview that never came up from one that was empty.
struct VistaDeImportacion {
  bool abierta = false;
  QString titulo, como_se_leyo, que_pasara, mas_filas;
  QStringList cabeceras;
  QList<QStringList> filas;
  bool importar_habilitado = false;
};

// The preview, noted as it opened and then answered with "Importar" or "Cancelar".
void ver_importacion(VistaDeImportacion& vista, bool importar) {
  cuando_se_abra<importar_qt::DialogoImportar>([&vista, importar](importar_qt::DialogoImportar* d) {
    vista.abierta = true;
    vista.titulo = d->windowTitle();
    vista.como_se_leyo = d->como_se_leyo->text();
    vista.que_pasara = d->que_pasara->text();
    // Asks whether the label would show inside the dialog, whatever the state of the dialog
    // itself. When it is hidden an empty text is noted, so a leftover text in it would not count.
    vista.mas_filas = d->mas_filas->isVisibleTo(d) ? d->mas_filas->text() : QString();
    for (int c = 0; c < d->filas->columnCount(); ++c) vista.cabeceras << d->filas->horizontalHeaderItem(c)->text();
    for (int f = 0; f < d->filas->rowCount(); ++f) {
      QStringList fila;
      for (int c = 0; c < d->filas->columnCount(); ++c) fila << d->filas->item(f, c)->text();
      vista.filas << fila;
    }
    vista.importar_habilitado = d->boton_importar->isEnabled();
    auto* botones = d->findChild<QDialogButtonBox*>();
    if (importar) {
      // A disabled button ignores this click and the preview would stay open. A test that expects
      // nothing to import has to pass false and leave through "Cancelar".
      d->boton_importar->click();
    } else {
      botones->button(QDialogButtonBox::Cancel)->click();
    }
  });
}

// "Importar…" with `archivo` picked in the file dialog and the preview answered; what the preview showed.
VistaDeImportacion importar_desde(DialogoPersonas& d, const std::filesystem::path& archivo, bool importar) {
  // Stands in for the operator at the file dialog for as long as this function runs, so the file
  // has to be named before the click.
  elector::Operador archivos;
  archivos.elegira(archivo);
  VistaDeImportacion vista;
  ver_importacion(vista, importar);
  // The click returns after the preview has been answered, so `vista` is full when it is handed
  // back. A file turned down before the preview does not suit this helper, since its wait would
  // stay pending.
  d.boton_importar->click();
  return vista;
}

}  // namespace

void PruebaPersonas::importar() {
  Lista l;
  QStringList hechas;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true, acciones(hechas));
  QCOMPARE(d.boton_importar->text(), QStringLiteral("Importar…"));
  const VistaDeImportacion vista = importar_desde(d, CSV / "inscritos_del_club.csv", true);

  QVERIFY(vista.abierta);
  QCOMPARE(vista.titulo, QStringLiteral("Importar una lista"));
  QCOMPARE(vista.como_se_leyo,
           QStringLiteral("«inscritos_del_club.csv» · UTF-8 · separado por punto y coma · con cabecera"));
  // The parts add up to the four rows of the file: two enter, Ana was already there though written
  // in small letters, and one has no name.
  QCOMPARE(vista.que_pasara, QStringLiteral("Se añaden 2 · 1 ya estaba · 1 fila sin nombre"));
  QCOMPARE(vista.cabeceras, (QStringList{"Nombre", "Club", "Categoría", "Qué pasa"}));
  // The preview keeps the order of the file and also lists the rows that will not enter, each with
  // its reason in the last column.
  QCOMPARE(vista.filas, (QList<QStringList>{{"ana pérez", "club tigres", "60 kg", "Ya estaba"},
                                            {"Álvaro Núñez", "Dojo Norte", "70 kg", "Se añade"},
                                            {"", "Dojo Sur", "", "Sin nombre"},
                                            {"Zoe Marín", "Dojo Sur", "60 kg", "Se añade"}}));
  QVERIFY(vista.mas_filas.isEmpty());
  QVERIFY(vista.importar_habilitado);

  // Added through the registry: its order, the file written at once, the first newcomer chosen.
  const QStringList despues{"Luis Gómez",
                            "Ana Pérez · Club Tigres · 60 kg",
                            "Jose Ruiz · Dojo Sur · 60 kg",
                            "Mariana Díaz · Dojo Norte · 60 kg",
                            "Zoe Marín · Dojo Sur · 60 kg",
                            "Álvaro Núñez · Dojo Norte · 70 kg",
                            "Bruno Sala · Dojo Norte · 70 kg",
                            "José Ruiz · Club Tigres · 70 kg"};
  QCOMPARE(en_memoria(l.registro), despues);
  QCOMPARE(en_el_archivo(l.ruta), despues);
  // First in the order of the file, not of the list: Zoe stands before Álvaro in the registry, but
  // he comes earlier in the spreadsheet.
  QCOMPARE(d.elegido()->nombre, std::string("Álvaro Núñez"));
  QCOMPARE(d.cuenta->text(), QStringLiteral("8 dados de alta"));
  QVERIFY(l.operador.cajas.empty());
}

void PruebaPersonas::importar_y_cancelar() {
  Lista l;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  // The preview did open, so what follows shows that reading a file and looking at it changes
  // neither the registry nor the disk.
  QVERIFY(importar_desde(d, CSV / "inscritos_del_club.csv", false).abierta);
  QCOMPARE(static_cast<int>(l.registro.size()), 6);
  QVERIFY(!std::filesystem::exists(l.ruta));
  QCOMPARE(d.tabla->rowCount(), 6);
}

// The rows of a spreadsheet read as written in the preview, cells and tooltips alike.
void PruebaPersonas::importar_nombres_con_marcado() {
  const QString marca = mostrado::con_marcado();
  ::importacion::Plan plan;
  // The plan is made by hand, with no file behind it, and the marked text goes in all three
  // fields. The counter is set as well because it is kept apart from the rows.
  plan.filas.push_back({Persona(marca.toStdString(), marca.toStdString(), marca.toStdString()), Registro::Alta::entra});
  plan.entran = 1;
  // The file's name is shown in the preview too, so it carries markup of its own and is looked for
  // below along with the rows.
  importar_qt::DialogoImportar d(nullptr, plan, "<b>lista</b>.csv", true);
  QCOMPARE(d.filas->item(0, 0)->text(), marca);
  QCOMPARE(mostrado::de_la_ayuda(d.filas->item(0, 1)->toolTip()), marca);
  const QStringList malos = mostrado::como_marcado(d, marca) + mostrado::como_marcado(d, QStringLiteral("<b>lista"));
  QVERIFY2(malos.isEmpty(), qPrintable(malos.join('\n')));
}

void PruebaPersonas::importar_sin_elegir_archivo() {
  Lista l;
  // No file is named, which stands for an operator who closes the file dialog without choosing.
  // That has to end quietly, with neither a box nor a preview.
  elector::Operador archivos;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Jueces"), false);
  d._importar();
  QCOMPARE(archivos.pedidos.size(), std::size_t{1});
  QCOMPARE(archivos.pedidos[0].titulo, QStringLiteral("Importar una lista"));
  QVERIFY(l.operador.cajas.empty());
  QCOMPARE(static_cast<int>(l.registro.size()), 6);
  QVERIFY(!std::filesystem::exists(l.ruta));
}

void PruebaPersonas::importar_rechazado_data() {
  QTest::addColumn<QString>("archivo");
  QTest::addColumn<QString>("texto");
  // Both a workbook and a file with an unclosed quote are told how to export a proper list, as the
  // remedy is the same for the two.
  QTest::newRow("un libro de cálculo") << "csv/libro_xlsx.csv"
                                       << "«libro_xlsx.csv» no es una lista CSV.\n\nEn la hoja de cálculo, «Guardar "
                                          "como» y el tipo «CSV»; una columna por dato: nombre, club, categoría.";
  QTest::newRow("comillas sin cerrar") << "csv/comillas_sin_cerrar.csv"
                                       << "«comillas_sin_cerrar.csv» no es una lista CSV.\n\nEn la hoja de cálculo, "
                                          "«Guardar como» y el tipo «CSV»; una columna por dato: nombre, club, "
                                          "categoría.";
  QTest::newRow("vacío") << "vacio.json"
                         << "«vacio.json» está vacío: no hay nadie que importar.";
  QTest::newRow("solo blancos") << "csv/solo_blancos.csv"
                                << "«solo_blancos.csv» está vacío: no hay nadie que importar.";
  // A file with a header alone gets its own text: calling it empty would puzzle someone who can
  // see its first row.
  QTest::newRow("solo la cabecera") << "csv/solo_cabecera.csv"
                                    << "«solo_cabecera.csv» solo tiene la fila de cabecera: no hay nadie que importar.";
  QTest::newRow("no existe") << "csv/no_existe.csv"
                             << "«no_existe.csv» no se pudo abrir.";
}

void PruebaPersonas::importar_rechazado() {
  QFETCH(QString, archivo);
  QFETCH(QString, texto);
  Lista l;
  elector::Operador archivos;
  archivos.elegira(std::filesystem::path(DATOS) / archivo.toStdString());
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  d._importar();
  QCOMPARE(l.operador.titulos(), QStringList{"No se pudo importar"});
  QCOMPARE(l.operador.cajas[0].texto, texto);
  // A warning, unlike the plain information of the refusals in the form and the critical icon of a
  // failed save.
  QCOMPARE(l.operador.cajas[0].icono, QMessageBox::Warning);
  QCOMPARE(static_cast<int>(l.registro.size()), 6);
  QVERIFY(!std::filesystem::exists(l.ruta));
}

// A header that names no column as the name: the operator is asked which one is, or gives up.
void PruebaPersonas::importar_pregunta_por_la_columna() {
  Lista l(std::vector<Persona>{});
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  // The answer is the text of a button, here one of the file's own column headers, which is then
  // taken as the name.
  l.operador.pulsara(QStringLiteral("Luchador"));
  const VistaDeImportacion vista = importar_desde(d, CSV / "cabecera_desconocida.csv", true);
  QCOMPARE(l.operador.titulos(), QStringList{"¿Dónde está el nombre?"});
  QVERIFY(l.operador.cajas[0].texto.contains(QStringLiteral("«cabecera_desconocida.csv»")));
  QVERIFY(vista.como_se_leyo.endsWith(QStringLiteral("con cabecera · no se usan: Escuadra, Kilos")));
  // Only the name came in. The other two columns, named in the preview as unused, are not guessed
  // to be a club or a category.
  QCOMPARE(en_el_archivo(l.ruta), QStringList{"Ana Pérez"});

  Lista otra(std::vector<Persona>{});
  DialogoPersonas e(nullptr, otra.registro, QStringLiteral("Contrincantes"), true);
  otra.operador.pulsara(QStringLiteral("Cancelar"));
  // The steps are done by hand here and not through importar_desde: after "Cancelar" no preview
  // opens, and the wait that helper arms would stay pending.
  elector::Operador archivos;
  archivos.elegira(CSV / "cabecera_desconocida.csv");
  e._importar();
  QCOMPARE(otra.operador.titulos(), QStringList{"¿Dónde está el nombre?"});
  QVERIFY(otra.registro.empty());
}

// What the desk has to know about a file that is almost right: the bad byte's line, every row that does not
// enter with its line, and the separator that can be changed when it is doubtful.
void PruebaPersonas::importar_avisa_de_lo_raro() {
  Lista l({Persona("Zoe Ruiz", "Leones")});
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  QString aviso;
  QStringList no_entran;
  cuando_se_abra<importar_qt::DialogoImportar>([&](importar_qt::DialogoImportar* vista) {
    aviso = vista->aviso->text();
    for (int i = 0; i < vista->no_entran->count(); ++i) no_entran << vista->no_entran->item(i)->text();
    vista->reject();
  });
  const std::filesystem::path archivo = l.carpeta.path().toStdString() + "/raro.csv";
  // Written as bytes so that the line ends stay as given. The lone E9 is not valid UTF-8 when an
  // "r" follows it, while the é of the later rows is, so the file reads as UTF-8 with one bad
  // letter.
  std::ofstream(archivo, std::ios::binary) << "Nombre;Club\r\nAna P\xE9rez;Sur\r\nZoe Ruiz;Leones\r\n;Sin "
                                              "nombre\r\nJosé Gil;Sur\r\njosé gil;sur\r\n";
  elector::Operador archivos;
  archivos.elegira(archivo);
  d._importar();
  QCOMPARE(aviso, QStringLiteral("Letras que no se pudieron leer (se ven como «\uFFFD») en la línea 2."));
  QCOMPARE(no_entran, (QStringList{"Línea 3: ya estaba en la lista", "Línea 4: sin nombre",
                                   "Línea 6: repetida, como la línea 5"}));

  // The one-column comma list: the separator is doubtful, and another one can be tried in the preview.
  QString antes, despues;
  cuando_se_abra<importar_qt::DialogoImportar>([&](importar_qt::DialogoImportar* vista) {
    antes = vista->aviso->text();
    QVERIFY(vista->separadores->isEnabled());
    // Changing the separator reads the file again inside the open preview, so the description and
    // the rows noted below are those of the new reading.
    vista->separadores->setCurrentIndex(vista->separadores->findText(QStringLiteral("separado por comas")));
    despues = vista->como_se_leyo->text();
    if (vista->filas->rowCount() > 0) despues += QStringLiteral(" | ") + vista->filas->item(0, 0)->text();
    vista->reject();
  });
  archivos.elegira(CSV / "una_columna_con_comas.csv");
  d._importar();
  QVERIFY2(antes.startsWith(QStringLiteral("No está claro qué separa las columnas: se tomó el punto y coma.")),
           qPrintable(antes));
  QCOMPARE(despues, QStringLiteral("«una_columna_con_comas.csv» · UTF-8 · separado por comas · con cabecera | Ruiz"));
}

void PruebaPersonas::importar_nada_nuevo() {
  // Both are written with other capitals than in the file or exactly the same, and both have to be
  // recognised, so no row of the file is new.
  Lista l({Persona("Álvaro Núñez", "Dojo Águila"), Persona("zoe ruiz", "LEONES")});
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  const VistaDeImportacion vista = importar_desde(d, CSV / "sin_cabecera.csv", false);
  QCOMPARE(vista.que_pasara, QStringLiteral("Se añaden 0 · 2 ya estaban"));
  // Without a header the columns are taken by position, as name, club and category, and the
  // description says so for the operator to check.
  QCOMPARE(
      vista.como_se_leyo,
      QStringLiteral("«sin_cabecera.csv» · UTF-8 · separado por punto y coma · sin cabecera: nombre, club, categoría"));
  QVERIFY(!vista.importar_habilitado);
  QCOMPARE(static_cast<int>(l.registro.size()), 2);
}

void PruebaPersonas::importar_muchas_filas() {
  Lista l(std::vector<Persona>{});
  std::string texto = "nombre,club\n";
  for (int i = 1; i <= 14; ++i) texto += "Persona " + std::to_string(i) + ",Club\n";
  const std::filesystem::path archivo = l.carpeta.path().toStdString() + "/muchas.csv";
  std::ofstream(archivo, std::ios::binary) << texto;
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Contrincantes"), true);
  const VistaDeImportacion vista = importar_desde(d, archivo, true);
  // The preview stops at its limit and tells the rest: 14 rows less the 4 announced below gives 10
  // on show.
  QCOMPARE(vista.filas.size(), importar_qt::FILAS_A_LA_VISTA);
  QCOMPARE(vista.filas.front().front(), QStringLiteral("Persona 1"));
  QCOMPARE(vista.mas_filas, QStringLiteral("… y 4 filas más."));
  QVERIFY(vista.como_se_leyo.contains(QStringLiteral("separado por comas")));
  // All 14 are registered: the limit cuts what is shown, not what enters.
  QCOMPARE(static_cast<int>(l.registro.size()), 14);
}

void PruebaPersonas::importar_jueces() {
  Lista l({Persona("Zoe Ruiz", "Leones")});
  DialogoPersonas d(nullptr, l.registro, QStringLiteral("Jueces"), false);
  const VistaDeImportacion vista = importar_desde(d, CSV / "utf16_excel.txt", true);
  QCOMPARE(vista.cabeceras, (QStringList{"Nombre", "Club", "Qué pasa"}));
  // The symbol after "Dojo" takes two UTF-16 units, so this row also shows that such a pair
  // survives being read, shown and written to the file.
  QCOMPARE(vista.filas, (QList<QStringList>{{"Álvaro Núñez", "Dojo \U0001F94B", "Se añade"}}));
  QVERIFY(vista.como_se_leyo.contains(QStringLiteral("UTF-16 · separado por tabuladores")));
  // Álvaro was added after Zoe and still goes first: imported people take their place by name,
  // with Á sorted as an A.
  QCOMPARE(en_el_archivo(l.ruta), (QStringList{"Álvaro Núñez · Dojo \U0001F94B", "Zoe Ruiz · Leones"}));
}

void PruebaPersonas::resumen_de_la_importacion_data() {
  QTest::addColumn<int>("entran");
  QTest::addColumn<int>("ya_estaban");
  QTest::addColumn<int>("sin_nombre");
  QTest::addColumn<QString>("texto");
  QTest::newRow("todo") << 37 << 3 << 1 << "Se añaden 37 · 3 ya estaban · 1 fila sin nombre";
  // Parts that count zero are left out, and a single one takes the singular "añade". With nobody
  // to add, the first part stays, as "Se añaden 0".
  QTest::newRow("uno") << 1 << 0 << 0 << "Se añade 1";
  QTest::newRow("nadie nuevo") << 0 << 1 << 2 << "Se añaden 0 · 1 ya estaba · 2 filas sin nombre";
}

void PruebaPersonas::resumen_de_la_importacion() {
  QFETCH(int, entran);
  QFETCH(int, ya_estaban);
  QFETCH(int, sin_nombre);
  QFETCH(QString, texto);
  // Only the counters are filled in. The summary is made from them and not by counting the rows,
  // which are left empty here.
  importacion::Plan plan;
  plan.entran = static_cast<std::size_t>(entran);
  plan.ya_estaban = static_cast<std::size_t>(ya_estaban);
  plan.sin_nombre = static_cast<std::size_t>(sin_nombre);
  QCOMPARE(importar_qt::resumen(plan), texto);
}

// Writes the program's main, which builds the application object that init() and the dialogs need.
// The class is declared in a source file and not in a header, so the code Qt generates for its
// slots has to be included after it, as the next line does.
QTEST_MAIN(PruebaPersonas)
#include "prueba_personas_qt.moc"
