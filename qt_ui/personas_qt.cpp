/*
 * Shows a registry of people in a searchable table, from which someone can be added, corrected,
 * imported, removed or handed to the caller through an action button. A change goes to the
 * registry first, is then saved by _guardar, and is shown by _pintar_con, which rebuilds the rows
 * from the registry and chooses the person concerned. The table and `mostrados` are filled
 * together, so a row's number is also its index there, and elegido() depends on that. One small
 * form serves both for a new person and for a correction. The two functions at the end set up the
 * same dialog for contestants and for judges.
 */
#include "qt_ui/personas_qt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <exception>

#include "core/combate.h"
#include "core/errores.h"
#include "qt_ui/archivos_qt.h"
#include "qt_ui/campo_de_nombre_qt.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/importar_qt.h"
#include "qt_ui/plural.h"
#include "records/importacion.h"

namespace personas_qt {

namespace {

// Both the filter's first entry and the value that means "no filter". It is compared as text, so
// entry and comparisons must keep using this one constant.
const QString TODAS = QStringLiteral("Todas");

QString q(const std::string& texto) { return QString::fromStdString(texto); }
// Trims both ends, so a name typed as "   " comes out empty and _agregar turns it down.
std::string s(const QString& texto) { return texto.trimmed().toStdString(); }

// Text cells nobody can edit in place: corrections go through the form. The tooltip shows a long club or
// name whole where the column cuts it.
QTableWidgetItem* celda(const std::string& texto) {
  auto* item = new QTableWidgetItem(q(texto));
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  // A tooltip's text is guessed to be rich like a label's: a name is given as plain text made rich.
  item->setToolTip(Qt::convertFromPlainText(item->text()));
  return item;
}

// Its colour only while it can be pressed, as the application's buttons coloured by their text: disabled, it
// looks like any disabled button. Size and border stay the same in both states, so the row never jumps.
QString hoja_de_accion(const QColor& color) {
  return QStringLiteral(
             "QPushButton { border: none; padding: 12px 14px; font-size: %1pt; }"
             " QPushButton:enabled { background: %2; color: white; }")
      .arg(QString::number(::estilos::PT_BASE + 3), color.name());
}

// A button of the dialog's rows: Enter in the search box must not set off whichever comes first.
QPushButton* boton(const QString& texto) {
  auto* b = new QPushButton(texto);
  // Push buttons inside a QDialog are auto-default unless told otherwise.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// ---------------------------------------------------------------- the form

DialogoDeAlguien::DialogoDeAlguien(QWidget* parent, const ::personas::Alguien& quien,
                                   const std::vector<std::string>& categorias, bool con_categoria)
    : QDialog(parent) {
  setObjectName(QStringLiteral("dialogoDeAlguien"));
  // A null `quien` means someone new: the title changes and the fields start empty.
  setWindowTitle(quien ? QStringLiteral("Corregir sus datos") : QStringLiteral("Dar de alta"));
  setModal(true);

  auto* forma = new QFormLayout;
  nombre = new QLineEdit(quien ? q(quien->nombre) : QString());
  nombre->setPlaceholderText(QStringLiteral("Nombre y apellido"));
  nombre->setMinimumWidth(280);
  forma->addRow(QStringLiteral("Nombre"), nombre);
  club = new QLineEdit(quien ? q(quien->club) : QString());
  club->setPlaceholderText(QStringLiteral("Club (opcional)"));
  forma->addRow(QStringLiteral("Club"), club);
  for (QLineEdit* campo : {nombre, club}) campo_de_nombre_qt::limitar(campo);
  if (con_categoria) {
    categoria = new QComboBox;
    categoria->setEditable(true);
    // A typed category is taken as typed; it joins the list once someone has it.
    categoria->setInsertPolicy(QComboBox::NoInsert);
    // An empty entry first, so that a category can be left out or taken away again.
    categoria->addItem(QString());
    for (const std::string& una : categorias) categoria->addItem(q(una));
    // After the entries are in, because adding the first one to an empty box makes it current. The
    // box is editable, so a category that is not in the list is shown as well.
    categoria->setCurrentText(quien ? q(quien->categoria) : QString());
    forma->addRow(QStringLiteral("Categoría"), categoria);
  }

  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // Ok closes the form without looking at the fields; the caller reads datos() once exec() has
  // returned.
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* caja = new QVBoxLayout(this);
  caja->addLayout(forma);
  caja->addWidget(botones);
  nombre->setFocus();
}

// The texts come trimmed. `categoria` is null when the form was built without categories, and its
// text is then empty; callers must not take that for a category the user cleared.
DialogoDeAlguien::Datos DialogoDeAlguien::datos() const {
  return {s(nombre->text()), s(club->text()), categoria ? s(categoria->currentText()) : std::string()};
}

// ---------------------------------------------------------------- the list

DialogoPersonas::DialogoPersonas(QWidget* parent, ::personas::Registro& el_registro, const QString& titulo,
                                 bool con_categorias, std::vector<Accion> las_acciones)
    : QDialog(parent), registro(el_registro), con_categoria(con_categorias), acciones(std::move(las_acciones)) {
  setObjectName(QStringLiteral("dialogoPersonas"));
  setWindowTitle(titulo);
  setModal(true);
  auto* caja = new QVBoxLayout(this);

  auto* arriba = new QHBoxLayout;
  buscador = new QLineEdit;
  buscador->setPlaceholderText(QStringLiteral("Buscar por nombre o club…"));
  buscador->setClearButtonEnabled(true);
  // The table is filled again at each change of the text, with the chosen person kept while still
  // shown.
  connect(buscador, &QLineEdit::textChanged, this, &DialogoPersonas::_pintar);
  arriba->addWidget(buscador, 2);
  if (con_categoria) {
    arriba->addWidget(new QLabel(QStringLiteral("Categoría")));
    filtro = new QComboBox;
    filtro->addItem(TODAS);
    // Connected after the first entry is added: that entry changes the current index, and _pintar
    // would run before the table exists.
    connect(filtro, &QComboBox::currentIndexChanged, this, &DialogoPersonas::_pintar);
    arriba->addWidget(filtro, 1);
  }
  caja->addLayout(arriba);

  QStringList columnas{QStringLiteral("Nombre"), QStringLiteral("Club")};
  if (con_categoria) columnas << QStringLiteral("Categoría");
  tabla = new QTableWidget(0, static_cast<int>(columnas.size()));
  tabla->setHorizontalHeaderLabels(columnas);
  tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabla->setSelectionMode(QAbstractItemView::SingleSelection);
  tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabla->setAlternatingRowColors(true);
  tabla->verticalHeader()->hide();
  tabla->horizontalHeader()->setStretchLastSection(true);
  // Names and clubs are the long texts; a category is a few characters. Both columns can be dragged.
  tabla->setColumnWidth(0, con_categoria ? 270 : 360);
  if (con_categoria) tabla->setColumnWidth(1, 270);
  // The signal's row and column are dropped. The double click has already made its row the current
  // one, which is where _corregir finds the person.
  connect(tabla, &QTableWidget::cellDoubleClicked, this, &DialogoPersonas::_corregir);
  caja->addWidget(tabla, 1);

  if (!acciones.empty()) {
    auto* fila = new QHBoxLayout;
    for (std::size_t i = 0; i < acciones.size(); ++i) {
      QPushButton* b = boton(acciones[i].texto);
      // An action without a colour keeps the look of an ordinary button.
      if (acciones[i].color) b->setStyleSheet(hoja_de_accion(*acciones[i].color));
      // The index is captured by value, as the loop variable is gone by the time of the click;
      // _hacer looks the action up again.
      connect(b, &QPushButton::clicked, this, [this, i] { _hacer(i); });
      fila->addWidget(b);
      // Kept so that _pintar_con can disable them while the table is empty.
      botones_de_accion.push_back(b);
    }
    caja->addLayout(fila);
  }

  auto* abajo = new QHBoxLayout;
  boton_agregar = boton(QStringLiteral("Dar de alta…"));
  connect(boton_agregar, &QPushButton::clicked, this, &DialogoPersonas::_agregar);
  abajo->addWidget(boton_agregar);
  boton_importar = boton(QStringLiteral("Importar…"));
  boton_importar->setToolTip(QStringLiteral("Añade a la lista la gente de una hoja de cálculo guardada como CSV"));
  connect(boton_importar, &QPushButton::clicked, this, &DialogoPersonas::_importar);
  abajo->addWidget(boton_importar);
  boton_corregir = boton(QStringLiteral("Corregir…"));
  connect(boton_corregir, &QPushButton::clicked, this, &DialogoPersonas::_corregir);
  abajo->addWidget(boton_corregir);
  boton_quitar = boton(QStringLiteral("Quitar de la lista"));
  ::estilos::dar_papel(boton_quitar, ::estilos::DESTRUIR);
  connect(boton_quitar, &QPushButton::clicked, this, &DialogoPersonas::_quitar);
  abajo->addWidget(boton_quitar);
  abajo->addStretch();
  cuenta = new QLabel;
  abajo->addWidget(cuenta);
  QPushButton* cerrar = boton(QStringLiteral("Cerrar"));
  // Closing ends in accept(), as an action does in _hacer, so the result of exec() does not tell
  // the two apart.
  connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
  abajo->addWidget(cerrar);
  caja->addLayout(abajo);

  ::estilos::caber(this, ANCHO, ALTO);
  // Only now that every widget exists: the first painting touches the table, the filter, the count
  // and the buttons.
  _pintar();
  buscador->setFocus();
}

::personas::Alguien DialogoPersonas::elegido() const {
  // The current row is -1 when there is none, as in an empty table; the result is then null, and
  // callers have to check for it.
  const int fila = tabla->currentRow();
  if (fila < 0 || static_cast<std::size_t>(fila) >= mostrados.size()) return nullptr;
  return mostrados[static_cast<std::size_t>(fila)];
}

void DialogoPersonas::_llenar_filtro() {
  if (filtro == nullptr) return;
  // Clearing and refilling move the current index; without the blocker each move would call
  // _pintar, which comes back here.
  const QSignalBlocker sin_senales(filtro);
  // Remembered by its text, since the entry's position may change when the list is rebuilt.
  const QString antes = filtro->currentText();
  filtro->clear();
  filtro->addItem(TODAS);
  for (const std::string& una : registro.categorias()) filtro->addItem(q(una));
  const int fila = filtro->findText(antes, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A category that is no longer in the registry falls back to "Todas", rather than leaving the
  // table filtered by something that cannot be seen.
  filtro->setCurrentIndex(fila >= 0 ? fila : 0);
}

bool DialogoPersonas::_se_muestra(const ::personas::Persona& persona, const ::personas::Busqueda& busqueda,
                                  const QString& categoria) const {
  // An empty text filters nothing either. The comparison is exact, capitals included, and the
  // search has to match as well.
  const bool es_de_la_categoria = categoria == TODAS || categoria.isEmpty() || categoria == q(persona.categoria);
  return busqueda.encuentra(persona) && es_de_la_categoria;
}

// The choice is read before the painting starts, because _pintar_con empties `mostrados` and the
// rows that elegido() needs.
void DialogoPersonas::_pintar() { _pintar_con(elegido()); }

void DialogoPersonas::_pintar_con(const ::personas::Alguien& quien) {
  // Before the filter is read below: refilling it may have put it back to "Todas".
  _llenar_filtro();
  const ::personas::Busqueda busqueda(buscador->text().toStdString());
  const QString categoria = filtro ? filtro->currentText() : TODAS;

  mostrados.clear();
  for (const ::personas::Alguien& persona : registro.lista()) {
    if (_se_muestra(*persona, busqueda, categoria)) mostrados.push_back(persona);
  }

  // Going through zero drops the old cells and the current row, so the choice is made afresh at
  // the end.
  tabla->setRowCount(0);
  tabla->setRowCount(static_cast<int>(mostrados.size()));
  int fila_de_quien = -1;
  for (std::size_t i = 0; i < mostrados.size(); ++i) {
    const int fila = static_cast<int>(i);
    tabla->setItem(fila, 0, celda(mostrados[i]->nombre));
    tabla->setItem(fila, 1, celda(mostrados[i]->club));
    if (con_categoria) tabla->setItem(fila, 2, celda(mostrados[i]->categoria));
    // Compared as registry entries and not by name, so two people with the same name in different
    // clubs are not confused.
    if (mostrados[i] == quien) fila_de_quien = fila;
  }

  const bool hay = !mostrados.empty();
  // With no rows there is nobody to act on. The button for corrections stays enabled, and
  // _corregir answers with a message instead.
  for (QPushButton* b : botones_de_accion) b->setEnabled(hay);
  boton_quitar->setEnabled(hay);

  const int total = static_cast<int>(registro.size());
  // With 40 people and a search that finds 3, this reads "3 de 40"; with neither search nor
  // category, only the total is given.
  if (!busqueda.vacia() || categoria != TODAS) {
    cuenta->setText(QStringLiteral("%1 de %2").arg(mostrados.size()).arg(total));
  } else {
    cuenta->setText(plural::cuantos(total, "dado de alta", "dados de alta"));
  }

  // Whoever was chosen stays chosen while still shown; otherwise the first row.
  if (hay) {
    // Someone just added may be hidden by the search: with "ana" typed, a new "Luis" without a
    // match is not shown, and the first row is chosen.
    tabla->setCurrentCell(fila_de_quien >= 0 ? fila_de_quien : 0, 0);
    // Once the table has laid out its new rows, so a newcomer at the bottom is shown whole.
    QMetaObject::invokeMethod(
        tabla, [t = tabla] { t->scrollTo(t->currentIndex()); }, Qt::QueuedConnection);
  }
}

void DialogoPersonas::_agregar() {
  DialogoDeAlguien forma(this, nullptr, registro.categorias(), con_categoria);
  if (forma.exec() != QDialog::Accepted) return;
  const DialogoDeAlguien::Datos datos = forma.datos();
  if (datos.nombre.empty()) {
    ::cajas::informar(QStringLiteral("Sin nombre"), QStringLiteral("Hay que escribir al menos el nombre."), this);
    return;
  }
  const ::personas::Alguien nuevo =
      registro.agregar(datos.nombre, datos.club, con_categoria ? datos.categoria : std::string());
  // Null means that the registry refused the person as a repeat; nothing was added, so there is
  // nothing to save or repaint.
  if (!nuevo) {
    ::cajas::informar(QStringLiteral("Ya estaba"),
                      QStringLiteral("«%1» ya está en la lista con ese club.").arg(q(datos.nombre)), this);
    return;
  }
  // The result is not looked at: if saving fails the user has been told, and the person is still
  // shown from memory.
  _guardar();
  _pintar_con(nuevo);
}

void DialogoPersonas::_importar() {
  const auto archivo = ::archivos_qt::para_abrir(
      this, QStringLiteral("Importar una lista"),
      QStringLiteral("Listas de hoja de cálculo (*.csv *.txt *.tsv);;Todos los archivos (*)"));
  if (!archivo) return;
  const QString nombre_del_archivo = ::archivos_qt::texto_de(archivo->filename());
  ::importacion::Opciones opciones;
  ::importacion::Preparada preparada = ::importacion::preparar(registro, *archivo, con_categoria, opciones);
  // Asked only when the file has a heading to choose from; the file is then prepared a second time
  // with the options as the choice left them. Cancelling ends the import.
  if (preparada.rechazo == ::importacion::Rechazo::sin_columna_de_nombre && !preparada.plan.cabecera.empty()) {
    if (!::importar_qt::elegir_columna(this, preparada.plan.cabecera, nombre_del_archivo, opciones)) return;
    preparada = ::importacion::preparar(registro, *archivo, con_categoria, opciones);
  }
  // Reached by a first refusal for another reason as well as by a refusal after the column was
  // chosen.
  if (preparada.rechazo) {
    ::cajas::advertir(QStringLiteral("No se pudo importar"),
                      ::importar_qt::motivo(*preparada.rechazo, nombre_del_archivo), this);
    return;
  }
  ::importar_qt::DialogoImportar vista(
      this, preparada.plan, *archivo, con_categoria, [&](char separador) -> std::optional<::importacion::Plan> {
        ::importacion::Opciones con_otro = opciones;
        // Tried on a copy, so the column already chosen is kept and one separator tried leaves no
        // trace for the next.
        con_otro.separador = separador;
        ::importacion::Preparada otra = ::importacion::preparar(registro, *archivo, con_categoria, con_otro);
        // No plan tells the preview that the file cannot be read with that separator.
        if (otra.rechazo) return std::nullopt;
        return otra.plan;
      });
  if (vista.exec() != QDialog::Accepted) return;
  // The plan is taken from the preview and not from `preparada`, since another separator may have
  // replaced it there.
  const std::vector<::personas::Alguien> nuevas = ::importacion::importar(registro, vista.plan());
  if (nuevas.empty()) return;
  _guardar();
  // Of all the newcomers the first is chosen, so the table moves to where it is shown.
  _pintar_con(nuevas.front());
}

void DialogoPersonas::_corregir() {
  const ::personas::Alguien quien = elegido();
  // Possible with an empty table, because the button is not disabled then.
  if (!quien) {
    ::cajas::informar(QStringLiteral("Sin elegir"), QStringLiteral("Elige primero a alguien de la lista."), this);
    return;
  }
  DialogoDeAlguien forma(this, quien, registro.categorias(), con_categoria);
  if (forma.exec() != QDialog::Accepted) return;
  const DialogoDeAlguien::Datos datos = forma.datos();
  // Without categories the form gives an empty one, so the person's own is passed back; otherwise
  // correcting a judge's name would wipe it. A false result means the registry refused the change.
  if (!registro.cambiar(quien, datos.nombre, datos.club, con_categoria ? datos.categoria : quien->categoria)) {
    ::cajas::informar(QStringLiteral("Ya hay otro así"), QStringLiteral("Ya existe alguien con ese nombre y ese club."),
                      this);
    return;
  }
  _guardar();
  _pintar_con(quien);
}

void DialogoPersonas::_quitar() {
  const ::personas::Alguien quien = elegido();
  // Silent, unlike _corregir: this button is disabled while there are no rows.
  if (!quien) return;
  if (!::cajas::preguntar_si_no(QStringLiteral("Quitar de la lista"),
                                QStringLiteral("«%1» sale de la lista.\n\nLo que ya hizo NO se toca: los combates "
                                               "guardan los nombres tal como estaban.")
                                    .arg(q(quien->nombre)),
                                this)) {
    return;
  }
  registro.quitar(quien);
  _guardar();
  // Nobody to keep chosen, so the first row is taken if any is left.
  _pintar_con(nullptr);
}

void DialogoPersonas::_hacer(std::size_t cual) {
  const ::personas::Alguien quien = elegido();
  if (!quien || cual >= acciones.size()) return;
  // A copy, so the action works with the data as it was at the click, whatever it does to the
  // registry.
  const ::personas::Persona persona = *quien;
  // The action runs while the dialog is still open; it closes only once the action has returned.
  acciones[cual].hacer(persona);
  accept();
}

// A failure is told to the user and answered with false, never thrown. The change is not undone:
// it stays in memory, and a later save that succeeds can still write it.
bool DialogoPersonas::_guardar() {
  try {
    registro.guardar();
    return true;
  } catch (const std::exception& error) {
    ::cajas::avisar_error(QStringLiteral("No se pudo guardar"),
                          QStringLiteral("La lista no se pudo escribir en disco:\n%1\n\nSe puede seguir trabajando, "
                                         "pero se perderá al cerrar.")
                              .arg(q(::errores::texto_de(error))),
                          this);
    return false;
  }
}

// ---------------------------------------------------------------- the two lists of the main window

namespace {

Accion a_la_esquina(const PonerEnLaEsquina& poner, const QString& texto, const QColor& color,
                    const std::string& rincon) {
  // Both are captured by value: the button is pressed long after this function has returned, when
  // references to its parameters might no longer hold.
  return {texto, color, [poner, rincon](const ::personas::Persona& persona) { poner(rincon, persona); }};
}

}  // namespace

// With categories and two actions, one per corner, each of which passes its corner and the chosen
// person to `poner`. The caller owns the dialog and must release it before `padre` is destroyed,
// because Qt deletes a parent's children itself.
std::unique_ptr<DialogoPersonas> abrir_contrincantes(QWidget* padre, ::personas::Registro& competidores,
                                                     const PonerEnLaEsquina& poner) {
  return std::make_unique<DialogoPersonas>(
      padre, competidores, QStringLiteral("Contrincantes"), true,
      std::vector<Accion>{a_la_esquina(poner, QStringLiteral("Poner en ROJO"), ::estilos::ROJO, ::combate::ROJO),
                          a_la_esquina(poner, QStringLiteral("Poner en AZUL"), ::estilos::AZUL, ::combate::AZUL)});
}

std::unique_ptr<DialogoPersonas> abrir_jueces(QWidget* padre, ::personas::Registro& jueces) {
  // No categories, so neither the filter nor the third column is built. The same ownership rule
  // holds as for the contestants' dialog.
  return std::make_unique<DialogoPersonas>(padre, jueces, QStringLiteral("Jueces"), false);
}

}  // namespace personas_qt
