/*
 * Shows the operator what importing a list of people would do and lets them accept it or go back.
 * The free functions turn a Plan, or the reason a file was refused, into Spanish text, and one of
 * them asks which column holds the name when the header doesn't say. The dialog keeps its own copy
 * of the plan and draws everything from it in one painting step. Choosing another separator asks
 * the caller's function for a new plan, replaces the copy and paints again. Nobody is added here:
 * the dialog just ends accepted or rejected.
 */
#include "qt_ui/importar_qt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "qt_ui/archivos_qt.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/plural.h"
#include "records/largo_de_nombre.h"

namespace importar_qt {

namespace {

using ::importacion::Plan;
using ::importacion::Rechazo;
using Alta = ::personas::Registro::Alta;

constexpr int ANCHO = 680;  // the wished size, px, fitted to the screen
constexpr int ALTO = 460;

// The bytes are taken as UTF-8, which is what fromStdString expects.
QString q(const std::string& texto) { return QString::fromStdString(texto); }

// The last column of the preview. There is no default case, so a compiler can warn when a new Alta
// value is not handled; `entra` leaves the switch and gets the text at the end.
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

// Line numbers as one text: {3, 7} gives "3, 7", and an empty list gives an empty text.
QString lineas(const std::vector<std::size_t>& cuales) {
  QStringList numeros;
  for (const std::size_t linea : cuales) numeros << QString::number(linea);
  return numeros.join(QStringLiteral(", "));
}

// A cell that can be neither selected nor edited, since enabled is its one flag. The caller must
// hand it to a table with setItem, which then owns it.
QTableWidgetItem* celda(const QString& texto) {
  auto* item = new QTableWidgetItem(texto);
  item->setFlags(Qt::ItemIsEnabled);
  // A tooltip's text is guessed to be rich like a label's: a cell of the file is given as plain text made rich.
  item->setToolTip(Qt::convertFromPlainText(texto));
  return item;
}

}  // namespace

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

// Any character other than a comma or a tab is called a semicolon, so a further separator needs
// its own line here before it is offered in the box.
QString separador(char cual) {
  if (cual == ',') return QStringLiteral("separado por comas");
  if (cual == '\t') return QStringLiteral("separado por tabuladores");
  return QStringLiteral("separado por punto y coma");
}

// The number entering always comes first, even when it is 0; each other count is added after a " ·
// " only when above zero. A plan with 3 entering and 1 already there has two parts, and one with
// nothing to tell has just the first.
QString resumen(const Plan& plan) {
  QString texto = QStringLiteral("%1 %2").arg(plural::segun(plan.entran, "Se añade", "Se añaden")).arg(plan.entran);
  if (plan.ya_estaban > 0) texto += QStringLiteral(" · ") + plural::cuantos(plan.ya_estaban, "ya estaba", "ya estaban");
  if (plan.repetidas > 0)
    texto +=
        QStringLiteral(" · ") + plural::cuantos(plan.repetidas, "repetida en el archivo", "repetidas en el archivo");
  if (plan.sin_nombre > 0)
    texto += QStringLiteral(" · ") + plural::cuantos(plan.sin_nombre, "fila sin nombre", "filas sin nombre");
  if (plan.cortadas > 0)
    texto += QStringLiteral(" · ") + plural::cuantos(plan.cortadas, "nombre cortado", "nombres cortados");
  return texto;
}

// One text per row that needs a word, in the plan's order; rows that enter whole are passed over.
// A shortened name is listed too, although its row does enter.
QStringList saltadas(const Plan& plan) {
  QStringList todas;
  for (const ::importacion::Fila& fila : plan.filas) {
    QString por_que;
    // The first reason that fits wins, so a row both repeated and shortened is told just as
    // repeated. `repite` above zero is the line of the file it repeats: 5 gives "repetida, como la
    // línea 5". Zero means the match was not in the file but in the list already held.
    if (fila.alta == Alta::sin_nombre) {
      por_que = QStringLiteral("sin nombre");
    } else if (fila.alta == Alta::repetida && fila.repite > 0) {
      por_que = QStringLiteral("repetida, como la línea %1").arg(fila.repite);
    } else if (fila.alta == Alta::repetida) {
      por_que = QStringLiteral("ya estaba en la lista");
    } else if (fila.cortada) {
      por_que = QStringLiteral("entra, cortada a %1 letras").arg(LARGO_DE_NOMBRE);
    } else {
      continue;
    }
    todas << QStringLiteral("Línea %1: %2").arg(fila.linea).arg(por_que);
  }
  return todas;
}

// The warnings, one per line, or an empty text when there are none, which is how _pintar knows to
// hide the label.
QString avisos(const Plan& plan) {
  QStringList todos;
  if (plan.separador_dudoso)
    todos << QStringLiteral(
                 "No está claro qué separa las columnas: se tomó el %1. Si las columnas no cuadran, "
                 "elige otro separador.")
                 .arg(plan.separador == ','    ? QStringLiteral("la coma")
                      : plan.separador == '\t' ? QStringLiteral("tabulador")
                                               : QStringLiteral("punto y coma"));
  // Both values go in through a single arg call, so neither can be searched for the other's place
  // marker.
  if (!plan.lineas_con_bytes_malos.empty())
    todos << QStringLiteral("Letras que no se pudieron leer (se ven como «\uFFFD») en %1 %2.")
                 .arg(plural::segun(plan.lineas_con_bytes_malos.size(), "la línea", "las líneas"),
                      lineas(plan.lineas_con_bytes_malos));
  return todos.join('\n');
}

// What to tell the operator for each refusal. `no_es_csv` shares the closing text with any value
// the switch doesn't name.
QString motivo(Rechazo rechazo, const QString& archivo) {
  switch (rechazo) {
    case Rechazo::ilegible:
      return QStringLiteral("«%1» no se pudo abrir.").arg(archivo);
    case Rechazo::demasiado_grande:
      return QStringLiteral("«%1» es demasiado grande para ser una lista de personas.").arg(archivo);
    case Rechazo::vacio:
      return QStringLiteral("«%1» está vacío: no hay nadie que importar.").arg(archivo);
    case Rechazo::solo_cabecera:
      return QStringLiteral("«%1» solo tiene la fila de cabecera: no hay nadie que importar.").arg(archivo);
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

// Gives false when the operator cancels or closes without choosing, and then `opciones` is
// untouched. Otherwise exactly one of its two fields is set: the first row counts as people, or a
// column is named.
bool elegir_columna(QWidget* parent, const std::vector<std::string>& cabecera, const QString& archivo,
                    ::importacion::Opciones& opciones) {
  std::vector<::cajas::Opcion> columnas;
  // Each button's key is the column's position from 0, not its title, so two columns with the same
  // or no title stay apart. With the header "Persona", "", "Club", the second button reads "(sin
  // título)" and its key "1" sets `columna_del_nombre` to 1.
  for (std::size_t i = 0; i < cabecera.size(); ++i)
    columnas.push_back({QString::number(i),
                        q(cabecera[i]).trimmed().isEmpty() ? QStringLiteral("(sin título)") : q(cabecera[i]),
                        cajas::Papel::accion});
  columnas.push_back(
      {QStringLiteral("sin_cabecera"), QStringLiteral("La primera fila ya es gente"), cajas::Papel::accion});
  columnas.push_back({QStringLiteral("cancelar"), QStringLiteral("Cancelar"), cajas::Papel::escape});
  const std::optional<QString> elegida = ::cajas::elegir(
      QStringLiteral("¿Dónde está el nombre?"),
      QStringLiteral("La primera fila de «%1» parece nombrar las columnas, pero ninguna es el nombre.\n\n¿Qué "
                     "columna tiene el nombre de cada persona?")
          .arg(archivo),
      columnas, parent);
  if (!elegida || *elegida == QStringLiteral("cancelar")) return false;
  if (*elegida == QStringLiteral("sin_cabecera")) {
    opciones.sin_cabecera = true;
  } else {
    // The two word keys were dealt with above, so what is left is a position written by the loop
    // and always converts.
    opciones.columna_del_nombre = elegida->toULongLong();
  }
  return true;
}

// `plan` is copied because a change of separator replaces it. An empty `otro_separador` is
// allowed: the box then shows the separator but can't be changed.
DialogoImportar::DialogoImportar(QWidget* parent, const Plan& plan, const std::filesystem::path& archivo,
                                 bool con_categoria, OtroSeparador otro_separador)
    : QDialog(parent),
      plan_(plan),
      archivo_(archivo),
      con_categoria_(con_categoria),
      otro_separador_(std::move(otro_separador)) {
  setObjectName(QStringLiteral("dialogoImportar"));
  setWindowTitle(QStringLiteral("Importar una lista"));
  setModal(true);
  auto* caja = new QVBoxLayout(this);

  como_se_leyo = new QLabel;
  como_se_leyo->setObjectName(QStringLiteral("como_se_leyo"));
  // Plain text, because the file's name and its column titles are shown here and could look like
  // markup.
  como_se_leyo->setTextFormat(Qt::PlainText);
  como_se_leyo->setWordWrap(true);
  caja->addWidget(como_se_leyo);

  auto* fila_del_separador = new QHBoxLayout;
  fila_del_separador->addWidget(new QLabel(QStringLiteral("Separador")));
  separadores = new QComboBox;
  separadores->setObjectName(QStringLiteral("separadores"));
  // The character is kept as an int beside its text; _pintar looks it up with the same type, and
  // _cambiar_separador turns it back into a char.
  for (const char uno : ::csv::SEPARADORES) separadores->addItem(separador(uno), QVariant(static_cast<int>(uno)));
  separadores->setEnabled(static_cast<bool>(otro_separador_));
  fila_del_separador->addWidget(separadores);
  fila_del_separador->addStretch(1);
  caja->addLayout(fila_del_separador);

  aviso = new QLabel;
  aviso->setObjectName(QStringLiteral("aviso"));
  aviso->setTextFormat(Qt::PlainText);
  aviso->setWordWrap(true);
  caja->addWidget(aviso);

  que_pasara = new QLabel;
  que_pasara->setObjectName(QStringLiteral("que_pasara"));
  // The application's stylesheet sets every widget's font, and a stylesheet wins over setFont.
  que_pasara->setStyleSheet(QStringLiteral("font-weight: bold; font-size: %1pt;").arg(::estilos::PT_BASE + 2));
  caja->addWidget(que_pasara);

  caja->addWidget(new QLabel(QStringLiteral("Así se leen las primeras filas:")));
  filas = new QTableWidget;
  filas->setObjectName(QStringLiteral("filas"));
  filas->setSelectionMode(QAbstractItemView::NoSelection);
  // Only to be looked at: the keyboard stays on the buttons.
  filas->setFocusPolicy(Qt::NoFocus);
  filas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  filas->setAlternatingRowColors(true);
  filas->verticalHeader()->hide();
  caja->addWidget(filas, 2);

  mas_filas = new QLabel;
  mas_filas->setObjectName(QStringLiteral("mas_filas"));
  caja->addWidget(mas_filas);

  // Every row that does not enter, with its line: the operator can find it in the spreadsheet.
  no_entran = new QListWidget;
  no_entran->setObjectName(QStringLiteral("no_entran"));
  no_entran->setFocusPolicy(Qt::NoFocus);
  no_entran->setSelectionMode(QAbstractItemView::NoSelection);
  caja->addWidget(no_entran, 1);

  auto* botones = new QDialogButtonBox;
  boton_importar = botones->addButton(QStringLiteral("Importar"), QDialogButtonBox::AcceptRole);
  boton_importar->setObjectName(QStringLiteral("importar"));
  botones->addButton(QDialogButtonBox::Cancel);
  // No style icons: no other button of the program carries one.
  for (QAbstractButton* uno : botones->buttons()) uno->setIcon(QIcon());
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  caja->addWidget(botones);

  // Painted before the box is connected, so that filling it and setting its first index don't
  // count as a choice by the operator.
  _pintar();
  connect(separadores, &QComboBox::currentIndexChanged, this, &DialogoImportar::_cambiar_separador);
  ::estilos::caber(this, ANCHO, ALTO);
}

void DialogoImportar::_cambiar_separador(int indice) {
  if (!otro_separador_) return;
  const char elegido = static_cast<char>(separadores->itemData(indice).toInt());
  // Choosing the separator already in use does not read the file again.
  if (elegido == plan_.separador) return;
  // Plans are not kept: going back to an earlier separator asks for its plan again.
  if (std::optional<Plan> otro = otro_separador_(elegido)) {
    plan_ = std::move(*otro);
  } else {
    // That separator leaves no list: the preview says so and nothing can be imported.
    const ::csv::Codificacion codificacion_leida = plan_.codificacion;
    // An empty plan drops the old rows and counts, so _pintar disables the import button. The
    // chosen separator is put back so the box stays on it, and the encoding so the top line still
    // tells how the file was read.
    plan_ = Plan{};
    plan_.separador = elegido;
    plan_.codificacion = codificacion_leida;
  }
  _pintar();
}

// Redraws every part that depends on `plan_`. It must run after each change of the plan, and can
// be run again at will because it clears what it drew before.
void DialogoImportar::_pintar() {
  QStringList como{
      QStringLiteral("«%1»").arg(archivos_qt::texto_de(archivo_.filename())), codificacion(plan_.codificacion),
      separador(plan_.separador) + (plan_.separador_indicado ? QStringLiteral(" (lo dice el archivo)") : QString()),
      plan_.con_cabecera ? QStringLiteral("con cabecera") : QStringLiteral("sin cabecera: nombre, club, categoría")};
  if (!plan_.ignoradas.empty()) {
    QStringList ignoradas;
    for (const std::string& una : plan_.ignoradas) ignoradas << q(una);
    como << QStringLiteral("no se usan: %1").arg(ignoradas.join(QStringLiteral(", ")));
  }
  como_se_leyo->setText(como.join(QStringLiteral(" · ")));
  {
    // Moving the box to the plan's separator would otherwise signal a change and call
    // _cambiar_separador from within the painting.
    const QSignalBlocker sin_avisar(separadores);
    separadores->setCurrentIndex(separadores->findData(QVariant(static_cast<int>(plan_.separador))));
  }
  aviso->setText(avisos(plan_));
  aviso->setVisible(!aviso->text().isEmpty());
  que_pasara->setText(plan_.filas.empty() ? QStringLiteral("Con este separador no hay nadie que importar.")
                                          : resumen(plan_));

  QStringList columnas{QStringLiteral("Nombre"), QStringLiteral("Club")};
  if (con_categoria_) columnas << QStringLiteral("Categoría");
  columnas << QStringLiteral("Qué pasa");
  const int a_la_vista = std::min(FILAS_A_LA_VISTA, static_cast<int>(plan_.filas.size()));
  // Clearing removes the headers along with the cells, so the headers are set again below.
  filas->clear();
  filas->setRowCount(a_la_vista);
  filas->setColumnCount(static_cast<int>(columnas.size()));
  filas->setHorizontalHeaderLabels(columnas);
  filas->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The last column fits its text and the others share the remaining width. Its index is 3 with
  // the category and 2 without; the column count must be set first, or that section would not
  // exist.
  filas->horizontalHeader()->setSectionResizeMode(static_cast<int>(columnas.size()) - 1, QHeaderView::ResizeToContents);
  for (int i = 0; i < a_la_vista; ++i) {
    const ::importacion::Fila& fila = plan_.filas[static_cast<std::size_t>(i)];
    int columna = 0;
    filas->setItem(i, columna++, celda(q(fila.persona.nombre)));
    filas->setItem(i, columna++, celda(q(fila.persona.club)));
    // `columna` moves on just when the category is shown, so the outcome lands under its header in
    // both layouts.
    if (con_categoria_) filas->setItem(i, columna++, celda(q(fila.persona.categoria)));
    filas->setItem(i, columna, celda(que_pasa(fila.alta)));
  }

  // Never below zero, since `a_la_vista` is at most the number of rows. If the limit were 8, a
  // plan of 30 rows would show 8 and leave 22 to mention.
  const auto resto = plan_.filas.size() - static_cast<std::size_t>(a_la_vista);
  mas_filas->setText(resto == 0 ? QString()
                                : QStringLiteral("… y %1 más.").arg(plural::cuantos(resto, "fila", "filas")));
  mas_filas->setVisible(resto > 0);

  no_entran->clear();
  // Taken from the whole plan, not just the rows on view, so a skipped row far down the file is
  // still listed.
  const QStringList lista = saltadas(plan_);
  for (const QString& una : lista) no_entran->addItem(una);
  no_entran->setVisible(!lista.isEmpty());

  // Nothing to add: the operator can only go back.
  boton_importar->setEnabled(plan_.entran > 0);
}

}  // namespace importar_qt
