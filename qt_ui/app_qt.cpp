#include "qt_ui/app_qt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <system_error>

#include "core/apartados.h"
#include "core/carpeta_escribible.h"
#include "core/combate.h"
#include "core/errores.h"
#include "core/reloj.h"
#include "core/version.h"
#include "core/zonas.h"
#include "qt_ui/anchos_qt.h"
#include "qt_ui/ayuda_qt.h"
#include "qt_ui/campana.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/historial_qt.h"
#include "qt_ui/idioma_qt.h"
#include "qt_ui/marcador_qt.h"
#include "qt_ui/mesa_compartida_qt.h"
#include "qt_ui/opciones_qt.h"
#include "qt_ui/pantalla_marcador_qt.h"
#include "qt_ui/personas_qt.h"
#include "qt_ui/plural.h"
#include "qt_ui/reloj_a_mano_qt.h"
#include "qt_ui/tablet_qt.h"
#include "qt_ui/zonas_qt.h"
#include "records/ajustes.h"
#include "records/rutas.h"
#include "tablet/jueces.h"

namespace {

// How long a one-off message covers the steady status line.
constexpr int MS_DE_UN_AVISO = 6000;
// Damaged files set aside are told longer: the operator may look up only once the window is there.
constexpr int MS_DEL_AVISO_DE_APARTADOS = 30000;

QString titulo() {
  return QStringLiteral("%1 %2").arg(QLatin1String(version::NOMBRE), QLatin1String(version::VERSION));
}

// A toolbar button named like its menu, which pops the menu up at the first press.
QToolButton* boton_de_menu(QToolBar* barra, QMenu* menu, const QString& ayuda) {
  auto* boton = new QToolButton(barra);
  boton->setText(menu->title());
  boton->setToolTip(ayuda);
  boton->setMenu(menu);
  boton->setPopupMode(QToolButton::InstantPopup);
  barra->addWidget(boton);
  return boton;
}

// "uno", or "uno, otro" for several: the keys of the settings a notice names.
QString enumerar(const std::vector<std::string>& claves) {
  QStringList lista;
  for (const std::string& clave : claves) lista << QString::fromStdString(clave);
  return lista.join(QStringLiteral(", "));
}

}  // namespace

