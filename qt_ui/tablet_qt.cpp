/*
 * Draws the QR codes and runs the dialog that registers the judges' tablets, moves them between
 * corners and removes them. The service and its registry hold the real state; the dialog shows a
 * picture of it, with each row tied to its tablet by token. Opening a registration shows a code
 * and then waits: a timer asks the service whether a tablet has used it, refreshes how long ago
 * the tablets were heard, and takes down a code no longer open. Actions look the tablet up again,
 * ask the operator, change the registry and repaint the list.
 */
#include "qt_ui/tablet_qt.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <qrcodegen/qrcodegen.hpp>
#include <system_error>
#include <utility>
#include <vector>

#include "core/combate.h"
#include "core/errores.h"
#include "qt_ui/campo_de_nombre_qt.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/salud_qt.h"
#include "records/personas.h"
#include "tablet/jueces.h"
#include "tablet/servidor.h"

namespace tablet_qt {

// Returns a null pixmap when the text does not fit in the largest QR symbol. lado is the side of
// one module in pixels, raised to at least 1 so the image is never empty.
QPixmap imagen_de_qr(const QString& texto, int lado) {
  const QByteArray utf8 = texto.toUtf8();
  std::optional<qrcodegen::QrCode> codigo;
  try {
    // No boost of the level: M is what was asked for, whatever room the symbol has left.
    codigo = qrcodegen::QrCode::encodeSegments(qrcodegen::QrSegment::makeSegments(utf8.constData()),
                                               qrcodegen::QrCode::Ecc::MEDIUM, qrcodegen::QrCode::MIN_VERSION,
                                               qrcodegen::QrCode::MAX_VERSION, -1, false);
  } catch (const qrcodegen::data_too_long&) {
    return {};
  }
  lado = std::max(lado, 1);
  const int modulos = codigo->getSize();
  // The margin goes on both sides: 21 modules with a margin of 4 and lado 5 would give (21 + 8) *
  // 5 = 145 pixels. The white fill becomes that margin and the light modules, so just the dark
  // ones are drawn.
  const int pixeles = (modulos + 2 * MARGEN_DEL_QR) * lado;
  QImage imagen(pixeles, pixeles, QImage::Format_RGB32);
  imagen.fill(Qt::white);
  QPainter pintor(&imagen);
  for (int y = 0; y < modulos; ++y) {
    for (int x = 0; x < modulos; ++x) {
      if (codigo->getModule(x, y)) {
        pintor.fillRect((x + MARGEN_DEL_QR) * lado, (y + MARGEN_DEL_QR) * lado, lado, lado, Qt::black);
      }
    }
  }
  // The painter must let go of the image before it is converted.
  pintor.end();
  return QPixmap::fromImage(imagen);
}

}  // namespace tablet_qt

