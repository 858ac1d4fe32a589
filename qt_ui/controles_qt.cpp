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
#include "qt_ui/anchos_qt.h"
#include "qt_ui/app_qt.h"
#include "qt_ui/campana.h"
#include "qt_ui/campo_de_nombre_qt.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/salud_qt.h"
#include "records/historial.h"

namespace {

constexpr std::size_t ROJO = 0;
constexpr std::size_t AZUL = 1;

std::size_t lado(const std::string& rincon) { return rincon == ::combate::ROJO ? ROJO : AZUL; }

QString q(const std::string& texto) { return QString::fromStdString(texto); }
std::string s(const QString& texto) { return texto.toStdString(); }

QLabel* etiqueta_grande(const QString& texto, int pixeles) {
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

    nombres[i] = new QLineEdit(q(ahora[i].nombre));
    nombres[i]->setPlaceholderText(QStringLiteral("Nombre"));
    fila->addWidget(nombres[i], 2);
    clubes[i] = new QLineEdit(q(ahora[i].club));
    clubes[i]->setPlaceholderText(QStringLiteral("Club (opcional)"));
    fila->addWidget(clubes[i], 1);
    for (QLineEdit* campo : {nombres[i], clubes[i]}) {
      campo_de_nombre_qt::limitar(campo);
      connect(campo, &QLineEdit::textChanged, this, [this, rincon] { _renombrar(rincon); });
    }
    botones_medico[i] = new QPushButton(QStringLiteral("Tiempo médico"));
    botones_medico[i]->setObjectName(QStringLiteral("medico_%1").arg(q(rincon)));
    botones_medico[i]->setToolTip(QStringLiteral("Para el reloj y cuenta el tiempo médico de %1; lo que no use le "
                                                 "queda para el resto del combate.")
                                      .arg(q(rincon).toUpper()));
    connect(botones_medico[i], &QPushButton::clicked, this, [this, rincon] { _tiempo_medico(rincon); });
    fila->addWidget(botones_medico[i]);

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
  etiqueta_reloj->setToolTip(QStringLiteral("Un clic para poner el reloj a mano"));
  etiqueta_reloj->setCursor(Qt::PointingHandCursor);
  etiqueta_reloj->installEventFilter(this);
  caja->addWidget(etiqueta_reloj);
  etiqueta_pausa = etiqueta_grande(QString(), 20);
  etiqueta_pausa->setObjectName(QStringLiteral("pausa"));
  // A medical time's line names the competitor, shown as typed and never taken for markup.
  etiqueta_pausa->setTextFormat(Qt::PlainText);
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
  connect(boton_reloj, &QPushButton::clicked, this, &VentanaCombate::_alternar_reloj);
  botones->addWidget(boton_reloj, 2);
  auto* reiniciar = new QPushButton(QStringLiteral("Reiniciar"));
  ::estilos::dar_papel(reiniciar, ::estilos::DESTRUIR);
  reiniciar->setToolTip(QStringLiteral("Deja el reloj lleno y parado"));
  connect(reiniciar, &QPushButton::clicked, this, &VentanaCombate::_reiniciar_reloj);
  botones->addWidget(reiniciar, 1);
  caja->addLayout(botones);

  auto* dura = new QHBoxLayout;
  dura->addWidget(new QLabel(QStringLiteral("Dura")));
  segundos = new QSpinBox;
  segundos->setRange(::ajustes::SEGUNDOS_POR_ASALTO.minimo, ::ajustes::SEGUNDOS_POR_ASALTO.maximo);
  segundos->setSingleStep(15);
  segundos->setSuffix(QStringLiteral(" s"));
  segundos->setValue(ajustes.segundos_por_asalto);
  connect(segundos, &QSpinBox::valueChanged, this, &VentanaCombate::_cambiar_duracion);
  dura->addWidget(segundos);
  dura->addStretch();
  // Window-wide keys: Ctrl with − or + is no text a name field takes.
  accion_menos = new QAction(QStringLiteral("−1 s"), this);
  accion_menos->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  accion_mas = new QAction(QStringLiteral("+1 s"), this);
  accion_mas->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  boton_menos = new QPushButton(accion_menos->text());
  boton_menos->setToolTip(QStringLiteral("Quita un segundo al reloj (Ctrl+-)"));
  boton_mas = new QPushButton(accion_mas->text());
  boton_mas->setToolTip(QStringLiteral("Añade un segundo al reloj (Ctrl++)"));
  for (auto [accion, boton, segundos_mas] :
       {std::tuple{accion_menos, boton_menos, -1}, std::tuple{accion_mas, boton_mas, 1}}) {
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
  tabla = new QTableWidget(0, 6);
  tabla->setHorizontalHeaderLabels({QStringLiteral("Hora"), QStringLiteral("As."), QStringLiteral("Quién pegó"),
                                    QStringLiteral("Dónde"), QStringLiteral("Puntos"), QStringLiteral("Juez")});
  tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabla->setSelectionMode(QAbstractItemView::SingleSelection);
  tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabla->setAlternatingRowColors(true);
  tabla->verticalHeader()->setVisible(false);
  QHeaderView* cabecera = tabla->horizontalHeader();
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
  const std::size_t i = lado(rincon);
  mesa->nombrar(rincon, s(nombres[i]->text()), s(clubes[i]->text()));
  _guardado = false;
}

void VentanaCombate::_intercambiar() {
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
    for (std::size_t i : {ROJO, AZUL}) {
      nombre[i] = nombres[i]->text();
      club[i] = clubes[i]->text();
      // An emptied field stands for the name the bout kept; swapping the empty text would leave both
      // corners with one name.
      if (nombre[i].trimmed().isEmpty()) nombre[i] = q(mesa->combate().competidor(::combate::RINCONES[i])->nombre);
    }
  }
  nombres[ROJO]->setText(nombre[AZUL]);
  clubes[ROJO]->setText(club[AZUL]);
  nombres[AZUL]->setText(nombre[ROJO]);
  clubes[AZUL]->setText(club[ROJO]);
}

void VentanaCombate::_recordar_nombres() {
  QStringList lista;
  for (const std::string& nombre : competidores.nombres()) lista << q(nombre);
  for (std::size_t i : {ROJO, AZUL}) {
    auto* completador = new QCompleter(lista, nombres[i]);
    completador->setCaseSensitivity(Qt::CaseInsensitive);
    completador->setFilterMode(Qt::MatchContains);
    const std::string rincon = ::combate::RINCONES[i];
    connect(completador, qOverload<const QString&>(&QCompleter::activated), this,
            [this, rincon](const QString& nombre) { _eligio_sugerencia(rincon, nombre); });
    // The field deletes the completer it had, which was its child.
    nombres[i]->setCompleter(completador);
  }
}

void VentanaCombate::_eligio_sugerencia(const std::string& rincon, const QString& nombre) {
  if (const ::personas::Alguien quien = competidores.por_nombre(s(nombre))) {
    clubes[lado(rincon)]->setText(q(quien->club));
  }
}

std::optional<std::string> VentanaCombate::poner_competidor(const std::string& rincon, const std::string& nombre,
                                                            const std::string& club) {
  if (!::combate::es_rincon(rincon)) return std::nullopt;
  const std::size_t i = lado(rincon);
  nombres[i]->setText(q(nombre));
  clubes[i]->setText(q(club));
  return nombre;
}

// ---------------------------------------------------------------- clock and rounds

void VentanaCombate::_alternar_reloj() {
  {
    // The round clock stands through a pause; its button is off then.
    const auto cerrojo = mesa->bloquear();
    if (mesa->pausa_en_curso()) return;
  }
  // The length of "Dura" goes to the next round, should this stop begin the rest.
  if (mesa->alternar(segundos->value())) {
    _tocar(QStringLiteral("comienzo"));
  } else {
    bool se_acabo = false;
    {
      const auto cerrojo = mesa->bloquear();
      se_acabo = mesa->cronometro().se_acabo();
    }
    if (!se_acabo) _tocar(QStringLiteral("pausa"));
  }
  _refrescar();
}

void VentanaCombate::_reiniciar_reloj() {
  mesa->reiniciar_reloj(segundos->value());
  _refrescar();
}

void VentanaCombate::_cambiar_duracion(int segundos_nuevos) {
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
  bool es_el_ultimo = false;
  {
    const auto cerrojo = mesa->bloquear();
    es_el_ultimo = mesa->combate().asalto() >= mesa->combate().asaltos();
  }
  if (es_el_ultimo) {
    ::cajas::informar(QStringLiteral("Último asalto"), QStringLiteral("Este es el último asalto del combate."), this);
    return;
  }
  mesa->siguiente_asalto(segundos->value());
  _refrescar();
}

void VentanaCombate::_cambiar_asaltos(int cuantos) {
  mesa->poner_asaltos(cuantos);
  ajustes.asaltos = cuantos;
  _guardar_ajustes();
  _refrescar();
}

// ---------------------------------------------------------------- marks

void VentanaCombate::_quitar_elegido() {
  const QList<QTableWidgetItem*> elegidos = tabla->selectedItems();
  if (elegidos.isEmpty()) {
    ::cajas::informar(QStringLiteral("Sin elegir"), QStringLiteral("Elige primero un golpe de la lista."), this);
    return;
  }
  const QTableWidgetItem* primera = tabla->item(elegidos.first()->row(), 0);
  const QVariant dato = primera != nullptr ? primera->data(Qt::UserRole) : QVariant();
  if (!dato.isValid()) return;
  const long long id = dato.toLongLong();
  bool quitado = false;
  {
    // Looked at and voided in one hold, so a tablet's undo cannot slip in between.
    const auto cerrojo = mesa->bloquear();
    const auto& golpes = mesa->combate().golpes();
    const auto golpe = std::find_if(golpes.begin(), golpes.end(), [id](const auto& g) { return g.id == id; });
    if (golpe != golpes.end() && !golpe->anulado) quitado = mesa->anular(id).has_value();
  }
  if (!quitado) {
    ::cajas::informar(QStringLiteral("Ya estaba quitado"), QStringLiteral("Ese golpe ya no cuenta."), this);
    return;
  }
  _guardado = false;
  _refrescar();
}

void VentanaCombate::_quitar_ultimo() {
  if (!mesa->deshacer()) {
    ::cajas::informar(QStringLiteral("Nada que quitar"), QStringLiteral("No hay golpes que quitar."), this);
    return;
  }
  _guardado = false;
  _refrescar();
}

std::size_t VentanaCombate::_cuantos_golpes() const {
  const auto cerrojo = mesa->bloquear();
  return mesa->combate().golpes().size();
}

// ---------------------------------------------------------------- saving and a new bout

std::optional<std::filesystem::path> VentanaCombate::_guardar_combate() {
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
    ruta = ::historial::guardar(copia, servidor->jueces().nombrador(), carpeta);
  } catch (const std::exception& error) {
    ::cajas::avisar_error(
        QStringLiteral("No se pudo guardar"),
        QStringLiteral("No se pudo escribir en %1:\n%2").arg(q(carpeta.string()), q(::errores::texto_de(error))), this);
    return std::nullopt;
  }
  _guardado = true;
  // The result of the very bout just written, whatever the tablets mark meanwhile.
  const QString del_torneo = _linea_del_torneo(copia);
  ::cajas::informar(QStringLiteral("Guardado"),
                    QStringLiteral("El combate quedó guardado en:\n%1%2").arg(q(ruta.string()), del_torneo), this);
  return ruta;
}

