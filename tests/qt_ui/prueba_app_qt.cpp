// The main window as a whole: construction from the settings, toolbar, the tablet service switch, the
// scoreboard window's handling, the close with its questions, and the program's entry. Run with the
// argument --dos-pantallas, the same program checks the start on a computer with two screens.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTcpServer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "banco_de_ventana.h"
#include "core/apartados.h"
#include "core/combate.h"
#include "core/zonas.h"
#include "qt_ui/actualizacion_qt.h"
#include "qt_ui/ayuda_qt.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/marcador_qt.h"
#include "qt_ui/opciones_qt.h"
#include "qt_ui/pantalla_marcador_qt.h"
#include "records/historial.h"
#include "tablet/jueces.h"
#include "tablet/servidor.h"
#include "tests/comun/cajas_de_prueba.h"
#include "tests/comun/hijo.h"

using banco::Banco;

namespace {

const char* const DOS_PANTALLAS = "--dos-pantallas";
// The program in a folder, as a child: the first changes the rest in the options and says so, then waits to be
// killed; the second tells the rest in force and what the options show, and closes.
const char* const CAMBIAR_EL_DESCANSO = "--cambiar-el-descanso";
const char* const DECIR_EL_DESCANSO = "--decir-el-descanso";

// Each toolbar entry by its text; widgets by their kind, separators as "|".
QStringList entradas(QToolBar* barra) {
  QStringList lista;
  for (QAction* accion : barra->actions()) {
    // Separators are tested first: a toolbar also makes a widget for a separator and its text is
    // empty, so the next branch would list it by its class name.
    if (accion->isSeparator()) {
      lista << QStringLiteral("|");
    } else if (QWidget* widget = barra->widgetForAction(accion); widget != nullptr && accion->text().isEmpty()) {
      // Reached by widgets put on the bar as such, whose action carries no text. A tool button
      // still has a readable text of its own ("Opciones", "Ayuda"); another widget is known here
      // just by its class, as "QComboBox".
      const auto* boton = qobject_cast<QToolButton*>(widget);
      lista << (boton != nullptr ? boton->text() : QString::fromLatin1(widget->metaObject()->className()));
    } else {
      lista << accion->text();
    }
  }
  return lista;
}

// Both callers check that the file exists before reading it, so a missing file shows up there as a
// failed check and not here as a parse error.
Json leer(const std::string& ruta) {
  std::ifstream archivo(ruta);
  return Json::parse(archivo);
}

}  // namespace

class PruebaApp : public QObject {
  Q_OBJECT

 private slots:
  void construir_con_los_ajustes();
  void sin_nada_se_construye_sola();
  void archivos_danados_se_apartan();
  void carpeta_que_no_se_puede_crear();
  void barra_de_herramientas();
  void acerca_de();
  void ayuda_data();
  void ayuda();
  void aviso_de_actualizacion();
  void la_barra_cabe_data();
  void la_barra_cabe();
  void el_puerto_de_los_ajustes_data();
  void el_puerto_de_los_ajustes();
  void el_marcador_publico_de_los_ajustes();
  void al_empezar_se_escribe_el_rojo();
  void encender_y_apagar_el_servicio();
  void un_aviso_tapa_la_linea_data();
  void un_aviso_tapa_la_linea();
  void puerto_ocupado_al_empezar();
  void marcador_en_pantalla();
  void el_marcador_cerrado_con_esc();
  void sin_segunda_pantalla_no_sale_solo();
  void se_fue_la_segunda_pantalla();
  void elegir_pantalla();
  void cerrar_data();
  void cerrar();
  void el_programa_entero();
  void con_dos_pantallas();
  void ajustes_al_abrir_data();
  void ajustes_al_abrir();
  void ajustes_que_no_se_pueden_escribir();
  void matar_y_volver_a_abrir();
};

void PruebaApp::construir_con_los_ajustes() {
  Banco b({{"faltas_para_amonestacion", 4}, {"puntos_de_amonestacion", 2}});
  QCOMPARE(b.ventana->windowTitle(), QStringLiteral("Velkaro 1.3.0"));
  QCOMPARE(b.mesa->estado()["faltas_para_amonestacion"].get<int>(), 4);
  QCOMPARE(b.mesa->reglas().puntos_de_amonestacion, 2);
  QCOMPARE(b.ventana->carpeta, std::filesystem::path(b.ruta("combates")));
  QCOMPARE(b.ventana->ruta_de_ajustes, std::filesystem::path(b.ruta("ajustes.json")));
  // Starting creates no folder.
  QVERIFY(!std::filesystem::exists(b.ventana->carpeta));
  QVERIFY(!b.ventana->servidor->encendido());
  QCOMPARE(b.ventana->linea_de_estado->text(), QStringLiteral("Tablets apagadas"));
  QVERIFY(b.ventana->marcador->height() <= 240);
  QCOMPARE(b.ventana->marcador->minimumHeight(), 190);
  QCOMPARE(b.ventana->marcador->escala_central(), ::marcador::ESCALA_EN_LA_VENTANA);
}

void PruebaApp::sin_nada_se_construye_sola() {
  QTemporaryDir carpeta;
  rutas::usar_carpeta(carpeta.path().toStdString());
  Json ajustes = ajustes::a_dict(ajustes::Ajustes{});
  ajustes["asaltos"] = 3;
  ajustes["segundos_por_asalto"] = 90;
  ajustes["tablets_encendidas"] = false;
  ajustes["puerto"] = 0;
  {
    std::ofstream(carpeta.path().toStdString() + "/ajustes.json") << ajustes.dump(2);
    // A hand-edited zone value and a competitor reach the window from their files.
    std::ofstream(carpeta.path().toStdString() + "/zonas.json") << R"({"zonas": {"cabeza": {"puntos": 5}}})";
    std::ofstream(carpeta.path().toStdString() + "/competidores.json")
        << R"({"gente": [{"nombre": "Ana", "club": "Tigres", "categoria": ""}]})";
  }
  VentanaDePrueba ventana;
  const Json estado = ventana.mesa->estado();
  QCOMPARE(estado["asaltos"].get<int>(), 3);
  QCOMPARE(estado["reloj"]["duracion"].get<int>(), 90);
  QCOMPARE(estado["reloj"]["texto"].get<std::string>(), std::string("1:30"));
  QCOMPARE(ventana.mesa->nombre(), std::string("Velkaro"));
  QCOMPARE(&ventana.servidor->mesa(), ventana.mesa.get());
  QCOMPARE(ventana.mesa->reglas().zonas.puntos_de("cabeza"), 5);
  QCOMPARE(ventana.competidores.nombres(), std::vector<std::string>{"Ana"});
  QCOMPARE(ventana.segundos->value(), 90);
}

