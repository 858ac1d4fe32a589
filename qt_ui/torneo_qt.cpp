/*
 * Runs a tournament on screen: one dialog gathers the competitors and builds the draw, another
 * shows the rounds as columns of fight cards, with a standings table when it goes by points. The
 * tournament itself stays behind Enlace, and DialogoTorneo asks for it again at each use instead
 * of keeping a pointer. A click on a card calls back into DialogoTorneo, which changes the
 * tournament, saves it if the change was accepted and rebuilds the view with pintar. Sending a
 * fight to the scoreboard closes the dialog first and then hands the fight to Enlace.
 */
#include "qt_ui/torneo_qt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/combate.h"
#include "core/errores.h"
#include "qt_ui/archivos_qt.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/pdf_torneo.h"
#include "qt_ui/plural.h"
#include "records/csv.h"
#include "records/exportacion.h"
#include "records/historial.h"

namespace torneo_qt {

namespace {

// Both the label of the combo box's first entry and the value compared to recognise «no filter».
// armar turns it into an empty category, so the word itself does not reach the tournament.
constexpr char TODAS[] = "Todas";
// Stands where a corner would: gana passes it to poner_ganador, and the card compares ganador with
// it to show a draw.
constexpr char EMPATE[] = "empate";
// Follows the order of the addTab calls in DialogoTorneo's constructor: the map is 0 and the table
// 1. Swapping them means changing this too, or pintar would hide the map.
constexpr int PESTANA_DE_LA_TABLA = 1;

QString q(const std::string& texto) { return QString::fromStdString(texto); }
std::string s(const QString& texto) { return texto.toStdString(); }

QPushButton* boton(const QString& texto, const char* nombre) {
  auto* pulsador = new QPushButton(texto);
  pulsador->setObjectName(QString::fromLatin1(nombre));
  return pulsador;
}

// Names are shown as typed: as guessed rich text, a name like "<h1>…" would be drawn as markup.
QLabel* literal(const QString& texto = {}) {
  auto* etiqueta = new QLabel(texto);
  etiqueta->setTextFormat(Qt::PlainText);
  return etiqueta;
}

// Byes and fights still to be decided read in the dark theme's muted colour, in either theme.
QLabel* tenue(const QString& texto) {
  QLabel* etiqueta = literal(texto);
  etiqueta->setStyleSheet(QStringLiteral("color: %1;").arg(::estilos::paleta(true).tenue.name()));
  return etiqueta;
}

// Whatever is not ROJO gets the blue, so callers must pass a real corner and not EMPATE.
QColor color_de(const std::string& rincon) { return rincon == ::combate::ROJO ? ::estilos::ROJO : ::estilos::AZUL; }

}  // namespace

// ---------------------------------------------------------------- new tournament

DialogoNuevoTorneo::DialogoNuevoTorneo(QWidget* parent, const ::personas::Registro& competidores)
    : QDialog(parent), _gente(competidores.lista()) {
  setObjectName(QStringLiteral("dialogoNuevoTorneo"));
  setWindowTitle(QStringLiteral("Torneo nuevo"));
  setModal(true);
  auto* caja = new QVBoxLayout(this);

  caja->addWidget(new QLabel(QStringLiteral("Nombre")));
  nombre = new QLineEdit;
  nombre->setObjectName(QStringLiteral("nombre"));
  nombre->setPlaceholderText(QStringLiteral("Cómo se llama el torneo"));
  caja->addWidget(nombre);

  caja->addWidget(new QLabel(QStringLiteral("Tipo")));
  eliminacion = new QRadioButton(QStringLiteral("Por eliminación — el que pierde se va, hasta la final"));
  eliminacion->setObjectName(QStringLiteral("eliminacion"));
  puntuacion =
      new QRadioButton(QStringLiteral("Por puntuación — nadie se va; cada quien pelea sus combates y manda la tabla"));
  puntuacion->setObjectName(QStringLiteral("puntuacion"));
  auto* tipos = new QButtonGroup(this);
  tipos->addButton(eliminacion);
  tipos->addButton(puntuacion);
  // Set before the toggled signals are connected further down, so nothing reacts to it. The spin
  // box starts disabled to agree with this choice.
  eliminacion->setChecked(true);
  caja->addWidget(eliminacion);
  caja->addWidget(puntuacion);

  auto* fila = new QHBoxLayout;
  fila->addWidget(new QLabel(QStringLiteral("Categoría")));
  categoria = new QComboBox;
  categoria->setObjectName(QStringLiteral("categoria"));
  categoria->addItem(QLatin1String(TODAS));
  for (const std::string& una : competidores.categorias()) categoria->addItem(q(una));
  fila->addWidget(categoria, 1);
  // The engine counts vueltas: with an odd number of people someone rests in each, as the note below says.
  fila->addWidget(new QLabel(QStringLiteral("Vueltas")));
  // Disabling the box does not clear its number: armar passes the value on for either type of
  // tournament.
  combates = new QSpinBox;
  combates->setObjectName(QStringLiteral("combates"));
  combates->setRange(1, 20);
  combates->setValue(3);
  combates->setEnabled(false);
  fila->addWidget(combates);
  caja->addLayout(fila);
  cuantos_combates = new QLabel;
  cuantos_combates->setObjectName(QStringLiteral("cuantos_combates"));
  cuantos_combates->setWordWrap(true);
  caja->addWidget(cuantos_combates);
  // The exclusive radio buttons make puntuacion's toggled signal enough: it fires when scoring is
  // chosen and again when it is left.
  connect(puntuacion, &QRadioButton::toggled, combates, &QSpinBox::setEnabled);
  connect(puntuacion, &QRadioButton::toggled, this, &DialogoNuevoTorneo::_contar_combates);
  connect(combates, &QSpinBox::valueChanged, this, &DialogoNuevoTorneo::_contar_combates);

  caja->addWidget(new QLabel(QStringLiteral("Quiénes pelean")));
  lista = new QListWidget;
  lista->setObjectName(QStringLiteral("lista"));
  lista->setSelectionMode(QAbstractItemView::NoSelection);
  // The boxes look like the program's check boxes, whichever theme is on screen.
  lista->setSpacing(3);
  lista->setStyleSheet(QStringLiteral("QListWidget::indicator { width: 14px; height: 14px; border-radius: 4px;"
                                      " border: 2px solid rgba(127, 127, 127, 150); }"
                                      "QListWidget::indicator:hover { border-color: %1; }"
                                      "QListWidget::indicator:checked { background: %2; border-color: %2; }")
                           .arg(::estilos::AZUL_CLARO.name(), ::estilos::AZUL.name()));
  // A click anywhere on the row marks or unmarks it; on the box itself the list already did.
  connect(lista, &QListWidget::itemPressed, this, [this] { _recien_cambiado = nullptr; });
  // Records that the check box changed between press and click. On a click on the box the list
  // toggles it first, this notes the row, and itemClicked then leaves it alone; on a click on the
  // name nothing is noted and itemClicked does the toggling.
  connect(lista, &QListWidget::itemChanged, this, [this](QListWidgetItem* renglon) { _recien_cambiado = renglon; });
  connect(lista, &QListWidget::itemClicked, this, [this](QListWidgetItem* renglon) {
    if (_recien_cambiado != renglon) {
      renglon->setCheckState(renglon->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // Needed even after the toggle above, since setCheckState has just fired itemChanged and noted
    // the row again.
    _recien_cambiado = nullptr;
  });
  caja->addWidget(lista, 1);

  auto* marcas = new QHBoxLayout;
  QPushButton* todos = boton(QStringLiteral("Marcar todos"), "marcar_todos");
  connect(todos, &QPushButton::clicked, this, [this] { _marcar_todos(true); });
  marcas->addWidget(todos);
  QPushButton* ninguno = boton(QStringLiteral("Desmarcar todos"), "desmarcar_todos");
  connect(ninguno, &QPushButton::clicked, this, [this] { _marcar_todos(false); });
  marcas->addWidget(ninguno);
  marcas->addStretch();
  cuenta = new QLabel;
  cuenta->setObjectName(QStringLiteral("cuenta"));
  marcas->addWidget(cuenta);
  caja->addLayout(marcas);

  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Armar el cuadro"));
  botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  // No style icons: no other button of the program carries one.
  for (QAbstractButton* uno : botones->buttons()) uno->setIcon(QIcon());
  // Accepting just closes the dialog. The caller runs armar afterwards, and the check for two
  // competitors is made there.
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  caja->addWidget(botones);

  connect(lista, &QListWidget::itemChanged, this, &DialogoNuevoTorneo::_contar);
  // Connected after the categories were added, because the first item put into an empty combo box
  // changes its index and would have run _llenar too early. The explicit call below does the first
  // filling.
  connect(categoria, &QComboBox::currentIndexChanged, this, &DialogoNuevoTorneo::_llenar);
  _llenar();
  ::estilos::caber(this, ANCHO_DEL_NUEVO, ALTO_DEL_NUEVO);
}

// Rebuilds the rows for the chosen category with everyone marked, so marks removed earlier do not
// survive a change of category.
void DialogoNuevoTorneo::_llenar() {
  const QString elegida = categoria->currentText();
  const bool todas = elegida.isEmpty() || elegida == QLatin1String(TODAS);
  {
    // Each new row would otherwise report a change and recount the whole list. The block ends
    // before _contar, which then counts once.
    const QSignalBlocker sin_cuenta(lista);
    lista->clear();
    for (const ::personas::Alguien& quien : _gente) {
      if (!todas && q(quien->categoria) != elegida) continue;
      auto* renglon = new QListWidgetItem(q(quien->como_se_lee()), lista);
      // The visible text comes from como_se_lee, so the plain name and the club are kept apart as
      // data. elegidos reads the first role and armar the second.
      renglon->setData(Qt::UserRole, q(quien->nombre));
      renglon->setData(Qt::UserRole + 1, q(quien->club));
      renglon->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      renglon->setCheckState(Qt::Checked);
    }
  }
  _contar();
}

// The number of people also decides how many fights each one gets, so the league note is brought
// up to date along with the count.
void DialogoNuevoTorneo::_contar() {
  cuenta->setText(plural::cuantos(elegidos().size(), "marcado", "marcados"));
  _contar_combates();
}

// Explains to the operator what the chosen number of vueltas means in fights per person. It runs
// when the marks, the type or the vueltas change.
void DialogoNuevoTorneo::_contar_combates() {
  const std::size_t personas = elegidos().size();
  // The note belongs to scoring tournaments with at least two people. While it is hidden the
  // method stops here, so combates_en_la_liga is not asked about zero or one person.
  cuantos_combates->setVisible(puntuacion->isChecked() && personas >= 2);
  if (!cuantos_combates->isVisible()) return;
  // The key is a number of fights and the value how many people have that many. A single key means
  // everyone fights equally often, which gets the short sentence.
  const std::map<long long, std::size_t> cuantos = ::torneo::combates_en_la_liga(personas, combates->value());
  if (cuantos.size() == 1) {
    cuantos_combates->setText(
        QStringLiteral("Cada uno pelea %1.").arg(plural::cuantos(cuantos.begin()->first, "combate", "combates")));
    return;
  }
  QStringList partes;
  // Read backwards so that those with the most fights come first. With 5 people and 3 vueltas,
  // three people rest once: {2: 3, 3: 2} becomes «2 pelean 3 combates y 3 pelean 2 combates».
  for (auto it = cuantos.rbegin(); it != cuantos.rend(); ++it)
    partes << QStringLiteral("%1 %2").arg(plural::cuantos(it->second, "pelea", "pelean"),
                                          plural::cuantos(it->first, "combate", "combates"));
  cuantos_combates->setText(
      QStringLiteral("Con %1 personas descansa una en cada vuelta, así que no todos pelean lo mismo: %2.")
          .arg(personas)
          .arg(partes.join(QStringLiteral(" y "))));
}

// Signals are held back as in _llenar, so marking 30 rows costs one recount and not 30.
void DialogoNuevoTorneo::_marcar_todos(bool marcados) {
  {
    const QSignalBlocker sin_cuenta(lista);
    for (int i = 0; i < lista->count(); ++i) lista->item(i)->setCheckState(marcados ? Qt::Checked : Qt::Unchecked);
  }
  _contar();
}

// Returns names in row order. armar gathers the clubs in a second pass with the same order and the
// same test, and the two must stay alike for name and club to match by position.
std::vector<std::string> DialogoNuevoTorneo::elegidos() const {
  std::vector<std::string> nombres;
  for (int i = 0; i < lista->count(); ++i) {
    const QListWidgetItem* renglon = lista->item(i);
    if (renglon->checkState() == Qt::Checked) nombres.push_back(s(renglon->data(Qt::UserRole).toString()));
  }
  return nombres;
}

// Meant to be called once the dialog has been accepted: it reads the widgets, which still hold the
// choices. With fewer than two people marked it tells the operator and returns nothing, and the
// caller keeps the current tournament. The box hangs from the parent because this dialog is no
// longer on screen by then.
std::optional<::torneo::Torneo> DialogoNuevoTorneo::armar() {
  const std::vector<std::string> quienes = elegidos();
  if (quienes.size() < 2) {
    ::cajas::informar(QStringLiteral("Faltan competidores"), QStringLiteral("Hay que marcar por lo menos a dos."),
                      parentWidget());
    return std::nullopt;
  }
  // A person is a name and a club: two of one name stay two in the tournament.
  std::vector<std::string> clubes;
  for (int i = 0; i < lista->count(); ++i)
    if (lista->item(i)->checkState() == Qt::Checked)
      clubes.push_back(s(lista->item(i)->data(Qt::UserRole + 1).toString()));
  const QString elegida = categoria->currentText();
  ::torneo::Torneo nuevo(s(nombre->text()), puntuacion->isChecked() ? ::torneo::PUNTUACION : ::torneo::ELIMINACION,
                         elegida == QLatin1String(TODAS) ? std::string() : s(elegida), quienes, combates->value(),
                         clubes);
  // The constructor receives the data; this separate step sets up the fights before the tournament
  // is handed out.
  nuevo.armar();
  return nuevo;
}

// ---------------------------------------------------------------- fight card

TarjetaDePelea::TarjetaDePelea(const ::torneo::Pelea& pelea, DialogoTorneo* cuadro) : _cuadro(cuadro), _id(pelea.id) {
  // The style sheet of DialogoTorneo picks out the cards by this name; changing one without the
  // other loses the background and the border.
  setObjectName(QStringLiteral("tarjetaDePelea"));
  setFrameShape(QFrame::StyledPanel);
  // Even columns for the usual names; a longer one widens its round.
  setMinimumWidth(ANCHO_DE_TARJETA);
  auto* caja = new QVBoxLayout(this);
  caja->setContentsMargins(8, 6, 8, 6);
  caja->setSpacing(4);

  // A bye has a single occupied corner, so the name is taken from red if it is filled and from
  // blue otherwise. The card ends here, with no buttons.
  if (pelea.es_pase()) {
    caja->addWidget(
        tenue(QStringLiteral("%1\npasa directo")
                  .arg(q(_cuadro->torneo()->como_se_llama(pelea, pelea.rojo ? ::combate::ROJO : ::combate::AZUL)))));
    return;
  }
  // A fight without its people yet gets a placeholder and no buttons, so nobody can be declared
  // its winner.
  if (pelea.vacia()) {
    caja->addWidget(tenue(QStringLiteral("Por definir")));
    return;
  }
  for (const std::string& rincon : ::combate::RINCONES) _linea_de_rincon(caja, pelea, rincon);
  _linea_de_abajo(caja, pelea);
}

void TarjetaDePelea::_linea_de_rincon(QVBoxLayout* caja, const ::torneo::Pelea& pelea, const std::string& rincon) {
  auto* fila = new QHBoxLayout;
  // In a draw ganador holds EMPATE and matches neither corner: both names stay in normal weight,
  // without a tick, and the bottom line says «Empate».
  const bool gano = pelea.ganador == rincon;
  QLabel* nombre = literal(q(_cuadro->torneo()->como_se_llama(pelea, rincon)));
  nombre->setObjectName(QStringLiteral("nombre_") + q(rincon));
  nombre->setStyleSheet(QStringLiteral("color: %1; font-weight: %2;")
                            .arg(color_de(rincon).name(), gano ? QStringLiteral("bold") : QStringLiteral("normal")));
  fila->addWidget(nombre, 1);
  if (!pelea.terminada()) {
    QPushButton* gana = boton(QStringLiteral("Ganó"), "gano");
    // Both corners' buttons share the object name «gano»; this property is what tells them apart.
    gana->setProperty("rincon", q(rincon));
    gana->setStyleSheet(
        QStringLiteral("background: %1; color: white; border: none; padding: 2px 8px;").arg(color_de(rincon).name()));
    // The fight and the corner are captured by value, because the references given to the
    // constructor need not last until the click.
    connect(gana, &QPushButton::clicked, this, [this, pelea, rincon] { _cuadro->gana(pelea, rincon); });
    fila->addWidget(gana);
  } else if (gano) {
    auto* marca = new QLabel(QStringLiteral("✔"));
    marca->setObjectName(QStringLiteral("marca"));
    fila->addWidget(marca);
  }
  caja->addLayout(fila);
}

// The choices depend on the result: a decided fight can just be undone, an open one can be sent to
// the scoreboard or, when the tournament goes by points, be declared a draw.
void TarjetaDePelea::_linea_de_abajo(QVBoxLayout* caja, const ::torneo::Pelea& pelea) {
  auto* fila = new QHBoxLayout;
  if (pelea.terminada()) {
    if (pelea.ganador == EMPATE) fila->addWidget(new QLabel(QStringLiteral("Empate")));
    QPushButton* quitar = boton(QStringLiteral("Deshacer"), "deshacer");
    connect(quitar, &QPushButton::clicked, this, [this, pelea] { _cuadro->deshacer(pelea); });
    fila->addWidget(quitar);
  } else {
    QPushButton* a_pelear = boton(QStringLiteral("Pelear"), "pelear");
    a_pelear->setToolTip(QStringLiteral("Pone a estos dos en el marcador"));
    connect(a_pelear, &QPushButton::clicked, this, [this, pelea] { _cuadro->pelear(pelea); });
    fila->addWidget(a_pelear);
    // In a knockout someone has to go through to the next round, so a draw is offered only when
    // the tournament goes by points.
    if (_cuadro->es_por_puntos()) {
      QPushButton* empate = boton(QStringLiteral("Empate"), "empate");
      connect(empate, &QPushButton::clicked, this, [this, pelea] { _cuadro->gana(pelea, EMPATE); });
      fila->addWidget(empate);
    }
  }
  fila->addStretch();
  caja->addLayout(fila);
}

// ---------------------------------------------------------------- tournament

DialogoTorneo::DialogoTorneo(Enlace& enlace, QWidget* padre) : QDialog(padre), enlace_(enlace) {
  setObjectName(QStringLiteral("dialogoTorneo"));
  setWindowTitle(QStringLiteral("Torneo"));
  setModal(true);
  // Cards and tabs stand out from the window in either theme without knowing which one is on screen; the
  // tab shown is underlined in the accent colour.
  setStyleSheet(
      QStringLiteral("QFrame#tarjetaDePelea { background: rgba(127, 127, 127, 26);"
                     " border: 1px solid rgba(127, 127, 127, 90); border-radius: 8px; }"
                     "QTabBar::tab { padding: 6px 14px; margin-right: 2px; border: 1px solid rgba(127, 127, "
                     "127, 90); border-bottom: none; border-top-left-radius: 6px; border-top-right-radius: 6px; }"
                     "QTabBar::tab:selected { font-weight: bold; border-bottom: 2px solid %1; }")
          .arg(::estilos::AZUL.name()));
  auto* caja = new QVBoxLayout(this);

  auto* arriba = new QHBoxLayout;
  titulo = literal();
  titulo->setObjectName(QStringLiteral("titulo"));
  titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt;"));
  arriba->addWidget(titulo, 1);
  boton_nuevo = boton(QStringLiteral("Torneo nuevo…"), "torneo_nuevo");
  connect(boton_nuevo, &QPushButton::clicked, this, &DialogoTorneo::_nuevo);
  arriba->addWidget(boton_nuevo);
  boton_exportar = boton(QStringLiteral("Exportar…"), "exportar");
  auto* como = new QMenu(boton_exportar);
  como->setObjectName(QStringLiteral("como_exportar"));
  // Left without text here: pintar names it «Tabla en PDF…» or «Cuadro en PDF…» according to the
  // type of tournament.
  accion_pdf = como->addAction(QString());
  // These three actions share _exportar and differ in the word for the file name, the extension
  // and the writer. The writers dereference torneo() without a test because _exportar returns
  // before calling them when there is none.
  connect(accion_pdf, &QAction::triggered, this, [this] {
    _exportar(es_por_puntos() ? QStringLiteral("tabla") : QStringLiteral("cuadro"), QStringLiteral("pdf"),
              [this](const std::filesystem::path& ruta) { ::pdf_torneo::escribir(*torneo(), ruta); });
  });
  accion_peleas = como->addAction(QStringLiteral("Combates en CSV…"));
  connect(accion_peleas, &QAction::triggered, this, [this] {
    _exportar(QStringLiteral("combates"), QStringLiteral("csv"),
              [this](const std::filesystem::path& ruta) { ::csv::guardar(ruta, ::exportacion::peleas(*torneo())); });
  });
  accion_tabla = como->addAction(QStringLiteral("Tabla en CSV…"));
  connect(accion_tabla, &QAction::triggered, this, [this] {
    _exportar(QStringLiteral("tabla"), QStringLiteral("csv"), [this](const std::filesystem::path& ruta) {
      ::csv::guardar(ruta, ::exportacion::clasificacion(*torneo()));
    });
  });
  boton_exportar->setMenu(como);
  arriba->addWidget(boton_exportar);
  caja->addLayout(arriba);

  pestanas = new QTabWidget;
  pestanas->setObjectName(QStringLiteral("pestanas"));
  mapa = new QScrollArea;
  mapa->setObjectName(QStringLiteral("mapa"));
  // Lets the map fill the area when it is smaller than the view, which gives the stretches between
  // the cards room to spread; a larger map scrolls.
  mapa->setWidgetResizable(true);
  pestanas->addTab(mapa, QStringLiteral("Mapa de combates"));
  tabla = new QTableWidget(0, 8);
  tabla->setObjectName(QStringLiteral("tabla"));
  tabla->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Nombre"), QStringLiteral("Combates"),
                                    QStringLiteral("Ganados"), QStringLiteral("Empates"), QStringLiteral("Perdidos"),
                                    QStringLiteral("Puntos"), QStringLiteral("Dif.")});
  tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabla->setAlternatingRowColors(true);
  tabla->verticalHeader()->setVisible(false);
  // The name column takes the spare width and the others shrink to their contents.
  for (int columna = 0; columna < tabla->columnCount(); ++columna) {
    tabla->horizontalHeader()->setSectionResizeMode(
        columna, columna == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  }
  pestanas->addTab(tabla, QStringLiteral("Tabla"));
  caja->addWidget(pestanas, 1);

  auto* abajo = new QHBoxLayout;
  siguiente = literal();
  siguiente->setObjectName(QStringLiteral("siguiente"));
  abajo->addWidget(siguiente, 1);
  boton_siguiente = boton(QStringLiteral("Pelear el siguiente"), "pelear_el_siguiente");
  // The next fight is asked for at the moment of the click, so the button follows the tournament
  // as it stands and not as it was last painted.
  connect(boton_siguiente, &QPushButton::clicked, this, [this] {
    if (const ::torneo::Torneo* actual = torneo()) {
      if (const std::optional<::torneo::Pelea> proxima = actual->siguiente()) pelear(*proxima);
    }
  });
  abajo->addWidget(boton_siguiente);
  QPushButton* cerrar = boton(QStringLiteral("Cerrar"), "cerrar");
  connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
  abajo->addWidget(cerrar);
  caja->addLayout(abajo);

  // Comes after all the widgets have been made, since it writes to the title, the menu actions,
  // the tabs and the bottom line.
  pintar();
  ::estilos::caber(this, ANCHO, ALTO);
}

const ::torneo::Torneo* DialogoTorneo::torneo() const { return enlace_.torneo_en_curso(); }

// False when there is no tournament, so callers can use it without testing for one first.
bool DialogoTorneo::es_por_puntos() const {
  const ::torneo::Torneo* actual = torneo();
  return actual != nullptr && actual->tipo() == ::torneo::PUNTUACION;
}

// Repaints everything from the tournament instead of patching the card that changed: one result
// can add or remove whole rounds and move the standings.
void DialogoTorneo::pintar() {
  titulo->setText(_titulo());
  boton_exportar->setEnabled(torneo() != nullptr);
  accion_pdf->setText(es_por_puntos() ? QStringLiteral("Tabla en PDF…") : QStringLiteral("Cuadro en PDF…"));
  accion_tabla->setVisible(es_por_puntos());
  // The old map goes later: the card whose button was clicked is still in its click.
  if (QWidget* viejo = mapa->takeWidget()) viejo->deleteLater();
  // setWidget would delete the widget still in the area at once, which is why the old map has been
  // taken out first.
  mapa->setWidget(_columnas());
  pestanas->setTabVisible(PESTANA_DE_LA_TABLA, es_por_puntos());
  _pintar_tabla();
  _pintar_siguiente();
}

// Joins the parts that exist: a knockout with a category and a champion reads «Copa · Juvenil ·
// eliminación  —  GANA ANA». An empty category leaves no stray separator.
QString DialogoTorneo::_titulo() const {
  const ::torneo::Torneo* actual = torneo();
  if (actual == nullptr) return QStringLiteral("No hay ningún torneo armado.");
  QString texto = q(actual->nombre());
  if (!actual->categoria().empty()) texto += QStringLiteral(" · ") + q(actual->categoria());
  texto += es_por_puntos() ? QStringLiteral(" · puntuación") : QStringLiteral(" · eliminación");
  if (const ::torneo::Nombre campeon = actual->campeon()) texto += QStringLiteral("  —  GANA ") + q(*campeon).toUpper();
  return texto;
}

// Builds a new map with one column per round already set up. Without a tournament it returns an
// empty widget, so pintar can treat both cases alike.
QWidget* DialogoTorneo::_columnas() {
  auto* contenido = new QWidget;
  contenido->setObjectName(QStringLiteral("contenidoDelMapa"));
  auto* fila = new QHBoxLayout(contenido);
  fila->setSpacing(ENTRE_RONDAS);
  if (const ::torneo::Torneo* actual = torneo()) {
    for (const long long ronda : actual->rondas_armadas()) {
      auto* columna = new QWidget;
      columna->setObjectName(QStringLiteral("columnaDeRonda"));
      // As wide as its widest card: the cards' own stretches would otherwise share out the map's whole width.
      columna->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
      auto* caja = new QVBoxLayout(columna);
      caja->setContentsMargins(0, 0, 0, 0);
      auto* cabecera = new QLabel(q(::exportacion::nombre_de_la_ronda(*actual, ronda)));
      cabecera->setObjectName(QStringLiteral("cabeceraDeRonda"));
      cabecera->setAlignment(Qt::AlignCenter);
      cabecera->setStyleSheet(QStringLiteral("font-weight: bold;"));
      caja->addWidget(cabecera);
      // Equal stretches before, between and after the cards spread them over the height of the
      // column. A round with a single card has one above and one below, which centres it beside
      // the fuller rounds.
      caja->addStretch();
      for (const ::torneo::Pelea& pelea : actual->por_ronda(ronda)) {
        caja->addWidget(new TarjetaDePelea(pelea, this));
        caja->addStretch();
      }
      fila->addWidget(columna);
    }
  }
  // Takes the width left over, so the rounds stay together on the left.
  fila->addStretch();
  return contenido;
}

// The rows are cleared before the type is tested, so nothing from a previous points tournament
// stays behind in the hidden tab.
void DialogoTorneo::_pintar_tabla() {
  tabla->setRowCount(0);
  if (!es_por_puntos()) return;
  const std::vector<::torneo::Fila> filas = torneo()->tabla();
  tabla->setRowCount(static_cast<int>(filas.size()));
  for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
    const ::torneo::Fila& una = filas[static_cast<std::size_t>(i)];
    // The sign is written out for a positive difference: 7 for and 4 against gives «+3», the
    // reverse «-3», and a tie a plain 0.
    const long long diferencia = una.a_favor - una.en_contra;
    const QStringList celdas{QString::number(una.puesto),
                             q(torneo()->como_se_llama(una.nombre, una.club)),
                             QString::number(una.combates),
                             QString::number(una.ganados),
                             QString::number(una.empatados),
                             QString::number(una.perdidos),
                             QString::number(una.puntos),
                             (diferencia > 0 ? QStringLiteral("+") : QString()) + QString::number(diferencia)};
    for (int columna = 0; columna < celdas.size(); ++columna) {
      auto* celda = new QTableWidgetItem(celdas[columna]);
      if (columna != 1) celda->setTextAlignment(Qt::AlignCenter);
      tabla->setItem(i, columna, celda);
    }
  }
}

// Covers four cases: no tournament leaves the line blank, a pending fight is named, and without
// one the text tells a finished tournament from a round with nothing left to fight. The button is
// enabled just for the second.
void DialogoTorneo::_pintar_siguiente() {
  const ::torneo::Torneo* actual = torneo();
  const std::optional<::torneo::Pelea> proxima = actual != nullptr ? actual->siguiente() : std::nullopt;
  boton_siguiente->setEnabled(proxima.has_value());
  if (actual == nullptr) {
    siguiente->clear();
  } else if (proxima) {
    siguiente->setText(QStringLiteral("Ahora: %1").arg(q(actual->como_se_lee(*proxima))));
  } else {
    siguiente->setText(actual->terminado() ? QStringLiteral("Torneo terminado.")
                                           : QStringLiteral("Nada pendiente en esta ronda."));
  }
}

// Common path of the exports: asks where to save, runs the given writer and reports the outcome.
// Cancelling the file dialog ends it without a message.
void DialogoTorneo::_exportar(const QString& que, const QString& extension,
                              const std::function<void(const std::filesystem::path&)>& escribir) {
  if (torneo() == nullptr) return;
  // The suggested name joins the tournament's name, passed through historial::limpio, with the
  // kind of content, as in «Copa tabla.csv».
  const auto destino = ::archivos_qt::para_guardar(
      this, QStringLiteral("Exportar el torneo"),
      QStringLiteral("%1 %2.%3").arg(q(::historial::limpio(torneo()->nombre())), que, extension),
      extension == QLatin1String("pdf") ? QStringLiteral("PDF (*.pdf)")
                                        : QStringLiteral("Hoja de cálculo CSV (*.csv)"));
  if (!destino) return;
  // An exception must not leave a method that Qt calls from a signal, so a failed write becomes an
  // error box, and the return skips the success message.
  try {
    escribir(*destino);
  } catch (const std::exception& error) {
    ::cajas::avisar_error(QStringLiteral("No se pudo exportar"),
                          QStringLiteral("El archivo no se pudo escribir:\n%1").arg(q(::errores::texto_de(error))),
                          this);
    return;
  }
  ::cajas::informar(QStringLiteral("Exportado"),
                    QStringLiteral("Escrito en:\n%1").arg(::archivos_qt::texto_de(*destino)), this);
}

// rincon is a corner or EMPATE. The fight is found again by its id, since the card's copy shows it
// as it was when painted. Saving depends on the tournament accepting the result, while the repaint
// happens either way.
void DialogoTorneo::gana(const ::torneo::Pelea& pelea, const std::string& rincon) {
  ::torneo::Torneo* actual = enlace_.torneo_en_curso();
  if (actual == nullptr) return;
  if (actual->poner_ganador(pelea.id, rincon)) enlace_.guardar_torneo();
  pintar();
}

void DialogoTorneo::deshacer(const ::torneo::Pelea& pelea) {
  ::torneo::Torneo* actual = enlace_.torneo_en_curso();
  if (actual == nullptr) return;
  // The last element is taken as the latest round. With rounds 1, 2 and 3 set up, undoing a fight
  // of round 2 asks first because 3 > 2; undoing one of round 3 does not.
  const std::vector<long long> rondas = actual->rondas_armadas();
  const bool hay_despues = !rondas.empty() && rondas.back() > pelea.ronda;
  // A points tournament skips the question, because its later fights do not depend on who won this
  // one.
  if (actual->tipo() == ::torneo::ELIMINACION && hay_despues &&
      !::cajas::preguntar_si_no(QStringLiteral("Deshacer el resultado"),
                                QStringLiteral("Las rondas de después se armaron con este ganador, así que se van a "
                                               "borrar y habrá que volver a pelearlas.\n\n¿Seguir?"),
                                this)) {
    return;
  }
  // Reached after a yes or when no question was needed. As in gana, a refused change is not saved.
  if (actual->quitar_ganador(pelea.id)) enlace_.guardar_torneo();
  pintar();
}

void DialogoTorneo::pelear(const ::torneo::Pelea& pelea) {
  // Closed first, so the main window's question about an unsaved bout is asked over the main window.
  accept();
  enlace_.pelear_del_torneo(pelea);
}

// Nothing is replaced until the end: refusing the question, cancelling the dialog or marking too
// few people all leave the current tournament as it was. A finished tournament is replaced without
// the question.
void DialogoTorneo::_nuevo() {
  const ::torneo::Torneo* actual = torneo();
  if (actual != nullptr && !actual->terminado() &&
      !::cajas::preguntar_si_no(QStringLiteral("Torneo nuevo"),
                                QStringLiteral("El torneo de ahora no ha terminado. Se va a guardar una copia y se "
                                               "empezará otro.\n\n¿Seguir?"),
                                this)) {
    return;
  }
  DialogoNuevoTorneo nuevo(this, enlace_.contrincantes());
  if (nuevo.exec() != QDialog::Accepted) return;
  // The dialog is a local object and still exists after exec, so its lists and fields can be read
  // here.
  std::optional<::torneo::Torneo> armado = nuevo.armar();
  if (!armado) return;
  // Ownership passes to Enlace, and pintar then reads the new tournament back through it.
  enlace_.poner_torneo(std::move(*armado));
  pintar();
}

}  // namespace torneo_qt
