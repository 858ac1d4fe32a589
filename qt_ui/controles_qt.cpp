// The four panels of the main window and what their controls do to the bout. Every change goes through
// the shared table; every read of the bout is made under its lock, because the tablets add marks from
// the service's threads at any moment.
#include <QAction>
#include <QCompleter>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <tuple>

#include "core/combate.h"
#include "core/errores.h"
#include "core/reloj.h"
#include "core/tiempo.h"
#include "qt_ui/anchos_qt.h"
#include "qt_ui/app_qt.h"
#include "qt_ui/campana.h"
#include "qt_ui/campo_de_nombre_qt.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/plural.h"
#include "qt_ui/reloj_a_mano_qt.h"
#include "qt_ui/salud_qt.h"
#include "qt_ui/sugerencias_qt.h"
#include "records/historial.h"

namespace {

// These positions index luces, nombres, clubes and botones_medico as well as ::combate::RINCONES,
// so entry 0 there has to be the red corner and entry 1 the blue. The namesakes in ::combate are
// the corners' texts, which is why the code writes the :: when it means the text.
constexpr std::size_t ROJO = 0;
constexpr std::size_t AZUL = 1;

// Whatever is not the red corner's text counts as blue, an unknown text included, so a corner that
// comes from outside has to be checked with es_rincon first, as poner_competidor does.
std::size_t lado(const std::string& rincon) { return rincon == ::combate::ROJO ? ROJO : AZUL; }

// The chosen row's mark id, if a row is chosen.
std::optional<long long> id_elegido(const QTableWidget& tabla) {
  // The selection lists the cells of the chosen row; the first one gives the row, and the id is
  // read from column 0 whichever cell was clicked. A missing cell or one without an id gives no
  // value, so callers treat it like an empty selection.
  const QList<QTableWidgetItem*> elegidos = tabla.selectedItems();
  if (elegidos.isEmpty()) return std::nullopt;
  const QTableWidgetItem* primera = tabla.item(elegidos.first()->row(), 0);
  const QVariant dato = primera != nullptr ? primera->data(Qt::UserRole) : QVariant();
  if (!dato.isValid()) return std::nullopt;
  return dato.toLongLong();
}

QString tiempo_de(int segundos) { return QString::fromStdString(::reloj::minutos_y_segundos(segundos)); }

// The core works with std::string and the widgets with QString; both conversions go through UTF-8,
// so accents survive the trip in either direction.
QString q(const std::string& texto) { return QString::fromStdString(texto); }
std::string s(const QString& texto) { return texto.toStdString(); }

QLabel* etiqueta_grande(const QString& texto, int pixeles) {
  // Made without a parent: the layout it is added to hands it to the panel, which then deletes it.
  auto* etiqueta = new QLabel(texto);
  etiqueta->setAlignment(Qt::AlignCenter);
  // Sizes go through the widget's own style: the application's stylesheet sets every font.
  etiqueta->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: bold;").arg(pixeles));
  return etiqueta;
}

}  // namespace

// ---------------------------------------------------------------- panels