VentanaCombate::VentanaCombate(std::shared_ptr<::mesa::Mesa> la_mesa, std::shared_ptr<::servidor::Servidor> el_servidor,
                               std::optional<::ajustes::Carga> los_ajustes) {
  const ::ajustes::Carga carga = los_ajustes ? std::move(*los_ajustes) : ::ajustes::cargar(rutas::AJUSTES_PATH());
  ajustes = carga.ajustes;
  ::zonas::Tabla zonas_guardadas = ::zonas::cargar(rutas::ZONAS_PATH());

  if (la_mesa) {
    mesa = std::move(la_mesa);
  } else if (el_servidor) {
    // The service's table, kept alive by the service it belongs to.
    mesa = std::shared_ptr<::mesa::Mesa>(el_servidor, &el_servidor->mesa());
  } else {
    mesa = std::make_shared<::mesa::Mesa>(
        ::combate::Combate(std::nullopt, std::nullopt, ajustes.asaltos, ajustes.faltas_para_amonestacion),
        ::reloj::Cronometro(ajustes.segundos_por_asalto));
  }
  if (el_servidor) {
    servidor = std::move(el_servidor);
  } else {
    std::shared_ptr<::jueces::Jueces> tablets = ::jueces::Jueces::cargar(rutas::TABLETS_PATH());
    servidor = std::make_shared<::servidor::Servidor>(mesa, std::move(tablets), ajustes.puerto);
  }
  servidor->poner_marcador_publico(ajustes.marcador_publico);

  carpeta = rutas::COMBATES_DIR();
  ruta_de_ajustes = rutas::AJUSTES_PATH();
  competidores = ::personas::Registro::cargar(rutas::COMPETIDORES_PATH());
  jueces = ::personas::Registro::cargar(rutas::JUECES_PATH());
  ruta_del_torneo = rutas::TORNEO_PATH();
  carpeta_de_torneos = rutas::TORNEOS_DIR();
  torneo = ::torneo::Torneo::cargar(ruta_del_torneo);

  mesa->poner_zonas(std::move(zonas_guardadas));
  mesa->poner_faltas(ajustes.faltas_para_amonestacion);
  mesa->poner_puntos_de_amonestacion(ajustes.puntos_de_amonestacion);
  mesa->poner_descanso(ajustes.segundos_de_descanso);
  mesa->poner_tiempo_medico(ajustes.segundos_de_tiempo_medico);
  // Rests that ran out before this window looked are no end to sound now.
  _descansos_cumplidos = mesa->descansos_cumplidos();

  sonidos = std::make_unique<::campana::Sonidos>(1.0);
  _sin_sonido = sonidos->muda() || !::campana::hay_salida_de_sonido();
  _hoja_oscura = _oscuro();

  setWindowTitle(titulo());
  const QString icono = QString::fromStdString(rutas::ICONO_PATH().string());
  if (QFileInfo::exists(icono)) setWindowIcon(QIcon(icono));

  _armar();
  reloj_a_la_vista = new ::reloj_a_mano_qt::RelojALaVista(this);
  tecla_del_reloj = new ::reloj_a_mano_qt::TeclaDelReloj([this] { _alternar_reloj(); }, this);
  _recordar_nombres();
  ::estilos::caber(this, 1080, 700);

  _reloj = new QTimer(this);
  _reloj->setInterval(::app_qt::MS_ENTRE_VISTAZOS);
  connect(_reloj, &QTimer::timeout, this, &VentanaCombate::_refrescar);
  _reloj->start();

  if (ajustes.tablets_encendidas) _encender_mostrador(false);
  mesa_compartida->conectar(ajustes);

  auto* aplicacion = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  connect(aplicacion, &QGuiApplication::screenAdded, this, &VentanaCombate::_entro_una_pantalla);
  connect(aplicacion, &QGuiApplication::screenRemoved, this, &VentanaCombate::_se_fue_una_pantalla);

  _refrescar();
  _marcador_solo();
  _avisar_al_abrir(carga);
  _avisar_carpeta();
}

VentanaCombate::~VentanaCombate() {
  // Members go before the child timer does, and closing the sound device runs the event loop: neither the timer
  // nor the clock's key may reach the window meanwhile.
  _reloj->stop();
  delete tecla_del_reloj;
  if (pantalla) delete pantalla.data();
  // The service's threads never touch this window, but they must not outlive the table they serve.
  if (servidor) servidor->apagar();
}

// ---------------------------------------------------------------- layout

