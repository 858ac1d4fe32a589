#pragma once
// The operator's main window: it owns everything that lives for the whole run (settings, the shared
// table, the tablet service, the registries, the sounds, the refresh timer, the scoreboard window) and is
// the only window that changes the bout by hand. The tablets only add marks; it learns of them by polling.
//
// The class is split by job: app_qt.cpp builds the window, its toolbar and the scoreboard window's
// handling and closes it; controles_qt.cpp holds the four panels and their actions; refresco_qt.cpp the
// 250 ms refresh and the clock cues; pausas_qt.cpp the clock's corrections and the pauses; tardios_qt.cpp the
// late marks.
#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "qt_ui/actualizacion_qt.h"
#include "qt_ui/pantalla_marcador_qt.h"
#include "qt_ui/torneo_qt.h"
#include "records/ajustes.h"
#include "records/personas.h"
#include "records/torneo.h"
#include "tablet/mesa.h"
#include "tablet/servidor.h"

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScreen;
class QSpinBox;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace anchos_qt {
class AnchosPorContenido;
}
namespace campana {
class Sonidos;
}
namespace tardios_qt {
class DialogoTardios;
}
namespace reloj_a_mano_qt {
class RelojALaVista;
class TeclaDelReloj;
}  // namespace reloj_a_mano_qt
namespace mesa_compartida_qt {
class PanelDeMesa;
}
class VentanaDePrueba;

namespace app_qt {

// The refresh period of the main window (the scoreboard polls on its own, faster).
inline constexpr int MS_ENTRE_VISTAZOS = 250;

// A row of the marks list holds its mark's id in its first cell, under Qt::UserRole, and whether it is void
// under this role.
inline constexpr int DATO_ANULADO = Qt::UserRole + 1;

// The program: settings, stylesheet, the window maximized, the event loop. Returns the loop's exit code.
int main(int& argc, char** argv);

}  // namespace app_qt

// Its parts are its own: a dialog receives what it edits and hands back a result, or works through an
// interface the window implements (torneo_qt::Enlace). The tests' window (`VentanaDePrueba`, in tests/qt_ui)
// is the only friend, and reaches the widgets to press them as the operator would.
class VentanaCombate : public QMainWindow, public ::torneo_qt::Enlace {
  Q_OBJECT
  friend class ::VentanaDePrueba;
  friend int ::app_qt::main(int& argc, char** argv);

 public:
  // Each one absent is built here: the settings from ajustes.json, a table from the settings, a service
  // over that table with the registry of tablets.json and the configured port. What the settings' load had
  // to correct is told in the status line.
  explicit VentanaCombate(std::shared_ptr<::mesa::Mesa> la_mesa = nullptr,
                          std::shared_ptr<::servidor::Servidor> el_servidor = nullptr,
                          std::optional<::ajustes::Carga> los_ajustes = std::nullopt);
  ~VentanaCombate() override;

  // Writes the settings now, as each change is made; a failure is told in the status line and, the first time
  // in a row, in a box naming the file and the reason. False when it failed.
  bool _guardar_ajustes();

  // Tablet service switch.
  bool _encender_mostrador(bool avisar = true);
  void _alternar_mostrador();

  // Names.
  void _renombrar(const std::string& rincon);
  void _intercambiar();
  void _recordar_nombres();
  void _eligio_sugerencia(const std::string& rincon, const QString& nombre);
  std::optional<std::string> poner_competidor(const std::string& rincon, const std::string& nombre,
                                              const std::string& club = "");

  // Clock and rounds.
  void _alternar_reloj();
  void _reiniciar_reloj();
  void _cambiar_duracion(int segundos_nuevos);
  void _siguiente_asalto();
  void _cambiar_asaltos(int cuantos);

  // Corrections of the clock and the pauses (pausas_qt.cpp).
  void _corregir_reloj(int segundos_mas);
  // "Poner el reloj": the time left typed as m:ss or seconds.
  void _poner_reloj();
  void _tiempo_medico(const std::string& rincon);
  // "Terminar el descanso" or "Reanudar": a rest arms the next round with the round length of "Dura".
  void _terminar_pausa();