QWidget* VentanaCombate::_panel_nombres() {
  auto* grupo = new QGroupBox(QStringLiteral("Quién pelea"));
  auto* fila = new QHBoxLayout(grupo);
  std::array<::combate::Competidor, 2> ahora;
  {
    // The names are copied in this short hold and the widgets are built after it, so the tablets
    // do not wait for the panel to be made.
    const auto cerrojo = mesa->bloquear();
    for (std::size_t i : {ROJO, AZUL}) ahora[i] = *mesa->combate().competidor(::combate::RINCONES[i]);
  }
  for (std::size_t i : {ROJO, AZUL}) {
    const std::string& rincon = ::combate::RINCONES[i];
    auto* etiqueta = new QLabel(q(rincon).toUpper());
    etiqueta->setStyleSheet(
        QStringLiteral("font-weight: bold; color: %1;").arg((i == ROJO ? ::estilos::ROJO : ::estilos::AZUL).name()));
    fila->addWidget(etiqueta);
    // Painted by the refresh.
    luces[i] = new QLabel;
    luces[i]->setObjectName(QStringLiteral("luz_%1").arg(q(rincon)));
    luces[i]->setFixedSize(::salud_qt::LADO_DE_LA_LUZ, ::salud_qt::LADO_DE_LA_LUZ);
    fila->addWidget(luces[i]);

    // The text goes in at construction, before textChanged is connected below, so building the
    // panel does not rename anybody or mark the bout as unsaved.
    nombres[i] = new QLineEdit(q(ahora[i].nombre));
    nombres[i]->setPlaceholderText(QStringLiteral("Nombre"));
    fila->addWidget(nombres[i], 2);
    clubes[i] = new QLineEdit(q(ahora[i].club));
    clubes[i]->setPlaceholderText(QStringLiteral("Club (opcional)"));
    fila->addWidget(clubes[i], 1);
    for (QLineEdit* campo : {nombres[i], clubes[i]}) {
      campo_de_nombre_qt::limitar(campo);
      // The corner is captured by value, so the handler keeps its own copy of the text.
      // textChanged also fires when the program sets the text, unlike textEdited; the swap and
      // poner_competidor count on that to get names into the bout.
      connect(campo, &QLineEdit::textChanged, this, [this, rincon] { _renombrar(rincon); });
    }
    botones_medico[i] = new QPushButton(QStringLiteral("Tiempo médico"));
    botones_medico[i]->setObjectName(QStringLiteral("medico_%1").arg(q(rincon)));
    botones_medico[i]->setToolTip(QStringLiteral("Para el reloj y cuenta el tiempo médico de %1; lo que no use le "
                                                 "queda para el resto del combate.")
                                      .arg(q(rincon).toUpper()));
    connect(botones_medico[i], &QPushButton::clicked, this, [this, rincon] { _tiempo_medico(rincon); });
    fila->addWidget(botones_medico[i]);

    // Added at the end of the first turn of the loop, which puts the swap button between the red
    // corner's controls and the blue one's.
    if (i == ROJO) {
      auto* cambiar = new QPushButton(QStringLiteral("⇄"));
      cambiar->setFixedWidth(40);
      cambiar->setToolTip(QStringLiteral("Cambiar de rincón a los dos"));
      connect(cambiar, &QPushButton::clicked, this, &VentanaCombate::_intercambiar);
      fila->addWidget(cambiar);
    }
  }
  return grupo;
}