void VentanaCombate::_armar() {
  _barra();

  auto* centro = new QWidget(this);
  auto* caja = new QVBoxLayout(centro);
  caja->setContentsMargins(8, 8, 8, 8);
  caja->setSpacing(8);

  mesa_compartida = new ::mesa_compartida_qt::PanelDeMesa(this);
  caja->addWidget(mesa_compartida);
  caja->addWidget(_panel_nombres());

  marcador = new ::marcador::Marcador([m = mesa] { return m->instantanea(); }, QString::fromStdString(mesa->nombre()),
                                      centro, _oscuro(), ::marcador::ESCALA_EN_LA_VENTANA);
  marcador->setMinimumHeight(190);
  marcador->setMaximumHeight(240);
  caja->addWidget(marcador);

  auto* fila = new QHBoxLayout;
  fila->addWidget(_panel_reloj(), 1);
  fila->addWidget(_panel_asaltos(), 1);
  caja->addLayout(fila);

  caja->addWidget(_panel_golpes(), 1);
  setCentralWidget(centro);
  // The first keys are red's name, typed over the default one; on the screen chooser, first in line, an arrow
  // would move the hall's scoreboard.
  nombres[0]->setFocus();
  nombres[0]->selectAll();

  linea_de_estado = new QLabel(this);
  linea_de_estado->setTextFormat(Qt::PlainText);
  statusBar()->addWidget(linea_de_estado, 1);
  // Beside the line, where no one-off message covers it.
  aviso_de_sonido = new QLabel(QStringLiteral("Sin salida de sonido: la campana y los avisos no se oyen"), this);
  aviso_de_sonido->setObjectName(QStringLiteral("aviso_de_sonido"));
  aviso_de_sonido->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(::estilos::PARAR.name()));
  aviso_de_sonido->hide();
  statusBar()->addPermanentWidget(aviso_de_sonido);
  // The bar hides the steady line under a one-off message only when the line is on screen already; a message
  // given while the window is being built would be painted over it.
  connect(statusBar(), &QStatusBar::messageChanged, linea_de_estado,
          [linea = linea_de_estado](const QString& mensaje) { linea->setVisible(mensaje.isEmpty()); });
}

// The toolbar is built group by group, left to right, with a separator between groups.
void VentanaCombate::_barra() {
  barra = addToolBar(QStringLiteral("Principal"));
  barra->setMovable(false);
  // No context menu: it would offer to hide the only toolbar.
  barra->setContextMenuPolicy(Qt::PreventContextMenu);
  accion_tablets = barra->addAction(QStringLiteral("Tablets…"));
  connect(accion_tablets, &QAction::triggered, this, &VentanaCombate::_abrir_tablets);
  barra->addSeparator();
  _barra_marcador();
  barra->addSeparator();
  _barra_combate();
  barra->addSeparator();
  _barra_opciones();
  _barra_ayuda();
}

void VentanaCombate::_barra_marcador() {
  accion_marcador = barra->addAction(QStringLiteral("Marcador en pantalla"));
  connect(accion_marcador, &QAction::triggered, this, &VentanaCombate::_alternar_marcador);

  pantallas = new QComboBox(barra);
  pantallas->setToolTip(QStringLiteral("En qué pantalla sale el marcador"));
  // As wide as its first item, "Pantalla automática", and no wider, so that a wide screen's label does not push
  // "Ayuda" off a laptop's toolbar; the longer labels show whole in the open list.
  pantallas->addItem(QStringLiteral("Pantalla automática"));
  pantallas->ensurePolished();
  pantallas->setFixedWidth(pantallas->sizeHint().width());
  _llenar_pantallas();
  connect(pantallas, &QComboBox::currentIndexChanged, this, &VentanaCombate::_cambiar_pantalla);
  barra->addWidget(pantallas);
}

void VentanaCombate::_barra_combate() {
  accion_guardar = barra->addAction(QStringLiteral("Guardar combate"));
  connect(accion_guardar, &QAction::triggered, this, [this] { _guardar_combate(); });
  accion_nuevo = barra->addAction(QStringLiteral("Combate nuevo"));
  connect(accion_nuevo, &QAction::triggered, this, &VentanaCombate::_combate_nuevo);
  accion_guardados = barra->addAction(QStringLiteral("Combates guardados"));
  connect(accion_guardados, &QAction::triggered, this, &VentanaCombate::_ver_guardados);
}

