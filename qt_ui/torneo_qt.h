#pragma once
// The tournament shown to the operator: a dialog that makes a new one (type, category, who takes part)
// and the drawn one as a map of fights by round, with the standings of a points tournament and the next
// fight first. The second keeps no tournament of its own: it paints from the main window's every time,
// and each fight's card carries its own result buttons, so no further dialog is needed to decide a fight.
#include <QDialog>
#include <QFrame>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/personas.h"
#include "records/torneo.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace torneo_qt {

// Wished sizes, px, fitted to the screen.
inline constexpr int ANCHO_DEL_NUEVO = 640;
inline constexpr int ALTO_DEL_NUEVO = 620;
inline constexpr int ANCHO = 980;
inline constexpr int ALTO = 680;

// Px between two rounds of the map, and the least width of a fight's card.
inline constexpr int ENTRE_RONDAS = 14;
inline constexpr int ANCHO_DE_TARJETA = 220;

class DialogoNuevoTorneo : public QDialog {
  Q_OBJECT

 public:
  DialogoNuevoTorneo(QWidget* parent, const ::personas::Registro& competidores);

  // The new tournament, drawn; absent (after telling the operator) with fewer than two people checked.
  std::optional<::torneo::Torneo> armar();
  // The names of the checked people, in list order.
  std::vector<std::string> elegidos() const;

  QLineEdit* nombre = nullptr;
  QRadioButton* eliminacion = nullptr;
  QRadioButton* puntuacion = nullptr;
  QComboBox* categoria = nullptr;
  QSpinBox* combates = nullptr;
  // In a points tournament, how many bouts each person will fight, as the draw will make it.
  QLabel* cuantos_combates = nullptr;
  QListWidget* lista = nullptr;
  QLabel* cuenta = nullptr;

 private:
  void _llenar();
  void _contar();
  void _contar_combates();
  void _marcar_todos(bool marcados);

  std::vector<::personas::Alguien> _gente;
  // The row the list itself just marked or unmarked, so a click on its box is not counted twice.
  const QListWidgetItem* _recien_cambiado = nullptr;
};

class DialogoTorneo;

// One fight of the map. Its buttons call the tournament dialog, which paints everything again.
class TarjetaDePelea : public QFrame {
  Q_OBJECT

 public:
  TarjetaDePelea(const ::torneo::Pelea& pelea, DialogoTorneo* cuadro);

  long long id() const { return _id; }

 private:
  void _linea_de_rincon(QVBoxLayout* caja, const ::torneo::Pelea& pelea, const std::string& rincon);
  void _linea_de_abajo(QVBoxLayout* caja, const ::torneo::Pelea& pelea);

  DialogoTorneo* _cuadro;
  long long _id;
};

// What the tournament dialog works on: the current tournament and the table it sends fights to, kept by
// whoever opens the dialog (the main window).
class Enlace {
 public:
  virtual ~Enlace() = default;
  // The current tournament, or nullptr; changed in place and written with `guardar_torneo`.
  virtual ::torneo::Torneo* torneo_en_curso() = 0;
  virtual const ::personas::Registro& contrincantes() const = 0;
  // Absent with no tournament or when the write failed (it stays in memory).
  virtual std::optional<std::filesystem::path> guardar_torneo() = 0;
  // Archives the replaced tournament when it has fights.
  virtual ::torneo::Torneo& poner_torneo(::torneo::Torneo nuevo) = 0;
  // Puts a ready, undecided fight on the table as a fresh bout; absent when nothing was done.
  virtual std::optional<::torneo::Pelea> pelear_del_torneo(const std::optional<::torneo::Pelea>& pelea) = 0;
};

class DialogoTorneo : public QDialog {
  Q_OBJECT

 public:
  DialogoTorneo(Enlace& enlace, QWidget* padre);

  // A result set by hand: "rojo", "azul" or "empate", without points.
  void gana(const ::torneo::Pelea& pelea, const std::string& rincon);
  // Removes a result; in a bracket whose later rounds exist, asks first, as they are dropped.
  void deshacer(const ::torneo::Pelea& pelea);
  // Sends the fight to the table and closes, whatever the main window decided.
  void pelear(const ::torneo::Pelea& pelea);
  // "Torneo nuevo…": the questions, the new-tournament dialog, and the main window's replacement.
  void _nuevo();
  void pintar();

  // The current tournament, or nullptr.
  const ::torneo::Torneo* torneo() const;
  bool es_por_puntos() const;

  QLabel* titulo = nullptr;
  QPushButton* boton_nuevo = nullptr;
  // "Exportar…": the bracket or the points table as a PDF for A4, the fights and the standings as CSV.
  QPushButton* boton_exportar = nullptr;
  QAction* accion_pdf = nullptr;
  QAction* accion_peleas = nullptr;
  QAction* accion_tabla = nullptr;
  QTabWidget* pestanas = nullptr;
  QScrollArea* mapa = nullptr;
  QTableWidget* tabla = nullptr;
  QLabel* siguiente = nullptr;
  QPushButton* boton_siguiente = nullptr;

 private:
  QString _titulo() const;
  // Asks where, writes with `escribir` and tells how it went.
  void _exportar(const QString& que, const QString& extension,
                 const std::function<void(const std::filesystem::path&)>& escribir);
  QWidget* _columnas();
  void _pintar_tabla();
  void _pintar_siguiente();

  Enlace& enlace_;
};

}  // namespace torneo_qt
