// The tablets dialog over a real tablet service on 127.0.0.1: registration for a corner announced after a
// device registers over HTTP, the QR code read back by a real decoder, the list, change of corner,
// removal, the service switch and every way of closing.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "banco_de_ventana.h"
#include "core/json.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/salud_qt.h"
#include "qt_ui/tablet_qt.h"
#include "records/personas.h"
#include "records/rutas.h"
#include "tablet/jueces.h"
#include "tablet/mesa.h"
#include "tablet/servidor.h"
#include "tests/comun/cajas_de_prueba.h"
#include "tests/comun/cliente_http.h"
#include "texto_mostrado.h"

namespace {

// Drives the tablets dialog through its own widgets and checks what the operator sees against what
// the service, the registry and the saved file hold. Banco joins a registry, a running HTTP
// service and a queue of box answers; each test that uses it builds its own, opens the dialog over
// it, clicks, and plays the device with real requests. An answer has to be queued with pulsara
// before the click that raises its box, and a code read from the label before the dialog drops it.
// Time is moved by hand through the registry's clock. The last two tests go through the main
// window with a different bench, because there the window owns the service and the setting.
QString q(const std::string& texto) { return QString::fromStdString(texto); }

// Decodes the QR codes of an image with zbarimg; absent when the program is not installed.
std::optional<QString> leer_qr(const QImage& imagen) {
  // Two kinds of failure are kept apart. A missing program gives nullopt, which callers turn into
  // a skip or pass over; an image that cannot be saved or a decoder that does not finish gives an
  // empty string, which then fails the caller's comparison.
  const QString programa = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
  if (programa.isEmpty()) return std::nullopt;
  // The folder is deleted on return, so the process must have finished reading the image by then;
  // waitForFinished below sees to that.
  QTemporaryDir carpeta;
  const QString archivo = carpeta.filePath(QStringLiteral("qr.png"));
  if (!imagen.save(archivo, "PNG")) return QString();
  QProcess zbar;
  // With --raw the output is the bare payload, without the symbology prefix, and -q drops the
  // statistics. The decoder still ends the payload with a newline, hence the trimmed() on the
  // result.
  zbar.start(programa, {QStringLiteral("--raw"), QStringLiteral("-q"), archivo});
  if (!zbar.waitForFinished(20000)) return QString();
  return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// The code shown in the address label: the bold word after "código".
QString codigo_mostrado(const QLabel* direccion) {
  // The pattern is matched on UTF-8 bytes, which works because both this literal and toStdString()
  // are UTF-8. [^>]* lets the bold tag carry any style. A label without a code gives an empty
  // string, not a failure here, so a test that depends on the code has to notice it.
  static const std::regex patron("código <b[^>]*>([A-Z0-9]+)</b>");
  std::smatch encontrado;
  const std::string texto = direccion->text().toStdString();
  return std::regex_search(texto, encontrado, patron) ? q(encontrado[1]) : QString();
}

// A service over its own table and registry, on a port of the system's choosing, in a folder of its own.
struct Banco {
  // Declared first so that it is destroyed last: the folder is still there while the service and
  // the registry are being torn down.
  QTemporaryDir carpeta;
  double ahora = 100.0;  // the registry's monotonic clock, moved by hand
  // The same registry object is handed to the service, so a tablet a test adds here is at once
  // known to the HTTP side, and one registered over HTTP shows up in rincones().
  std::shared_ptr<jueces::Jueces> registro;
  std::shared_ptr<servidor::Servidor> servidor;
  // Answers the message boxes in place of a person and keeps each one in `cajas`, in order, for
  // the test to read. Without it a modal box would wait for a click.
  cajas::Operador operador;

  // The registry holds `tablets` and is written at `ruta` (TABLETS_PATH when absent).
  explicit Banco(bool encendido = true, std::vector<Json> tablets = {},
                 std::optional<std::filesystem::path> ruta = std::nullopt) {
    // Has to come before the registry is built: value_or evaluates TABLETS_PATH() right below,
    // even when `ruta` is given, and the path must already lead into this bench's folder.
    rutas::usar_carpeta(carpeta.path().toStdString());
    // The clock lambda reads `ahora` through `this`, so a bench must stay at the address where it
    // was built; a moved one would leave the registry reading the old object.
    registro = std::make_shared<jueces::Jueces>(std::move(tablets), ruta.value_or(rutas::TABLETS_PATH()),
                                                [this] { return ahora; });
    // Port 0 lets the system pick a free one, so benches do not collide. The real number is known
    // only from servidor->puerto() once the service is on.
    servidor = std::make_shared<servidor::Servidor>(std::make_shared<mesa::Mesa>(), registro, 0, "127.0.0.1");
    if (encendido) servidor->encender();
  }

  // The dialog as the main window hands it over, with a switch that turns the service on and off.
  std::unique_ptr<DialogoTablets> dialogo(const personas::Registro* jueces = nullptr) {
    // The switch captures this bench, so the dialog must not outlive it. Tests declare the Banco
    // first and the dialog after it, and locals are destroyed in reverse. With no parent, the
    // unique_ptr is the sole owner.
    auto d = std::make_unique<DialogoTablets>(servidor, nullptr, jueces, [this] { alternar(); });
    // show() and not exec(), so control comes straight back and the test can click while the
    // dialog is open.
    d->show();
    return d;
  }

  // Leaves the outcome to be read from servidor->encendido(): a failed start ends here without a
  // word. The exception must not leave this function, since it runs inside the dialog's click
  // handler and Qt does not support exceptions passing through signal delivery.
  void alternar() {
    if (servidor->encendido()) {
      servidor->apagar();
      return;
    }
    try {
      servidor->encender();
    } catch (const std::system_error&) {
      // The main window reports it; the service stays off.
    }
  }

  // Plays the device sending its code. An empty name is left out of the body altogether, so it
  // exercises the missing member and not an empty one. No token goes with the request, because the
  // device gets its token in the answer.
  cliente::Respuesta vincular(const QString& clave, const std::string& nombre = "") {
    Json cuerpo = {{"clave", clave.toStdString()}};
    if (!nombre.empty()) cuerpo["nombre"] = nombre;
    return cliente::pedir(servidor->puerto(), "POST", "/vincular", "", cuerpo.dump());
  }

  // The HTTP status a device with this token gets: the tests expect 200 while it is registered and
  // 401 once it has been replaced or removed. The request also counts as hearing from the tablet,
  // which visto_en_vivo relies on.
  int estado_con(const std::string& token) {
    return cliente::pedir(servidor->puerto(), "GET", "/estado", token).estado;
  }

  // One "name:corner" per tablet in registry order, so a comparison checks the order too. A
  // nameless tablet in the red corner reads ":rojo".
  std::vector<std::string> rincones() const {
    std::vector<std::string> lista;
    for (const Json& tablet : registro->lista())
      lista.push_back(json::texto(tablet, "nombre") + ":" + json::texto(tablet, "rincon"));
    return lista;
  }

  // The same, as written in tablets.json.
  std::vector<std::string> rincones_guardados() const {
    // A second registry is loaded from disk for this, so a change that was made in memory but
    // never written shows up as a difference from rincones().
    std::vector<std::string> lista;
    for (const Json& tablet : jueces::Jueces::cargar(rutas::TABLETS_PATH())->lista())
      lista.push_back(json::texto(tablet, "nombre") + ":" + json::texto(tablet, "rincon"));
    return lista;
  }
};

// The texts of one row, left to right. Each cell must hold an item, since item() returns null for
// an empty one.
QStringList fila(const QTableWidget* lista, int cual) {
  QStringList textos;
  for (int columna = 0; columna < lista->columnCount(); ++columna) textos << lista->item(cual, columna)->text();
  return textos;
}

// Tablets placed in the registry by hand: name and corner, tokens made up from the name.
void poner(Banco& b, const std::vector<std::pair<std::string, std::string>>& tablets) {
  // The token joins name and corner, so Ana in rojo gets "token-de-Anarojo". It keeps that text
  // when the tablet later changes corner, so it names the starting corner and not the current one.
  // Tests that read the file back call guardar() themselves afterwards.
  for (const auto& [nombre, rincon] : tablets) b.registro->anadir(nombre, "token-de-" + nombre + rincon, rincon);
}

}  // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data feeds rows to
// the one of the same name, so such a pair must be renamed together. State does not pass from one
// test to the next.
class PruebaTablets : public QObject {
  Q_OBJECT