// Damaged data files do not stop the start, nor ask anything: each is set aside beside itself, and the status
// line names them all at once.
void PruebaApp::archivos_danados_se_apartan() {
  QTemporaryDir carpeta;
  rutas::usar_carpeta(carpeta.path().toStdString());
  const std::vector<std::pair<std::string, std::string>> danados = {
      {"zonas.json", R"({"zonas": [)"},
      {"tablets.json", R"([{"nombre": "Ana", "token": "t-ana", "rincon": "rojo"}])"},
      {"competidores.json", "no es JSON"},
      {"jueces_dados_de_alta.json", R"({"gente": "Ana"})"},
      {"torneo.json", R"({"nombre": "Copa", "participantes": 7})"},
  };
  for (const auto& [nombre, bytes] : danados) std::ofstream(rutas::BASE_DIR() / nombre) << bytes;
  cajas::Operador operador;
  VentanaDePrueba ventana(nullptr, nullptr, banco::ajustes_de_prueba());
  QVERIFY(operador.cajas.empty());
  QCOMPARE(ventana.statusBar()->currentMessage(),
           QStringLiteral("Archivos dañados, guardados aparte: zonas.json → zonas.dañado.json, tablets.json → "
                          "tablets.dañado.json, competidores.json → competidores.dañado.json, "
                          "jueces_dados_de_alta.json → jueces_dados_de_alta.dañado.json, torneo.json → "
                          "torneo.dañado.json"));
  for (const auto& [nombre, bytes] : danados) {
    const auto copia = rutas::BASE_DIR() / std::filesystem::path(nombre).replace_extension().concat(".dañado.json");
    std::ifstream entrada(copia);
    QCOMPARE(std::string(std::istreambuf_iterator<char>(entrada), {}), bytes);
  }
  QVERIFY(ventana.competidores.empty());
  QVERIFY(!ventana.torneo);
}

// Told at the start, before a bout is scored for nothing, and again at the save: the folder and why, not the
// name of a temporary file.
void PruebaApp::carpeta_que_no_se_puede_crear() {
  QTemporaryDir carpeta;
  const std::filesystem::path archivo = std::filesystem::path(carpeta.path().toStdString()) / "archivo";
  std::ofstream(archivo) << "no es una carpeta";
  rutas::usar_carpeta(archivo / "datos");
  const QString razon = QStringLiteral(": %1 es un archivo, no una carpeta").arg(QString::fromStdString(archivo));
  cajas::Operador operador;
  VentanaDePrueba ventana(nullptr, nullptr, banco::ajustes_de_prueba());
  QCOMPARE(operador.titulos(), QStringList{"Los datos no se podrán guardar"});
  QCOMPARE(operador.cajas[0].icono, QMessageBox::Warning);
  const QString inicio =
      QStringLiteral("No se puede crear la carpeta %1").arg(QString::fromStdString(rutas::BASE_DIR())) + razon;
  QVERIFY2(operador.cajas[0].texto.startsWith(inicio + ".\n\n"), qPrintable(operador.cajas[0].texto));
  QVERIFY(operador.cajas[0].texto.contains(QStringLiteral("velkaro --carpeta")));

  ventana.mesa->registrar("rojo", "cabeza");
  QVERIFY(!ventana._guardar_combate());
  QCOMPARE(operador.titulos().last(), QStringLiteral("No se pudo guardar"));
  const QString del_guardado = operador.cajas.back().texto;
  QVERIFY2(del_guardado.endsWith(
               QStringLiteral("No se puede crear la carpeta %1").arg(QString::fromStdString(ventana.carpeta.string())) +
               razon),
           qPrintable(del_guardado));
  QVERIFY(!del_guardado.contains(QStringLiteral(".tmp")));
}

void PruebaApp::barra_de_herramientas() {
  Banco b;
  QToolBar* barra = b.ventana->barra;
  QCOMPARE(barra->windowTitle(), QStringLiteral("Principal"));
  QVERIFY(!barra->isMovable());
  QCOMPARE(entradas(barra), (QStringList{"Tablets…", "|", "Marcador en pantalla", "QComboBox", "|", "Guardar combate",
                                         "Combate nuevo", "Combates guardados", "|", "Opciones", "Ayuda", "QWidget"}));
  for (QAction* accion : barra->actions()) {
    QVERIFY(accion->shortcut().isEmpty());
    QVERIFY(!accion->isCheckable());
  }
  QCOMPARE(b.ventana->pantallas->toolTip(), QStringLiteral("En qué pantalla sale el marcador"));
  QCOMPARE(b.ventana->pantallas->itemText(0), QStringLiteral("Pantalla automática"));
  QVERIFY(!b.ventana->pantallas->itemData(0).isValid());
  QCOMPARE(b.ventana->pantallas->count(), 1 + static_cast<int>(QGuiApplication::screens().size()));
  QCOMPARE(b.ventana->boton_ayuda->toolTip(),
           QStringLiteral("Cómo se usa el programa, lo que conviene saber para el día del torneo y quién lo hace."));
  QCOMPARE(b.ventana->boton_ayuda->popupMode(), QToolButton::InstantPopup);
  QCOMPARE(b.ventana->menu_ayuda->title(), QStringLiteral("Ayuda"));
  QStringList ayuda;
  for (QAction* accion : b.ventana->menu_ayuda->actions()) ayuda << (accion->isSeparator() ? "|" : accion->text());
  QCOMPARE(ayuda, (QStringList{"Cómo se usa…", "Consejos para el día del torneo…", "|", "Acerca de Velkaro…"}));
  QCOMPARE(b.ventana->boton_opciones->toolTip(),
           QStringLiteral("Lo que se prepara antes de pelear: quién compite, las zonas y sus puntos, el torneo, los "
                          "jueces y las reglas."));
  QCOMPARE(b.ventana->boton_opciones->popupMode(), QToolButton::InstantPopup);
  QCOMPARE(b.ventana->menu_opciones->title(), QStringLiteral("Opciones"));
  // The update button waits hidden right of "Ayuda", in a box with an 8 px left margin.
  QWidget* caja = b.ventana->btn_actualizacion->parentWidget();
  QCOMPARE(barra->widgetForAction(barra->actions().last()), caja);
  QCOMPARE(caja->layout()->contentsMargins(), QMargins(8, 0, 0, 0));
  QVERIFY(b.ventana->btn_actualizacion->isHidden());
  QVERIFY(b.ventana->menuWidget() == nullptr);
}