void VentanaCombate::_barra_opciones() {
  menu_opciones = new QMenu(QStringLiteral("Opciones"), this);
  accion_competidores = menu_opciones->addAction(QStringLiteral("Contrincantes…"));
  connect(accion_competidores, &QAction::triggered, this, &VentanaCombate::_abrir_competidores);
  accion_zonas = menu_opciones->addAction(QStringLiteral("Zonas y puntos…"));
  connect(accion_zonas, &QAction::triggered, this, &VentanaCombate::_abrir_zonas);
  accion_torneo = menu_opciones->addAction(QStringLiteral("Torneo…"));
  connect(accion_torneo, &QAction::triggered, this, &VentanaCombate::_abrir_torneo);
  accion_jueces = menu_opciones->addAction(QStringLiteral("Jueces…"));
  connect(accion_jueces, &QAction::triggered, this, &VentanaCombate::_abrir_jueces);
  accion_mesa_de_resultados = menu_opciones->addAction(QStringLiteral("Mesa de resultados…"));
  connect(accion_mesa_de_resultados, &QAction::triggered, this, &VentanaCombate::_abrir_mesa_de_resultados);
  menu_opciones->addSeparator();
  accion_opciones = menu_opciones->addAction(QStringLiteral("Reglas y pantalla…"));
  connect(accion_opciones, &QAction::triggered, this, &VentanaCombate::_abrir_opciones);

  boton_opciones = boton_de_menu(
      barra, menu_opciones,
      QStringLiteral("Lo que se prepara antes de pelear: quién compite, las zonas y sus puntos, el torneo, los "
                     "jueces y las reglas."));
}

void VentanaCombate::_barra_ayuda() {
  menu_ayuda = new QMenu(QStringLiteral("Ayuda"), this);
  // Each entry is named as the page it opens.
  accion_como_se_usa = menu_ayuda->addAction(::ayuda_qt::TITULO_DE_COMO_SE_USA() + QStringLiteral("…"));
  connect(accion_como_se_usa, &QAction::triggered, this, &VentanaCombate::_como_se_usa);
  accion_consejos = menu_ayuda->addAction(::ayuda_qt::TITULO_DE_CONSEJOS() + QStringLiteral("…"));
  connect(accion_consejos, &QAction::triggered, this, &VentanaCombate::_consejos);
  menu_ayuda->addSeparator();
  accion_acerca = menu_ayuda->addAction(::ayuda_qt::TITULO_DE_ACERCA() + QStringLiteral("…"));
  connect(accion_acerca, &QAction::triggered, this, &VentanaCombate::_acerca_de);

  boton_ayuda = boton_de_menu(
      barra, menu_ayuda,
      QStringLiteral("Cómo se usa el programa, lo que conviene saber para el día del torneo y quién lo hace."));

  // Without the object-name rule the container paints the window colour as a dark strip on the toolbar, and
  // a plain transparent background would blank the button too.
  auto* caja = new QWidget(barra);
  caja->setObjectName(QStringLiteral("caja_actualizacion"));
  caja->setStyleSheet(QStringLiteral("#caja_actualizacion { background: transparent; }"));
  auto* fila = new QHBoxLayout(caja);
  fila->setContentsMargins(8, 0, 0, 0);
  btn_actualizacion = new actualizacion_qt::BotonActualizacion(caja);
  fila->addWidget(btn_actualizacion);
  barra->addWidget(caja);
  buscador_actualizaciones = new actualizacion_qt::BuscadorDeActualizaciones(this);
  connect(buscador_actualizaciones, &actualizacion_qt::BuscadorDeActualizaciones::nueva, btn_actualizacion,
          &actualizacion_qt::BotonActualizacion::mostrar);
}

void VentanaCombate::_abrir_tablets() {
  if (!servidor->encendido() && !_encender_mostrador()) return;
  DialogoTablets dialogo(servidor, this, &jueces, [this] { _alternar_mostrador(); });
  dialogo.exec();
  _refrescar();
}

void VentanaCombate::_abrir_zonas() {
  DialogoZonas dialogo(mesa->reglas().zonas, this);
  if (dialogo.exec() == QDialog::Accepted) mesa->poner_zonas(dialogo.tabla());
  _refrescar();
}

void VentanaCombate::_ver_guardados() {
  ::historial_qt::DialogoHistorial dialogo(carpeta, this);
  dialogo.exec();
}