 private slots:
  void qr_se_lee_data();
  void qr_se_lee();
  void qr_en_nivel_m();
  void qr_de_la_alta();
  void marcador_para_el_publico();
  void alta_anunciada_data();
  void alta_anunciada();
  void codigo_usado_dos_veces();
  void nombre_con_marcado();
  void ya_hay_una_del_rincon_data();
  void ya_hay_una_del_rincon();
  void sin_servicio();
  void lista_y_colores();
  void visto_en_vivo();
  void cambiar_de_rincon_data();
  void cambiar_de_rincon();
  void sin_elegir_data();
  void sin_elegir();
  void quitar_data();
  void quitar();
  void fila_de_una_tablet_que_ya_no_esta();
  void registro_que_no_se_puede_guardar();
  void conexion();
  void conexion_que_no_se_puede_encender();
  void sin_interruptor();
  void alta_cerrada_por_otro_lado();
  void cerrar_cierra_el_alta_data();
  void cerrar_cierra_el_alta();
  void nombres_del_registro();
  void desde_la_ventana();
  void desde_la_ventana_sin_puerto();
};

void PruebaTablets::qr_se_lee_data() {
  QTest::addColumn<QString>("texto");
  QTest::addColumn<int>("lado");
  // The rows vary the length, the scale and the alphabet. The last one has characters that take
  // two bytes in UTF-8, so it comes back intact only if the text was encoded as UTF-8 and not cut
  // by character count.
  QTest::newRow("direccion larga") << "http://192.168.100.200:45480/?c=ABCDEF" << 6;
  QTest::newRow("direccion corta") << "http://10.0.0.7:1/?c=23456Z" << 6;
  QTest::newRow("tres pixeles por modulo") << "http://172.16.5.40:45480/?c=KMNPQR" << 3;
  QTest::newRow("acentos") << "Tablet del ROJO · código ÑANDÚ" << 6;
}

void PruebaTablets::qr_se_lee() {
  QFETCH(QString, texto);
  QFETCH(int, lado);
  // Converted to a format without alpha so that pixel() gives opaque values that can be compared
  // directly with qRgb, whatever format the pixmap had.
  const QImage imagen = tablet_qt::imagen_de_qr(texto, lado).toImage().convertToFormat(QImage::Format_RGB32);
  QVERIFY(!imagen.isNull());

  // Square, whole modules, a symbol of 21 + 4k modules inside a quiet zone of exactly 2 light modules.
  QCOMPARE(imagen.width(), imagen.height());
  // The width is (modules + two margins) times the side of a module. With side 6 and a 29-module
  // symbol it is (29 + 4) × 6 = 198; going back, 198 / 6 − 4 = 29, and (29 − 21) % 4 = 0, a legal
  // size.
  QCOMPARE(imagen.width() % lado, 0);
  const int modulos = imagen.width() / lado - 2 * tablet_qt::MARGEN_DEL_QR;
  QVERIFY2(modulos >= 21 && (modulos - 21) % 4 == 0, qPrintable(QString::number(modulos)));
  const int margen = tablet_qt::MARGEN_DEL_QR * lado;
  // Walks the whole top strip with pixel(i, j) and the whole left strip with pixel(j, i), pixel by
  // pixel, so a single dark dot in either fails.
  for (int i = 0; i < imagen.width(); ++i) {
    for (int j = 0; j < margen; ++j) {
      QCOMPARE(imagen.pixel(i, j), qRgb(255, 255, 255));
      QCOMPARE(imagen.pixel(j, i), qRgb(255, 255, 255));
    }
  }
  // The finder pattern's corner is the first dark module, right after the margin.
  QCOMPARE(imagen.pixel(margen, margen), qRgb(0, 0, 0));
  // The opposite corner of that same module. With side 6 and margin 12 the two pixels are 12 and
  // 17, so a module drawn smaller or blurred at the edge is caught.
  QCOMPARE(imagen.pixel(margen + lado - 1, margen + lado - 1), qRgb(0, 0, 0));

  // The decoder comes last so that the geometry above is checked even on a machine without
  // zbarimg.
  const auto leido = leer_qr(imagen);
  if (!leido) QSKIP("zbarimg is not installed");
  QCOMPARE(*leido, texto);
}

void PruebaTablets::qr_en_nivel_m() {
  // 2331 bytes is the most a symbol holds at level M; at L the same text fits a smaller symbol, at Q and H none.
  const QPixmap lleno = tablet_qt::imagen_de_qr(QString(2331, QLatin1Char('a')), 1);
  // 177 modules is the largest symbol there is, version 40: 21 + 4 × 39. With one pixel per module
  // the width is the module count plus the margins.
  QCOMPARE(lleno.width(), 177 + 2 * tablet_qt::MARGEN_DEL_QR);
  // 27 bytes: one more than a version 2 symbol holds at M (at L it would still fit), so version 3, 29 modules.
  QCOMPARE(tablet_qt::imagen_de_qr(QStringLiteral("http://10.0.0.7:1/?c=23456Z")).width(),
           (29 + 2 * tablet_qt::MARGEN_DEL_QR) * tablet_qt::LADO_DEL_CUADRITO);
  // One byte too many gives a null pixmap. The level is not lowered to make the text fit, and
  // callers have to be ready for the null.
  QVERIFY(tablet_qt::imagen_de_qr(QString(2332, QLatin1Char('a'))).isNull());
}

void PruebaTablets::qr_de_la_alta() {
  Banco b;
  auto d = b.dialogo();
  d->alta_rojo->click();
  // Taken from the label and not from the service, so that the comparison below proves that the
  // written code and the drawn one agree.
  const QString codigo = codigo_mostrado(d->direccion);
  // Also guards the helper: if the label's wording changed and the pattern found nothing, the size
  // would be 0.
  QCOMPARE(codigo.size(), 6);
  const auto leido = leer_qr(d->qr->pixmap().toImage());
  if (!leido) QSKIP("zbarimg is not installed");
  QCOMPARE(*leido,
           q(servidor::direccion_de_alta(codigo.toStdString(), servidor::ip_de_la_red(), b.servidor->puerto())));
}

void PruebaTablets::marcador_para_el_publico() {
  Banco b;
  auto d = b.dialogo();
  // The public page's code is on show from the start, apart from the judges' one, and leads to that page.
  QVERIFY(d->qr->pixmap().isNull());
  const QString enlace = q(servidor::direccion_del_marcador(servidor::ip_de_la_red(), b.servidor->puerto()));
  // The line break is part of the comparison so that the link has to be the whole first line;
  // without it, an address with something extra at the end would pass too.
  QVERIFY2(d->direccion_publica->text().startsWith(enlace + QLatin1Char('\n')),
           qPrintable(d->direccion_publica->text()));
  QVERIFY(!d->qr_publico->pixmap().isNull());
  // Asked for without a token, as a spectator's phone would.
  const auto pagina = cliente::pedir(b.servidor->puerto(), "GET", "/marcador");
  QCOMPARE(pagina.estado, 200);
  QVERIFY(pagina.cabecera("Content-Type").starts_with("text/html"));
  // No skip when the decoder is missing, since that would also drop the checks that follow, and
  // those do not need it.
  if (const auto leido = leer_qr(d->qr_publico->pixmap().toImage())) QCOMPARE(*leido, enlace);

  // Opening a registration shows the judges' code as well, never in place of this one.
  d->alta_azul->click();
  QVERIFY(!d->qr->pixmap().isNull());
  QVERIFY(!d->qr_publico->pixmap().isNull());

  // The service switched off, or the page switched off in the settings: no code to scan.
  d->_alternar_conexion();
  QCOMPARE(d->direccion_publica->text(), QStringLiteral("El servicio de tablets está apagado."));
  QVERIFY(d->qr_publico->pixmap().isNull());
  // Changed while the service is off; switching it on again just below makes the dialog write its
  // text anew and pick the setting up.
  b.servidor->poner_marcador_publico(false);
  d->_alternar_conexion();
  QCOMPARE(d->direccion_publica->text(), QStringLiteral("Apagado en los ajustes («marcador_publico»)."));
  QVERIFY(d->qr_publico->pixmap().isNull());
  // A 404 and not a refused connection: the service is running and only this page is withdrawn.
  QCOMPARE(cliente::pedir(b.servidor->puerto(), "GET", "/marcador").estado, 404);
}

// The rows fix the order of preference for the name: what was typed on the computer, trimmed; if
// that is blank, what the device sent; if neither, "Juez del" and the corner. So "  Marta Ruiz "
// beats "Pedro" and is stored without its spaces, while "   " counts as nothing typed.
void PruebaTablets::alta_anunciada_data() {
  QTest::addColumn<QString>("escrito");
  QTest::addColumn<QString>("en_la_tablet");
  QTest::addColumn<QString>("rincon");
  QTest::addColumn<QString>("queda");
  QTest::newRow("el nombre de la computadora gana") << "  Marta Ruiz "
                                                    << "Pedro"
                                                    << "rojo"
                                                    << "Marta Ruiz";
  QTest::newRow("sin nombre en la computadora") << ""
                                                << "Pedro"
                                                << "azul"
                                                << "Pedro";
  QTest::newRow("sin nombre en ninguna") << ""
                                         << ""
                                         << "rojo"
                                         << "Juez del rojo";
  QTest::newRow("solo blancos") << "   "
                                << ""
                                << "azul"
                                << "Juez del azul";
}

void PruebaTablets::alta_anunciada() {
  QFETCH(QString, escrito);
  QFETCH(QString, en_la_tablet);
  QFETCH(QString, rincon);
  QFETCH(QString, queda);
  Banco b;
  auto d = b.dialogo();
  // Typed before the corner is chosen, because it is the click that opens the registration. The
  // registry is empty, so no question about a tablet already there gets in between, and the first
  // box will be the announcement.
  d->juez->setEditText(escrito);
  (rincon == "rojo" ? d->alta_rojo : d->alta_azul)->click();
  QVERIFY(b.servidor->alta_abierta());
  QVERIFY(!d->qr->pixmap().isNull());
  QVERIFY(d->direccion->text().contains(QStringLiteral("Tablet del %1").arg(rincon.toUpper())));
  QVERIFY(d->direccion->text().contains(q(b.servidor->direccion())));
  QVERIFY(d->explicacion->text().contains(QStringLiteral("<b>%1</b>").arg(q(b.servidor->direccion()))));

  // After this request the test does not call the dialog. QTRY_COMPARE below runs the event loop,
  // which lets the dialog's own timer fire, and allows up to three of its intervals before giving
  // up.
  const cliente::Respuesta respuesta = b.vincular(codigo_mostrado(d->direccion), en_la_tablet.toStdString());
  QCOMPARE(respuesta.estado, 200);

  // The once-a-second check finds it by itself.
  QTRY_COMPARE_WITH_TIMEOUT(b.operador.cajas.size(), std::size_t{1}, 3 * tablet_qt::MS_ENTRE_REVISIONES);
  const cajas::Caja& aviso = b.operador.cajas.front();
  QCOMPARE(aviso.titulo, QStringLiteral("Tablet lista"));
  QCOMPARE(aviso.texto, QStringLiteral("«%1» quedó dada de alta en el rincón %2.").arg(queda, rincon.toUpper()));
  QCOMPARE(aviso.icono, QMessageBox::Information);

  QCOMPARE(d->lista->rowCount(), 1);
  QCOMPARE(d->lista->item(0, 0)->text(), queda);
  QCOMPARE(d->lista->item(0, 1)->text(), rincon.toUpper());
  // The name box is emptied, so the next tablet does not inherit this judge's name.
  QCOMPARE(d->juez->currentText(), QString());
  QVERIFY(d->qr->pixmap().isNull());
  QCOMPARE(d->qr->text(), QStringLiteral("—"));
  QCOMPARE(d->direccion->text(), QStringLiteral("Para meter una tablet, elige de qué rincón es."));
  // One registration serves one tablet: it closes by itself, and the operator has to choose a
  // corner again for another.
  QVERIFY(!b.servidor->alta_abierta());

  // Told once: the next checks find nothing new.
  d->_revisar();
  QCOMPARE(b.operador.cajas.size(), std::size_t{1});
}

void PruebaTablets::codigo_usado_dos_veces() {
  Banco b;
  auto d = b.dialogo();
  d->alta_azul->click();
  // Kept in a variable because the label no longer shows it once the dialog notices the
  // registration.
  const QString codigo = codigo_mostrado(d->direccion);
  QCOMPARE(b.vincular(codigo, "Primera").estado, 200);
  // Sent before the dialog has looked, so the refusal comes from the service itself and does not
  // depend on the timer having run in between.
  const cliente::Respuesta segunda = b.vincular(codigo, "Segunda");
  QCOMPARE(segunda.estado, 403);
  QCOMPARE(q(json::texto(Json::parse(segunda.cuerpo), "error")),
           QStringLiteral("El código ya no sirve. Pide uno nuevo en la computadora."));
  d->_revisar();
  QCOMPARE(b.rincones(), (std::vector<std::string>{"Primera:azul"}));
  QCOMPARE(d->qr->text(), QStringLiteral("—"));
  QCOMPARE(b.operador.cajas.size(), std::size_t{1});
}

// A device that names itself with markup is shown by that text, literally, in every box and in the list; two
// tablets, so that the change of corner names both.
void PruebaTablets::nombre_con_marcado() {
  Banco b;
  const QString nombre = mostrado::con_marcado();
  // Placed in the other corner so that opening red does not ask anything the first time.
  poner(b, {{"Azul", "azul"}});
  auto d = b.dialogo();
  d->alta_rojo->click();
  QCOMPARE(b.vincular(codigo_mostrado(d->direccion), nombre.toStdString()).estado, 200);
  QTRY_COMPARE_WITH_TIMEOUT(b.operador.cajas.size(), std::size_t{1}, 3 * tablet_qt::MS_ENTRE_REVISIONES);

  // Every question from here on is answered No, so the registry stays as it is and the new tablet
  // stays in row 1, after "Azul", through all the steps.
  b.operador.pulsara(QMessageBox::No);
  // The red corner is now taken by the marked-up name, so this click raises the question that
  // quotes it.
  d->alta_rojo->click();
  d->lista->selectRow(1);
  b.operador.pulsara(QMessageBox::No);
  d->cambiar->click();
  b.operador.pulsara(QMessageBox::No);
  d->quitar->click();

  QCOMPARE(d->lista->item(1, 0)->text(), nombre);
  QVERIFY2(mostrado::como_marcado(*d, nombre).isEmpty(), qPrintable(mostrado::como_marcado(*d, nombre).join('\n')));
  const QStringList titulos = {QStringLiteral("Tablet lista"), QStringLiteral("Ya hay una tablet del ROJO"),
                               QStringLiteral("Cambiar de rincón"), QStringLiteral("Quitar la tablet")};
  // The count is compared before indexing, so the loop below cannot read past the end when a box
  // is missing.
  QCOMPARE(b.operador.cajas.size(), std::size_t(titulos.size()));
  for (int i = 0; i < titulos.size(); ++i) {
    const cajas::Caja& caja = b.operador.cajas[static_cast<std::size_t>(i)];
    QCOMPARE(caja.titulo, titulos[i]);
    QVERIFY2(caja.texto.contains(QStringLiteral("«%1»").arg(nombre)), qPrintable(caja.texto));
    // Under automatic detection Qt would render a name with tags as rich text; plain text has to
    // be set on the box for the name to appear literally.
    QCOMPARE(caja.formato, Qt::PlainText);
  }
}

void PruebaTablets::ya_hay_una_del_rincon_data() {
  QTest::addColumn<QString>("nombre");
  QTest::addColumn<int>("respuesta");
  QTest::addColumn<bool>("abre");
  // NoButton stands for a box closed without an answer, and must do the same as No. The buttons
  // travel as int and are turned back into the enumerator in the test.
  QTest::newRow("si") << "Ana" << int(QMessageBox::Yes) << true;
  QTest::newRow("no") << "Ana" << int(QMessageBox::No) << false;
  QTest::newRow("cerrada sin contestar") << "Ana" << int(QMessageBox::NoButton) << false;
  QTest::newRow("sin nombre") << "" << int(QMessageBox::Yes) << true;
}

void PruebaTablets::ya_hay_una_del_rincon() {
  QFETCH(QString, nombre);
  QFETCH(int, respuesta);
  QFETCH(bool, abre);
  Banco b;
  const Json vieja = b.registro->anadir(nombre.toStdString(), "token-viejo", "rojo");
  auto d = b.dialogo();
  b.operador.pulsara(QMessageBox::StandardButton(respuesta));
  d->alta_rojo->click();

  QCOMPARE(b.operador.cajas.size(), std::size_t{1});
  const cajas::Caja& pregunta = b.operador.cajas.front();
  QCOMPARE(pregunta.titulo, QStringLiteral("Ya hay una tablet del ROJO"));
  QCOMPARE(pregunta.texto, QStringLiteral("«%1» está dada de alta en ese rincón. Si das de alta otra, la de antes deja "
                                          "de anotar.\n\n¿Cambiarla?")
                               .arg(nombre.isEmpty() ? QStringLiteral("sin nombre") : nombre));
  // Yes is the default here, unlike in quitar: asking for a corner that is taken usually means
  // replacing its tablet.
  QCOMPARE(pregunta.por_omision, QMessageBox::Yes);
  QCOMPARE(b.servidor->alta_abierta(), abre);
  QCOMPARE(d->qr->pixmap().isNull(), !abre);
  // Without a yes no code was issued, so there is nothing for a new device to use.
  if (!abre) return;

  // The old tablet marks until the new one registers, and never after.
  QCOMPARE(b.estado_con("token-viejo"), 200);
  const cliente::Respuesta nueva = b.vincular(codigo_mostrado(d->direccion), "Nueva");
  QCOMPARE(nueva.estado, 200);
  // The same token was answered with 200 just before. Replacement happens at the moment the new
  // device registers, not when the operator says yes, so a corner is not left without a tablet
  // while the code waits to be scanned.
  QCOMPARE(b.estado_con("token-viejo"), 401);
  QCOMPARE(b.estado_con(json::texto(Json::parse(nueva.cuerpo), "token")), 200);
}

void PruebaTablets::sin_servicio() {
  // The service is built but never started, so it has no open port.
  Banco b(false);
  auto d = b.dialogo();
  QCOMPARE(d->direccion->text(), QStringLiteral("El servicio de tablets está apagado."));
  // The button stays clickable with the service off and explains itself with a warning; no
  // registration is opened and no code is drawn.
  d->alta_azul->click();
  QCOMPARE(b.operador.cajas.size(), std::size_t{1});
  QCOMPARE(b.operador.cajas.front().titulo, QStringLiteral("Sin mostrador"));
  QCOMPARE(b.operador.cajas.front().texto,
           QStringLiteral("El servicio de tablets está apagado. Enciéndelo con «Encender conexión», aquí abajo, y "
                          "vuelve a intentarlo."));
  QCOMPARE(b.operador.cajas.front().icono, QMessageBox::Warning);
  QVERIFY(!b.servidor->alta_abierta());
  QCOMPARE(d->qr->text(), QStringLiteral("—"));
}

void PruebaTablets::lista_y_colores() {
  {
    // In a scope of its own, so this bench and its dialog are gone before the next one sets its
    // own folder.
    Banco vacio;
    auto d = vacio.dialogo();
    QCOMPARE(d->lista->rowCount(), 0);
    QVERIFY(!d->cambiar->isEnabled());
    QVERIFY(!d->quitar->isEnabled());
  }
  // Entries as a hand-edited or older file may hold them: members missing or empty.
  Banco b(true, {
                    Json{{"nombre", "Ana"},
                         {"token", "t1"},
                         {"rincon", "azul"},
                         {"vinculada", "2026-03-01 10:00:00"},
                         {"ultima", "2026-03-01 10:05:09"}},
                    Json{{"nombre", ""}, {"token", "t2"}, {"rincon", "rojo"}, {"ultima", nullptr}},
                });
  auto d = b.dialogo();
  QCOMPARE(d->lista->columnCount(), 4);
  QStringList cabeceras;
  for (int c = 0; c < 4; ++c) cabeceras << d->lista->horizontalHeaderItem(c)->text();
  QCOMPARE(cabeceras, (QStringList{"Juez", "Rincón", "Dada de alta", "Visto"}));
  // The header explains what the colours of the column mean, since the cells carry only the text.
  QVERIFY(d->lista->horizontalHeaderItem(3)->toolTip().contains(QStringLiteral("color de la luz")));
  // Not heard in this run: the last time the file remembers, red as the corner's light.
  QCOMPARE(fila(d->lista, 0), (QStringList{"Ana", "AZUL", "2026-03-01 10:00:00", "última vez 2026-03-01 10:05:09"}));
  // The second entry has an empty name, no registration date and a null last time. Each of the
  // three becomes a dash instead of a blank cell or an error.
  QCOMPARE(fila(d->lista, 1), (QStringList{"—", "ROJO", "—", "—"}));
  for (int r = 0; r < 2; ++r)
    QCOMPARE(d->lista->item(r, 3)->foreground().color(), salud_qt::color(salud_qt::Luz::roja, estilos::se_ve_oscuro()));
  // The corner in white on its own colour, readable on either theme's table.
  QCOMPARE(d->lista->item(0, 1)->background().color(), QColor(estilos::AZUL));
  QCOMPARE(d->lista->item(1, 1)->background().color(), QColor(estilos::ROJO));
  QCOMPARE(d->lista->item(0, 1)->foreground().color(), QColor(Qt::white));
  // Enabled because the list has rows, whether or not one is chosen; a click without a choice is
  // answered with a box, see sin_elegir.
  QVERIFY(d->cambiar->isEnabled());
  QVERIFY(d->quitar->isEnabled());
  QVERIFY(!(d->lista->item(0, 0)->flags() & Qt::ItemIsEditable));
  QCOMPARE(d->lista->selectionBehavior(), QAbstractItemView::SelectRows);
  QCOMPARE(d->lista->selectionMode(), QAbstractItemView::SingleSelection);
  QVERIFY(!d->lista->verticalHeader()->isVisible());
  QCOMPARE(d->lista->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
  // The token is never shown.
  for (int r = 0; r < 2; ++r)
    for (const QString& texto : fila(d->lista, r))
      QVERIFY(!texto.contains(QLatin1String("t1")) && !texto.contains(QLatin1String("t2")));
}

void PruebaTablets::visto_en_vivo() {
  Banco b;
  // Opened on the service directly, with no dialog there to announce it. The name is given here,
  // so the device sends only the code.
  const auto [clave, enlace] = b.servidor->abrir_alta("rojo", "Laura");
  const auto vinculada = b.vincular(q(clave));
  QCOMPARE(vinculada.estado, 200);
  const std::string token = Json::parse(vinculada.cuerpo)["token"];
  // Taking the pending announcement clears it. Otherwise the dialog's first look would find it and
  // raise a box in the middle of the readings.
  QVERIFY(b.servidor->tomar_recien_vinculada());  // announced by an earlier dialog
  auto d = b.dialogo();
  d->lista->selectRow(0);
  // Both lambdas fetch the cell afresh on each call, so they do not hold a pointer to an item that
  // a repaint may have replaced.
  const auto visto = [&] { return d->lista->item(0, 3)->text(); };
  const auto luz = [&] { return d->lista->item(0, 3)->foreground().color(); };
  const auto color = [](salud_qt::Luz l) { return salud_qt::color(l, estilos::se_ve_oscuro()); };
  QCOMPARE(visto(), QStringLiteral("ahora"));
  QCOMPARE(luz(), color(salud_qt::Luz::verde));
  // The once-a-second look keeps the column live while the phone is silent, in the colours of the light...
  struct Paso {
    double avanza;
    const char* texto;
    salud_qt::Luz luz;
  };
  // The silence adds up from one step to the next: 2.5, 3, 9.75, 12.75, 59.5, 60 and 180 seconds.
  // Fractions are cut, not rounded, so 9.75 reads "hace 9 s" and 59.5 still reads 59 s. The light
  // is green at 2.5, amber from 3 and red by 12.75. The steps are exact in binary, so 3 and 60
  // fall right on their limits.
  const Paso pasos[] = {{2.5, "ahora", salud_qt::Luz::verde},      {0.5, "hace 3 s", salud_qt::Luz::ambar},
                        {6.75, "hace 9 s", salud_qt::Luz::ambar},  {3.0, "hace 12 s", salud_qt::Luz::roja},
                        {46.75, "hace 59 s", salud_qt::Luz::roja}, {0.5, "hace 1 min", salud_qt::Luz::roja},
                        {120, "hace 3 min", salud_qt::Luz::roja}};
  for (const Paso& paso : pasos) {
    // Moving the clock and calling _revisar by hand replaces the real wait, so three minutes of
    // silence take no time.
    b.ahora += paso.avanza;
    d->_revisar();
    QCOMPARE(visto(), QString::fromUtf8(paso.texto));
    QCOMPARE(luz(), color(paso.luz));
  }
  // ...and back to "ahora" as soon as it asks again, without losing the operator's choice of row.
  QCOMPARE(b.estado_con(token), 200);
  d->_revisar();
  QCOMPARE(visto(), QStringLiteral("ahora"));
  QCOMPARE(luz(), color(salud_qt::Luz::verde));
  // One whole row of four columns is still selected after all those looks, so refreshing the
  // column must not rebuild the list in a way that drops the choice.
  QCOMPARE(d->lista->selectedItems().size(), 4);
}

namespace {

// One change of corner. `tablets` fills the registry in that order, which is also the order of the
// rows, so `fila` indexes both. `pregunta` is the complete text of the box, and `quedan` is
// written as rincones() writes it.
struct CasoDeRincon {
  const char* nombre;
  std::vector<std::pair<std::string, std::string>> tablets;
  int fila;
  QMessageBox::StandardButton respuesta;
  const char* pregunta;
  std::vector<std::string> quedan;
};

// A lone tablet simply moves. When the other corner is taken the two swap, so there is never more
// than one tablet per corner, and the question names both. In the second case Beto goes from azul
// to rojo, Ana takes azul, and the order of the registry does not change. A nameless partner is
// called "la otra" in the text but stays nameless in the registry.
const CasoDeRincon CASOS_DE_RINCON[] = {
    {"la unica pasa sin cambio",
     {{"Ana", "rojo"}},
     0,
     QMessageBox::Yes,
     "«Ana» pasará a anotar los golpes del AZUL.\n\nLos golpes que ya anotaron se quedan como están.",
     {"Ana:azul"}},
    {"dos se cambian",
     {{"Ana", "rojo"}, {"Beto", "azul"}},
     1,
     QMessageBox::Yes,
     "«Beto» pasará a anotar los golpes del ROJO.\n\n«Ana» se queda con el AZUL: se cambian entre ellas.\n\nLos golpes "
     "que ya anotaron se quedan como están.",
     {"Ana:azul", "Beto:rojo"}},
    {"la otra sin nombre",
     {{"Ana", "rojo"}, {"", "azul"}},
     0,
     QMessageBox::Yes,
     "«Ana» pasará a anotar los golpes del AZUL.\n\n«la otra» se queda con el ROJO: se cambian entre ellas.\n\nLos "
     "golpes que ya anotaron se quedan como están.",
     {"Ana:azul", ":rojo"}},
    {"no",
     {{"Ana", "rojo"}, {"Beto", "azul"}},
     0,
     QMessageBox::No,
     "«Ana» pasará a anotar los golpes del AZUL.\n\n«Beto» se queda con el ROJO: se cambian entre ellas.\n\nLos golpes "
     "que ya anotaron se quedan como están.",
     {"Ana:rojo", "Beto:azul"}},
};

}  // namespace

void PruebaTablets::cambiar_de_rincon_data() {
  QTest::addColumn<int>("caso");
  // The column holds an index into the table, since a test column needs a type Qt knows and this
  // struct is not registered as one.
  for (int i = 0; i < int(std::size(CASOS_DE_RINCON)); ++i) QTest::newRow(CASOS_DE_RINCON[i].nombre) << i;
}

void PruebaTablets::cambiar_de_rincon() {
  QFETCH(int, caso);
  const CasoDeRincon& c = CASOS_DE_RINCON[caso];
  Banco b;
  poner(b, c.tablets);
  // The starting state has to be on disk, because in the "no" case nothing else writes the file
  // and the comparison with rincones_guardados() would have nothing to read.
  b.registro->guardar();
  auto d = b.dialogo();
  d->lista->selectRow(c.fila);
  b.operador.pulsara(c.respuesta);
  d->cambiar->click();

  QCOMPARE(b.operador.cajas.size(), std::size_t{1});
  QCOMPARE(b.operador.cajas.front().titulo, QStringLiteral("Cambiar de rincón"));
  QCOMPARE(b.operador.cajas.front().texto, QString::fromUtf8(c.pregunta));
  QCOMPARE(b.operador.cajas.front().por_omision, QMessageBox::Yes);
  QCOMPARE(b.rincones(), c.quedan);
  // Memory and file are compared with the same expected list: a change has to be written at once,
  // and a refusal must leave the file as it was.
  QCOMPARE(b.rincones_guardados(), c.quedan);
  // The rows must follow the registry's order after the repaint, which is what lets the loop
  // compare them by number.
  const std::vector<Json> ahora = b.registro->lista();
  QCOMPARE(d->lista->rowCount(), int(ahora.size()));
  for (int r = 0; r < d->lista->rowCount(); ++r)
    QCOMPARE(d->lista->item(r, 1)->text(), q(json::texto(ahora[std::size_t(r)], "rincon")).toUpper());
}

void PruebaTablets::sin_elegir_data() {
  QTest::addColumn<bool>("cambiar");
  QTest::newRow("cambiar de rincon") << true;
  QTest::newRow("quitar") << false;
}

void PruebaTablets::sin_elegir() {
  QFETCH(bool, cambiar);
  Banco b;
  poner(b, {{"Ana", "rojo"}});
  auto d = b.dialogo();
  // Makes the lack of a choice explicit, so the test does not depend on whether the dialog picks a
  // row when it opens.
  d->lista->clearSelection();
  (cambiar ? d->cambiar : d->quitar)->click();
  QCOMPARE(b.operador.cajas.size(), std::size_t{1});
  QCOMPARE(b.operador.cajas.front().titulo, QStringLiteral("Sin elegir"));
  QCOMPARE(b.operador.cajas.front().texto, QStringLiteral("Elige primero una tablet de la lista."));
  // The warning replaces the question, and the only tablet is left untouched.
  QCOMPARE(b.rincones(), (std::vector<std::string>{"Ana:rojo"}));
}

void PruebaTablets::quitar_data() {
  QTest::addColumn<int>("respuesta");
  QTest::addColumn<QStringList>("quedan");
  // Closing the box without an answer has to keep both tablets, the same as No.
  QTest::newRow("si") << int(QMessageBox::Yes) << QStringList{"Beto"};
  QTest::newRow("no") << int(QMessageBox::No) << QStringList{"Ana", "Beto"};
  QTest::newRow("cerrada sin contestar") << int(QMessageBox::NoButton) << QStringList{"Ana", "Beto"};
}

void PruebaTablets::quitar() {
  QFETCH(int, respuesta);
  QFETCH(QStringList, quedan);
  Banco b;
  poner(b, {{"Ana", "rojo"}, {"Beto", "azul"}});
  // As in cambiar_de_rincon, the file must exist beforehand so that the answers that remove
  // nothing can be checked on disk too.
  b.registro->guardar();
  auto d = b.dialogo();
  d->lista->selectRow(0);
  b.operador.pulsara(QMessageBox::StandardButton(respuesta));
  d->quitar->click();

  QCOMPARE(b.operador.cajas.size(), std::size_t{1});
  QCOMPARE(b.operador.cajas.front().titulo, QStringLiteral("Quitar la tablet"));
  QCOMPARE(b.operador.cajas.front().texto,
           QStringLiteral("«Ana» dejará de poder anotar. Para volver a usarla habrá que darla de alta otra vez."));
  // No is the default because a removal cannot be undone from here: the device would have to be
  // registered again, so a stray Enter must not cause one.
  QCOMPARE(b.operador.cajas.front().por_omision, QMessageBox::No);
  QStringList en_la_lista;
  for (int r = 0; r < d->lista->rowCount(); ++r) en_la_lista << d->lista->item(r, 0)->text();
  QCOMPARE(en_la_lista, quedan);
  QCOMPARE(int(b.registro->cuantas()), quedan.size());
  QCOMPARE(int(jueces::Jueces::cargar(rutas::TABLETS_PATH())->cuantas()), quedan.size());
  // The list and the file are not enough: the running service has to refuse the removed token at
  // once, and keep taking it when the operator says no.
  QCOMPARE(b.estado_con("token-de-Anarojo"), quedan.contains("Ana") ? 200 : 401);
}

void PruebaTablets::fila_de_una_tablet_que_ya_no_esta() {
  // The operator picks the red tablet; before the list is repainted, a new red tablet registers from its own
  // thread and takes the old one's place. Removing by row number would remove the blue tablet instead.
  Banco b;
  poner(b, {{"Ana", "rojo"}, {"Beto", "azul"}});
  auto d = b.dialogo();
  d->lista->selectRow(0);
  // The registry now holds Beto and Carla, while the table still shows Ana and Beto. Row 0 is Ana
  // on the screen and Beto in the registry.
  b.registro->anadir("Carla", "token-de-Carla", "rojo");
  // Ready in case a removal is asked for: if the dialog took the row number at its word, this yes
  // would remove a tablet and the comparison below would show it.
  b.operador.pulsara(QMessageBox::Yes);
  d->quitar->click();

  QCOMPARE(b.operador.cajas.front().titulo, QStringLiteral("Sin elegir"));
  QCOMPARE(b.rincones(), (std::vector<std::string>{"Beto:azul", "Carla:rojo"}));
  // The dialog repaints the list when it finds that the choice is gone, so the operator chooses
  // again from what is really there.
  QCOMPARE(fila(d->lista, 0).first(), QStringLiteral("Beto"));
  QCOMPARE(fila(d->lista, 1).first(), QStringLiteral("Carla"));
}

void PruebaTablets::registro_que_no_se_puede_guardar() {
  // A plain file stands where the registry's folder should be.
  QTemporaryDir otra;
  const std::filesystem::path estorbo = std::filesystem::path(otra.path().toStdString()) / "estorbo";
  // The temporary stream is closed at the end of this statement, so the file exists before the
  // registry gets a path that runs through it. No folder can be made under a plain file, so each
  // write fails.
  std::ofstream(estorbo) << "no es una carpeta";
  Banco b(true, {}, estorbo / "tablets.json");
  poner(b, {{"Ana", "rojo"}});
  auto d = b.dialogo();
  d->lista->selectRow(0);
  b.operador.pulsara(QMessageBox::Yes);
  d->cambiar->click();

  // Two boxes, the question and then the error. The second comes after the change has been made in
  // memory.
  QCOMPARE(b.operador.cajas.size(), std::size_t{2});
  const cajas::Caja& error = b.operador.cajas.back();
  QCOMPARE(error.titulo, QStringLiteral("No se pudo guardar"));
  QCOMPARE(error.icono, QMessageBox::Critical);
  // Only the opening is fixed; what follows the line break is the detail of the failure, and that
  // may vary by system.
  QVERIFY2(error.texto.startsWith(QStringLiteral("La lista de tablets no se pudo escribir en disco:\n")),
           qPrintable(error.texto));
  // The change holds for this run, and the list shows it.
  QCOMPARE(b.rincones(), (std::vector<std::string>{"Ana:azul"}));
  QCOMPARE(d->lista->item(0, 1)->text(), QStringLiteral("AZUL"));
}

void PruebaTablets::conexion() {
  Banco b;
  poner(b, {{"Ana", "rojo"}});
  auto d = b.dialogo();
  QVERIFY(d->conexion != nullptr);
  QCOMPARE(d->conexion->text(), QStringLiteral("Apagar conexión"));
  QCOMPARE(
      d->conexion->toolTip(),
      QStringLiteral("Corta el servicio: las tablets dadas de alta dejan de anotar hasta que lo vuelvas a encender."));
  QVERIFY(d->conexion->styleSheet().contains(estilos::PARAR.name()));

  // Ana already has the red corner, so the next click asks whether to replace her.
  b.operador.pulsara(QMessageBox::Yes);
  d->alta_rojo->click();
  QVERIFY(b.servidor->alta_abierta());
  d->conexion->click();
  QVERIFY(!b.servidor->encendido());
  // Switching off also ends the open registration, so a code shown before does not come back to
  // life when the service returns.
  QVERIFY(!b.servidor->alta_abierta());
  QCOMPARE(d->direccion->text(), QStringLiteral("El servicio de tablets está apagado."));
  QCOMPARE(d->qr->text(), QStringLiteral("—"));
  QCOMPARE(d->conexion->text(), QStringLiteral("Encender conexión"));
  QCOMPARE(d->conexion->toolTip(), QStringLiteral("Enciende el servicio para que las tablets puedan entrar y anotar."));
  QVERIFY(d->conexion->styleSheet().contains(estilos::CORRER.name()));
  // The list comes from the registry and not from the service, so it stays filled while the
  // service is off.
  QCOMPARE(fila(d->lista, 0).first(), QStringLiteral("Ana"));

  d->conexion->click();
  QVERIFY(b.servidor->encendido());
  QCOMPARE(d->direccion->text(), QStringLiteral("Para meter una tablet, elige de qué rincón es."));
  QCOMPARE(d->conexion->text(), QStringLiteral("Apagar conexión"));
  // The registration outlives the switch: the same token works again without the device having to
  // register.
  QCOMPARE(b.estado_con("token-de-Anarojo"), 200);
}

void PruebaTablets::conexion_que_no_se_puede_encender() {
  Banco b;
  auto d = b.dialogo();
  // Read while the service is on, to know which port to occupy later.
  const int puerto = b.servidor->puerto();
  d->conexion->click();
  QVERIFY(!b.servidor->encendido());
  // Someone else takes the port while the service is off.
  QTcpServer ocupa;
  // Works as an obstacle because the service asks again for the port it had, even though the bench
  // built it with 0.
  QVERIFY(ocupa.listen(QHostAddress::LocalHost, quint16(puerto)));
  d->conexion->click();
  // The button and the text must follow the service's real state and not the click: the start
  // failed, so the dialog still offers to switch on.
  QVERIFY(!b.servidor->encendido());
  QCOMPARE(d->direccion->text(), QStringLiteral("El servicio de tablets está apagado."));
  QCOMPARE(d->conexion->text(), QStringLiteral("Encender conexión"));
}

void PruebaTablets::sin_interruptor() {
  Banco b;
  DialogoTablets d(b.servidor);
  // Without a switch function there is no button at all and the pointer is null, so code in the
  // dialog that touches `conexion` has to check it first. The search by object name confirms that
  // none was created and left hidden.
  QVERIFY(d.conexion == nullptr);
  QVERIFY(d.findChild<QPushButton*>(QStringLiteral("conexion")) == nullptr);
  QCOMPARE(d.windowTitle(), QStringLiteral("Tablets de los jueces"));
  QCOMPARE(d.objectName(), QStringLiteral("dialogoTablets"));
}

void PruebaTablets::alta_cerrada_por_otro_lado() {
  Banco b;
  auto d = b.dialogo();
  d->alta_azul->click();
  // A look while the registration is open and nobody has come must leave the code on show. This
  // pins that down before the closing below.
  d->_revisar();
  QVERIFY(!d->qr->pixmap().isNull());
  b.servidor->cerrar_alta();
  d->_revisar();
  QVERIFY(d->qr->pixmap().isNull());
  QCOMPARE(d->qr->text(), QStringLiteral("—"));
  // A registration that ends without a tablet clears the code in silence; the announcement is only
  // for one that succeeded.
  QVERIFY(b.operador.cajas.empty());
}

void PruebaTablets::cerrar_cierra_el_alta_data() {
  QTest::addColumn<int>("como");
  QTest::newRow("Cerrar") << 0;
  QTest::newRow("Escape") << 1;
  QTest::newRow("boton de la ventana") << 2;
}

void PruebaTablets::cerrar_cierra_el_alta() {
  QFETCH(int, como);
  Banco b;
  auto d = b.dialogo();
  // The window has to be on screen first, so that Escape reaches it and isVisible() below tells
  // something.
  QVERIFY(QTest::qWaitForWindowExposed(d.get()));
  d->alta_rojo->click();
  QVERIFY(b.servidor->alta_abierta());
  QVERIFY(d->revision->isActive());
  // Read before closing, to try it afterwards as a device that scanned it late would.
  const QString codigo = codigo_mostrado(d->direccion);
  if (como == 0) d->cerrar->click();
  if (como == 1) QTest::keyClick(d.get(), Qt::Key_Escape);
  if (como == 2) d->close();
  QVERIFY(!d->isVisible());
  QVERIFY(!b.servidor->alta_abierta());
  // The timer stops with the dialog, so a closed dialog does not go on looking at the service.
  QVERIFY(!d->revision->isActive());
  // The code is dead; the service goes on.
  QCOMPARE(b.vincular(codigo).estado, 403);
  QVERIFY(b.servidor->encendido());
}

void PruebaTablets::nombres_del_registro() {
  Banco b;
  // Passed to the dialog by address, so it is declared before the dialog and outlives it.
  personas::Registro jueces({personas::Persona("Zoe"), personas::Persona("Ana")}, rutas::JUECES_PATH());
  auto d = b.dialogo(&jueces);
  QStringList items;
  for (int i = 0; i < d->juez->count(); ++i) items << d->juez->itemText(i);
  // A blank entry comes first so that nobody is chosen by default, and the names keep the
  // registry's order: Zoe before Ana, not sorted.
  QCOMPARE(items, (QStringList{"", "Zoe", "Ana"}));
  QCOMPARE(d->juez->currentText(), QString());
  QVERIFY(d->juez->isEditable());
  QVERIFY(d->juez->toolTip().startsWith(QStringLiteral("Quién va a anotar con esta tablet.")));

  // Enter after the name chooses no corner and keeps the dialog open.
  QVERIFY(QTest::qWaitForWindowExposed(d.get()));
  d->juez->setFocus();
  QTest::keyClicks(d->juez->lineEdit(), QStringLiteral("Marta"));
  // In a QDialog, Enter normally presses a default button, and push buttons are candidates unless
  // told otherwise. Here that would open a registration or close the dialog with the name half
  // done.
  QTest::keyClick(d->juez->lineEdit(), Qt::Key_Return);
  QVERIFY(!b.servidor->alta_abierta());
  QVERIFY(d->isVisible());
  QCOMPARE(d->juez->currentText(), QStringLiteral("Marta"));
}

void PruebaTablets::desde_la_ventana() {
  banco::Banco b;
  VentanaDePrueba& ventana = *b.ventana;
  QVERIFY(!ventana.servidor->encendido());
  QCOMPARE(ventana.accion_tablets->text(), QStringLiteral("Tablets…"));
  QCOMPARE(ventana.barra->actions().first(), ventana.accion_tablets);
  bool visto = false;
  bool encendido_al_abrir = false;
  bool alta_abierta = false;
  // Queued before the trigger because the dialog is modal and trigger() does not return until it
  // closes; the lambda runs inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<DialogoTablets*>(QApplication::activeModalWidget());
    if (d == nullptr) return;
    visto = true;
    // Stored here and checked after the dialog has closed, where a failed QVERIFY ends the test
    // itself; inside the lambda it would only leave the lambda.
    encendido_al_abrir = ventana.servidor->encendido();
    d->alta_azul->click();
    alta_abierta = ventana.servidor->alta_abierta();
    // The dialog's switch is the window's: it records the setting.
    d->conexion->click();
    QVERIFY(!ventana.servidor->encendido());
    QVERIFY(ventana.ajustes.tablets_encendidas == false);
    d->conexion->click();
    d->cerrar->click();
  });
  ventana.accion_tablets->trigger();
  QVERIFY(visto);
  QVERIFY(encendido_al_abrir);
  QVERIFY(alta_abierta);
  // Closing ends the registration but not the service, which stays as the switch last left it, and
  // the setting agrees.
  QVERIFY(ventana.servidor->encendido());
  QVERIFY(!ventana.servidor->alta_abierta());
  QVERIFY(ventana.ajustes.tablets_encendidas == true);
}

void PruebaTablets::desde_la_ventana_sin_puerto() {
  QTcpServer ocupa;
  // Any address and a port of the system's choosing, kept busy while the window tries to start its
  // service on that same number from its settings.
  QVERIFY(ocupa.listen(QHostAddress::Any));
  banco::Banco b(Json{{"puerto", ocupa.serverPort()}});
  bool visto = false;
  // Closes a dialog if one does appear, so that a failure is reported through `visto` instead of
  // leaving trigger() waiting.
  QTimer::singleShot(0, [&] {
    if (auto* d = QApplication::activeModalWidget()) {
      visto = true;
      d->close();
    }
  });
  b.ventana->accion_tablets->trigger();
  // The window told why; no dialog over a service that is off.
  QVERIFY(!visto);
  QCOMPARE(b.operador.titulos(), QStringList{"No se pudo encender"});
  QVERIFY(!b.ventana->servidor->encendido());
  // The setting records what was achieved, not what was asked for: the start failed, so it stays
  // off.
  QVERIFY(b.ventana->ajustes.tablets_encendidas == false);
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in a source file, and its generated code needs to see that definition.
QTEST_MAIN(PruebaTablets)
#include "prueba_tablet_qt.moc"