QWidget* VentanaCombate::_panel_reloj() {
  auto* grupo = new QGroupBox(QStringLiteral("Reloj"));
  auto* caja = new QVBoxLayout(grupo);
  etiqueta_reloj = etiqueta_grande(QStringLiteral("0:00"), 44);
  etiqueta_reloj->setToolTip(QStringLiteral("Un clic para poner el reloj a mano (o el descanso, mientras dura)"));
  etiqueta_reloj->setCursor(Qt::PointingHandCursor);
  // A label has no clicked signal, so the window watches its events and picks out the click in its
  // own event filter.
  etiqueta_reloj->installEventFilter(this);
  caja->addWidget(etiqueta_reloj);
  etiqueta_pausa = etiqueta_grande(QString(), 20);
  etiqueta_pausa->setObjectName(QStringLiteral("pausa"));
  // A medical time's line names the competitor, shown as typed and never taken for markup.
  etiqueta_pausa->setTextFormat(Qt::PlainText);
  // Hidden along with its button, the line takes no room in the panel, so the layout does not
  // leave a gap while there is no pause to show.
  etiqueta_pausa->hide();
  caja->addWidget(etiqueta_pausa);
  boton_pausa = new QPushButton;
  boton_pausa->setObjectName(QStringLiteral("boton_pausa"));
  boton_pausa->hide();
  connect(boton_pausa, &QPushButton::clicked, this, &VentanaCombate::_terminar_pausa);
  caja->addWidget(boton_pausa);

  auto* botones = new QHBoxLayout;
  boton_reloj = new QPushButton(QStringLiteral("Arrancar"));
  boton_reloj->setObjectName(QStringLiteral("boton_reloj"));
  ::estilos::dar_papel(boton_reloj, ::estilos::CORRER_EL_RELOJ);
  boton_reloj->setToolTip(QStringLiteral("Arranca y para el reloj. También con %1, desde cualquier ventana del "
                                         "programa, aunque haya un diálogo abierto o se esté escribiendo un nombre.")
                              .arg(QLatin1String(::teclas::DEL_RELOJ)));
  connect(boton_reloj, &QPushButton::clicked, this, &VentanaCombate::_alternar_reloj);
  botones->addWidget(boton_reloj, 2);
  boton_reiniciar = new QPushButton(QStringLiteral("Reiniciar"));
  boton_reiniciar->setObjectName(QStringLiteral("boton_reiniciar"));
  ::estilos::dar_papel(boton_reiniciar, ::estilos::DESTRUIR);
  boton_reiniciar->setToolTip(QStringLiteral("Deja el reloj lleno y parado"));
  connect(boton_reiniciar, &QPushButton::clicked, this, &VentanaCombate::_reiniciar_reloj);
  botones->addWidget(boton_reiniciar, 1);
  caja->addLayout(botones);

  auto* dura = new QHBoxLayout;
  dura->addWidget(new QLabel(QStringLiteral("Dura")));
  segundos = new QSpinBox;
  segundos->setRange(::ajustes::SEGUNDOS_POR_ASALTO.minimo, ::ajustes::SEGUNDOS_POR_ASALTO.maximo);
  segundos->setSingleStep(15);
  segundos->setSuffix(QStringLiteral(" s"));
  // Set before the signal is connected: otherwise filling the box with the stored length would run
  // _cambiar_duracion and write the settings while the window is still being built.
  segundos->setValue(ajustes.segundos_por_asalto);
  connect(segundos, &QSpinBox::valueChanged, this, &VentanaCombate::_cambiar_duracion);
  dura->addWidget(segundos);
  dura->addStretch();
  // Window-wide keys: Ctrl with − or + is no text a name field takes.
  accion_menos = new QAction(QStringLiteral("−1 s"), this);
  accion_menos->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  accion_mas = new QAction(QStringLiteral("+1 s"), this);
  // On many keyboards + is Shift with =, so Ctrl+= is accepted too and the key works without
  // Shift.
  accion_mas->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  boton_menos = new QPushButton(accion_menos->text());
  boton_menos->setToolTip(QStringLiteral("Quita un segundo al reloj, o al descanso mientras dura (Ctrl+-)"));
  boton_mas = new QPushButton(accion_mas->text());
  boton_mas->setToolTip(QStringLiteral("Añade un segundo al reloj, o al descanso mientras dura (Ctrl++)"));
  // Each correction has one route: the shortcut and the button both trigger the same action, and
  // that calls _corregir_reloj with −1 or +1. A change to the handler therefore reaches both.
  for (auto [accion, boton, segundos_mas] :
       {std::tuple{accion_menos, boton_menos, -1}, std::tuple{accion_mas, boton_mas, 1}}) {
    // A shortcut works once its action belongs to a widget; being the action's child is not
    // enough, so without this line the keys would do nothing.
    addAction(accion);
    connect(accion, &QAction::triggered, this, [this, segundos_mas] { _corregir_reloj(segundos_mas); });
    connect(boton, &QPushButton::clicked, accion, &QAction::trigger);
    dura->addWidget(boton);
  }
  caja->addLayout(dura);
  return grupo;
}

QWidget* VentanaCombate::_panel_asaltos() {
  auto* grupo = new QGroupBox(QStringLiteral("Asaltos"));
  auto* caja = new QVBoxLayout(grupo);
  etiqueta_asalto = etiqueta_grande(QStringLiteral("1 de 1"), 26);
  caja->addWidget(etiqueta_asalto);

  boton_asalto = new QPushButton(QStringLiteral("Siguiente asalto"));
  connect(boton_asalto, &QPushButton::clicked, this, &VentanaCombate::_siguiente_asalto);
  caja->addWidget(boton_asalto);

  auto* son = new QHBoxLayout;
  son->addWidget(new QLabel(QStringLiteral("Son")));
  cuantos_asaltos = new QSpinBox;
  cuantos_asaltos->setRange(::ajustes::ASALTOS.minimo, ::ajustes::ASALTOS.maximo);
  {
    // The count is read from the bout and not from the settings, and under the lock. The
    // connection comes afterwards, so showing the number does not send it back as a change.
    const auto cerrojo = mesa->bloquear();
    cuantos_asaltos->setValue(mesa->combate().asaltos());
  }
  connect(cuantos_asaltos, &QSpinBox::valueChanged, this, &VentanaCombate::_cambiar_asaltos);
  son->addWidget(cuantos_asaltos);
  son->addStretch();
  caja->addLayout(son);
  return grupo;
}