void VentanaCombate::_abrir_opciones() {
  ::opciones_qt::DialogoOpciones dialogo(ajustes, mesa->reglas(), this);
  if (dialogo.exec() == QDialog::Accepted) _poner_opciones(dialogo.elegidos(), dialogo.clave_nueva());
}

void VentanaCombate::_poner_opciones(const ::ajustes::Ajustes& elegidos, bool clave_nueva) {
  mesa->poner_faltas(elegidos.faltas_para_amonestacion);
  mesa->poner_puntos_de_amonestacion(elegidos.puntos_de_amonestacion);
  mesa->poner_descanso(elegidos.segundos_de_descanso);
  mesa->poner_tiempo_medico(elegidos.segundos_de_tiempo_medico);
  const bool otros = elegidos != ajustes;
  ajustes = elegidos;
  _guardar_ajustes();
  if (otros || clave_nueva) mesa_compartida->conectar(ajustes);
  _refrescar();
}

void VentanaCombate::_abrir_competidores() {
  ::personas_qt::abrir_contrincantes(this, competidores,
                                     [this](const std::string& rincon, const ::personas::Persona& persona) {
                                       poner_competidor(rincon, persona.nombre, persona.club);
                                     })
      ->exec();
  _recordar_nombres();
}

void VentanaCombate::_abrir_jueces() { ::personas_qt::abrir_jueces(this, jueces)->exec(); }

void VentanaCombate::_ayuda(QDialog* dialogo) {
  dialogo->exec();
  dialogo->deleteLater();
}

// The pages are drawn over this run's stylesheet, so they take its theme, not one chosen for the next start.
void VentanaCombate::_como_se_usa() { _ayuda(::ayuda_qt::abrir_como_se_usa(this, _hoja_oscura)); }
void VentanaCombate::_consejos() { _ayuda(::ayuda_qt::abrir_consejos(this, _hoja_oscura)); }

// «Probar el sonido» plays the bell and the page says what came of it.
void VentanaCombate::_acerca_de() {
  auto* acerca = ::ayuda_qt::abrir_acerca(this, titulo(), _hoja_oscura);
  connect(acerca, &::ayuda_qt::DialogoNosotros::probar_sonido, acerca, [this, acerca] {
    acerca->decir_prueba(
        _tocar(QStringLiteral("campana"))
            ? QStringLiteral("La campana acaba de sonar. Si no se oyó, mira el volumen y los altavoces.")
            : QStringLiteral("Sin salida de sonido: la campana y los avisos no se oyen."));
    _refrescar();
  });
  _ayuda(acerca);
}

void VentanaCombate::_avisar(const QString& mensaje) { statusBar()->showMessage(mensaje, MS_DE_UN_AVISO); }

void VentanaCombate::_avisar_al_abrir(const ::ajustes::Carga& carga) {
  QStringList partes;
  if (!carga.corregidos.empty()) {
    partes << QStringLiteral("%1: %2").arg(plural::segun(carga.corregidos.size(), "Ajuste fuera de su rango, corregido",
                                                         "Ajustes fuera de su rango, corregidos"),
                                           enumerar(carga.corregidos));
  }
  if (!carga.ilegibles.empty()) {
    partes << QStringLiteral("%1: %2").arg(plural::segun(carga.ilegibles.size(), "Ajuste ilegible, vale el de fábrica",
                                                         "Ajustes ilegibles, valen los de fábrica"),
                                           enumerar(carga.ilegibles));
  }
  const std::vector<::apartados::Apartado> apartados = ::apartados::tomar();
  if (!apartados.empty()) {
    QStringList cuales;
    for (const ::apartados::Apartado& apartado : apartados) {
      cuales << QStringLiteral("%1 → %2").arg(QString::fromStdU16String(apartado.danado.filename().u16string()),
                                              QString::fromStdU16String(apartado.copia.filename().u16string()));
    }
    partes << QStringLiteral("%1: %2").arg(
        plural::segun(apartados.size(), "Archivo dañado, guardado aparte", "Archivos dañados, guardados aparte"),
        cuales.join(QStringLiteral(", ")));
  }
  if (!partes.isEmpty()) statusBar()->showMessage(partes.join(QStringLiteral(" · ")), MS_DEL_AVISO_DE_APARTADOS);
}