// «Acerca de Velkaro…» opens its page, not a message box: what the program does, its maker and its version.
void PruebaApp::acerca_de() {
  Banco b;
  QStringList programa;
  QTimer::singleShot(0, [&] {
    QWidget* dialogo = QApplication::activeModalWidget();
    if (dialogo == nullptr) return;
    for (QLabel* parrafo : dialogo->findChildren<QLabel*>(QStringLiteral("programa"))) programa << parrafo->text();
    dialogo->close();
  });
  b.ventana->accion_acerca->trigger();
  QVERIFY(b.operador.cajas.empty());
  QCOMPARE(programa, (QStringList{"Velkaro lleva el marcador de un combate: en esta computadora van el reloj y los "
                                  "asaltos, los jueces anotan los golpes desde sus tablets, y el público lo ve en la "
                                  "pantalla grande.",
                                  "Cada combate se guarda con sus golpes, sus faltas y quién los anotó, y se vuelve a "
                                  "ver en «Combates guardados»."}));
}

void PruebaApp::ayuda_data() {
  QTest::addColumn<QString>("entrada");
  QTest::addColumn<QString>("titulo");
  QTest::addColumn<QString>("nombre");  // the dialog's object name
  QTest::newRow("Cómo se usa…") << "Cómo se usa…"
                                << "Cómo se usa"
                                << "dialogoPaginado";
  QTest::newRow("Consejos para el día del torneo…") << "Consejos para el día del torneo…"
                                                    << "Consejos para el día del torneo"
                                                    << "dialogoPaginado";
  QTest::newRow("Acerca de Velkaro…") << "Acerca de Velkaro…"
                                      << "Acerca de Velkaro"
                                      << "dialogoNosotros";
}

void PruebaApp::ayuda() {
  QFETCH(QString, entrada);
  QFETCH(QString, titulo);
  QFETCH(QString, nombre);
  Banco b;
  // Nothing of the help is built before it is asked for.
  QVERIFY(b.ventana->findChildren<QDialog*>().isEmpty());
  QAction* accion = nullptr;
  for (QAction* una : b.ventana->menu_ayuda->actions()) {
    if (una->text() == entrada) accion = una;
  }
  QVERIFY(accion != nullptr);
  // The light theme chosen for the next start: the page keeps the muted colour of the theme this run shows.
  b.ventana->ajustes.tema_oscuro = false;
  QString visto;
  QString version;
  QString estilo_de_la_version;
  QTimer::singleShot(0, [&] {
    QWidget* dialogo = QApplication::activeModalWidget();
    if (dialogo == nullptr) return;
    visto = dialogo->windowTitle() + "|" + dialogo->objectName();
    if (auto* etiqueta = dialogo->findChild<QLabel*>(QStringLiteral("version"))) {
      version = etiqueta->text();
      estilo_de_la_version = etiqueta->styleSheet();
    }
    QCOMPARE(dialogo->parentWidget(), b.ventana.get());
    dialogo->close();
  });
  accion->trigger();
  QCOMPARE(visto, titulo + "|" + nombre);
  if (nombre == "dialogoNosotros") {
    QCOMPARE(version, QStringLiteral("Velkaro 1.3.0"));
    QVERIFY2(estilo_de_la_version.contains(::estilos::paleta(true).tenue.name()), qPrintable(estilo_de_la_version));
  }
  // Read and closed, the page is destroyed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(b.ventana->findChildren<QDialog*>().isEmpty());
}

void PruebaApp::aviso_de_actualizacion() {
  Banco b;
  // As wide as a maximized window on the table's computer: the toolbar then has room for the button.
  b.ventana->resize(1500, 700);
  b.ventana->show();
  QVERIFY(QTest::qWaitForWindowExposed(b.ventana.get()));
  // Both timers are found by object name inside the checker, so renaming them there breaks these
  // lookups and the one in el_programa_entero.
  auto* primera = hijo<QTimer>(*b.ventana->buscador_actualizaciones, "primera");
  auto* cada = hijo<QTimer>(*b.ventana->buscador_actualizaciones, "cada");
  // Building and showing the window does not start the checker. Here iniciar() is called by hand
  // further down; in the real program it has already run when the first event is handled.
  QVERIFY(!primera->isActive());
  // The checker's news shows the button.
  emit b.ventana->buscador_actualizaciones->nueva(
      {QStringLiteral("9.0.0"), QStringLiteral("https://ejemplo.test/"), {}});
  // Visibility needs the window on screen and room on the toolbar, and the layout may settle some
  // events later, so the check is retried.
  QTRY_VERIFY(b.ventana->btn_actualizacion->isVisible());
  QCOMPARE(b.ventana->btn_actualizacion->url(), QUrl(QStringLiteral("https://ejemplo.test/")));
  // The close stops the checker, so nothing asks the catalogue once the window is gone.
  b.ventana->buscador_actualizaciones->iniciar();
  QVERIFY(primera->isActive() && cada->isActive());
  // No marks were noted, so the close asks nothing and goes through.
  QVERIFY(b.ventana->close());
  QVERIFY(!primera->isActive());
  QVERIFY(!cada->isActive());
}

void PruebaApp::la_barra_cabe_data() {
  QTest::addColumn<bool>("oscuro");
  QTest::addColumn<QString>("etiqueta");  // a screen's label, longer than "Pantalla automática"
  QTest::newRow("oscuro, pantalla ancha") << true << QStringLiteral("2 · 1920×1080 (principal)");
  QTest::newRow("claro, pantalla ancha") << false << QStringLiteral("2 · 1920×1080 (principal)");
  QTest::newRow("oscuro, 4K") << true << QStringLiteral("3 · 3840×2160 (principal)");
}