QWidget* VentanaCombate::_panel_golpes() {
  auto* grupo = new QGroupBox(QStringLiteral("Golpes"));
  auto* caja = new QVBoxLayout(grupo);
  // The six columns match the six headings below. Column 0 carries more than the hour: the mark's
  // id and whether it is voided hang from its cell, and id_elegido and _poner_devolver look for
  // them there.
  tabla = new QTableWidget(0, 6);
  tabla->setHorizontalHeaderLabels({QStringLiteral("Hora"), QStringLiteral("As."), QStringLiteral("Quién pegó"),
                                    QStringLiteral("Dónde"), QStringLiteral("Puntos"), QStringLiteral("Juez")});
  tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabla->setSelectionMode(QAbstractItemView::SingleSelection);
  tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabla->setAlternatingRowColors(true);
  tabla->verticalHeader()->setVisible(false);
  connect(tabla, &QTableWidget::itemSelectionChanged, this, &VentanaCombate::_poner_devolver);
  QHeaderView* cabecera = tabla->horizontalHeader();
  // The columns are shared out between two rules: 0, 1, 4 and 5 fit their contents, while 2 and 3,
  // who hit and where, split the width that is left. A new column needs a place in one of the two
  // lists.
  _anchos = std::make_unique<::anchos_qt::AnchosPorContenido>(tabla, std::vector<int>{0, 1, 4, 5});
  for (int columna : {2, 3}) cabecera->setSectionResizeMode(columna, QHeaderView::Stretch);
  caja->addWidget(tabla, 1);

  auto* fila = new QHBoxLayout;
  auto* elegido = new QPushButton(QStringLiteral("Quitar el elegido"));
  ::estilos::dar_papel(elegido, ::estilos::DESTRUIR);
  elegido->setToolTip(
      QStringLiteral("Lo deja anotado pero sin valor. No se borra nada: el historial cuenta el combate entero."));
  connect(elegido, &QPushButton::clicked, this, &VentanaCombate::_quitar_elegido);
  fila->addWidget(elegido);
  boton_devolver = new QPushButton(QStringLiteral("Devolver"));
  boton_devolver->setObjectName(QStringLiteral("devolver"));
  boton_devolver->setToolTip(
      QStringLiteral("El golpe quitado que está elegido vuelve a contar; el combate guardado "
                     "dice cuándo se quitó y cuándo se devolvió."));
  // Off at first because nothing is selected yet; from then on _poner_devolver sets it at each
  // change of the selection.
  boton_devolver->setEnabled(false);
  connect(boton_devolver, &QPushButton::clicked, this, &VentanaCombate::_devolver_elegido);
  fila->addWidget(boton_devolver);
  auto* ultimo = new QPushButton(QStringLiteral("Quitar el último"));
  ::estilos::dar_papel(ultimo, ::estilos::DESTRUIR);
  connect(ultimo, &QPushButton::clicked, this, &VentanaCombate::_quitar_ultimo);
  fila->addWidget(ultimo);
  fila->addWidget(_boton_tardios());
  fila->addStretch();
  etiqueta_golpes = new QLabel;
  fila->addWidget(etiqueta_golpes);
  caja->addLayout(fila);
  return grupo;
}

// ---------------------------------------------------------------- names

void VentanaCombate::_renombrar(const std::string& rincon) {
  // Runs at each change of either field and sends name and club together, since the table takes
  // them as a pair. While a caller is replacing both, the bout briefly holds the new name with the
  // old club, until the second field's change puts it right. The bout then differs from what was
  // archived, so it no longer counts as saved.
  const std::size_t i = lado(rincon);
  mesa->nombrar(rincon, s(nombres[i]->text()), s(clubes[i]->text()));
  _guardado = false;
}