bool VentanaCombate::_guardar_ajustes() {
  try {
    ::ajustes::guardar(ajustes, ruta_de_ajustes);
  } catch (const std::exception& error) {
    const QString archivo = QString::fromStdU16String(ruta_de_ajustes.u16string());
    const QString razon = QString::fromStdString(::errores::texto_de(error));
    _avisar(QStringLiteral("Los ajustes no se guardaron en %1: %2").arg(archivo, razon));
    if (!_ajustes_sin_escribir) {
      ::cajas::avisar_error(QStringLiteral("No se guardaron los ajustes"),
                            QStringLiteral("No se pudo escribir\n%1\n\n%2").arg(archivo, razon), this);
    }
    _ajustes_sin_escribir = true;
    return false;
  }
  _ajustes_sin_escribir = false;
  return true;
}

// Said at once: a bout scored in a folder that takes no files would be lost at its save.
void VentanaCombate::_avisar_carpeta() {
  const auto estorbo = ::carpeta_escribible::por_que_no(rutas::BASE_DIR());
  if (!estorbo) return;
  ::cajas::advertir(
      QStringLiteral("Los datos no se podrán guardar"),
      QStringLiteral("%1.\n\nNi los combates ni los cambios se podrán guardar. Para usar otra carpeta, abre el "
                     "programa con «velkaro --carpeta CARPETA».")
          .arg(QString::fromStdString(estorbo->mensaje())),
      this);
}

bool VentanaCombate::_oscuro() const { return ajustes.tema_oscuro; }

// ---------------------------------------------------------------- tablet service

bool VentanaCombate::_encender_mostrador(bool avisar) {
  try {
    servidor->encender();
  } catch (const std::exception& error) {
    ::cajas::avisar_error(QStringLiteral("No se pudo encender"),
                          QStringLiteral("El puerto %1 no se pudo abrir:\n%2\n\n¿Está el programa abierto dos veces?")
                              .arg(servidor->puerto())
                              .arg(QString::fromStdString(::errores::texto_de(error))),
                          this);
    ajustes.tablets_encendidas = false;
    return false;
  }
  ajustes.tablets_encendidas = true;
  if (avisar) {
    _avisar(QStringLiteral("Tablets encendidas en %1").arg(QString::fromStdString(servidor->direccion())));
  }
  return true;
}

void VentanaCombate::_alternar_mostrador() {
  if (servidor->encendido()) {
    servidor->apagar();
    ajustes.tablets_encendidas = false;
    _avisar(QStringLiteral("Tablets apagadas."));
  } else {
    _encender_mostrador();
  }
  _guardar_ajustes();
  _refrescar();
}

// ---------------------------------------------------------------- scoreboard window

void VentanaCombate::_llenar_pantallas() {
  const QSignalBlocker sin_senales(pantallas);
  pantallas->clear();
  pantallas->addItem(QStringLiteral("Pantalla automática"));
  for (const auto& [indice, etiqueta] : ::marcador::pantallas()) pantallas->addItem(etiqueta, indice);
  if (const auto elegida = ::json::entero_escrito(ajustes.pantalla_del_marcador)) {
    const int fila = pantallas->findData(static_cast<int>(*elegida));
    if (fila >= 0) pantallas->setCurrentIndex(fila);
  }
}

namespace {

std::optional<int> indice_elegido(const QComboBox* pantallas) {
  const QVariant dato = pantallas->currentData();
  if (!dato.isValid()) return std::nullopt;
  return dato.toInt();
}

}  // namespace