// On a laptop's screen, maximized, "Ayuda" stays on the toolbar whatever screens the computer has: the
// chooser does not grow with their labels, which show whole in its open list.
void PruebaApp::la_barra_cabe() {
  QFETCH(bool, oscuro);
  QFETCH(QString, etiqueta);
  // The stylesheet decides fonts and margins, and with them the widths, so it is set for the whole
  // application before the window is built. The inner block destroys the window before the sheet
  // is taken off again.
  qApp->setStyleSheet(::estilos::hoja(oscuro));
  {
    Banco b(Json{{"tema_oscuro", oscuro}});
    QComboBox* pantallas = b.ventana->pantallas;
    // A chooser holding just the automatic text gives the width to expect. It is not shown, so
    // ensurePolished() applies the stylesheet to it; otherwise its size hint could be that of an
    // unstyled box.
    QComboBox sola;
    sola.addItem(QStringLiteral("Pantalla automática"));
    sola.ensurePolished();
    // Plugged in after the start, as a projector is.
    pantallas->addItem(etiqueta, 9);
    b.ventana->resize(1366, 768);
    b.ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(b.ventana.get()));
    QCOMPARE(pantallas->width(), sola.sizeHint().width());
    QToolBar* barra = b.ventana->barra;
    // A toolbar without enough room hides what does not fit behind its extension button, so a
    // hidden "Ayuda" means the bar is too narrow.
    QVERIFY(b.ventana->boton_ayuda->isVisible());
    const QRect ayuda(b.ventana->boton_ayuda->mapTo(barra, QPoint(0, 0)), b.ventana->boton_ayuda->size());
    // QRect::right() is the last column inside the rectangle: a 66 px button at x = 1300 ends at
    // 1365, which still fits in a bar 1366 px wide.
    QVERIFY2(ayuda.right() < barra->width(), qPrintable(QString::number(ayuda.right())));
    pantallas->showPopup();
    QTRY_VERIFY(pantallas->view()->isVisible());
    // The open list must be at least as wide as its longest label, since the closed chooser does
    // not show that label whole.
    QVERIFY2(pantallas->view()->viewport()->width() >= pantallas->view()->sizeHintForColumn(0),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(pantallas->view()->viewport()->width())
                            .arg(pantallas->view()->sizeHintForColumn(0))));
    pantallas->hidePopup();
  }
  qApp->setStyleSheet(QString());
}

// The value is kept as JSON text so that one column can hold a number, a number too large for an
// int and a quoted string. 45480 is the factory port expected whenever the value is refused.
void PruebaApp::el_puerto_de_los_ajustes_data() {
  QTest::addColumn<QString>("escrito");  // the value of "puerto" as the settings file holds it
  QTest::addColumn<int>("puerto");       // the port the service is given
  QTest::newRow("otro puerto") << "8080" << 8080;
  // Port 0 is a valid request, letting the system pick a free port, so it must not be mistaken for
  // a missing or bad value.
  QTest::newRow("el que elija el sistema") << "0" << 0;
  QTest::newRow("el último") << "65535" << 65535;
  // Cut to 16 bits, 65536 would turn into 0 and 70000 into 4464, both of them usable ports; the
  // rows make sure that neither gets through.
  QTest::newRow("uno de más") << "65536" << 45480;
  QTest::newRow("lejos de más") << "70000" << 45480;
  QTest::newRow("negativo") << "-1" << 45480;
  // Too large for a 32-bit integer as well, so a range check made after narrowing the number would
  // come too late.
  QTest::newRow("enorme") << "99999999999" << 45480;
  QTest::newRow("no es número") << "\"abc\"" << 45480;
}

// A port no socket can have falls back to the factory one instead of becoming some other port.
void PruebaApp::el_puerto_de_los_ajustes() {
  QFETCH(QString, escrito);
  QFETCH(int, puerto);
  Banco b(Json{{"puerto", Json::parse(escrito.toStdString())}});
  QCOMPARE(b.ventana->servidor->puerto(), puerto);
}

// The public scoreboard is served unless the settings file switches it off.
void PruebaApp::el_marcador_publico_de_los_ajustes() {
  // The null value stands for a setting that is not given at all: the bench then receives an empty
  // object, and the scoreboard is expected to be served.
  for (const auto& [escrito, servido] :
       {std::pair{Json(), true}, std::pair{Json(false), false}, std::pair{Json(true), true}}) {
    Banco b(escrito.is_null() ? Json::object() : Json{{"marcador_publico", escrito}});
    QCOMPARE(b.ventana->servidor->marcador_publico(), servido);
    // The request is handed straight to the service without a socket, so the service need not be
    // switched on.
    const auto respuesta = b.ventana->servidor->responder("GET", "/publico", {}, "");
    QCOMPARE(respuesta.estado, servido ? 200u : 404u);
  }
}

// The first keys go to red's name, not to the screen chooser, where an arrow key would move the hall's
// scoreboard to another screen.
void PruebaApp::al_empezar_se_escribe_el_rojo() {
  Banco b;
  b.ventana->show();
  QVERIFY(QTest::qWaitForWindowActive(b.ventana.get()));
  QCOMPARE(QApplication::focusWidget(), b.ventana->nombres[0]);
  // A line edit ignores the down arrow, whereas the chooser would move to the next item. The index
  // still at 0 shows that the key did not reach it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QCOMPARE(b.ventana->pantallas->currentIndex(), 0);
  // The default name gives way to the one typed.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ana"));
  // The name is in the table without Enter being pressed or the field being left.
  QCOMPARE(b.mesa->estado()["marcador"]["rojo"]["nombre"].get<std::string>(), std::string("Ana"));
}

void PruebaApp::encender_y_apagar_el_servicio() {
  Banco b;
  b.ventana->_alternar_mostrador();
  QVERIFY(b.ventana->servidor->encendido());
  QVERIFY(b.ventana->ajustes.tablets_encendidas);
  const QString direccion = QString::fromStdString(b.ventana->servidor->direccion());
  QCOMPARE(b.ventana->statusBar()->currentMessage(), QStringLiteral("Tablets encendidas en %1").arg(direccion));
  QCOMPARE(b.ventana->linea_de_estado->text(), QStringLiteral("Tablets en %1 · 0 dadas de alta").arg(direccion));
  b.ventana->_alternar_mostrador();
  QVERIFY(!b.ventana->servidor->encendido());
  QVERIFY(!b.ventana->ajustes.tablets_encendidas);
  QCOMPARE(b.ventana->statusBar()->currentMessage(), QStringLiteral("Tablets apagadas."));
  QCOMPARE(b.ventana->linea_de_estado->text(), QStringLiteral("Tablets apagadas"));
  // Without the notice the status bar is left alone.
  b.ventana->statusBar()->clearMessage();
  QVERIFY(b.ventana->_encender_mostrador(false));
  QCOMPARE(b.ventana->statusBar()->currentMessage(), QString());
  QVERIFY(b.operador.cajas.empty());
}