void VentanaCombate::_intercambiar() {
  // Marks belong to a corner and not to a person, so swapping the names halfway hands the points
  // already given to the other competitor. That is why it asks as soon as there is one mark,
  // voided ones included.
  if (_cuantos_golpes() > 0 &&
      !::cajas::preguntar_si_no(QStringLiteral("Cambiar los rincones"),
                                QStringLiteral("Ya hay golpes anotados y NO se van a cambiar de lado: solo se "
                                               "intercambian los nombres.\n\n¿Seguir?"),
                                this)) {
    return;
  }
  std::array<QString, 2> nombre;
  std::array<QString, 2> club;
  {
    const auto cerrojo = mesa->bloquear();
    // All four texts are copied before a field is written; setting them directly would overwrite
    // the red name before it could be moved to blue.
    for (std::size_t i : {ROJO, AZUL}) {
      nombre[i] = nombres[i]->text();
      club[i] = clubes[i]->text();
      // An emptied field stands for the name the bout kept; swapping the empty text would leave both
      // corners with one name.
      if (nombre[i].trimmed().isEmpty()) nombre[i] = q(mesa->combate().competidor(::combate::RINCONES[i])->nombre);
    }
  }
  // The bout is not told directly: each setText that changes a field runs _renombrar. With red
  // holding A of X and blue B of Y, red becomes B of X and then B of Y; blue goes to A of Y and
  // then A of X. These calls come after the lock is released.
  nombres[ROJO]->setText(nombre[AZUL]);
  clubes[ROJO]->setText(club[AZUL]);
  nombres[AZUL]->setText(nombre[ROJO]);
  clubes[AZUL]->setText(club[ROJO]);
}

void VentanaCombate::_recordar_nombres() {
  // The suggestions work on the list as it is now, so this has to be run again for names
  // registered later to be offered.
  const std::vector<std::string> lista = competidores.nombres();
  for (std::size_t i : {ROJO, AZUL}) {
    auto* completador = new ::sugerencias_qt::Sugerencias(lista, nombres[i]);
    const std::string rincon = ::combate::RINCONES[i];
    // activated exists both for a text and for a model index; qOverload picks the text one, which
    // hands over the chosen name.
    connect(completador, qOverload<const QString&>(&QCompleter::activated), this,
            [this, rincon](const QString& nombre) { _eligio_sugerencia(rincon, nombre); });
    // The field deletes the completer it had, which was its child.
    nombres[i]->setCompleter(completador);
  }
}

void VentanaCombate::_eligio_sugerencia(const std::string& rincon, const QString& nombre) {
  // Fills in the club registered for the chosen name, and an empty registered club empties the
  // field. A name not found leaves the club as it was. Setting the field runs _renombrar, so the
  // bout learns the club without another call.
  if (const ::personas::Alguien quien = competidores.por_nombre(s(nombre))) {
    clubes[lado(rincon)]->setText(q(quien->club));
  }
}

std::optional<std::string> VentanaCombate::poner_competidor(const std::string& rincon, const std::string& nombre,
                                                            const std::string& club) {
  // Without this check a mistyped corner would be taken for blue by lado and replace that
  // competitor. It returns before touching the fields.
  if (!::combate::es_rincon(rincon)) return std::nullopt;
  const std::size_t i = lado(rincon);
  // Filling the fields is enough, as their signals carry name and club to the bout. The same
  // length limit applies as to typed text, so the screen and the bout agree.
  nombres[i]->setText(q(nombre));
  clubes[i]->setText(q(club));
  return nombre;
}

// ---------------------------------------------------------------- clock and rounds

void VentanaCombate::_alternar_reloj() {
  {
    // The round clock stands through a pause; its button is off then.
    const auto cerrojo = mesa->bloquear();
    // The button being off does not cover the keyboard shortcut, which reaches this method from
    // other windows too, so the pause is checked here as well.
    if (mesa->pausa_en_curso()) return;
  }
  // The length of "Dura" goes to the next round, should this stop begin the rest.
  if (mesa->alternar(segundos->value())) {
    // A true answer from alternar means the clock is now running; false means it stopped. Since
    // the two outcomes share one call, the sound is chosen from the answer and not from what the
    // button showed before.
    _tocar(QStringLiteral("comienzo"));
  } else {
    bool se_acabo = false;
    {
      const auto cerrojo = mesa->bloquear();
      se_acabo = mesa->cronometro().se_acabo();
    }
    // The stop sound is for a clock halted with time left. One that stands at its end gets none
    // from here.
    if (!se_acabo) _tocar(QStringLiteral("pausa"));
  }
  _refrescar();
}