void VentanaCombate::_cambiar_pantalla() {
  const std::optional<int> indice = indice_elegido(pantallas);
  ajustes.pantalla_del_marcador = indice ? Json(*indice) : Json();
  _guardar_ajustes();
  if (pantalla) pantalla->mover_a(indice, ajustes.marcador_completo);
}

void VentanaCombate::_alternar_marcador() {
  if (pantalla) {
    pantalla->close();
    pantalla = nullptr;
    _lo_cerro_el_operador = true;
  } else {
    _lo_cerro_el_operador = false;
    pantalla = ::marcador::abrir([m = mesa] { return m->instantanea(); }, QString::fromStdString(mesa->nombre()),
                                 indice_elegido(pantallas), ajustes.marcador_completo, _oscuro());
    connect(pantalla.data(), &::marcador::PantallaMarcador::cerrada, this, &VentanaCombate::_marcador_cerrado);
  }
  _refrescar();
}

bool VentanaCombate::_marcador_solo() {
  if (!ajustes.marcador_automatico || pantalla || _lo_cerro_el_operador || QGuiApplication::screens().size() < 2) {
    return false;
  }
  _alternar_marcador();
  _avisar(QStringLiteral("El marcador salió solo en la segunda pantalla."));
  return true;
}

void VentanaCombate::_entro_una_pantalla(QScreen*) {
  _llenar_pantallas();
  _lo_cerro_el_operador = false;
  _marcador_solo();
}

void VentanaCombate::_se_fue_una_pantalla(QScreen* ida) {
  _llenar_pantallas();
  // The signal comes while the toolkit still counts the screen that leaves.
  const auto quedan = QGuiApplication::screens().size() - (QGuiApplication::screens().contains(ida) ? 1 : 0);
  const bool recogido = pantalla && quedan < 2;
  if (recogido) {
    pantalla->close();
    pantalla = nullptr;
  }
  _refrescar();
  if (recogido) _avisar(QStringLiteral("Se quitó la segunda pantalla: el marcador se recogió."));
}

void VentanaCombate::_marcador_cerrado() { pantalla = nullptr; }

// ---------------------------------------------------------------- close

void VentanaCombate::closeEvent(QCloseEvent* evento) {
  // A save that failed keeps the window open: closing now would lose every mark of the bout.
  if (!_dejar_el_combate({QStringLiteral("Salir"), QStringLiteral("El combate tiene %1 y no está guardado."),
                          QStringLiteral("Guardar y salir"), QStringLiteral("salir"),
                          QStringLiteral("Salir sin guardar"), QStringLiteral("No salir")})) {
    evento->ignore();
    return;
  }
  // Results recorded while the file could not be written are not lost at the close if it can be now.
  if (_torneo_sin_escribir) guardar_torneo();
  buscador_actualizaciones->detener();
  _reloj->stop();
  if (pantalla) {
    pantalla->close();
    pantalla = nullptr;
  }
  servidor->apagar();
  // The last chance to keep them: a failure is told in its box even when an earlier one was.
  _ajustes_sin_escribir = false;
  _guardar_ajustes();
  evento->accept();
}

// ---------------------------------------------------------------- program

int app_qt::main(int& argc, char** argv) {
  std::unique_ptr<QApplication> propia;
  auto* aplicacion = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (aplicacion == nullptr) {
    propia = std::make_unique<QApplication>(argc, argv);
    aplicacion = propia.get();
  }
  // The desktop matches the window to its menu entry, and its icon, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("com.orvenda.velkaro"));
  ::idioma_qt::poner_espanol(*aplicacion);
  ::ajustes::Carga leidos = ::ajustes::cargar(rutas::AJUSTES_PATH());
  aplicacion->setStyleSheet(::estilos::hoja(leidos.ajustes.tema_oscuro));
  VentanaCombate ventana(nullptr, nullptr, std::move(leidos));
  ventana.showMaximized();
  ventana.buscador_actualizaciones->iniciar();
  return aplicacion->exec();
}
