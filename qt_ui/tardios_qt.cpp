/*
 * Lets the operator settle marks that arrived after their round ended, and keeps the main window
 * in step with them. VentanaCombate::_pintar_tardios fetches the list from the table, announces
 * the entries it has not yet seen, updates the button and passes the list to the dialog if it is
 * open. The dialog names a mark by its row position, so its rows must stay in the order of
 * ::tardios::lista. An accepted decision emits decidido, which runs the window's _refrescar; a
 * refused one ends in a warning.
 */
#include "qt_ui/tardios_qt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include "core/combate.h"
#include "core/tardio.h"
#include "core/tiempo.h"
#include "qt_ui/app_qt.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/plural.h"

namespace tardios_qt {
namespace {

QString q(const std::string& texto) { return QString::fromStdString(texto); }

// A state other than CONTADO or DESCARTADO reads as undecided. A mark from an earlier bout keeps
// its own state and gains the suffix, as in «Descartado · de un combate anterior».
QString texto_del_estado(const ::tardios::Entrada& entrada) {
  const QString estado = entrada.estado == ::tardio::CONTADO      ? QStringLiteral("Contado")
                         : entrada.estado == ::tardio::DESCARTADO ? QStringLiteral("Descartado")
                                                                  : QStringLiteral("Sin decidir");
  return entrada.de_otro_combate ? estado + QStringLiteral(" · de un combate anterior") : estado;
}

}  // namespace

// Zero gives the bare title with no number. _pintar_tardios relies on a different count giving a
// different text.
QString texto_del_boton(std::size_t sin_decidir) {
  if (sin_decidir == 0) return QStringLiteral("Golpes que llegaron tarde");
  return QStringLiteral("Golpes que llegaron tarde (%1)").arg(sin_decidir);
}

QString aviso_de_llegada(const ::tardios::Entrada& entrada) {
  return QStringLiteral("Llegó tarde un golpe del juez del %1").arg(q(entrada.rincon));
}

// Starts with an empty table; the rows come later through mostrar. la_mesa is kept as a reference,
// so the table must outlive the dialog.
DialogoTardios::DialogoTardios(::mesa::Mesa& la_mesa, QColor tenue, QWidget* parent)
    : QDialog(parent), mesa_(la_mesa), tenue_(tenue) {
  setObjectName(QStringLiteral("dialogoTardios"));
  setWindowTitle(QStringLiteral("Golpes que llegaron tarde"));
  auto* caja = new QVBoxLayout(this);
  auto* explicacion = new QLabel(
      QStringLiteral("Golpes que la mesa recibió cuando su asalto ya había terminado. No cuentan hasta que se "
                     "cuentan aquí, en el asalto en que se marcaron."));
  explicacion->setWordWrap(true);
  caja->addWidget(explicacion);

  tabla = new QTableWidget(0, 6);
  tabla->setHorizontalHeaderLabels({QStringLiteral("Llegó"), QStringLiteral("Juez"), QStringLiteral("Rincón"),
                                    QStringLiteral("Dónde"), QStringLiteral("As."), QStringLiteral("Estado")});
  tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabla->setSelectionMode(QAbstractItemView::SingleSelection);
  tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabla->verticalHeader()->setVisible(false);
  tabla->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tabla->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
  connect(tabla, &QTableWidget::itemSelectionChanged, this, &DialogoTardios::_habilitar);
  caja->addWidget(tabla, 1);

  auto* fila = new QHBoxLayout;
  boton_contar = new QPushButton(QStringLiteral("Contar en su asalto"));
  connect(boton_contar, &QPushButton::clicked, this, &DialogoTardios::contar);
  fila->addWidget(boton_contar);
  boton_descartar = new QPushButton(QStringLiteral("Descartar"));
  connect(boton_descartar, &QPushButton::clicked, this, &DialogoTardios::descartar);
  fila->addWidget(boton_descartar);
  fila->addStretch();
  auto* cerrar = new QPushButton(QStringLiteral("Cerrar"));
  connect(cerrar, &QPushButton::clicked, this, &QDialog::close);
  fila->addWidget(cerrar);
  caja->addLayout(fila);
  resize(760, 360);
  // Run last because it reads the table and touches both decision buttons, which must exist by
  // now.
  _habilitar();
}

// The selected position is read before entradas_ is replaced, and is selected again at the end if
// the new list still reaches that far.
void DialogoTardios::mostrar(std::vector<::tardios::Entrada> entradas) {
  const std::optional<std::size_t> elegido = _elegido();
  entradas_ = std::move(entradas);
  // Holds back itemSelectionChanged while the rows are rebuilt, so _habilitar does not run halfway
  // through; the direct call at the end does that work once.
  const QSignalBlocker sin_senales(tabla);
  tabla->setRowCount(static_cast<int>(entradas_.size()));
  for (std::size_t i = 0; i < entradas_.size(); ++i) {
    const ::tardios::Entrada& entrada = entradas_[i];
    const std::array<QString, 6> celdas = {q(::tiempo::local(entrada.cuando, "%H:%M:%S")),
                                           q(entrada.juez),
                                           q(entrada.rincon),
                                           q(entrada.nombre_de_zona),
                                           QString::number(entrada.asalto),
                                           texto_del_estado(entrada)};
    for (int columna = 0; columna < 6; ++columna) {
      auto* celda = new QTableWidgetItem(celdas[columna]);
      // A decided mark, or one from an earlier bout, is muted across its whole row. For one still
      // open in this bout, the corner column takes the corner's colour and the state column the
      // PARAR colour; the other cells keep the default.
      if (!entrada.pendiente() || entrada.de_otro_combate) {
        celda->setForeground(tenue_);
      } else if (columna == 2) {
        celda->setForeground(entrada.rincon == ::combate::ROJO ? ::estilos::ROJO : ::estilos::AZUL);
      } else if (columna == 5) {
        celda->setForeground(::estilos::PARAR);
      }
      tabla->setItem(static_cast<int>(i), columna, celda);
    }
  }
  // Entries are only ever added within a bout: the same place is the same mark.
  if (elegido && *elegido < entradas_.size()) tabla->selectRow(static_cast<int>(*elegido));
  _habilitar();
}

// Single selection by rows leaves at most one row, so the first is the choice. Its number doubles
// as the index into entradas_ and as the position sent to the table.
std::optional<std::size_t> DialogoTardios::_elegido() const {
  const auto filas = tabla->selectionModel()->selectedRows();
  if (filas.isEmpty()) return std::nullopt;
  return static_cast<std::size_t>(filas.first().row());
}

// The buttons follow different tests: counting asks se_puede_contar, discarding asks just
// pendiente. Without a chosen row that has an entry behind it, both are off.
void DialogoTardios::_habilitar() {
  const auto elegido = _elegido();
  const bool hay = elegido && *elegido < entradas_.size();
  boton_contar->setEnabled(hay && entradas_[*elegido].se_puede_contar());
  boton_descartar->setEnabled(hay && entradas_[*elegido].pendiente());
}

void DialogoTardios::contar() {
  if (const auto elegido = _elegido())
    _decidir(::tardios::contar(mesa_, *elegido), QStringLiteral("No se puede contar"));
}

void DialogoTardios::descartar() {
  if (const auto elegido = _elegido())
    _decidir(::tardios::descartar(mesa_, *elegido), QStringLiteral("No se puede descartar"));
}

// rehusado holds the reason for a refusal and is empty on success. The rows are not touched here:
// the new state shows when the window calls mostrar again.
void DialogoTardios::_decidir(const std::optional<std::string>& rehusado, const QString& titulo) {
  if (rehusado) {
    ::cajas::advertir(titulo, q(*rehusado), this);
    return;
  }
  emit decidido();
}

}  // namespace tardios_qt