// Takes the reading and the round in one hold and asks with the lock released: a question can stay
// open for minutes, and the tablets could not add marks meanwhile. A clock still full or already
// run out is refilled without asking, as no running time is lost.
void VentanaCombate::_reiniciar_reloj() {
  ::reloj::Lectura reloj;
  int asalto = 1;
  {
    const auto cerrojo = mesa->bloquear();
    reloj = mesa->cronometro().lectura();
    asalto = mesa->combate().asalto();
  }
  // A round under way would lose the time it ran: one key too many must not refill it.
  if (reloj.gastado > 0 && !reloj.se_acabo &&
      !::cajas::preguntar_antes(QStringLiteral("Reiniciar el reloj"),
                                QStringLiteral("Al asalto %1 le quedan %2. Reiniciar vuelve a llenar el reloj (%3) y "
                                               "lo deja parado.\n\n¿Reiniciarlo?")
                                    .arg(asalto)
                                    .arg(tiempo_de(reloj.segundos), tiempo_de(segundos->value())),
                                this)) {
    return;
  }
  mesa->reiniciar_reloj(segundos->value());
  _refrescar();
}

void VentanaCombate::_cambiar_duracion(int segundos_nuevos) {
  // The choice is stored first and kept even if the table refuses it for the current round, so
  // that it serves the following rounds and the next start of the program.
  ajustes.segundos_por_asalto = segundos_nuevos;
  _guardar_ajustes();
  // Refused while the round has begun; the spin box's value is used at the next refill.
  mesa->poner_duracion(segundos_nuevos);
}

void VentanaCombate::_siguiente_asalto() {
  // The operator saw the rest on screen: the round it leads to is the next one, even if the rest ran out
  // between that look and this click.
  if (_pausa_vista && _pausa_vista->tipo == ::pausa::DESCANSO) {
    _terminar_pausa();
    return;
  }
  int asalto = 1;
  int asaltos = 1;
  ::reloj::Lectura reloj;
  {
    // Round, total and clock are read in one hold so that they describe the same moment; the
    // messages below come after it, with the tablets free to go on.
    const auto cerrojo = mesa->bloquear();
    asalto = mesa->combate().asalto();
    asaltos = mesa->combate().asaltos();
    reloj = mesa->cronometro().lectura();
  }
  // In round 3 of 3 there is nowhere to go and it stops here. The comparison is >= and not ==, so
  // a total lower than the current round also counts as the end.
  if (asalto >= asaltos) {
    ::cajas::informar(QStringLiteral("Último asalto"), QStringLiteral("Este es el último asalto del combate."), this);
    return;
  }
  if (!reloj.se_acabo &&
      !::cajas::preguntar_antes(QStringLiteral("Siguiente asalto"),
                                QStringLiteral("Al asalto %1 todavía le quedan %2 de reloj.\n\n¿Pasar ya al asalto %3?")
                                    .arg(asalto)
                                    .arg(tiempo_de(reloj.segundos))
                                    .arg(asalto + 1),
                                this)) {
    return;
  }
  // Fills the next round with the length shown now, read after the question was answered.
  mesa->siguiente_asalto(segundos->value());
  _refrescar();
}

void VentanaCombate::_cambiar_asaltos(int cuantos) {
  // The bout gets the new total before the settings are stored, and the refresh comes last because
  // the round label shows both numbers.
  mesa->poner_asaltos(cuantos);
  ajustes.asaltos = cuantos;
  _guardar_ajustes();
  _refrescar();
}

// ---------------------------------------------------------------- marks

void VentanaCombate::_quitar_elegido() {
  const auto id = id_elegido(*tabla);
  if (!id) {
    ::cajas::informar(QStringLiteral("Sin elegir"), QStringLiteral("Elige primero un golpe de la lista."), this);
    return;
  }
  bool quitado = false;
  {
    // Looked at and voided in one hold, so a tablet's undo cannot slip in between.
    const auto cerrojo = mesa->bloquear();
    // A reference into the bout's own list, good just while the lock is held; a tablet's new mark
    // could move the elements afterwards.
    const auto& golpes = mesa->combate().golpes();
    const auto golpe = std::find_if(golpes.begin(), golpes.end(), [&](const auto& g) { return g.id == *id; });
    // A mark gone from the list and one already voided both leave quitado false and end in the
    // same message, and the second is not voided twice.
    if (golpe != golpes.end() && !golpe->anulado) quitado = mesa->anular(*id).has_value();
  }
  if (!quitado) {
    ::cajas::informar(QStringLiteral("Ya estaba quitado"), QStringLiteral("Ese golpe ya no cuenta."), this);
    return;
  }
  _guardado = false;
  _refrescar();
}