  // Marks, saving, a new bout.
  void _quitar_elegido();
  // Counts the chosen voided mark again.
  void _devolver_elegido();
  // Asks first during a pause or when the last counting mark is of an earlier round.
  void _quitar_ultimo();
  std::optional<std::filesystem::path> _guardar_combate();
  void _combate_nuevo();

  // The question before leaving a bout that has marks and is not saved: "guardar" (Enter) saves, the
  // destructive choice drops it, "nada" (Esc) stays. `texto` takes the number of marks, voided ones included.
  struct PreguntaSinGuardar {
    QString titulo;
    QString texto;
    QString guardar;
    QString clave_de_tirar;
    QString tirar;
    QString nada;
  };
  // The late marks (tardios_qt.cpp): the panel's button, its dialog, and on each change of the table the
  // button's count, the status line's notice of a new one and the open dialog's list. The save asks first
  // while marks of this bout are undecided: false when the operator answers No.
  QPushButton* _boton_tardios();
  void _abrir_tardios();
  void _pintar_tardios();
  bool _guardar_con_tardios();

  // Whether the bout may be left now: nothing to lose, the operator dropped it, or it was saved.
  bool _dejar_el_combate(const PreguntaSinGuardar& pregunta);

  // Refresh and cues.
  void _refrescar();
  void _campanear(const ::reloj::Lectura& reloj);
  // The pause's line and buttons, and its cues: the bell ten seconds before a rest ends, the end sound when it
  // ran out, and the end sound once when a medical time is exhausted.
  void _pintar_pausa(const ::mesa::Instantanea& estado);
  void _campanear_pausa(const std::optional<::pausa::Lectura>& pausa);
  void _pintar_golpes();
  // Fills one row of the list with a mark: its six cells, struck through and muted when void.
  void _poner_fila(int fila, const ::combate::Golpe& golpe, const ::combate::NombreDelJuez& nombrar);
  std::string _nombre_del_juez(const std::string& token) const;
  // Paints each corner's tablet light and gives the status line's warning about the silent ones (empty when
  // none): it starts while the clock runs and stays until that tablet is heard again.
  QString _vigilar_tablets(bool corriendo);

  // The scoreboard window.
  void _llenar_pantallas();
  void _cambiar_pantalla();
  void _alternar_marcador();
  bool _marcador_solo();
  void _entro_una_pantalla(QScreen* nueva);
  void _se_fue_una_pantalla(QScreen* ida);
  void _marcador_cerrado();

  // The tablets dialog, only with the service on (switched on first when it is off), and the zone editor;
  // the window refreshes after each.
  void _abrir_tablets();
  void _abrir_zonas();
  // The saved bouts, read-only; and the rules and screen options, which refresh the window themselves.
  void _ver_guardados();
  void _abrir_opciones();
  // Puts the options dialog's settings in force: the rules in the running bout, the settings written at once.
  // `clave_nueva`: a password was typed, so the shared tournament connects again even with the same settings.
  void _poner_opciones(const ::ajustes::Ajustes& elegidos, bool clave_nueva = false);

  // The people lists; after the competitors' one the corner boxes suggest the registry as it now is.
  void _abrir_competidores();
  void _abrir_jueces();

  // Help: each page is built when asked for and destroyed once read.
  void _como_se_usa();
  void _consejos();
  void _ayuda(QDialog* dialogo);
  void _acerca_de();

  // Tournament link (enlace_torneo_qt.cpp), what the tournament dialog works on.
  ::torneo::Torneo* torneo_en_curso() override;
  const ::personas::Registro& contrincantes() const override;
  ::torneo::Torneo& poner_torneo(::torneo::Torneo nuevo) override;
  std::optional<std::filesystem::path> guardar_torneo() override;
  std::optional<::torneo::Pelea> pelear_del_torneo(const std::optional<::torneo::Pelea>& pelea) override;
  std::string _club_de(const std::string& nombre) const;
  // Records the saved bout's result for the fight on the table; absent when nothing was recorded.
  std::optional<::torneo::Pelea> _apuntar_en_el_torneo(const ::combate::Combate& guardado);
  // "Torneo…": the tournament dialog, then a refresh.
  void _abrir_torneo();
  // A fresh bout on the table with these corners, red first: each a name and a club (the registry's club when
  // empty).
  void empezar_pelea(const std::array<std::pair<std::string, std::string>, 2>& rincones);
  // What the mat's strip reads of the window: the settings in force and the bout now on the table (its identity).
  const ::ajustes::Ajustes& ajustes_en_vigor() const { return ajustes; }
  std::string combate_en_la_mesa() const;
  // «Mesa de resultados…»: the shared tournament's desk, a window of its own; the open one is raised.
  void _abrir_mesa_de_resultados();

