/*
 * Turns an import plan that is already worked out into what the operator reads before agreeing to
 * it. Small helpers put the plan's enums and counts into Spanish, resumen() joins the counts into
 * one line, and the dialog sets that line over a table of the first rows. motivo() serves the
 * other case, a file refused before there is any plan to show. Nothing here adds a person: the
 * dialog only closes accepted or rejected.
 */
#include "qt_ui/importar_qt.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "qt_ui/archivos_qt.h"
#include "qt_ui/estilos_qt.h"

namespace importar_qt {

namespace {

using ::importacion::Plan;
using ::importacion::Rechazo;
using Alta = ::personas::Registro::Alta;

constexpr int ANCHO = 680;  // the wished size, px, fitted to the screen
constexpr int ALTO = 460;

QString q(const std::string& texto) { return QString::fromStdString(texto); }

// Only exactly 1 takes the singular, so 0 reads as a plural. The words come in as UTF-8 bytes,
// which keeps accents whole.
QString cuantos(std::size_t n, const char* uno, const char* varios) {
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? uno : varios));
}

// The switch has no default, so a compiler that checks enums can point out a value added later;
// UTF-8 leaves by the break to the return that every path needs.
QString codificacion(::csv::Codificacion cual) {
  switch (cual) {
    case ::csv::Codificacion::utf16:
      return QStringLiteral("UTF-16");
    case ::csv::Codificacion::windows_1252:
      return QStringLiteral("Windows-1252");
    case ::csv::Codificacion::utf8:
      break;
  }
  return QStringLiteral("UTF-8");
}

// Any character other than a comma or a tab is described as a semicolon, so a new separator in the
// reader needs its own line here.
QString separador(char cual) {
  if (cual == ',') return QStringLiteral("separado por comas");
  if (cual == '\t') return QStringLiteral("separado por tabuladores");
  return QStringLiteral("separado por punto y coma");
}

// The verdict on one row, for the last column: "Se añade" is also what a value without a case of
// its own would show.
QString que_pasa(Alta alta) {
  switch (alta) {
    case Alta::repetida:
      return QStringLiteral("Ya estaba");
    case Alta::sin_nombre:
      return QStringLiteral("Sin nombre");
    case Alta::entra:
      break;
  }
  return QStringLiteral("Se añade");
}

// The table takes ownership of the item through setItem. With ItemIsEnabled as its only flag, a
// cell is drawn in normal colours but can be neither selected nor edited.
QTableWidgetItem* celda(const QString& texto) {
  auto* item = new QTableWidgetItem(texto);
  item->setFlags(Qt::ItemIsEnabled);
  // A tooltip's text is guessed to be rich like a label's: a cell of the file is given as plain text made rich.
  item->setToolTip(Qt::convertFromPlainText(texto));
  return item;
}

}  // namespace

// The first part is there even for 0, the others only above 0: 1 to add, 0 already there and 2
// without a name give "Se añade 1 · 2 filas sin nombre".
QString resumen(const Plan& plan) {
  QString texto = plan.entran == 1 ? QStringLiteral("Se añade 1") : QStringLiteral("Se añaden %1").arg(plan.entran);
  if (plan.ya_estaban > 0) texto += QStringLiteral(" · ") + cuantos(plan.ya_estaban, "ya estaba", "ya estaban");
  if (plan.sin_nombre > 0)
    texto += QStringLiteral(" · ") + cuantos(plan.sin_nombre, "fila sin nombre", "filas sin nombre");
  return texto;
}

// Every refusal names the file, and the ones about its contents also say how to put it right. A
// value without its own case gets the "not a CSV" text.
QString motivo(Rechazo rechazo, const QString& archivo) {
  switch (rechazo) {
    case Rechazo::ilegible:
      return QStringLiteral("«%1» no se pudo abrir.").arg(archivo);
    case Rechazo::demasiado_grande:
      return QStringLiteral("«%1» es demasiado grande para ser una lista de personas.").arg(archivo);
    case Rechazo::vacio:
      return QStringLiteral("«%1» está vacío: no hay nadie que importar.").arg(archivo);
    case Rechazo::sin_columna_de_nombre:
      return QStringLiteral(
                 "La primera fila de «%1» nombra columnas, pero ninguna se llama «nombre».\n\nHace falta una "
                 "columna «nombre»; «apellidos», «club» y «categoría» son optativas.")
          .arg(archivo);
    case Rechazo::no_es_csv:
      break;
  }
  return QStringLiteral(
             "«%1» no es una lista CSV.\n\nEn la hoja de cálculo, «Guardar como» y el tipo «CSV»; una columna "
             "por dato: nombre, club, categoría.")
      .arg(archivo);
}