// ---------------------------------------------------------------- the window's side

QPushButton* VentanaCombate::_boton_tardios() {
  boton_tardios = new QPushButton(::tardios_qt::texto_del_boton(0));
  boton_tardios->setObjectName(QStringLiteral("botonTardios"));
  boton_tardios->setToolTip(
      QStringLiteral("Golpes que llegaron cuando su asalto ya había terminado: se cuentan o se descartan aquí."));
  connect(boton_tardios, &QPushButton::clicked, this, &VentanaCombate::_abrir_tardios);
  return boton_tardios;
}

// A dialog already open is brought to the front with the list it has. A new one is filled at once,
// without waiting for the next repaint.
void VentanaCombate::_abrir_tardios() {
  if (!dialogo_tardios) {
    dialogo_tardios = new ::tardios_qt::DialogoTardios(*mesa, ::estilos::paleta(_oscuro()).tenue, this);
    // Closing destroys the dialog, so dialogo_tardios must read as null afterwards for the next
    // opening to build another.
    dialogo_tardios->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialogo_tardios, &::tardios_qt::DialogoTardios::decidido, this, &VentanaCombate::_refrescar);
    dialogo_tardios->mostrar(::tardios::lista(*mesa, servidor->jueces().nombrador()));
  }
  dialogo_tardios->show();
  dialogo_tardios->raise();
  dialogo_tardios->activateWindow();
}