  // Read-only views of the flags, for whoever needs to know (the tests among them).
  bool guardado() const { return _guardado; }
  long long ultimos_cambios() const { return _ultimos_cambios; }
  bool lo_cerro_el_operador() const { return _lo_cerro_el_operador; }

 signals:
  // A clock cue was due and handed to the sound player (whether or not a device played it).
  void sono(const QString& cue);

 protected:
  void closeEvent(QCloseEvent* evento) override;
  // A click on the clock label.
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // What lives for the whole run.
  ::ajustes::Ajustes ajustes;
  std::shared_ptr<::mesa::Mesa> mesa;
  std::shared_ptr<::servidor::Servidor> servidor;
  std::filesystem::path carpeta;
  std::filesystem::path ruta_de_ajustes;
  ::personas::Registro competidores;
  ::personas::Registro jueces;
  // The current tournament, its file and archive folder, and the id of its fight now on the table.
  std::optional<::torneo::Torneo> torneo;
  std::filesystem::path ruta_del_torneo;
  std::filesystem::path carpeta_de_torneos;
  std::optional<long long> pelea_en_curso;
  std::unique_ptr<::campana::Sonidos> sonidos;
  QPointer<::marcador::PantallaMarcador> pantalla;
  // «Torneo compartido»: this mat's strip (hidden while the setting is empty) and the results desk, while open.
  ::mesa_compartida_qt::PanelDeMesa* mesa_compartida = nullptr;
  QPointer<QWidget> mesa_de_resultados;

  // Widgets of the panels.
  ::marcador::Marcador* marcador = nullptr;
  std::array<QLineEdit*, 2> nombres{};
  std::array<QLineEdit*, 2> clubes{};
  // Beside each corner's label: how that corner's tablet is doing (salud_qt).
  std::array<QLabel*, 2> luces{};
  // Beside each corner's club: that corner's medical time.
  std::array<QPushButton*, 2> botones_medico{};
  // A click on the clock label opens "Poner el reloj".
  QLabel* etiqueta_reloj = nullptr;
  QPushButton* boton_reloj = nullptr;
  QPushButton* boton_reiniciar = nullptr;
  QPushButton* boton_menos = nullptr;
  QPushButton* boton_mas = nullptr;
  // The pause under way and the button that ends it, shown only during one.
  QLabel* etiqueta_pausa = nullptr;
  QPushButton* boton_pausa = nullptr;
  QSpinBox* segundos = nullptr;
  QLabel* etiqueta_asalto = nullptr;
  QPushButton* boton_asalto = nullptr;
  QSpinBox* cuantos_asaltos = nullptr;
  QTableWidget* tabla = nullptr;
  QLabel* etiqueta_golpes = nullptr;
  // «Devolver», enabled while the chosen row is a voided mark.
  QPushButton* boton_devolver = nullptr;
  // «Golpes que llegaron tarde», with the undecided ones counted, and its dialog while open.
  QPushButton* boton_tardios = nullptr;
  QPointer<::tardios_qt::DialogoTardios> dialogo_tardios;
  // The refresh's steady status line; one-off messages cover it for a while and it comes back.
  QLabel* linea_de_estado = nullptr;
  // Shown, for good, while there is no sound device or the last sound failed to play, until one plays.
  QLabel* aviso_de_sonido = nullptr;

  // The clock beside any open dialog, and the key that starts and stops the clock from anywhere.
  ::reloj_a_mano_qt::RelojALaVista* reloj_a_la_vista = nullptr;
  ::reloj_a_mano_qt::TeclaDelReloj* tecla_del_reloj = nullptr;

  // The keys of the clock's corrections, window-wide, on keys the text fields do not take.
  QAction* accion_menos = nullptr;
  QAction* accion_mas = nullptr;

