/*
 * Shows the saved bouts in a list and, beside it, the rules, marks and pauses of the current one,
 * with export to CSV. _llenar stores the files' paths in _rutas and gives each its row, so a row
 * number is also an index into _rutas for _mostrar and _a_exportar; sorting the table by itself
 * would break that. The list is read without the marks, and _mostrar and _exportar read the
 * complete files again when they need them. The tables come from tabla, which measures row heights
 * for the visible part only, through a timer that waits for the view to settle.
 */
#include "qt_ui/historial_qt.h"

#include <QAction>
#include <QDate>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/combate.h"
#include "core/errores.h"
#include "core/reglas.h"
#include "qt_ui/archivos_qt.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/plural.h"
#include "records/ajustes.h"
#include "records/csv.h"
#include "records/exportacion.h"
#include "records/historial.h"

namespace historial_qt {

namespace fs = std::filesystem;

namespace {

constexpr int MARGEN_DE_CELDA = 6;       // px on each side of a cell's text
constexpr int ANCHO_DE_NOMBRE = 240;     // px at most for "Quién pegó" before its names wrap
constexpr int ALTO_DE_LAS_PAUSAS = 180;  // px at most for the list of pauses; more rows scroll

QString de(const std::string& texto) { return QString::fromStdString(texto); }

// A member of an object, or null: files are read as they are, whatever their shape.
const Json& miembro(const Json& objeto, const char* clave) {
  // Static because a reference to it is returned: callers keep the result in a const Json&. When
  // the key is found the reference points into `objeto`, which therefore has to outlive it;
  // passing a temporary would leave it dangling.
  static const Json nada;
  if (!objeto.is_object()) return nada;
  const auto encontrado = objeto.find(clave);
  return encontrado == objeto.end() ? nada : *encontrado;
}

// `si_no` is the value for a member that is missing or cannot be read as a whole number.
long long entero(const Json& objeto, const char* clave, long long si_no) {
  return json::entero_truncado(miembro(objeto, clave)).value_or(si_no);
}

// Rows as tall as their wrapped texts, measured only where the view shows them: measuring a thousand
// rows of wrapped text would cost more than reading their files. The rest keep the default height until
// they come into view. Bounded, as measured rows can bring others into view.
void medir_las_filas_a_la_vista(QTableWidget* lista) {
  for (int vuelta = 0; vuelta < 4; ++vuelta) {
    // rowAt gives -1 where there is no row. At the top that means an empty table and nothing to
    // do; at the bottom it means the rows end before the view does, so the round goes on to the
    // last row.
    const int primera = lista->rowAt(0);
    if (primera < 0) return;
    const int ultima = lista->rowAt(lista->viewport()->height() - 1);
    bool alguna_cambio = false;
    for (int fila = primera; fila <= (ultima < 0 ? lista->rowCount() - 1 : ultima); ++fila) {
      const int antes = lista->rowHeight(fila);
      lista->resizeRowToContents(fila);
      alguna_cambio = alguna_cambio || lista->rowHeight(fila) != antes;
    }
    // A round without changes means the visible set is settled. Otherwise it is worked out again:
    // if rows shrink from two lines to one, rows from below move into view still at their default
    // height, and the next round measures them.
    if (!alguna_cambio) return;
  }
}

// Texts wrap inside their cells rather than push a column out of sight: the list gets the narrower
// share of the width, and names and outcomes can be long. Rows follow the columns' widths; a row not yet
// seen is `lineas` lines tall.
QTableWidget* tabla(const QStringList& columnas, const char* nombre, int lineas) {
  auto* lista = new QTableWidget(0, static_cast<int>(columnas.size()));
  lista->setObjectName(QString::fromLatin1(nombre));
  lista->setHorizontalHeaderLabels(columnas);
  lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lista->setAlternatingRowColors(true);
  lista->setWordWrap(true);
  // With no horizontal scroll bar the columns must share the width they have, hence the wrapping
  // and the stretched sections.
  lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  lista->verticalHeader()->hide();
  QHeaderView* cabecera = lista->horizontalHeader();
  cabecera->setHighlightSections(false);
  cabecera->setSectionResizeMode(QHeaderView::Stretch);
  // Polishing applies the stylesheet's font. Measured before it, the metrics below would belong to
  // another font and the default height would be wrong. With a line spacing of 16 px, a two-line
  // row gets 2 * 16 + 2 * 6 = 44 px.
  lista->ensurePolished();
  lista->verticalHeader()->setDefaultSectionSize(lineas * lista->fontMetrics().lineSpacing() + 2 * MARGEN_DE_CELDA);
  // Once the view has settled after a change of widths, a scroll or a new filling.
  auto* a_medir = new QTimer(lista);
  // Starting the timer again while it is pending just restarts it, so filling a thousand rows
  // leads to one measuring, once control is back in the event loop. It is a child of the table and
  // goes away with it.
  a_medir->setSingleShot(true);
  a_medir->setInterval(0);
  QObject::connect(a_medir, &QTimer::timeout, lista, [lista] { medir_las_filas_a_la_vista(lista); });
  const auto medir = [a_medir] { a_medir->start(); };
  QObject::connect(cabecera, &QHeaderView::sectionResized, a_medir, medir);
  // Measuring can itself move the scroll bar and start the timer again; this dies out because rows
  // already measured keep their height.
  QObject::connect(lista->verticalScrollBar(), &QScrollBar::valueChanged, a_medir, medir);
  QObject::connect(lista->model(), &QAbstractItemModel::modelReset, a_medir, medir);
  QObject::connect(lista->model(), &QAbstractItemModel::rowsInserted, a_medir, medir);
  return lista;
}

// A column as wide as its header and the widest of `muestras`.
void fijar_columna(QTableWidget* lista, int columna, const QStringList& muestras,
                   QHeaderView::ResizeMode modo = QHeaderView::Fixed) {
  // As in tabla, the font has to be the stylesheet's before texts are measured.
  lista->ensurePolished();
  QHeaderView* cabecera = lista->horizontalHeader();
  int ancho = cabecera->sectionSizeHint(columna);
  for (const QString& muestra : muestras) ancho = std::max(ancho, lista->fontMetrics().horizontalAdvance(muestra));
  // The mode goes first: a section in Stretch mode takes its size from the view, and resizeSection
  // would have no effect on it.
  cabecera->setSectionResizeMode(columna, modo);
  cabecera->resizeSection(columna, ancho + 2 * MARGEN_DE_CELDA);
}

// The flags leave out editing and dragging. The item has no owner until setItem hands it to a
// table.
QTableWidgetItem* celda(const QString& texto) {
  auto* item = new QTableWidgetItem(texto);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

QTableWidgetItem* celda(const QString& texto, const QColor& color) {
  QTableWidgetItem* item = celda(texto);
  item->setForeground(color);
  return item;
}

// The opener used when the caller gives none; its false result is what makes _abrir_carpeta show
// the path instead.
bool mostrar_en_el_explorador(const QUrl& carpeta) { return QDesktopServices::openUrl(carpeta); }

// Seconds as minutes and seconds, to the nearest second: 31.46 reads 0:31.
// No pause lasts longer than the longest rest or medical time the settings allow: an exhausted one is noted at
// its length, however long it waited.
constexpr double MAS_SEGUNDOS_DE_UNA_PAUSA =
    std::max(ajustes::SEGUNDOS_DE_DESCANSO.maximo, ajustes::SEGUNDOS_DE_TIEMPO_MEDICO.maximo);

// Rounds before splitting, so 59.6 becomes 60 and reads 1:00, not 0:60. There is no hours part:
// 3600 reads 60:00.
QString minutos(double segundos) {
  const long long enteros = std::llround(segundos);
  return QStringLiteral("%1:%2").arg(enteros / 60).arg(enteros % 60, 2, 10, QLatin1Char('0'));
}

QString puntos_en_palabras(int puntos) {
  return puntos == 1 ? QStringLiteral("1 punto") : QStringLiteral("%1 puntos").arg(puntos);
}

// The rules of a saved bout in one line; the zones only where they differ from the factory.
QString en_palabras(const reglas::Reglas& r) {
  QString texto = QStringLiteral("%1 de %2")
                      .arg(r.asaltos == 1 ? QStringLiteral("1 asalto") : QStringLiteral("%1 asaltos").arg(r.asaltos),
                           minutos(r.segundos_por_asalto));
  texto += r.segundos_de_descanso > 0 ? QStringLiteral(", descanso de %1").arg(minutos(r.segundos_de_descanso))
                                      : QStringLiteral(", sin descanso");
  texto += QStringLiteral(", tiempo médico de %1").arg(minutos(r.segundos_de_tiempo_medico));
  texto += QStringLiteral(" · amonestación cada %1 faltas, vale %2")
               .arg(r.faltas_para_amonestacion)
               .arg(puntos_en_palabras(r.puntos_de_amonestacion));
  QStringList cambiadas;
  const auto de_fabrica = zonas::de_fabrica();
  for (const zonas::Zona& z : r.zonas.todas()) {
    // A zone is unchanged only if both its points and its legality match the factory's. One that
    // is not legal is listed as "falta", without its points.
    if (de_fabrica.at(z.clave) == zonas::Valor{z.puntos, z.legal}) continue;
    cambiadas << QStringLiteral("%1 %2").arg(de(z.nombre),
                                             z.legal ? QString::number(z.puntos) : QStringLiteral("falta"));
  }
  texto += cambiadas.isEmpty() ? QStringLiteral(" · zonas de fábrica")
                               : QStringLiteral(" · zonas: %1").arg(cambiadas.join(QStringLiteral(", ")));
  return texto;
}

}  // namespace

// The window comes up already filled: the tables are built first, then connected, then loaded. An
// empty `abrir` is replaced by the desktop's own opener, and `hilos` is passed on to the reading
// of the list.
DialogoHistorial::DialogoHistorial(fs::path carpeta, QWidget* parent, AbridorDeCarpeta abrir, unsigned hilos)
    : QDialog(parent),
      _carpeta(std::move(carpeta)),
      _abrir(abrir ? std::move(abrir) : mostrar_en_el_explorador),
      _hilos(hilos) {
  setObjectName(QStringLiteral("dialogoHistorial"));
  setWindowTitle(QStringLiteral("Combates guardados"));
  setModal(true);

  _combates =
      tabla({QStringLiteral("Cuándo"), QStringLiteral("Rojo"), QStringLiteral("Azul"), QStringLiteral("Cómo quedó")},
            "combates", 2);
  // Several rows can be chosen, for exporting only those; the current row shows its marks.
  _combates->setSelectionMode(QAbstractItemView::ExtendedSelection);

  _titulo = new QLabel(QStringLiteral("Elige un combate de la lista."));
  _titulo->setObjectName(QStringLiteral("titulo"));
  // By default a QLabel guesses whether its text is rich text; the names shown here come from
  // files and must appear letter by letter.
  _titulo->setTextFormat(Qt::PlainText);
  _titulo->setWordWrap(true);
  // The application's stylesheet sets every widget's font, and a stylesheet wins over setFont.
  _titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
  _reglas = new QLabel;
  _reglas->setObjectName(QStringLiteral("reglas"));
  _reglas->setTextFormat(Qt::PlainText);
  _reglas->setWordWrap(true);
  _reglas->hide();
  _golpes =
      tabla({QStringLiteral("As."), QStringLiteral("Quién pegó"), QStringLiteral("Dónde"), QStringLiteral("Puntos")},
            "golpes", 1);
  // The date and time break onto two lines; names get room for a long word and can be widened by hand;
  // the outcome takes the rest.
  fijar_columna(_combates, 0, {QStringLiteral("0000-00-00")});
  for (int columna : {1, 2})
    fijar_columna(_combates, columna, {QStringLiteral("Villanueva")}, QHeaderView::Interactive);
  fijar_columna(_golpes, 0, {QStringLiteral("00")});
  // Its width is set in _mostrar from the names of the bout on show. Column 2 stays stretched and
  // takes up the difference.
  _golpes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
  fijar_columna(_golpes, 3, {QStringLiteral("falta"), QStringLiteral("+00")});
  _pausas = tabla({QStringLiteral("As."), QStringLiteral("Pausa"), QStringLiteral("Duró")}, "pausas", 1);
  fijar_columna(_pausas, 0, {QStringLiteral("00")});
  fijar_columna(_pausas, 2, {QStringLiteral("00:00")});
  _pausas->hide();

  auto* derecha = new QWidget;
  auto* caja_derecha = new QVBoxLayout(derecha);
  caja_derecha->setContentsMargins(0, 0, 0, 0);
  caja_derecha->addWidget(_titulo);
  caja_derecha->addWidget(_reglas);
  caja_derecha->addWidget(_golpes, 1);
  caja_derecha->addWidget(_pausas);

  auto* partido = new QSplitter(Qt::Horizontal);
  partido->setChildrenCollapsible(false);
  partido->addWidget(_combates);
  partido->addWidget(derecha);
  partido->setStretchFactor(0, 3);
  partido->setStretchFactor(1, 4);
  // Far more than the window has, on purpose of proportion only: the splitter scales the sizes
  // down to the room there is, so 700 px would be shared as about 300 and 400, as far as minimum
  // widths allow.
  partido->setSizes({3000, 4000});

  auto* abrir_carpeta = new QPushButton(QStringLiteral("Abrir la carpeta"));
  abrir_carpeta->setObjectName(QStringLiteral("abrir_carpeta"));
  abrir_carpeta->setToolTip(QStringLiteral("Enseña los archivos en el explorador, para copiarlos o mandarlos"));
  // Push buttons in a QDialog are auto-default, and Enter in the list could press one. The other
  // buttons of the bottom row switch it off for the same reason.
  abrir_carpeta->setAutoDefault(false);
  connect(abrir_carpeta, &QPushButton::clicked, this, &DialogoHistorial::_abrir_carpeta);
  _cuenta = new QLabel;
  _cuenta->setObjectName(QStringLiteral("cuenta"));
  auto* cerrar = new QPushButton(QStringLiteral("Cerrar"));
  cerrar->setObjectName(QStringLiteral("cerrar"));
  cerrar->setAutoDefault(false);
  connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* abajo = new QHBoxLayout;
  abajo->addWidget(abrir_carpeta);
  auto* exportar = new QPushButton(QStringLiteral("Exportar…"));
  exportar->setObjectName(QStringLiteral("exportar"));
  exportar->setToolTip(
      QStringLiteral("Escribe los combates de la lista, o los elegidos si se eligen varios, en un archivo CSV "
                     "que abre cualquier hoja de cálculo"));
  exportar->setAutoDefault(false);
  auto* como = new QMenu(exportar);
  como->setObjectName(QStringLiteral("como_exportar"));
  connect(como->addAction(QStringLiteral("Un renglón por combate…")), &QAction::triggered, this,
          [this] { _exportar(false); });
  connect(como->addAction(QStringLiteral("Un renglón por golpe…")), &QAction::triggered, this,
          [this] { _exportar(true); });
  exportar->setMenu(como);
  abajo->addWidget(exportar);
  abajo->addStretch(1);
  abajo->addWidget(_cuenta);
  abajo->addWidget(cerrar);

  auto* caja = new QVBoxLayout(this);
  caja->addWidget(partido, 1);
  caja->addLayout(abajo);

  // Has to be connected before _llenar, whose setCurrentCell then shows the first bout through
  // this same path. The signal also brings the column and the previous cell, which are not needed.
  connect(_combates, &QTableWidget::currentCellChanged, this, [this](int fila, int, int, int) { _mostrar(fila); });
  _llenar();
  estilos::caber(this, ANCHO, ALTO);
}

// A missing or empty name falls back on the corner's own key, so the cell still says which side it
// was.
QString DialogoHistorial::_nombre(const Json& competidores, const std::string& rincon) {
  const std::string nombre = json::texto(miembro(competidores, rincon.c_str()), "nombre");
  return de(nombre.empty() ? rincon : nombre);
}

QString DialogoHistorial::_como_quedo(const Json& resumen, const Json& datos) {
  // Two different gaps: _llenar passes an empty object for a file it could not read, which is said
  // in words, while a file that was read but has no summary gets just a dash.
  if (!resumen.is_object() || resumen.empty()) {
    const bool nada_leido = !datos.is_object() || datos.empty();
    return nada_leido ? QStringLiteral("— no se pudo leer —") : QStringLiteral("—");
  }
  const long long rojo = entero(miembro(resumen, "rojo"), "puntos", 0);
  const long long azul = entero(miembro(resumen, "azul"), "puntos", 0);
  // A tie keeps the order red, blue. With a winner the higher score goes first whichever corner it
  // belongs to: red 3 and blue 5 reads "5 a 3".
  if (json::verdadero(miembro(resumen, "empate"))) return QStringLiteral("Empate, %1 a %2").arg(rojo).arg(azul);
  return QStringLiteral("Gana %1, %2 a %3")
      .arg(de(json::texto(resumen, "nombre_del_ganador")))
      .arg(std::max(rojo, azul))
      .arg(std::min(rojo, azul));
}

void DialogoHistorial::_llenar() {
  // Rows, _rutas and `leidos` run in parallel, so one index serves the three.
  _rutas = historial::listar(_carpeta);
  const std::vector<std::optional<Json>> leidos = historial::leer_sin_golpes(_rutas, _hilos);
  const int filas = static_cast<int>(_rutas.size());
  _combates->setUpdatesEnabled(false);
  _combates->setRowCount(filas);
  for (int fila = 0; fila < filas; ++fila) {
    const fs::path& ruta = _rutas[static_cast<std::size_t>(fila)];
    const Json datos = leidos[static_cast<std::size_t>(fila)].value_or(Json::object());
    const Json& competidores = miembro(datos, "competidores");
    const std::string fecha = json::texto(datos, "fecha");
    // Without a date, the file's name at least identifies the bout.
    _combates->setItem(fila, 0, celda(fecha.empty() ? archivos_qt::texto_de(ruta.filename()) : de(fecha)));
    _combates->setItem(fila, 1, celda(_nombre(competidores, combate::ROJO), estilos::ROJO));
    _combates->setItem(fila, 2, celda(_nombre(competidores, combate::AZUL), estilos::AZUL));
    _combates->setItem(fila, 3, celda(_como_quedo(miembro(datos, "resumen"), datos)));
  }
  medir_las_filas_a_la_vista(_combates);
  _combates->setUpdatesEnabled(true);
  _cuenta->setText(plural::cuantos(filas, "combate", "combates"));
  // Changing the current cell triggers _mostrar. With an empty list nothing is selected and the
  // title keeps its invitation to choose.
  if (filas > 0) _combates->setCurrentCell(0, 0);
}

void DialogoHistorial::_mostrar(int fila) {
  // The table reports -1 when no cell is current.
  if (fila < 0 || fila >= static_cast<int>(_rutas.size())) return;
  // Emptied before reading, because the early returns below must not leave marks, pauses or rules
  // of the previous bout under the new title.
  _golpes->setRowCount(0);
  _pausas->setRowCount(0);
  _pausas->hide();
  _reglas->hide();
  const auto datos = historial::leer(_rutas[static_cast<std::size_t>(fila)]);
  if (!datos) {
    _titulo->setText(QStringLiteral("Ese archivo no se pudo leer."));
    return;
  }
  const Json& competidores = miembro(*datos, "competidores");
  QString titulo = QStringLiteral("%1 vs %2 · %3")
                       .arg(_nombre(competidores, combate::ROJO), _nombre(competidores, combate::AZUL),
                            de(json::texto(*datos, "fecha")));
  // Runs before the title is set, as its count of unreadable pauses is part of the title.
  if (const int ilegibles = _mostrar_pausas(*datos); ilegibles > 0) {
    titulo += QStringLiteral(" · ") + plural::cuantos(ilegibles, "pausa ilegible", "pausas ilegibles");
  }
  _titulo->setText(titulo);
  // Files of earlier versions do not say; an unreadable record of them is left unsaid too.
  if (const auto leidas = reglas::Reglas::de_dict(miembro(*datos, "reglas"))) {
    _reglas->setText(QStringLiteral("Reglas: %1").arg(en_palabras(*leidas)));
    _reglas->show();
  }
  const Json& golpes = miembro(*datos, "golpes");
  // Leaves before updates are switched off, so that no path ends with a frozen table.
  if (!golpes.is_array()) return;
  _golpes->setUpdatesEnabled(false);
  _golpes->setRowCount(static_cast<int>(golpes.size()));
  int linea = 0;
  for (const Json& golpe : golpes) {
    const std::string rincon = json::texto(golpe, "rincon");
    const bool anulado = json::verdadero(miembro(golpe, "anulado"));
    // A foul is tested before an annulment: an annulled foul still reads "falta", struck out,
    // while an annulled mark of 2 points reads "—" rather than "+2".
    const QString puntos = json::verdadero(miembro(golpe, "falta")) ? QStringLiteral("falta")
                           : anulado                                ? QStringLiteral("—")
                                     : QStringLiteral("+%1").arg(entero(golpe, "puntos", 0));
    const std::array<QTableWidgetItem*, 4> celdas = {
        celda(QString::number(entero(golpe, "asalto", 1))),
        celda(_nombre(competidores, rincon), rincon == combate::ROJO ? estilos::ROJO : estilos::AZUL),
        celda(de(combate::nombre_de(json::texto(golpe, "zona")))), celda(puntos)};
    for (int columna = 0; columna < 4; ++columna) {
      QTableWidgetItem* item = celdas[static_cast<std::size_t>(columna)];
      // The font is set on all four cells, so the whole row appears struck out.
      if (anulado) {
        QFont tachada = item->font();
        tachada.setStrikeOut(true);
        item->setFont(tachada);
      }
      _golpes->setItem(linea, columna, item);
    }
    ++linea;
  }
  // Whoever struck gets the width of the longest name, within reason; the place takes the rest.
  QHeaderView* cabecera = _golpes->horizontalHeader();
  // The header's own width is the floor and 240 px the ceiling: names needing 400 px get 240 and
  // wrap. std::clamp requires the floor not to exceed the ceiling, so the header text must stay
  // short. The cast is there because QTableView makes sizeHintForColumn protected, while its base
  // class has it public.
  cabecera->resizeSection(1, std::clamp(static_cast<QAbstractItemView*>(_golpes)->sizeHintForColumn(1),
                                        cabecera->sectionSizeHint(1), ANCHO_DE_NOMBRE));
  medir_las_filas_a_la_vista(_golpes);
  _golpes->setUpdatesEnabled(true);
}

// A single selected row is just the bout being looked at, so it does not narrow the export: one
// chosen out of 30 exports the 30, three chosen export those three. The selection may come in any
// order, and sorting the rows restores that of the list.
std::vector<fs::path> DialogoHistorial::_a_exportar() const {
  std::vector<int> filas;
  for (const QModelIndex& indice : _combates->selectionModel()->selectedRows()) filas.push_back(indice.row());
  if (filas.size() < 2) return _rutas;
  std::sort(filas.begin(), filas.end());
  std::vector<fs::path> elegidas;
  for (const int fila : filas) elegidas.push_back(_rutas[static_cast<std::size_t>(fila)]);
  return elegidas;
}

void DialogoHistorial::_exportar(bool por_golpe) {
  const std::vector<fs::path> cuales = _a_exportar();
  if (cuales.empty()) {
    cajas::informar(QStringLiteral("Nada que exportar"), QStringLiteral("Todavía no hay combates guardados."), this);
    return;
  }
  const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  const auto destino = archivos_qt::para_guardar(
      this, QStringLiteral("Exportar los combates"),
      (por_golpe ? QStringLiteral("golpes %1.csv") : QStringLiteral("combates %1.csv")).arg(hoy),
      QStringLiteral("Hoja de cálculo CSV (*.csv)"));
  // No destination means there is nothing to write, and the dialog goes back to the list without a
  // message.
  if (!destino) return;
  std::vector<Json> combates;
  combates.reserve(cuales.size());
  // Read again in full, since the list was loaded without marks. A file that cannot be read takes
  // its place as an empty object, so `combates` keeps one entry per chosen path.
  for (const fs::path& ruta : cuales) combates.push_back(historial::leer(ruta).value_or(Json::object()));
  // Composing the rows and writing them are both inside the try, so a failure in either ends in
  // the same message and the success notice is not reached.
  try {
    csv::guardar(*destino, por_golpe ? exportacion::por_golpe(combates) : exportacion::por_combate(combates));
  } catch (const std::exception& error) {
    cajas::avisar_error(QStringLiteral("No se pudo exportar"),
                        QStringLiteral("El archivo no se pudo escribir:\n%1").arg(de(::errores::texto_de(error))),
                        this);
    return;
  }
  // Counts bouts, also when the file has one line per mark.
  const int n = static_cast<int>(cuales.size());
  cajas::informar(
      QStringLiteral("Exportado"),
      QStringLiteral("%1 en:\n%2").arg(plural::cuantos(n, "combate", "combates"), archivos_qt::texto_de(*destino)),
      this);
}

int DialogoHistorial::_mostrar_pausas(const Json& datos) {
  const Json& pausas = miembro(datos, "pausas");
  if (!pausas.is_array()) return 0;  // files of earlier versions have none
  // Points into `datos` instead of copying, which holds as long as the table is filled within this
  // call.
  std::vector<const Json*> legibles;
  for (const Json& hecha : pausas) {
    // The type is checked before the value, as get<double> throws on something that is not a
    // number. The limits keep negative or enormous values away from minutos; such a pause is
    // counted instead of shown, so five pauses with two bad ones give three rows and a result of
    // 2.
    const Json& segundos = miembro(hecha, "segundos");
    if (segundos.is_number() && segundos.get<double>() >= 0.0 && segundos.get<double>() <= MAS_SEGUNDOS_DE_UNA_PAUSA)
      legibles.push_back(&hecha);
  }
  const int ilegibles = static_cast<int>(pausas.size() - legibles.size());
  // With nothing to list, the table stays hidden as _mostrar left it, but the count still reaches
  // the title.
  if (legibles.empty()) return ilegibles;
  const Json& competidores = miembro(datos, "competidores");
  _pausas->setRowCount(static_cast<int>(legibles.size()));
  int linea = 0;
  for (const Json* una : legibles) {
    const Json& hecha = *una;
    const std::string rincon = json::texto(hecha, "rincon");
    // A medical time that ran all it was given says so: the competitor could not go on within it.
    const QString medico = miembro(hecha, "agotado") == true ? QStringLiteral("Tiempo médico agotado · %1")
                                                             : QStringLiteral("Tiempo médico · %1");
    // Whatever is not a medical time is shown as a rest and carries no corner colour.
    QTableWidgetItem* que =
        json::texto(hecha, "tipo") == pausa::MEDICO
            ? celda(medico.arg(_nombre(competidores, rincon)), rincon == combate::ROJO ? estilos::ROJO : estilos::AZUL)
            : celda(QStringLiteral("Descanso"));
    _pausas->setItem(linea, 0, celda(QString::number(entero(hecha, "asalto", 1))));
    _pausas->setItem(linea, 1, que);
    _pausas->setItem(linea, 2, celda(minutos(miembro(hecha, "segundos").get<double>())));
    ++linea;
  }
  // Every row is measured here, not just the visible ones, because the height fixed below is taken
  // from their total length.
  _pausas->resizeRowsToContents();
  // As tall as its rows and no taller than a few of them, so the marks keep the room.
  _pausas->setFixedHeight(std::min(
      ALTO_DE_LAS_PAUSAS,
      _pausas->horizontalHeader()->height() + _pausas->verticalHeader()->length() + 2 * _pausas->frameWidth()));
  _pausas->show();
  return ilegibles;
}

// The error_code form of is_directory does not throw: a folder that is missing or cannot be
// examined gives false and leads to the same notice.
void DialogoHistorial::_abrir_carpeta() {
  std::error_code error;
  if (!fs::is_directory(_carpeta, error)) {
    cajas::informar(QStringLiteral("Todavía no hay combates"),
                    QStringLiteral("La carpeta se crea con el primer combate que se guarde:\n%1")
                        .arg(archivos_qt::texto_de(_carpeta)),
                    this);
    return;
  }
  if (!_abrir(QUrl::fromLocalFile(archivos_qt::texto_de(_carpeta))))
    cajas::avisar_error(QStringLiteral("No se pudo abrir la carpeta"),
                        QStringLiteral("Los combates están en:\n%1").arg(archivos_qt::texto_de(_carpeta)), this);
}

}  // namespace historial_qt