void VentanaCombate::_devolver_elegido() {
  const auto id = id_elegido(*tabla);
  // Finding the mark and giving it back are a single call to the table, so no lock is taken here
  // as in _quitar_elegido. No selection and a refusal by the table lead to the same message.
  if (!id || !mesa->devolver(*id)) {
    ::cajas::informar(QStringLiteral("Nada que devolver"),
                      QStringLiteral("Elige en la lista un golpe quitado para que vuelva a contar."), this);
    return;
  }
  _guardado = false;
  _refrescar();
}

void VentanaCombate::_poner_devolver() {
  const QList<QTableWidgetItem*> elegidos = tabla->selectedItems();
  const QTableWidgetItem* primera = elegidos.isEmpty() ? nullptr : tabla->item(elegidos.first()->row(), 0);
  // A row whose first cell is missing, or carries no voided flag, leaves the button off: an unset
  // value reads as false.
  boton_devolver->setEnabled(primera != nullptr && primera->data(::app_qt::DATO_ANULADO).toBool());
}

void VentanaCombate::_quitar_ultimo() {
  std::optional<::combate::Golpe> ultimo;
  bool preguntar = false;
  QString quien;
  {
    const auto cerrojo = mesa->bloquear();
    // The mark is copied out, so its data can be shown in the question after the lock is released.
    // With round 2 under way, a last mark from round 1 makes preguntar true; a last mark from
    // round 2, outside a pause, is removed straight away.
    ultimo = mesa->ultimo_de();
    // In a pause, or with the round's own marks all gone, the last counting mark is not the one just seen.
    preguntar = ultimo && (mesa->pausa_en_curso() || ultimo->asalto < mesa->combate().asalto());
    if (const auto competidor = ultimo ? mesa->combate().competidor(ultimo->rincon) : std::nullopt)
      quien = q(competidor->nombre);
  }
  if (!ultimo) {
    ::cajas::informar(QStringLiteral("Nada que quitar"), QStringLiteral("No hay golpes que quitar."), this);
    return;
  }
  if (preguntar) {
    // A foul is announced by name and not by number, so its effect on the score is not shown as
    // points won; a hit worth 2 reads "+2".
    const QString puntos = ultimo->falta ? QStringLiteral("falta") : QStringLiteral("+%1").arg(ultimo->puntos);
    if (!::cajas::preguntar_antes(
            QStringLiteral("Quitar el último"),
            QStringLiteral("El último golpe que cuenta es de %1: %2, %3, del asalto %4, anotado "
                           "a las %5.\n\n¿Quitarlo?")
                .arg(quien.isEmpty() ? q(ultimo->rincon) : quien, q(::combate::nombre_de(ultimo->zona)), puntos)
                .arg(ultimo->asalto)
                .arg(q(::tiempo::local(ultimo->cuando, "%H:%M:%S"))),
            this)) {
      return;
    }
  }
  {
    // The very mark named, not whatever a tablet added meanwhile, and only while it still counts.
    const auto cerrojo = mesa->bloquear();
    // The search is repeated by id because the question may have stayed open for a while. If the
    // mark was voided in that time it leaves without a message: what the operator wanted has
    // already happened, and voiding the next one back would remove a mark nobody named.
    const auto& golpes = mesa->combate().golpes();
    const auto golpe = std::find_if(golpes.begin(), golpes.end(), [&](const auto& g) { return g.id == ultimo->id; });
    if (golpe == golpes.end() || golpe->anulado) return;
    mesa->anular(ultimo->id);
  }
  _guardado = false;
  _refrescar();
}

std::size_t VentanaCombate::_cuantos_golpes() const {
  const auto cerrojo = mesa->bloquear();
  // Counts voided marks too, since they stay in the list. A bout whose marks were all voided can
  // therefore still be saved, and still causes a question before it is dropped.
  return mesa->combate().golpes().size();
}

// ---------------------------------------------------------------- saving and a new bout

