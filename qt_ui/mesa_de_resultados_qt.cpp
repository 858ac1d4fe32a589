/*
 * Runs the results desk, a window that follows the mats and fights of the shared tournament and
 * lets the operator upload, give back, correct and export. A timer calls mirar(), which collects
 * finished requests, reads the link's snapshot and repaints the tables when its change count has
 * moved. Longer store work is handed to the link as futures that are polled, so the window does
 * not wait for it. The fights painted last stay in vistas_ in row order, which is how a selected
 * row becomes a fight. The brackets are read separately, as whole tournaments, and asked for again
 * when the fights differ.
 */
#include "qt_ui/mesa_de_resultados_qt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <map>

#include "compartido/conexion.h"
#include "core/errores.h"
#include "qt_ui/archivos_qt.h"
#include "qt_ui/botones.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/mesa_compartida_qt.h"
#include "qt_ui/pdf_torneo.h"
#include "records/csv.h"
#include "records/exportacion.h"
#include "records/historial.h"

namespace mesa_de_resultados_qt {

namespace {

QString q(const std::string& texto) { return QString::fromStdString(texto); }

// A wait of zero seconds only asks whether the result is there, so the timer's tick does not
// block.
bool listo(const std::future<Json>& futuro) {
  return futuro.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Read-only, with one whole row selected at a time, which lets elegida() work from the current row
// alone.
QTableWidget* tabla(const QStringList& cabeceras, const char* nombre) {
  auto* t = new QTableWidget(0, static_cast<int>(cabeceras.size()));
  t->setObjectName(QString::fromLatin1(nombre));
  t->setHorizontalHeaderLabels(cabeceras);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->verticalHeader()->setVisible(false);
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

// Reuses the cell and writes only a text that differs, so a repaint every few ticks leaves the
// operator's selection in place.
void poner(QTableWidget* t, int fila, int columna, const QString& texto) {
  auto* celda = t->item(fila, columna);
  if (celda == nullptr) t->setItem(fila, columna, celda = new QTableWidgetItem);
  if (celda->text() != texto) celda->setText(texto);
}

QString nombre(const std::optional<compartido::Rincon>& quien) { return quien ? q(quien->nombre) : QString(); }

// A bracket as one column per round, each cell a fight: both corners, the winner ticked.
QTableWidget* cuadro_de(const torneo::Torneo& t) {
  const std::vector<long long> rondas = t.rondas_armadas();
  QStringList cabeceras;
  // The longest round sets the number of rows. With rounds of 4, 2 and 1 fights the table is 4
  // rows by 3 columns, and the shorter rounds leave their lower cells empty.
  std::size_t filas = 0;
  for (long long ronda : rondas) {
    cabeceras << q(exportacion::nombre_de_la_ronda(t, ronda));
    filas = std::max(filas, t.por_ronda(ronda).size());
  }
  QTableWidget* cuadro = tabla(cabeceras, "cuadro");
  // Undoes what tabla() sets, so the last round is as wide as its names need and no wider.
  cuadro->horizontalHeader()->setStretchLastSection(false);
  cuadro->setRowCount(static_cast<int>(filas));
  for (std::size_t c = 0; c < rondas.size(); ++c) {
    const std::vector<torneo::Pelea> de_la_ronda = t.por_ronda(rondas[c]);
    for (std::size_t f = 0; f < de_la_ronda.size(); ++f) {
      const torneo::Pelea& p = de_la_ronda[f];
      const auto lado = [&](const std::string& rincon) {
        const std::string quien = t.como_se_llama(p, rincon);
        // A corner without a name shows a dash, and the tick goes to the corner that the winner
        // field names; a draw matches neither.
        return (quien.empty() ? QStringLiteral("—") : q(quien)) +
               (p.ganador == rincon ? QStringLiteral(" ✓") : QString());
      };
      poner(cuadro, static_cast<int>(f), static_cast<int>(c), lado("rojo") + "\n" + lado("azul"));
    }
  }
  // Sized after filling, because each cell holds two lines and the widths depend on the names.
  cuadro->resizeRowsToContents();
  cuadro->resizeColumnsToContents();
  return cuadro;
}

// A points tournament as its standings.
QTableWidget* tabla_de(const torneo::Torneo& t) {
  // The first row holds the headers and must be there even when nobody has points yet, since
  // front() is read unchecked.
  const csv::Filas filas = exportacion::clasificacion(t);
  QStringList cabeceras;
  for (const std::string& cabecera : filas.front()) cabeceras << q(cabecera);
  QTableWidget* clasificacion = tabla(cabeceras, "clasificacion");
  // Row f of the list becomes row f - 1 of the table: 5 rows in the list give 4 here.
  clasificacion->setRowCount(static_cast<int>(filas.size() - 1));
  for (std::size_t f = 1; f < filas.size(); ++f)
    for (std::size_t c = 0; c < filas[f].size(); ++c)
      poner(clasificacion, static_cast<int>(f - 1), static_cast<int>(c), q(filas[f][c]));
  clasificacion->resizeColumnsToContents();
  return clasificacion;
}

}  // namespace

// Explains a fight that has not started. A waiting one names the missing corner; a ready one looks
// for a fight on a mat that holds one of its two fighters, and the first match gives the text.
// Fights on a mat or finished get an empty text.
std::string por_que_espera(const compartido::Pelea& p, const std::vector<compartido::Pelea>& todas) {
  if (p.estado == compartido::ESPERANDO) {
    if (!p.rojo && !p.azul) return "Faltan los dos rincones: esperan a sus peleas anteriores";
    // One corner is known at this point, so if red is there the missing one is blue.
    return std::string("Falta el rincón ") + (p.rojo ? "azul" : "rojo") + ": espera a su pelea anterior";
  }
  if (p.estado != compartido::LISTA) return "";
  for (const compartido::Pelea& otra : todas) {
    if (otra.estado != compartido::EN_MESA) continue;
    // Compares each corner here with each corner there, four pairs at most, skipping the unknown
    // ones. Name and club must both match, so namesakes from different clubs do not hold each
    // other up.
    for (const auto* quien : {&p.rojo, &p.azul})
      for (const auto* en_mesa : {&otra.rojo, &otra.azul})
        if (*quien && *en_mesa && (*quien)->nombre == (*en_mesa)->nombre && (*quien)->club == (*en_mesa)->club)
          return (*quien)->nombre + " está peleando en la mesa «" + otra.mesa + "»";
  }
  return "Lista: la toma la primera mesa libre";
}

QString estado_legible(const std::string& estado) {
  if (estado == compartido::ESPERANDO) return QStringLiteral("Esperando");
  if (estado == compartido::LISTA) return QStringLiteral("Lista");
  if (estado == compartido::EN_MESA) return QStringLiteral("En la mesa");
  // Whatever is not one of the three states above reads as finished.
  return QStringLiteral("Terminada");
}

MesaDeResultados::MesaDeResultados(const ajustes::Ajustes& ajustes,
                                   std::function<const std::optional<torneo::Torneo>&()> torneo_de_aqui, QWidget* padre)
    : QDialog(padre), ajustes_(ajustes), torneo_de_aqui_(std::move(torneo_de_aqui)) {
  setObjectName(QStringLiteral("dialogoMesaDeResultados"));
  setWindowTitle(QStringLiteral("Mesa de resultados"));
  setWindowFlag(Qt::Window);
  // The window deletes itself when closed, so it has to be created with new, and a plain pointer
  // to it is not valid after that.
  setAttribute(Qt::WA_DeleteOnClose);

  compartido::Conexion conexion = compartido::de_ajustes(ajustes_);
  // The desk is no mat: it claims nothing, and its outbox is a folder of its own that stays empty, so it never
  // sends this computer's own mat results under no mat's name.
  conexion.mesa.clear();
  // Without a connection enlace_ stays null, and the methods that use it check that first.
  if (!conexion.vacia())
    enlace_ = std::make_unique<compartido::Enlace>(
        conexion,
        compartido::Buzon(compartido::CARPETA_DEL_BUZON().parent_path() / "pendientes_de_la_mesa_de_resultados"));
  if (enlace_) enlace_->vigilar_evento(true);

  luz = new QLabel(QStringLiteral("●"));
  estado = new QLabel;
  estado->setObjectName(QStringLiteral("estado"));
  estado->setTextFormat(Qt::PlainText);
  estado->setWordWrap(true);
  boton_subir = botones::con_nombre(QStringLiteral("Subir el torneo de esta computadora"), "subir");
  boton_subir->setToolTip(
      QStringLiteral("Manda el torneo de «Torneo…» (su gente y su cuadro) al torneo compartido "
                     "como una categoría."));
  connect(boton_subir, &QPushButton::clicked, this, &MesaDeResultados::subir);
  boton_exportar = botones::con_nombre(QStringLiteral("Exportar el evento…"), "exportar");
  boton_exportar->setToolTip(
      QStringLiteral("Todas las peleas en un CSV y, a su lado, el cuadro de cada categoría en PDF."));
  connect(boton_exportar, &QPushButton::clicked, this, &MesaDeResultados::exportar);
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(luz);
  arriba->addWidget(estado, 1);
  arriba->addWidget(boton_subir);
  arriba->addWidget(boton_exportar);

  mesas = tabla({QStringLiteral("Mesa"), QStringLiteral("Pelea"), QStringLiteral("Última señal")}, "mesas");
  peleas = tabla({QStringLiteral("N.º"), QStringLiteral("Categoría"), QStringLiteral("Ronda"), QStringLiteral("Rojo"),
                  QStringLiteral("Azul"), QStringLiteral("Estado"), QStringLiteral("Mesa"), QStringLiteral("Ganador"),
                  QStringLiteral("Por qué espera")},
                 "peleas");
  boton_devolver = botones::con_nombre(QStringLiteral("Devolver la pelea"), "devolver");
  boton_devolver->setToolTip(
      QStringLiteral("Quita la pelea elegida a su mesa (una que ya no responde) y la deja lista "
                     "para otra. Un resultado tardío de aquella mesa ya no cuenta."));
  connect(boton_devolver, &QPushButton::clicked, this, &MesaDeResultados::devolver);
  boton_corregir = botones::con_nombre(QStringLiteral("Corregir el resultado"), "corregir");
  auto* menu = new QMenu(boton_corregir);
  // Each action keeps its own std::string copy of the key, since the loop variables are gone by
  // the time it is clicked. The keys are the words that _pintar_peleas reads back as the winner.
  for (const auto& [clave, texto] : {std::pair{"rojo", "Gana rojo"}, {"azul", "Gana azul"}, {"empate", "Empate"}})
    connect(menu->addAction(QString::fromUtf8(texto)), &QAction::triggered, this,
            [this, ganador = std::string(clave)] { corregir(ganador); });
  boton_corregir->setMenu(menu);
  boton_corregir->setToolTip(
      QStringLiteral("Cambia el ganador de una pelea terminada. No se puede si la pelea a la que "
                     "llevó ya empezó."));
  auto* botones_de_pelea = new QHBoxLayout;
  botones_de_pelea->addStretch(1);
  botones_de_pelea->addWidget(boton_devolver);
  botones_de_pelea->addWidget(boton_corregir);

  auto* con_peleas = new QWidget;
  auto* caja_de_peleas = new QVBoxLayout(con_peleas);
  caja_de_peleas->setContentsMargins(0, 0, 0, 0);
  caja_de_peleas->addWidget(peleas, 1);
  caja_de_peleas->addLayout(botones_de_pelea);
  cuadros = new QTabWidget;
  cuadros->setObjectName(QStringLiteral("cuadros"));
  auto* pestanas = new QTabWidget;
  pestanas->addTab(con_peleas, QStringLiteral("Peleas"));
  pestanas->addTab(cuadros, QStringLiteral("Cuadros y tablas"));

  auto* partes = new QSplitter;
  partes->addWidget(mesas);
  partes->addWidget(pestanas);
  partes->setStretchFactor(1, 3);
  auto* caja = new QVBoxLayout(this);
  caja->addLayout(arriba);
  caja->addWidget(partes, 1);

  reloj_ = new QTimer(this);
  reloj_->setInterval(MS_ENTRE_VISTAZOS);
  connect(reloj_, &QTimer::timeout, this, &MesaDeResultados::mirar);
  reloj_->start();
  estilos::caber(this, 1200, 720);
  // Fills the window at once instead of leaving it blank until the first tick.
  mirar();
}

MesaDeResultados::~MesaDeResultados() = default;

void MesaDeResultados::mirar() {
  if (!enlace_) {
    luz->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(mesa_compartida_qt::COLOR_SIN_SERVIDOR)));
    estado->setText(QStringLiteral("Sin torneo compartido: ponlo en «Reglas y pantalla…» → «Torneo compartido»."));
    // Export is left enabled: it works from torneos_ and answers with a message when that is
    // empty.
    for (QPushButton* boton : {boton_subir, boton_devolver, boton_corregir}) boton->setEnabled(false);
    return;
  }
  if (subida_ && listo(*subida_)) {
    try {
      // get() returns nothing of use here, but it rethrows whatever stopped the upload, which is
      // how the failure reaches the operator.
      subida_->get();
      _decir(QStringLiteral("El torneo de esta computadora ya está en el torneo compartido."));
    } catch (const std::exception& error) {
      _decir(QStringLiteral("No se subió el torneo: %1").arg(q(error.what())));
    }
    // Emptied after success and failure alike; while it is set, subir() refuses to start another
    // upload.
    subida_.reset();
  }
  if (torneos_pedidos_ && listo(*torneos_pedidos_)) {
    try {
      // Gathered apart so that a get() that throws leaves the brackets already on show untouched.
      // Entries that de_dict() cannot read are skipped.
      std::vector<torneo::Torneo> leidos;
      for (const Json& datos : torneos_pedidos_->get())
        if (auto t = torneo::Torneo::de_dict(datos)) leidos.push_back(std::move(*t));
      torneos_ = std::move(leidos);
      _pintar_cuadros();
    } catch (const std::exception&) {
      // The link broke meanwhile: asked again once it is back.
      torneos_viejos_ = true;
    }
    torneos_pedidos_.reset();
  }
  const compartido::Vista vista = enlace_->vista();
  // Each notice replaces the one before in the same label, so the last one stays.
  for (const std::string& aviso : enlace_->tomar_avisos()) _decir(q(aviso));
  // The requests and notices above are looked at before this test, so they are handled even on
  // ticks where the count stands still.
  if (vista.cambios == cambios_) return;
  cambios_ = vista.cambios;
  luz->setStyleSheet(QStringLiteral("color: %1;")
                         .arg(QLatin1String(vista.con_servidor ? mesa_compartida_qt::COLOR_CON_SERVIDOR
                                                               : mesa_compartida_qt::COLOR_SIN_SERVIDOR)));
  // The label is shared with _decir(). When the server answers, it is rewritten only if its text
  // begins with "Sin ", as the offline texts do, so a message about an upload or a correction is
  // not wiped by the next change.
  if (!vista.con_servidor)
    estado->setText(
        QStringLiteral("Sin servidor (%1). Las mesas siguen puntuando y guardan sus resultados.").arg(q(vista.error)));
  else if (estado->text().startsWith(QStringLiteral("Sin ")))
    estado->setText(q(compartido::como_se_lee(compartido::de_ajustes(ajustes_))));
  boton_subir->setEnabled(vista.con_servidor && !subida_);
  _pintar_mesas(vista);
  // Has to come before _pintar_peleas, which replaces vistas_ with the new fights; afterwards the
  // two would be equal and the brackets would not be asked for again. The sizes are compared first
  // because std::equal is given only the start of the second range.
  if (vista.peleas.size() != vistas_.size() ||
      !std::equal(vista.peleas.begin(), vista.peleas.end(), vistas_.begin(),
                  [](const auto& a, const auto& b) { return a.a_dict() == b.a_dict(); }))
    torneos_viejos_ = true;
  _pintar_peleas(vista);
  // One request at a time. If the server is away or a request is still running, the flag stays set
  // and a later snapshot with a new count tries again.
  if (vista.con_servidor && torneos_viejos_ && !torneos_pedidos_) _pedir_torneos();
}

void MesaDeResultados::_pedir_torneos() {
  // Cleared before asking, not on arrival: a change seen while the request is running sets it
  // again, so that change is not lost.
  torneos_viejos_ = false;
  // The tournaments cross over as JSON, and mirar() rebuilds them on the window's side. The work
  // captures nothing and touches no widget.
  torneos_pedidos_ = enlace_->pedir([](compartido::Tienda& tienda) {
    Json todos = Json::array();
    for (const torneo::Torneo& t : tienda.torneos()) todos.push_back(t.a_dict());
    return todos;
  });
}

void MesaDeResultados::_pintar_mesas(const compartido::Vista& vista) {
  mesas->setRowCount(static_cast<int>(vista.mesas.size()));
  for (std::size_t i = 0; i < vista.mesas.size(); ++i) {
    const compartido::MesaDelEvento& m = vista.mesas[i];
    const int fila = static_cast<int>(i);
    poner(mesas, fila, 0, q(m.nombre));
    poner(mesas, fila, 1, m.pelea ? QString::number(*m.pelea) : QStringLiteral("—"));
    // The limit itself still counts as answering, the same rule that devolver() applies.
    const bool callada = m.visto_hace > SEGUNDOS_PARA_CALLADA;
    // The cast drops the fraction: past the limit, 95.7 seconds reads as 95.
    poner(mesas, fila, 2,
          callada ? QStringLiteral("callada hace %1 s").arg(static_cast<long long>(m.visto_hace))
                  : QStringLiteral("ahora"));
    mesas->item(fila, 2)->setForeground(
        QColor(callada ? mesa_compartida_qt::COLOR_SIN_SERVIDOR : mesa_compartida_qt::COLOR_CON_SERVIDOR));
  }
  mesas->resizeColumnsToContents();
}

void MesaDeResultados::_pintar_peleas(const compartido::Vista& vista) {
  // Taken before vistas_ is replaced. The columns are resized only when the number of fights
  // changes, so widths the operator has dragged survive ordinary updates.
  const bool otras_filas = vista.peleas.size() != vistas_.size();
  vistas_ = vista.peleas;
  peleas->setRowCount(static_cast<int>(vistas_.size()));
  for (std::size_t i = 0; i < vistas_.size(); ++i) {
    const compartido::Pelea& p = vistas_[i];
    const int fila = static_cast<int>(i);
    poner(peleas, fila, NUMERO, QString::number(p.numero));
    poner(peleas, fila, CATEGORIA, q(p.categoria));
    poner(peleas, fila, RONDA, QString::number(p.ronda));
    poner(peleas, fila, ROJO, nombre(p.rojo));
    poner(peleas, fila, AZUL, nombre(p.azul));
    poner(peleas, fila, ESTADO, estado_legible(p.estado));
    poner(peleas, fila, MESA, q(p.mesa));
    QString ganador;
    // A draw names no corner, so it is tested first. Otherwise the key becomes a person: "rojo"
    // gives the red corner's name, and another value the blue one's. A fight without a winner
    // leaves the cell empty.
    if (p.ganador == "empate")
      ganador = QStringLiteral("Empate");
    else if (p.ganador)
      ganador = nombre(*p.ganador == "rojo" ? p.rojo : p.azul);
    poner(peleas, fila, GANADOR, ganador);
    // Judged against the whole new list, already in vistas_, so the reason agrees with the states
    // shown in the other rows.
    poner(peleas, fila, POR_QUE, q(por_que_espera(p, vistas_)));
  }
  if (otras_filas) peleas->resizeColumnsToContents();
}

// Rebuilds every tab from torneos_. The open tab is restored by position, not by name, and only if
// that position still exists.
void MesaDeResultados::_pintar_cuadros() {
  const int elegida_antes = cuadros->currentIndex();
  while (cuadros->count() > 0) {
    QWidget* vieja = cuadros->widget(0);
    cuadros->removeTab(0);
    // removeTab() takes the page out without destroying it, so without this each refresh would
    // leave the old tables in memory.
    delete vieja;
  }
  for (const torneo::Torneo& t : torneos_) {
    // A tournament without a category goes by its own name, here and in exportar().
    const std::string& titulo = t.categoria().empty() ? t.nombre() : t.categoria();
    cuadros->addTab(t.tipo() == torneo::ELIMINACION ? cuadro_de(t) : tabla_de(t), q(titulo));
  }
  if (elegida_antes >= 0 && elegida_antes < cuadros->count()) cuadros->setCurrentIndex(elegida_antes);
}

// Row i of the table is vistas_[i], so the table must not be sorted or reordered on its own. With
// no current row Qt gives -1, and the answer is empty.
std::optional<long long> MesaDeResultados::elegida() const {
  const int fila = peleas->currentRow();
  if (fila < 0 || fila >= static_cast<int>(vistas_.size())) return std::nullopt;
  return vistas_[static_cast<std::size_t>(fila)].numero;
}

void MesaDeResultados::_decir(const QString& texto) { estado->setText(texto); }

void MesaDeResultados::devolver() {
  const auto numero = elegida();
  if (!enlace_ || !numero) return;
  // The row is in range here, because elegida() has just checked it.
  const compartido::Pelea& p = vistas_[static_cast<std::size_t>(peleas->currentRow())];
  if (p.estado != compartido::EN_MESA) {
    _decir(QStringLiteral("La pelea %1 no está en ninguna mesa.").arg(p.numero));
    return;
  }
  const auto vista = enlace_->vista();
  // The mat counts as answering when it is in the snapshot under the name the fight carries and
  // was seen within the limit. One that is not listed counts as silent.
  const bool responde = std::any_of(vista.mesas.begin(), vista.mesas.end(), [&](const compartido::MesaDelEvento& m) {
    return m.nombre == p.mesa && m.visto_hace <= SEGUNDOS_PARA_CALLADA;
  });
  // Only a mat that still answers brings up the question; a fight on a silent one is given back
  // straight away.
  if (responde &&
      !cajas::preguntar_si_no(QStringLiteral("Devolver la pelea"),
                              QStringLiteral("La mesa «%1» sigue respondiendo: puede estar peleándola ahora. "
                                             "Si se la devuelves, su resultado no contará.\n\n¿Devolverla?")
                                  .arg(q(p.mesa)),
                              this))
    return;
  // Uses the number copied at the start, so the fight chosen is the one given back even if the
  // timer repaints the rows while the question is open.
  enlace_->devolver(*numero);
  _decir(QStringLiteral("Pelea %1 devuelta: queda lista para otra mesa.").arg(*numero));
}

void MesaDeResultados::corregir(const std::string& ganador) {
  const auto numero = elegida();
  if (!enlace_ || !numero) return;
  // Only a finished fight has a winner to change; for the others the operator is told so and
  // nothing is sent.
  if (vistas_[static_cast<std::size_t>(peleas->currentRow())].estado != compartido::TERMINADA) {
    _decir(QStringLiteral("La pelea %1 no ha terminado: no hay resultado que corregir.").arg(*numero));
    return;
  }
  enlace_->corregir(*numero, ganador);
  // Says sent, not done: the call hands the change to the link, and what comes back shows in a
  // later snapshot or notice.
  _decir(QStringLiteral("Corrección de la pelea %1 enviada.").arg(*numero));
}

void MesaDeResultados::subir() {
  // A second upload is refused until mirar() has collected the first.
  if (!enlace_ || subida_) return;
  if (!torneo_de_aqui_()) {
    _decir(QStringLiteral("Esta computadora no tiene torneo: prepáralo antes en «Torneo…»."));
    return;
  }
  // The work takes its own copy of the tournament, so edits made here while it waits or runs do
  // not reach it.
  subida_ = enlace_->pedir([t = *torneo_de_aqui_()](compartido::Tienda& tienda) {
    tienda.subir_torneo(t);
    return Json(true);
  });
  boton_subir->setEnabled(false);
  _decir(QStringLiteral("Subiendo el torneo…"));
}

// Writes the tournaments read last, without asking the server again, so it also works while the
// link is down. The rows of all categories go into one CSV, and each category gets a PDF beside
// it.
void MesaDeResultados::exportar() {
  if (torneos_.empty()) {
    _decir(QStringLiteral("Todavía no hay categorías del torneo compartido que exportar."));
    return;
  }
  const auto ruta = archivos_qt::para_guardar(this, QStringLiteral("Exportar el evento"), QStringLiteral("evento.csv"),
                                              QStringLiteral("CSV (*.csv)"));
  if (!ruta) return;
  csv::Filas todas;
  QStringList escritos;
  try {
    for (const torneo::Torneo& t : torneos_) {
      const std::string categoria = t.categoria().empty() ? t.nombre() : t.categoria();
      csv::Filas filas = exportacion::peleas(t);
      // The first tournament gives the header row, with the category column put in front. The loop
      // below starts at 1 to skip each tournament's own header: categories of 7 and 3 fights make
      // 11 rows.
      if (todas.empty()) {
        todas.push_back(filas.front());
        todas.front().insert(todas.front().begin(), "Categoría");
      }
      for (std::size_t f = 1; f < filas.size(); ++f) {
        filas[f].insert(filas[f].begin(), csv::texto(categoria));
        todas.push_back(std::move(filas[f]));
      }
      auto pdf = *ruta;
      // Built on the chosen file's name: evento.csv with the category Cadetes gives "evento -
      // Cadetes.pdf" in the same folder. limpio() is applied to the category because it becomes
      // part of a file name.
      pdf.replace_filename(ruta->stem().string() + " - " + historial::limpio(categoria) + ".pdf");
      pdf_torneo::escribir(t, pdf);
      escritos << archivos_qt::texto_de(pdf.filename());
    }
    // Written last. If a PDF fails before this, the error box is shown and the CSV is not written,
    // while the PDFs already finished stay on disk.
    csv::guardar(*ruta, todas);
  } catch (const std::exception& error) {
    cajas::avisar_error(QStringLiteral("No se pudo exportar"), q(errores::texto_de(error)), this);
    return;
  }
  cajas::informar(QStringLiteral("Evento exportado"),
                  QStringLiteral("Las peleas quedaron en:\n%1\n\nY los cuadros, a su lado:\n%2")
                      .arg(archivos_qt::texto_de(*ruta), escritos.join(QStringLiteral("\n"))),
                  this);
}

}  // namespace mesa_de_resultados_qt