// Reads the plan only while building: the texts are copied into the widgets, so the dialog does
// not need the plan afterwards.
DialogoImportar::DialogoImportar(QWidget* parent, const Plan& plan, const std::filesystem::path& archivo,
                                 bool con_categoria)
    : QDialog(parent) {
  setObjectName(QStringLiteral("dialogoImportar"));
  setWindowTitle(QStringLiteral("Importar una lista"));
  setModal(true);
  auto* caja = new QVBoxLayout(this);

  // One arg() call with four texts replaces all the places in a single pass. Chained calls would
  // go wrong on a file name that itself contains "%2".
  como_se_leyo = new QLabel(QStringLiteral("«%1» · %2 · %3 · %4")
                                .arg(archivos_qt::texto_de(archivo.filename()), codificacion(plan.codificacion),
                                     separador(plan.separador),
                                     plan.con_cabecera ? QStringLiteral("con cabecera")
                                                       : QStringLiteral("sin cabecera: nombre, club, "
                                                                        "categoría")));
  como_se_leyo->setObjectName(QStringLiteral("como_se_leyo"));
  // A label guesses whether its text is rich, and a file name may hold something that looks like a
  // tag; it must show as written.
  como_se_leyo->setTextFormat(Qt::PlainText);
  como_se_leyo->setWordWrap(true);
  caja->addWidget(como_se_leyo);

  que_pasara = new QLabel(resumen(plan));
  que_pasara->setObjectName(QStringLiteral("que_pasara"));
  // The application's stylesheet sets every widget's font, and a stylesheet wins over setFont.
  que_pasara->setStyleSheet(QStringLiteral("font-weight: bold; font-size: %1pt;").arg(::estilos::PT_BASE + 2));
  caja->addWidget(que_pasara);

  caja->addWidget(new QLabel(QStringLiteral("Así se leen las primeras filas:")));
  QStringList columnas{QStringLiteral("Nombre"), QStringLiteral("Club")};
  if (con_categoria) columnas << QStringLiteral("Categoría");
  columnas << QStringLiteral("Qué pasa");
  // With 23 rows in the plan this is 10, and the line under the table says "… y 13 filas más.";
  // with 4 rows it is 4 and that line is hidden.
  const int a_la_vista = std::min(FILAS_A_LA_VISTA, static_cast<int>(plan.filas.size()));
  filas = new QTableWidget(a_la_vista, static_cast<int>(columnas.size()));
  filas->setObjectName(QStringLiteral("filas"));
  filas->setHorizontalHeaderLabels(columnas);
  filas->setSelectionMode(QAbstractItemView::NoSelection);
  // Only to be looked at: the keyboard stays on the buttons.
  filas->setFocusPolicy(Qt::NoFocus);
  filas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  filas->setAlternatingRowColors(true);
  filas->verticalHeader()->hide();
  filas->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Must come after the call that stretches all the columns, which would undo it. The last column
  // keeps the width of its words and the others share the rest.
  filas->horizontalHeader()->setSectionResizeMode(static_cast<int>(columnas.size()) - 1, QHeaderView::ResizeToContents);
  for (int i = 0; i < a_la_vista; ++i) {
    const ::importacion::Fila& fila = plan.filas[static_cast<std::size_t>(i)];
    // Counts along with the optional category, so the verdict lands in column 3 with it and in
    // column 2 without, matching the headers.
    int columna = 0;
    filas->setItem(i, columna++, celda(q(fila.persona.nombre)));
    filas->setItem(i, columna++, celda(q(fila.persona.club)));
    if (con_categoria) filas->setItem(i, columna++, celda(q(fila.persona.categoria)));
    filas->setItem(i, columna, celda(que_pasa(fila.alta)));
  }
  caja->addWidget(filas, 1);

  // Cannot wrap below zero, as the rows shown are at most the rows there are.
  const auto resto = plan.filas.size() - static_cast<std::size_t>(a_la_vista);
  mas_filas = new QLabel(resto == 0 ? QString() : QStringLiteral("… y %1 más.").arg(cuantos(resto, "fila", "filas")));
  mas_filas->setObjectName(QStringLiteral("mas_filas"));
  mas_filas->setVisible(resto > 0);
  caja->addWidget(mas_filas);

  auto* botones = new QDialogButtonBox;
  boton_importar = botones->addButton(QStringLiteral("Importar"), QDialogButtonBox::AcceptRole);
  boton_importar->setObjectName(QStringLiteral("importar"));
  // Nothing to add: the operator can only go back.
  boton_importar->setEnabled(plan.entran > 0);
  botones->addButton(QDialogButtonBox::Cancel);
  // No style icons: no other button of the program carries one.
  for (QAbstractButton* uno : botones->buttons()) uno->setIcon(QIcon());
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  caja->addWidget(botones);

  ::estilos::caber(this, ANCHO, ALTO);
}

}  // namespace importar_qt