  // Toolbar.
  QToolBar* barra = nullptr;
  QAction* accion_tablets = nullptr;
  QAction* accion_marcador = nullptr;
  QComboBox* pantallas = nullptr;
  QAction* accion_guardar = nullptr;
  QAction* accion_nuevo = nullptr;
  QAction* accion_guardados = nullptr;
  QAction* accion_torneo = nullptr;
  QMenu* menu_opciones = nullptr;
  QToolButton* boton_opciones = nullptr;
  QAction* accion_competidores = nullptr;
  QAction* accion_zonas = nullptr;
  QAction* accion_jueces = nullptr;
  QAction* accion_opciones = nullptr;
  QAction* accion_mesa_de_resultados = nullptr;
  QMenu* menu_ayuda = nullptr;
  QToolButton* boton_ayuda = nullptr;
  QAction* accion_como_se_usa = nullptr;
  QAction* accion_consejos = nullptr;
  QAction* accion_acerca = nullptr;
  actualizacion_qt::BotonActualizacion* btn_actualizacion = nullptr;
  actualizacion_qt::BuscadorDeActualizaciones* buscador_actualizaciones = nullptr;

  QTimer* _reloj = nullptr;

  void _armar();
  void _barra();
  void _barra_marcador();
  void _barra_combate();
  void _barra_opciones();
  void _barra_ayuda();
  QWidget* _panel_nombres();
  QWidget* _panel_reloj();
  QWidget* _panel_asaltos();
  QWidget* _panel_golpes();

  // Plays a cue and notes whether it was heard; true when it played.
  bool _tocar(const QString& cue);
  void _avisar(const QString& mensaje);
  // Tells once, in the status line, which settings the load corrected or could not read, and which damaged data
  // files were set aside while the program started.
  void _avisar_al_abrir(const ::ajustes::Carga& carga);
  // A warning box when the data folder cannot be created or written, naming it and the reason.
  void _avisar_carpeta();
  // «Devolver» follows the chosen row: enabled only on a voided mark.
  void _poner_devolver();
  // All marks of the bout, voided ones included, counted under the table's lock.
  std::size_t _cuantos_golpes() const;
  bool _oscuro() const;
  // The fight with that id when it can be fought now: both fighters known, no result yet.
  std::optional<::torneo::Pelea> _pelea_por_pelear(long long id) const;
  // Records the result (in the shared tournament when the fight came from there; `archivo` is the bout's file)
  // and gives the "Guardado" box's line about it, or an empty text.
  QString _linea_del_torneo(const ::combate::Combate& guardado, const std::filesystem::path& archivo);

  bool _lo_cerro_el_operador = false;
  bool _sono = false;
  bool _sono_final = false;
  std::optional<int> _ultimo_tic;
  // The pause of the last refresh, what its cue already sounded, and the rests seen run out.
  std::optional<::pausa::Lectura> _pausa_vista;
  bool _sono_la_pausa = false;
  long long _descansos_cumplidos = 0;
  long long _ultimos_cambios = -1;
  // What the list of marks shows, so that marks that only came in are put on top instead of the list being built
  // again: each row's mark (id, voided), oldest first, and the corners' names, judges' names and muted colour.
  std::vector<std::pair<long long, bool>> _filas_mostradas;
  std::array<std::string, 2> _nombres_mostrados;
  std::map<std::string, std::string> _jueces_mostrados;
  QColor _tenue_mostrado;
  // The widths of the list's columns that fit their contents.
  std::unique_ptr<::anchos_qt::AnchosPorContenido> _anchos;
  bool _guardado = true;
  // The theme of this run's stylesheet, the settings' one at the start; a change waits for the next start.
  bool _hoja_oscura = true;
  QString _color_del_reloj;
  std::array<QString, 2> _color_de_luz;
  std::array<bool, 2> _avisando{};
  bool _linea_avisa = false;
  // No sound device, or the last sound failed to play: the status line says so until one plays.
  bool _sin_sonido = false;
  // The late marks already told in the status line, and the bout they belong to.
  std::size_t _tardios_vistos = 0;
  std::string _combate_de_los_tardios;
  // The last write of the tournament failed; the close tries once more.
  bool _torneo_sin_escribir = false;
  // The last write of the settings failed: the next failure in a row is told in the status line only.
  bool _ajustes_sin_escribir = false;
};