void VentanaCombate::_pintar_tardios() {
  // The identity is copied out under the table's lock, which the inner block releases before the
  // list is asked for.
  std::string combate;
  {
    const auto cerrojo = mesa->bloquear();
    combate = mesa->combate().identidad();
  }
  std::vector<::tardios::Entrada> entradas = ::tardios::lista(*mesa, servidor->jueces().nombrador());
  // A new bout starts its list afresh.
  if (combate != _combate_de_los_tardios) {
    _combate_de_los_tardios = combate;
    _tardios_vistos = 0;
  }
  QStringList avisos;
  // Starts at the first entry not yet announced: with 3 seen and 5 in the list, positions 3 and 4.
  // The min keeps the start inside a list shorter than the count. Two new marks from the same
  // corner give the same text, and so a single notice.
  for (std::size_t i = std::min(_tardios_vistos, entradas.size()); i < entradas.size(); ++i) {
    const QString aviso = ::tardios_qt::aviso_de_llegada(entradas[i]);
    if (!avisos.contains(aviso)) avisos << aviso;
  }
  _tardios_vistos = entradas.size();
  if (!avisos.isEmpty()) _avisar(avisos.join(QStringLiteral(" · ")));

  const std::size_t sin_decidir = ::tardios::sin_decidir(entradas);
  const QString texto = ::tardios_qt::texto_del_boton(sin_decidir);
  // The text carries the count, so comparing it is enough to tell whether the style may need to
  // change.
  if (boton_tardios->text() != texto) {
    boton_tardios->setText(texto);
    // Undecided marks stand out until the operator has seen to every one.
    boton_tardios->setStyleSheet(
        sin_decidir == 0 ? QString()
                         : QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; }")
                               .arg(::estilos::PARAR.name()));
  }
  // The list is moved away last, after the notices and the count have been taken from it.
  if (dialogo_tardios) dialogo_tardios->mostrar(std::move(entradas));
}

// Tells the caller whether saving may go ahead. Marks from earlier bouts are left out; with none
// undecided in this bout the answer is true without a question, otherwise the operator's reply
// decides.
bool VentanaCombate::_guardar_con_tardios() {
  const std::size_t sin_decidir =
      ::tardios::sin_decidir_de_este_combate(::tardios::lista(*mesa, servidor->jueces().nombrador()));
  if (sin_decidir == 0) return true;
  const QString cuantos = ::plural::cuantos(
      sin_decidir, "golpe llegó tarde y está sin decidir: si se guarda ahora, queda en el archivo sin contar.",
      "golpes llegaron tarde y están sin decidir: si se guarda ahora, quedan en el archivo sin contar.");
  return ::cajas::preguntar_si_no(QStringLiteral("Golpes que llegaron tarde"),
                                  cuantos + QStringLiteral("\n\n¿Guardar de todos modos?"), this);
}