bool VentanaCombate::_dejar_el_combate(const PreguntaSinGuardar& pregunta) {
  const std::size_t golpes = _cuantos_golpes();
  if (golpes == 0 || _guardado) return true;
  const auto eleccion = ::cajas::elegir(pregunta.titulo, pregunta.texto.arg(golpes),
                                        {{QStringLiteral("guardar"), pregunta.guardar, cajas::Papel::aceptar},
                                         {pregunta.clave_de_tirar, pregunta.tirar, cajas::Papel::destruir},
                                         {QStringLiteral("nada"), pregunta.nada, cajas::Papel::escape}},
                                        this);
  if (eleccion == QStringLiteral("guardar")) return _guardar_combate().has_value();
  return eleccion == pregunta.clave_de_tirar;
}

void VentanaCombate::_combate_nuevo() {
  if (!_dejar_el_combate({QStringLiteral("Combate nuevo"),
                          QStringLiteral("El combate de ahora tiene %1 golpes anotados y no está guardado."),
                          QStringLiteral("Guardar y empezar otro"), QStringLiteral("tirar"),
                          QStringLiteral("Empezar otro sin guardar"), QStringLiteral("Seguir con este")})) {
    return;
  }
  mesa->reiniciar(true, segundos->value());
  mesa->poner_asaltos(cuantos_asaltos->value());
  std::array<std::string, 2> nuevos;
  {
    const auto cerrojo = mesa->bloquear();
    for (std::size_t i : {ROJO, AZUL}) nuevos[i] = mesa->combate().competidor(::combate::RINCONES[i])->nombre;
  }
  for (std::size_t i : {ROJO, AZUL}) {
    // The bout already has these names: the fields follow it without renaming it again.
    const QSignalBlocker sin_nombre(nombres[i]);
    const QSignalBlocker sin_club(clubes[i]);
    nombres[i]->setText(q(nuevos[i]));
    clubes[i]->clear();
  }
  _guardado = true;
  _refrescar();
}