namespace {

QString q(const std::string& texto) { return QString::fromStdString(texto); }

QString mayusculas(const std::string& rincon) { return q(rincon).toUpper(); }

// Anything that is not ROJO gets ROJO back, so the caller checks with es_rincon first. The
// reference is to a constant, not to the argument.
const std::string& el_otro(const std::string& rincon) {
  return rincon == combate::ROJO ? combate::AZUL : combate::ROJO;
}

QColor color_de(const std::string& rincon) { return rincon == combate::ROJO ? estilos::ROJO : estilos::AZUL; }

// A button painted in one colour with white text, whatever the theme.
void pintar_boton(QPushButton* boton, const QColor& color) {
  boton->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: #ffffff; border: none; }").arg(color.name()));
}

// The text of a member, or "—" when it is absent, null or empty.
QString o_raya(const Json& tablet, const char* clave) {
  const std::string texto = json::texto(tablet, clave);
  return texto.empty() ? QStringLiteral("—") : q(texto);
}

QTableWidgetItem* celda(const QString& texto) {
  auto* item = new QTableWidgetItem(texto);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

// The row keeps the token of its tablet, so a button acts on the tablet the operator sees even when the
// registry changed under the list (a tablet registering from its own thread in the meantime).
constexpr int ROL_DEL_TOKEN = Qt::UserRole;

constexpr int COLUMNAS = 4;
constexpr int COLUMNA_VISTO = 3;
// What the file remembers of a tablet not heard in this run.
constexpr int ROL_DE_LA_ULTIMA_VEZ = Qt::UserRole + 1;

}  // namespace

// jueces may be null, which leaves just the blank entry in the judge box, and alternar may be
// empty, which leaves out the connection button. The widgets are all made before the first
// painting at the end, because the painting methods write to them without checking, save for
// conexion.
DialogoTablets::DialogoTablets(std::shared_ptr<servidor::Servidor> servidor, QWidget* parent,
                               const personas::Registro* jueces, std::function<void()> alternar)
    : QDialog(parent), _servidor(std::move(servidor)), _alternar(std::move(alternar)) {
  setWindowTitle(QStringLiteral("Tablets de los jueces"));
  setObjectName(QStringLiteral("dialogoTablets"));
  estilos::caber(this, 620, 720);

  auto* caja = new QVBoxLayout(this);

  direccion = new QLabel;
  direccion->setObjectName(QStringLiteral("direccion"));
  direccion->setAlignment(Qt::AlignCenter);
  direccion->setTextFormat(Qt::RichText);
  direccion->setTextInteractionFlags(Qt::TextSelectableByMouse);
  caja->addWidget(direccion);

  qr = new QLabel;
  qr->setObjectName(QStringLiteral("qr"));
  qr->setAlignment(Qt::AlignCenter);
  qr->setMinimumHeight(180);
  caja->addWidget(qr);

  explicacion = new QLabel;
  explicacion->setObjectName(QStringLiteral("explicacion"));
  explicacion->setAlignment(Qt::AlignCenter);
  explicacion->setWordWrap(true);
  explicacion->setTextFormat(Qt::RichText);
  caja->addWidget(explicacion);

  auto* fila_juez = new QHBoxLayout;
  fila_juez->addWidget(new QLabel(QStringLiteral("Juez")));
  juez = new QComboBox;
  juez->setObjectName(QStringLiteral("juez"));
  juez->setEditable(true);
  juez->setInsertPolicy(QComboBox::NoInsert);
  campo_de_nombre_qt::limitar(juez->lineEdit());
  juez->setToolTip(
      QStringLiteral("Quién va a anotar con esta tablet. Se puede escribir, o darlo de alta en "
                     "«Jueces…» para tenerlo en la lista."));
  // The blank entry at index 0 means no judge chosen, and _revisar goes back to it after a
  // registration.
  juez->addItem(QString());
  if (jueces != nullptr) {
    for (const std::string& nombre : jueces->nombres()) juez->addItem(q(nombre));
  }
  juez->setCurrentIndex(0);
  fila_juez->addWidget(juez, 1);
  caja->addLayout(fila_juez);

  auto* fila_altas = new QHBoxLayout;
  alta_rojo = new QPushButton(QStringLiteral("Dar de alta la del ROJO"));
  alta_azul = new QPushButton(QStringLiteral("Dar de alta la del AZUL"));
  for (const auto& [boton, rincon] : {std::pair{alta_rojo, combate::ROJO}, std::pair{alta_azul, combate::AZUL}}) {
    pintar_boton(boton, color_de(rincon));
    // The corner is copied into the lambda, since the pair it comes from is gone after the loop.
    connect(boton, &QPushButton::clicked, this, [this, r = rincon] { _abrir_alta(r); });
    fila_altas->addWidget(boton);
  }
  caja->addLayout(fila_altas);

  auto* titulo = new QLabel(QStringLiteral("Tablets dadas de alta"));
  titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
  caja->addWidget(titulo);

  lista = new QTableWidget(0, COLUMNAS);
  lista->setObjectName(QStringLiteral("lista"));
  lista->setHorizontalHeaderLabels(
      {QStringLiteral("Juez"), QStringLiteral("Rincón"), QStringLiteral("Dada de alta"), QStringLiteral("Visto")});
  lista->horizontalHeaderItem(COLUMNA_VISTO)
      ->setToolTip(QStringLiteral("Cuándo habló la tablet con la computadora, en el color de la luz de su rincón: "
                                  "verde, la página responde; ámbar, lleva unos segundos callada; roja, sin noticias. "
                                  "Si no habló desde que se abrió el programa, la última vez que se la oyó."));
  lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  lista->setSelectionMode(QAbstractItemView::SingleSelection);
  lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lista->setAlternatingRowColors(true);
  lista->verticalHeader()->setVisible(false);
  lista->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  lista->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  // Room for both corners' tablets whatever else the dialog shows.
  lista->setMinimumHeight(3 * lista->verticalHeader()->defaultSectionSize() +
                          lista->horizontalHeader()->sizeHint().height());
  caja->addWidget(lista, 1);

  // The page anyone in the hall may open, apart from the judges' code so that nobody scans the wrong one.
  auto* titulo_publico = new QLabel(QStringLiteral("Marcador para el público"));
  titulo_publico->setStyleSheet(QStringLiteral("font-weight: bold;"));
  caja->addWidget(titulo_publico);
  auto* fila_publica = new QHBoxLayout;
  qr_publico = new QLabel;
  qr_publico->setObjectName(QStringLiteral("qr_publico"));
  fila_publica->addWidget(qr_publico);
  direccion_publica = new QLabel;
  direccion_publica->setObjectName(QStringLiteral("direccion_publica"));
  direccion_publica->setTextFormat(Qt::PlainText);
  direccion_publica->setWordWrap(true);
  direccion_publica->setTextInteractionFlags(Qt::TextSelectableByMouse);
  fila_publica->addWidget(direccion_publica, 1);
  caja->addLayout(fila_publica);

  auto* fila_botones = new QHBoxLayout;
  if (_alternar) {
    conexion = new QPushButton;
    conexion->setObjectName(QStringLiteral("conexion"));
    connect(conexion, &QPushButton::clicked, this, &DialogoTablets::_alternar_conexion);
    fila_botones->addWidget(conexion);
  }
  cambiar = new QPushButton(QStringLiteral("Cambiar de rincón"));
  connect(cambiar, &QPushButton::clicked, this, &DialogoTablets::_cambiar_rincon);
  fila_botones->addWidget(cambiar);
  quitar = new QPushButton(QStringLiteral("Quitar esta tablet"));
  ::estilos::dar_papel(quitar, ::estilos::DESTRUIR);
  connect(quitar, &QPushButton::clicked, this, &DialogoTablets::_dar_de_baja);
  fila_botones->addWidget(quitar);
  fila_botones->addStretch();
  cerrar = new QPushButton(QStringLiteral("Cerrar"));
  connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
  fila_botones->addWidget(cerrar);
  caja->addLayout(fila_botones);

  // Enter after typing a judge's name must not open a registration for whichever corner comes first, nor
  // close the dialog and with it the open code: only a click chooses.
  for (QPushButton* boton : findChildren<QPushButton*>()) boton->setAutoDefault(false);

  _pintar_conexion();
  _pintar_lista();
  _sin_alta();
  _pintar_publico();

  // The dialog asks instead of being told, because a tablet registers from another thread and
  // widgets may be touched only from this one. The timer starts after the first painting, so
  // _revisar finds everything in place.
  revision = new QTimer(this);
  revision->setInterval(tablet_qt::MS_ENTRE_REVISIONES);
  connect(revision, &QTimer::timeout, this, &DialogoTablets::_revisar);
  revision->start();
}

// Covers a dialog destroyed without going through done, so that no code stays open with nobody
// looking at it.
DialogoTablets::~DialogoTablets() { _servidor->cerrar_alta(); }

// Accepting, rejecting and closing the window all come through here. The timer stops first, so no
// later check opens a message for a dialog already gone.
void DialogoTablets::done(int resultado) {
  revision->stop();
  _servidor->cerrar_alta();
  QDialog::done(resultado);
}

// The resting state, with no code on offer. Replacing the picture with a text leaves the label's
// pixmap null, which is how _revisar knows there is nothing left to take down.
void DialogoTablets::_sin_alta() {
  qr->clear();
  qr->setText(QStringLiteral("—"));
  direccion->setText(_servidor->encendido() ? QStringLiteral("Para meter una tablet, elige de qué rincón es.")
                                            : QStringLiteral("El servicio de tablets está apagado."));
  explicacion->setText(
      QStringLiteral("Cada tablet anota solo los golpes de SU competidor: la del rojo marca "
                     "dónde pegó el rojo. Por eso el rincón se elige aquí y no en la tablet."));
}

void DialogoTablets::_pintar_conexion() {
  if (conexion == nullptr) return;
  if (_servidor->encendido()) {
    conexion->setText(QStringLiteral("Apagar conexión"));
    conexion->setToolTip(
        QStringLiteral("Corta el servicio: las tablets dadas de alta dejan de anotar hasta que "
                       "lo vuelvas a encender."));
    pintar_boton(conexion, estilos::PARAR);
  } else {
    conexion->setText(QStringLiteral("Encender conexión"));
    conexion->setToolTip(QStringLiteral("Enciende el servicio para que las tablets puedan entrar y anotar."));
    pintar_boton(conexion, estilos::CORRER);
  }
}

// The state is read again from the service instead of assumed, so a switch that did not take
// effect is shown as it is. A code on show gives way to the resting text.
void DialogoTablets::_alternar_conexion() {
  if (_alternar) _alternar();
  _pintar_conexion();
  _pintar_lista();
  _sin_alta();
  _pintar_publico();
}

void DialogoTablets::_pintar_publico() {
  // Cleared first, so neither early return leaves an old code beside its message.
  qr_publico->clear();
  if (!_servidor->encendido()) {
    direccion_publica->setText(QStringLiteral("El servicio de tablets está apagado."));
    return;
  }
  if (!_servidor->marcador_publico()) {
    direccion_publica->setText(QStringLiteral("Apagado en los ajustes («marcador_publico»)."));
    return;
  }
  // The network address is asked for at each painting, so switching the service off and on picks
  // up a changed one.
  const QString enlace = q(servidor::direccion_del_marcador(servidor::ip_de_la_red(), _servidor->puerto()));
  qr_publico->setPixmap(tablet_qt::imagen_de_qr(enlace, tablet_qt::LADO_DEL_CUADRITO_PUBLICO));
  direccion_publica->setText(QStringLiteral("%1\nCualquier teléfono o televisor de la red lo abre sin código: "
                                            "muestra el marcador y no deja anotar.")
                                 .arg(enlace));
}

// Registers nothing itself: it opens a code in the service, and the tablet that uses it is picked
// up later by _revisar. With the service off there is nothing to answer the tablet, so it stops
// before touching the code on show.
void DialogoTablets::_abrir_alta(const std::string& rincon) {
  if (!_servidor->encendido()) {
    cajas::advertir(QStringLiteral("Sin mostrador"),
                    QStringLiteral("El servicio de tablets está apagado. Enciéndelo con «Encender "
                                   "conexión», aquí abajo, y vuelve a intentarlo."),
                    this);
    return;
  }
  // The question names the first tablet of the corner; a refusal returns before a new code is
  // opened, so one already on show stays.
  const std::vector<Json> ya = _servidor->jueces().por_rincon(rincon);
  if (!ya.empty()) {
    const std::string nombre = json::texto(ya.front(), "nombre");
    const QString texto = QStringLiteral(
                              "«%1» está dada de alta en ese rincón. Si das de alta otra, la de antes "
                              "deja de anotar.\n\n¿Cambiarla?")
                              .arg(nombre.empty() ? QStringLiteral("sin nombre") : q(nombre));
    if (!cajas::preguntar_si_no(QStringLiteral("Ya hay una tablet del %1").arg(mayusculas(rincon)), texto, this,
                                cajas::PorOmision::si)) {
      return;
    }
  }
  const auto [clave, enlace] = _servidor->abrir_alta(rincon, juez->currentText().trimmed().toStdString());
  // Escaped because both labels are rich text; the same string serves the heading and the
  // explanation below.
  const QString donde = q(_servidor->direccion()).toHtmlEscaped();
  direccion->setText(QStringLiteral("<span style=\"color: %1; font-weight: bold; font-size: 14pt;\">Tablet del "
                                    "%2</span><br>%3&nbsp;·&nbsp;código <b style=\"font-size: 15pt;\">%4</b>")
                         .arg(color_de(rincon).name(), mayusculas(rincon), donde, q(clave).toHtmlEscaped()));
  qr->setPixmap(tablet_qt::imagen_de_qr(q(enlace)));
  explicacion->setText(QStringLiteral("Apunta la cámara de la tablet al código y toca el aviso que salga. Si la "
                                      "cámara no lo lee, abre el navegador en <b>%1</b> y escribe el código.<br>El "
                                      "código sirve para UNA tablet y se apaga al usarse.")
                           .arg(donde));
}

// The ages are refreshed on every tick. A tablet just registered ends the pass early: the list and
// the resting state are painted before the message, so the dialog behind it is already up to date.
void DialogoTablets::_revisar() {
  _pintar_vistos();
  if (const std::optional<Json> nueva = _servidor->tomar_recien_vinculada()) {
    _pintar_lista();
    _sin_alta();
    juez->setCurrentIndex(0);
    // Needed as well as the index: a name typed by hand can leave the index at 0, and setting it
    // to 0 again would not erase the text.
    juez->clearEditText();
    cajas::informar(QStringLiteral("Tablet lista"),
                    QStringLiteral("«%1» quedó dada de alta en el rincón %2.")
                        .arg(q(json::texto(*nueva, "nombre")), mayusculas(jueces::rincon_de(*nueva))),
                    this);
    return;
  }
  // The code closed without a tablet to report, so its picture goes. The pixmap test keeps the
  // texts from being written again on every tick.
  if (!_servidor->alta_abierta() && !qr->pixmap().isNull()) _sin_alta();
}

// Rebuilds the list from the registry. Going through 0 rows drops the old items, and with them the
// selection, so this is kept for changes; the timer's ordinary ticks use _pintar_vistos.
void DialogoTablets::_pintar_lista() {
  const std::vector<Json> tablets = _servidor->jueces().lista();
  lista->setRowCount(0);
  lista->setRowCount(static_cast<int>(tablets.size()));
  for (int fila = 0; fila < static_cast<int>(tablets.size()); ++fila) {
    const Json& tablet = tablets[static_cast<std::size_t>(fila)];
    const std::string rincon = json::texto(tablet, "rincon");
    auto* nombre = celda(o_raya(tablet, "nombre"));
    nombre->setData(ROL_DEL_TOKEN, q(json::texto(tablet, "token")));
    lista->setItem(fila, 0, nombre);
    // White on the corner's own colour reads in both themes; plain red or blue text is lost on a dark table.
    auto* del_rincon = celda(mayusculas(rincon));
    del_rincon->setBackground(color_de(rincon));
    del_rincon->setForeground(QColor(Qt::white));
    del_rincon->setTextAlignment(Qt::AlignCenter);
    lista->setItem(fila, 1, del_rincon);
    lista->setItem(fila, 2, celda(o_raya(tablet, "vinculada")));
    auto* visto = celda(QString());
    visto->setData(ROL_DE_LA_ULTIMA_VEZ, q(json::texto(tablet, "ultima")));
    lista->setItem(fila, COLUMNA_VISTO, visto);
  }
  _pintar_vistos();
  const bool hay = !tablets.empty();
  cambiar->setEnabled(hay);
  quitar->setEnabled(hay);
}

// Changes texts and colours in place, so the operator's selection survives the timer.
void DialogoTablets::_pintar_vistos() {
  for (int fila = 0; fila < lista->rowCount(); ++fila) {
    const QTableWidgetItem* primera = lista->item(fila, 0);
    QTableWidgetItem* visto = lista->item(fila, COLUMNA_VISTO);
    if (primera == nullptr || visto == nullptr) continue;
    const salud_qt::Tablet tablet{
        {}, _servidor->jueces().visto_hace(primera->data(ROL_DEL_TOKEN).toString().toStdString())};
    const QString ultima = visto->data(ROL_DE_LA_ULTIMA_VEZ).toString();
    // A tablet heard 12 s ago shows what hace gives for 12; one not heard in this run shows the
    // remembered time after «última vez»; one with neither keeps the dash.
    QString texto = QStringLiteral("—");
    if (tablet.visto_hace) {
      texto = salud_qt::hace(*tablet.visto_hace);
    } else if (!ultima.isEmpty()) {
      texto = QStringLiteral("última vez %1").arg(ultima);
    }
    if (visto->text() != texto) visto->setText(texto);
    // The theme is asked for each time, so a change of it reaches the open list.
    const QColor color = salud_qt::color(salud_qt::luz(tablet), estilos::se_ve_oscuro());
    if (visto->foreground().color() != color) visto->setForeground(color);
  }
}

// Finds the selected row's token in the registry and returns a copy of the entry, so the callers
// work with what is registered now and not with the text in the cells. Returns nothing, after
// telling the operator, when no row is selected or the tablet has gone.
std::optional<Json> DialogoTablets::_elegida() {
  const QList<QTableWidgetItem*> elegidos = lista->selectedItems();
  std::optional<Json> tablet;
  if (!elegidos.isEmpty()) {
    const QTableWidgetItem* primera = lista->item(elegidos.front()->row(), 0);
    const std::string token =
        primera == nullptr ? std::string() : primera->data(ROL_DEL_TOKEN).toString().toStdString();
    for (const Json& entrada : _servidor->jueces().lista()) {
      // An empty token matches nothing, or a row without one would pick an entry that lacks it
      // too.
      if (!token.empty() && json::texto(entrada, "token") == token) tablet = entrada;
    }
    // The row showed a tablet that is gone (replaced or removed meanwhile): show the registry as it is now.
    if (!tablet) _pintar_lista();
  }
  if (!tablet) {
    cajas::informar(QStringLiteral("Sin elegir"), QStringLiteral("Elige primero una tablet de la lista."), this);
  }
  return tablet;
}

// Runs a change to the registry and turns a thrown error into a message. The list is painted again
// after a failure too, since the change may hold in memory even if it was not written.
void DialogoTablets::_cambiar_registro(const std::function<void()>& cambio) {
  try {
    cambio();
  } catch (const std::exception& error) {
    cajas::avisar_error(QStringLiteral("No se pudo guardar"),
                        QStringLiteral("La lista de tablets no se pudo escribir en disco:\n%1\n\nSe puede seguir, "
                                       "pero al cerrar el programa se pierde el cambio.")
                            .arg(QString::fromStdString(::errores::texto_de(error))),
                        this);
  }
  _pintar_lista();
}

// Asks first, naming a tablet that holds the other corner, and then acts by token. The entry is a
// copy, so a registration arriving while the question is open does not alter it.
void DialogoTablets::_cambiar_rincon() {
  const std::optional<Json> tablet = _elegida();
  if (!tablet) return;
  const std::string rincon = json::texto(*tablet, "rincon");
  // el_otro would turn an unknown corner into red, so such an entry stops here.
  if (!combate::es_rincon(rincon)) return;
  const std::string& otro = el_otro(rincon);
  const std::string token = json::texto(*tablet, "token");

  QString texto = QStringLiteral("«%1» pasará a anotar los golpes del %2.")
                      .arg(q(json::texto(*tablet, "nombre")), mayusculas(otro));
  for (const Json& duenia : _servidor->jueces().por_rincon(otro)) {
    if (json::texto(duenia, "token") == token) continue;
    const std::string nombre = json::texto(duenia, "nombre");
    texto += QStringLiteral("\n\n«%1» se queda con el %2: se cambian entre ellas.")
                 .arg(nombre.empty() ? QStringLiteral("la otra") : q(nombre), mayusculas(rincon));
    break;
  }
  texto += QStringLiteral("\n\nLos golpes que ya anotaron se quedan como están.");
  if (!cajas::preguntar_si_no(QStringLiteral("Cambiar de rincón"), texto, this, cajas::PorOmision::si)) return;
  // Capturing by reference holds because the change runs before _cambiar_registro returns.
  _cambiar_registro([&] { _servidor->jueces().asignar(token, otro); });
}

// No default answer is passed to this question, while the other two ask for yes.
void DialogoTablets::_dar_de_baja() {
  const std::optional<Json> tablet = _elegida();
  if (!tablet) return;
  const QString texto = QStringLiteral(
                            "«%1» dejará de poder anotar. Para volver a usarla habrá que darla de alta "
                            "otra vez.")
                            .arg(q(json::texto(*tablet, "nombre")));
  if (!cajas::preguntar_si_no(QStringLiteral("Quitar la tablet"), texto, this)) return;
  _cambiar_registro([&] { _servidor->jueces().olvidar(json::texto(*tablet, "token")); });
}