std::optional<std::filesystem::path> VentanaCombate::_guardar_combate() {
  // Returns the path written, or nothing when the bout was not archived: no marks, the question
  // about late marks not passed, or a failed write. _dejar_el_combate relies on that difference.
  if (_cuantos_golpes() == 0) {
    ::cajas::informar(QStringLiteral("Nada que guardar"), QStringLiteral("Todavía no se ha anotado ningún golpe."),
                      this);
    return std::nullopt;
  }
  if (!_guardar_con_tardios()) return std::nullopt;
  // A copy taken under the lock: the file is written without holding up the tablets.
  const ::combate::Combate copia = mesa->para_guardar();
  std::filesystem::path ruta;
  try {
    // Writing can throw, on a full or missing disk for instance. The error is shown and the method
    // leaves before _guardado is set, so the bout still counts as unsaved and can be tried again.
    ruta = ::historial::guardar(copia, servidor->jueces().nombrador(), carpeta);
  } catch (const std::exception& error) {
    ::cajas::avisar_error(
        QStringLiteral("No se pudo guardar"),
        QStringLiteral("No se pudo escribir en %1:\n%2").arg(q(carpeta.string()), q(::errores::texto_de(error))), this);
    return std::nullopt;
  }
  _guardado = true;
  // The result of the very bout just written, whatever the tablets mark meanwhile.
  const QString del_torneo = _linea_del_torneo(copia, ruta);
  ::cajas::informar(QStringLiteral("Guardado"),
                    QStringLiteral("El combate quedó guardado en:\n%1%2").arg(q(ruta.string()), del_torneo), this);
  return ruta;
}

bool VentanaCombate::_dejar_el_combate(const PreguntaSinGuardar& pregunta) {
  const std::size_t golpes = _cuantos_golpes();
  // True means the caller may drop the bout. One without marks passes without a question, even if
  // names were typed, and so does one already saved.
  if (golpes == 0 || _guardado) return true;
  // The %1 of the caller's text is replaced by the number of marks with its noun. The key for
  // discarding comes from the caller too, so the comparison at the end must use that same key and
  // not a fixed word.
  const auto eleccion = ::cajas::elegir(
      pregunta.titulo, pregunta.texto.arg(::plural::cuantos(golpes, "golpe anotado", "golpes anotados")),
      {{QStringLiteral("guardar"), pregunta.guardar, cajas::Papel::aceptar},
       {pregunta.clave_de_tirar, pregunta.tirar, cajas::Papel::destruir},
       {QStringLiteral("nada"), pregunta.nada, cajas::Papel::escape}},
      this);
  // Choosing to save allows the caller to go on only if the file was really written; after a
  // failure or a cancelled save the bout stays on the table.
  if (eleccion == QStringLiteral("guardar")) return _guardar_combate().has_value();
  // Any answer other than the discarding key keeps the bout, so closing the question without
  // choosing cannot lose it.
  return eleccion == pregunta.clave_de_tirar;
}

void VentanaCombate::_combate_nuevo() {
  // Asked before anything is touched: from the reset below there is no way back to the old bout
  // here.
  if (!_dejar_el_combate({QStringLiteral("Combate nuevo"),
                          QStringLiteral("El combate de ahora tiene %1 y no está guardado."),
                          QStringLiteral("Guardar y empezar otro"), QStringLiteral("tirar"),
                          QStringLiteral("Empezar otro sin guardar"), QStringLiteral("Seguir con este")})) {
    return;
  }
  mesa->reiniciar(true, segundos->value());
  // Put again after the reset, so that the new bout has the number of rounds shown in the box.
  mesa->poner_asaltos(cuantos_asaltos->value());
  std::array<std::string, 2> nuevos;
  {
    const auto cerrojo = mesa->bloquear();
    // Read after the reset, because it is the table that decides which names the new bout starts
    // with; the fields then copy them.
    for (std::size_t i : {ROJO, AZUL}) nuevos[i] = mesa->combate().competidor(::combate::RINCONES[i])->nombre;
  }
  for (std::size_t i : {ROJO, AZUL}) {
    // The bout already has these names: the fields follow it without renaming it again.
    const QSignalBlocker sin_nombre(nombres[i]);
    // Both fields need blocking: a change of either one runs _renombrar, which sends the two
    // texts, so clearing the club alone would also write to the bout and mark it unsaved. The
    // blockers end with each turn of the loop, and typing works again.
    const QSignalBlocker sin_club(clubes[i]);
    nombres[i]->setText(q(nuevos[i]));
    clubes[i]->clear();
  }
  _guardado = true;
  _refrescar();
}