void PruebaApp::un_aviso_tapa_la_linea_data() {
  QTest::addColumn<bool>("antes_de_verse");  // the message came while the window was not shown yet
  QTest::newRow("al empezar") << true;
  QTest::newRow("ya a la vista") << false;
}

// A one-off message takes the status bar for itself and the steady line comes back after it: the two are
// never painted over each other, not even for a message given while the window was being built.
void PruebaApp::un_aviso_tapa_la_linea() {
  QFETCH(bool, antes_de_verse);
  Banco b;
  // The row decides on which side of show() the message is given; what is seen afterwards must be
  // the same in both.
  if (antes_de_verse) b.ventana->_alternar_mostrador();
  b.ventana->show();
  QVERIFY(QTest::qWaitForWindowExposed(b.ventana.get()));
  if (!antes_de_verse) b.ventana->_alternar_mostrador();
  QVERIFY(b.ventana->statusBar()->currentMessage().startsWith(QStringLiteral("Tablets encendidas en ")));
  QVERIFY(!b.ventana->linea_de_estado->isVisible());
  b.ventana->statusBar()->clearMessage();
  // Clearing the message stands in for its time running out. The line comes back with the text for
  // the service now on, although that changed while it was covered.
  QVERIFY(b.ventana->linea_de_estado->isVisible());
  QVERIFY(b.ventana->linea_de_estado->text().startsWith(QStringLiteral("Tablets en ")));
}

void PruebaApp::puerto_ocupado_al_empezar() {
  QTcpServer ocupante;
  QVERIFY(ocupante.listen(QHostAddress::AnyIPv4, 0));
  const int puerto = ocupante.serverPort();
  Banco b({{"tablets_encendidas", true}, {"puerto", puerto}});
  QCOMPARE(b.operador.titulos(), QStringList{"No se pudo encender"});
  QCOMPARE(b.operador.cajas[0].icono, QMessageBox::Critical);
  const QString texto = b.operador.cajas[0].texto;
  QVERIFY2(texto.startsWith(QStringLiteral("El puerto %1 no se pudo abrir:\n").arg(puerto)), qPrintable(texto));
  QVERIFY(texto.endsWith(QStringLiteral("\n\n¿Está el programa abierto dos veces?")));
  QVERIFY(!b.ventana->servidor->encendido());
  QVERIFY(!b.ventana->ajustes.tablets_encendidas);
  QCOMPARE(b.ventana->linea_de_estado->text(), QStringLiteral("Tablets apagadas"));
}

void PruebaApp::marcador_en_pantalla() {
  Banco b;
  QCOMPARE(b.ventana->accion_marcador->text(), QStringLiteral("Marcador en pantalla"));
  b.ventana->accion_marcador->trigger();
  QVERIFY(b.ventana->pantalla);
  QCOMPARE(b.ventana->pantalla->windowTitle(), QStringLiteral("Velkaro — Marcador"));
  QVERIFY(b.ventana->pantalla->es_completo());
  QCOMPARE(b.ventana->accion_marcador->text(), QStringLiteral("Quitar marcador"));
  QVERIFY(!b.ventana->lo_cerro_el_operador());
  QPointer<::marcador::PantallaMarcador> abierta = b.ventana->pantalla;
  b.ventana->accion_marcador->trigger();
  QVERIFY(!b.ventana->pantalla);
  QVERIFY(b.ventana->lo_cerro_el_operador());
  QCOMPARE(b.ventana->accion_marcador->text(), QStringLiteral("Marcador en pantalla"));
  QTRY_VERIFY(abierta.isNull());
  // With the setting false it opens as an ordinary window.
  b.ventana->ajustes.marcador_completo = false;
  b.ventana->accion_marcador->trigger();
  QVERIFY(!b.ventana->pantalla->es_completo());
  QVERIFY(!b.ventana->lo_cerro_el_operador());
}

void PruebaApp::el_marcador_cerrado_con_esc() {
  Banco b;
  b.ventana->_alternar_marcador();
  QTest::keyClick(b.ventana->pantalla, Qt::Key_Escape);
  QVERIFY(!b.ventana->pantalla);
  // Esc on the scoreboard does not count as the operator's closing, unlike the toolbar entry.
  QVERIFY(!b.ventana->lo_cerro_el_operador());
  // The refresh is what is relied on to bring the entry's text back; the next trigger must then
  // open the scoreboard at the first try instead of closing one that is already gone.
  b.ventana->_refrescar();
  QCOMPARE(b.ventana->accion_marcador->text(), QStringLiteral("Marcador en pantalla"));
  b.ventana->accion_marcador->trigger();
  QVERIFY(b.ventana->pantalla);
}

void PruebaApp::sin_segunda_pantalla_no_sale_solo() {
  // The test depends on a single screen; with two, the scoreboard would come out by itself.
  QCOMPARE(QGuiApplication::screens().size(), 1);
  Banco b(Json{{"marcador_automatico", true}});
  QVERIFY(!b.ventana->pantalla);
  QVERIFY(!b.ventana->_marcador_solo());
  // Out and back in by the toggle, which leaves the operator's flag set for the next step.
  b.ventana->_alternar_marcador();
  b.ventana->_alternar_marcador();
  QVERIFY(b.ventana->lo_cerro_el_operador());
  // A screen plugged in counts as asking for the scoreboard again.
  b.ventana->_entro_una_pantalla(QGuiApplication::primaryScreen());
  // The flag is cleared even though no scoreboard comes out: there is still one screen, and the
  // setting alone is not enough.
  QVERIFY(!b.ventana->lo_cerro_el_operador());
  QVERIFY(!b.ventana->pantalla);
}

void PruebaApp::se_fue_la_segunda_pantalla() {
  Banco b;
  b.ventana->_alternar_marcador();
  QPointer<::marcador::PantallaMarcador> abierta = b.ventana->pantalla;
  b.ventana->_se_fue_una_pantalla(nullptr);
  QVERIFY(!b.ventana->pantalla);
  // Taken in because its screen went away, not because the operator wanted it so, and the flag
  // must keep the two apart.
  QVERIFY(!b.ventana->lo_cerro_el_operador());
  QCOMPARE(b.ventana->statusBar()->currentMessage(),
           QStringLiteral("Se quitó la segunda pantalla: el marcador se recogió."));
  QCOMPARE(b.ventana->accion_marcador->text(), QStringLiteral("Marcador en pantalla"));
  QTRY_VERIFY(abierta.isNull());
  // Nothing open: nothing said.
  b.ventana->statusBar()->clearMessage();
  b.ventana->_se_fue_una_pantalla(nullptr);
  QCOMPARE(b.ventana->statusBar()->currentMessage(), QString());
}

void PruebaApp::elegir_pantalla() {
  Banco b(Json{{"pantalla_del_marcador", 0}});
  QCOMPARE(b.ventana->pantallas->currentData().toInt(), 0);
  b.ventana->_alternar_marcador();
  b.ventana->pantallas->setCurrentIndex(0);
  QVERIFY(b.ventana->ajustes.pantalla_del_marcador.is_null());
  QCOMPARE(b.ventana->pantalla->indice(), std::nullopt);
  b.ventana->pantallas->setCurrentIndex(1);
  QCOMPARE(b.ventana->ajustes.pantalla_del_marcador.get<int>(), 0);
  QCOMPARE(b.ventana->pantalla->indice(), std::optional<int>(0));
  // Written at once.
  QVERIFY(ajustes::cargar(b.ventana->ruta_de_ajustes).ajustes.pantalla_del_marcador == Json(0));

  // An index of a screen that is gone shows the automatic item and stays in the setting; a rebuild is no choice.
  Banco otro(Json{{"pantalla_del_marcador", 3}});
  QCOMPARE(otro.ventana->pantallas->currentIndex(), 0);
  otro.ventana->_llenar_pantallas();
  QCOMPARE(otro.ventana->ajustes.pantalla_del_marcador.get<int>(), 3);
}

// Each row gives one way out of the question and what must follow: whether the window closes, the
// titles of the boxes in the order they appear, and how many bouts are saved.
void PruebaApp::cerrar_data() {
  QTest::addColumn<bool>("con_golpes");
  QTest::addColumn<QString>("boton");  // empty: the box is closed without a click
  QTest::addColumn<bool>("falla_el_guardado");
  QTest::addColumn<bool>("cierra");
  QTest::addColumn<QStringList>("cajas");
  QTest::addColumn<int>("archivos");
  const QString salir = QStringLiteral("Salir");
  // Without marks there is no question, so the empty button has nothing to answer here; in the row
  // "cerrada" it means dismissing the box, which counts as not leaving.
  QTest::newRow("sin golpes") << false << "" << false << true << QStringList{} << 0;
  QTest::newRow("no salir") << true << "No salir" << false << false << QStringList{salir} << 0;
  QTest::newRow("cerrada") << true << "" << false << false << QStringList{salir} << 0;
  QTest::newRow("salir sin guardar") << true << "Salir sin guardar" << false << true << QStringList{salir} << 0;
  QTest::newRow("guardar y salir") << true << "Guardar y salir" << false << true << QStringList{salir, "Guardado"} << 1;
  // A failed save keeps the window open, so the marks are not lost.
  QTest::newRow("guardar falla") << true << "Guardar y salir" << true << false
                                 << QStringList{salir, "No se pudo guardar"} << 0;
}

void PruebaApp::cerrar() {
  QFETCH(bool, con_golpes);
  QFETCH(QString, boton);
  QFETCH(bool, falla_el_guardado);
  QFETCH(bool, cierra);
  QFETCH(QStringList, cajas);
  QFETCH(int, archivos);
  Banco b;
  QVERIFY(b.ventana->_encender_mostrador(false));
  b.ventana->_alternar_marcador();
  b.ventana->_reloj->start();
  b.ventana->cuantos_asaltos->setValue(4);
  // Written at once; taken away so that what follows is the close's own write.
  QVERIFY(std::filesystem::remove(b.ruta("ajustes.json")));
  if (con_golpes) {
    b.mesa->registrar("rojo", "cabeza");
    b.mesa->registrar("azul", "pecho");
    b.mesa->anular(2);
    b.ventana->_refrescar();
  }
  if (falla_el_guardado) std::ofstream(b.ventana->carpeta) << "no es una carpeta";
  if (boton.isEmpty()) {
    b.operador.cerrara();
  } else {
    b.operador.pulsara(boton);
  }

  QCOMPARE(b.ventana->close(), cierra);
  QCOMPARE(b.operador.titulos(), cajas);
  if (con_golpes) {
    QCOMPARE(b.operador.cajas[0].texto, QStringLiteral("El combate tiene 2 golpes anotados y no está guardado."));
  }
  if (!falla_el_guardado) {
    QCOMPARE(static_cast<int>(historial::listar(b.ventana->carpeta).size()), archivos);
  }
  const bool escrito = std::filesystem::exists(b.ruta("ajustes.json"));
  QCOMPARE(escrito, cierra);
  QCOMPARE(b.ventana->servidor->encendido(), !cierra);
  QCOMPARE(b.ventana->_reloj->isActive(), !cierra);
  QCOMPARE(b.ventana->pantalla.isNull(), cierra);
  if (cierra) {
    const Json guardados = leer(b.ruta("ajustes.json"));
    QCOMPARE(guardados["asaltos"].get<int>(), 4);
    // The close does not change the service's setting: the next start finds it on.
    QVERIFY(guardados["tablets_encendidas"].get<bool>());
  }
}

void PruebaApp::el_programa_entero() {
  QTemporaryDir carpeta;
  rutas::usar_carpeta(carpeta.path().toStdString());
  Json ajustes = ajustes::a_dict(ajustes::Ajustes{});
  ajustes["tablets_encendidas"] = false;
  ajustes["tema_oscuro"] = false;
  std::ofstream(carpeta.path().toStdString() + "/ajustes.json") << ajustes.dump(2);
  QString visto;
  QTimer::singleShot(0, [&] {
    for (QWidget* ventana : QApplication::topLevelWidgets()) {
      if (qobject_cast<VentanaCombate*>(ventana) == nullptr) continue;
      const auto* buscador = ventana->findChild<actualizacion_qt::BuscadorDeActualizaciones*>();
      visto = QStringLiteral("%1|%2|%3|%4|%5")
                  .arg(ventana->windowTitle())
                  .arg(ventana->isMaximized())
                  .arg(qApp->styleSheet() == ::estilos::hoja(false))
                  .arg(buscador->findChild<QTimer*>(QStringLiteral("primera"))->isActive())
                  .arg(QCoreApplication::translate("QPlatformTheme", "&Yes"));
      ventana->close();
    }
  });
  int argc = 1;
  char nombre[] = "velkaro";
  char* argv[] = {nombre, nullptr};
  QCOMPARE(app_qt::main(argc, argv), 0);
  // Shown maximized, with the theme's stylesheet, the update checker started and Qt's own texts in Spanish.
  QCOMPARE(visto, QStringLiteral("Velkaro 1.3.0|1|1|1|&Sí"));
  // The settings were written at the close.
  QVERIFY(std::filesystem::exists(carpeta.path().toStdString() + "/ajustes.json"));
  QVERIFY(!leer(carpeta.path().toStdString() + "/ajustes.json")["tema_oscuro"].get<bool>());
  qApp->setStyleSheet(QString());
}

void PruebaApp::ajustes_al_abrir_data() {
  QTest::addColumn<QString>("archivo");  // the members of ajustes.json that matter to the row
  QTest::addColumn<int>("segundos");     // the round length in force
  QTest::addColumn<bool>("publico");     // whether the public scoreboard is served
  QTest::addColumn<QString>("linea");    // what the status line says at the start
  QTest::addColumn<bool>("apartado");    // whether the file was copied aside
  const QString apartado = QStringLiteral("Archivo dañado, guardado aparte: ajustes.json → ajustes.dañado.json");
  QTest::newRow("nada de eso") << "{}" << 120 << true << QString() << false;
  QTest::newRow("en su rango") << R"({"segundos_por_asalto": 90, "marcador_publico": false})" << 90 << false
                               << QString() << false;
  QTest::newRow("fuera de rango") << R"({"segundos_por_asalto": 99999, "asaltos": 0})" << 1800 << true
                                  << "Ajustes fuera de su rango, corregidos: asaltos, segundos_por_asalto" << false;
  QTest::newRow("de otra clase") << R"({"segundos_por_asalto": 90, "marcador_publico": "no"})" << 90 << true
                                 << "Ajuste ilegible, vale el de fábrica: marcador_publico · " + apartado << true;
  QTest::newRow("las dos cosas") << R"({"segundos_por_asalto": 5, "tema_oscuro": 0})" << 10 << true
                                 << "Ajuste fuera de su rango, corregido: segundos_por_asalto · Ajuste ilegible, vale "
                                    "el de fábrica: tema_oscuro · " +
                                        apartado
                                 << true;
}

// What the settings file holds reaches the window brought into range, and the status line says what was not
// taken as written.
void PruebaApp::ajustes_al_abrir() {
  QFETCH(QString, archivo);
  QFETCH(int, segundos);
  QFETCH(bool, publico);
  QFETCH(QString, linea);
  QFETCH(bool, apartado);
  QTemporaryDir carpeta;
  rutas::usar_carpeta(carpeta.path().toStdString());
  ::apartados::tomar();
  // The service and the scoreboard stay off whatever the row says.
  Json escrito = Json::parse(archivo.toStdString());
  escrito["tablets_encendidas"] = false;
  escrito["puerto"] = 0;
  escrito["marcador_automatico"] = false;
  std::ofstream(rutas::AJUSTES_PATH()) << escrito.dump(2);
  VentanaDePrueba ventana;
  QCOMPARE(ventana.mesa->estado()["reloj"]["duracion"].get<int>(), segundos);
  QCOMPARE(ventana.segundos->value(), segundos);
  QCOMPARE(ventana.servidor->marcador_publico(), publico);
  QCOMPARE(ventana.statusBar()->currentMessage(), linea);
  QCOMPARE(std::filesystem::exists(std::filesystem::path(carpeta.path().toStdString()) / u8"ajustes.dañado.json"),
           apartado);
}

// A failed write is never silent: the status line and a box name the file and the reason; the box comes once
// for failures in a row, and again after a write that worked.
void PruebaApp::ajustes_que_no_se_pueden_escribir() {
  Banco b;
  // A folder where the file goes: nothing can be moved over it.
  std::filesystem::create_directory(b.ruta("ajustes.json"));
  b.operador.pulsara(QStringLiteral("OK"));
  b.ventana->segundos->setValue(90);
  QCOMPARE(b.operador.titulos(), QStringList{QStringLiteral("No se guardaron los ajustes")});
  const QString ruta = QString::fromStdString(b.ruta("ajustes.json"));
  QVERIFY2(b.operador.cajas[0].texto.startsWith(QStringLiteral("No se pudo escribir\n%1\n\n").arg(ruta)),
           qPrintable(b.operador.cajas[0].texto));
  const QString mensaje = b.ventana->statusBar()->currentMessage();
  QVERIFY2(mensaje.startsWith(QStringLiteral("Los ajustes no se guardaron en %1: ").arg(ruta)), qPrintable(mensaje));
  QVERIFY(mensaje.size() > QStringLiteral("Los ajustes no se guardaron en %1: ").arg(ruta).size());

  b.ventana->segundos->setValue(75);
  QCOMPARE(b.operador.cajas.size(), std::size_t{1});
  QVERIFY(b.ventana->statusBar()->currentMessage().startsWith(QStringLiteral("Los ajustes no se guardaron")));

  std::filesystem::remove(b.ruta("ajustes.json"));
  b.ventana->segundos->setValue(60);
  QCOMPARE(ajustes::cargar(b.ruta("ajustes.json")).ajustes.segundos_por_asalto, 60);
  std::filesystem::remove(b.ruta("ajustes.json"));
  std::filesystem::create_directory(b.ruta("ajustes.json"));
  b.operador.pulsara(QStringLiteral("OK"));
  b.ventana->cuantos_asaltos->setValue(2);
  QCOMPARE(b.operador.cajas.size(), std::size_t{2});
  std::filesystem::remove(b.ruta("ajustes.json"));
}

// The rest changed in the options survives the program being killed: it was written when it was saved.
void PruebaApp::matar_y_volver_a_abrir() {
  QTemporaryDir carpeta;
  std::ofstream(carpeta.path().toStdString() + "/ajustes.json")
      << R"({"tablets_encendidas": false, "puerto": 0, "marcador_automatico": false})";
  QProcess programa;
  programa.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(CAMBIAR_EL_DESCANSO), carpeta.path()});
  QByteArray dicho;
  while (!dicho.contains("cambiado\n") && programa.waitForReadyRead(30000)) dicho += programa.readAllStandardOutput();
  QVERIFY2(dicho.contains("cambiado\n"), programa.readAllStandardError().constData());
  programa.kill();  // SIGKILL: no close, no chance to write anything more
  QVERIFY(programa.waitForFinished(10000));
  QCOMPARE(programa.exitStatus(), QProcess::CrashExit);

  QProcess otra_vez;
  otra_vez.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(DECIR_EL_DESCANSO), carpeta.path()});
  QVERIFY(otra_vez.waitForFinished(30000));
  QCOMPARE(otra_vez.exitCode(), 0);
  QCOMPARE(otra_vez.readAllStandardOutput(), QByteArray("45\n"));
}

// The screens are fixed when the application object is made, and this process already has one with
// a single screen. So the program starts itself again with the argument, and main sets up two
// screens there.
void PruebaApp::con_dos_pantallas() {
  QProcess hijo;
  // Both output streams are joined, so that a failure here shows what the child's own tests
  // printed.
  hijo.setProcessChannelMode(QProcess::MergedChannels);
  hijo.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(DOS_PANTALLAS)});
  QVERIFY(hijo.waitForFinished(60000));
  const QByteArray salida = hijo.readAll();
  // The exit status is looked at first, as the exit code means nothing after a crash. A code of 0
  // means that no test failed in the child.
  QVERIFY2(hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0, salida.constData());
}

// The start on a computer with two screens: the scoreboard goes to the one that is not the primary by itself.
class PruebaDosPantallas : public QObject {
  Q_OBJECT

 private slots:
  void sale_solo_en_la_segunda();
  void no_sale_si_los_ajustes_no_quieren();
};

void PruebaDosPantallas::sale_solo_en_la_segunda() {
  // Checks that main's screen configuration took effect; without it the checks below would fail
  // for the wrong reason.
  QCOMPARE(QGuiApplication::screens().size(), 2);
  Banco b(Json{{"marcador_automatico", true}});
  QVERIFY(b.ventana->pantalla);
  // Qt lists the primary screen first, so number 1 is the other one.
  QCOMPARE(b.ventana->pantalla->screen(), QGuiApplication::screens().at(1));
  QVERIFY(b.ventana->pantalla->es_completo());
  QCOMPARE(b.ventana->statusBar()->currentMessage(), QStringLiteral("El marcador salió solo en la segunda pantalla."));
  QCOMPARE(b.ventana->accion_marcador->text(), QStringLiteral("Quitar marcador"));
  // Item 0 is the automatic one and item 1 the primary screen, so the second screen is item 2. Its
  // size is the one main gives to "Sala".
  QCOMPARE(b.ventana->pantallas->itemText(2), QStringLiteral("2 · 1280×1024"));
  // Closed by the operator, it stays closed until a screen is plugged in.
  b.ventana->_alternar_marcador();
  // Two screens are present and the setting is on, so what holds the scoreboard back here is the
  // operator's closing.
  QVERIFY(!b.ventana->_marcador_solo());
  b.ventana->_entro_una_pantalla(QGuiApplication::screens().at(1));
  QVERIFY(b.ventana->pantalla);
}

void PruebaDosPantallas::no_sale_si_los_ajustes_no_quieren() {
  Banco b(Json{{"marcador_automatico", false}});
  // Same two screens as in the test above, so the setting alone keeps the scoreboard in.
  QVERIFY(!b.ventana->pantalla);
}

// «Reglas y pantalla…» opened from the window's menu, as the operator would, with `hacer` run on the dialog (which
// closes it).
void en_las_opciones(QMainWindow& ventana, const std::function<void(opciones_qt::DialogoOpciones&)>& hacer) {
  QTimer::singleShot(0, [hacer] {
    if (auto* dialogo = qobject_cast<opciones_qt::DialogoOpciones*>(QApplication::activeModalWidget())) hacer(*dialogo);
  });
  for (QAction* accion : ventana.findChildren<QAction*>()) {
    if (accion->text() == QStringLiteral("Reglas y pantalla…")) accion->trigger();
  }
}

// The program's own entry over `carpeta`, with `hacer` run on its window once the event loop has started.
int programa_en(const char* carpeta, const std::function<void(VentanaCombate&)>& hacer, char* nombre) {
  rutas::usar_carpeta(carpeta);
  QTimer::singleShot(0, [hacer] {
    for (QWidget* ventana : QApplication::topLevelWidgets()) {
      auto* la_ventana = qobject_cast<VentanaCombate*>(ventana);
      if (la_ventana == nullptr) continue;
      // Nothing leaves the computer.
      la_ventana->findChild<actualizacion_qt::BuscadorDeActualizaciones*>()->detener();
      hacer(*la_ventana);
    }
  });
  int argc = 1;
  char* argv[] = {nombre, nullptr};
  return app_qt::main(argc, argv);
}

int main(int argc, char** argv) {
  if (argc > 2 && qstrcmp(argv[1], CAMBIAR_EL_DESCANSO) == 0) {
    return programa_en(
        argv[2],
        [](VentanaCombate& ventana) {
          en_las_opciones(ventana, [](opciones_qt::DialogoOpciones& dialogo) {
            hijo<QSpinBox>(dialogo, "descanso")->setValue(45);
            hijo<QPushButton>(dialogo, "guardar")->click();
          });
          std::printf("cambiado\n");
          std::fflush(stdout);
          // Should the test be gone, the program does not stay behind for ever.
          QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
        },
        argv[0]);
  }
  if (argc > 2 && qstrcmp(argv[1], DECIR_EL_DESCANSO) == 0) {
    return programa_en(
        argv[2],
        [](VentanaCombate& ventana) {
          // The dialog shows the window's settings.
          en_las_opciones(ventana, [](opciones_qt::DialogoOpciones& dialogo) {
            std::printf("%d\n", hijo<QSpinBox>(dialogo, "descanso")->value());
            std::fflush(stdout);
            dialogo.reject();
          });
          ventana.close();
        },
        argv[0]);
  }
  const bool dos = argc > 1 && qstrcmp(argv[1], DOS_PANTALLAS) == 0;
  QTemporaryDir carpeta;
  if (dos) {
    const QString ruta = carpeta.filePath(QStringLiteral("pantallas.json"));
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return 2;
    archivo.write(R"({"screens": [
      {"name": "Mesa", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
      {"name": "Sala", "x": 1920, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    archivo.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + ruta).toUtf8());
    argc = 1;
  }
  QApplication aplicacion(argc, argv);
  if (dos) {
    PruebaDosPantallas prueba;
    return QTest::qExec(&prueba, argc, argv);
  }
  PruebaApp prueba;
  return QTest::qExec(&prueba, argc, argv);
}

#include "prueba_app_qt.moc"
