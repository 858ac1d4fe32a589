#pragma once
// «Mesa de resultados»: the shared tournament seen whole, from any computer with the same setting. Every mat
// (the fight it holds, how long since it spoke), every fight (its state, its mat, its result, and why it
// waits), every category's bracket or table; the desk gives back a fight held by a dead mat, corrects a
// result (the store refuses when a fight it fed has started), sends this computer's tournament to the store
// and exports the whole event. It reads through a link of its own, on its thread: the window never waits.
#include <QDialog>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compartido/enlace.h"
#include "records/ajustes.h"
#include "records/torneo.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace mesa_de_resultados_qt {

// How often the window looks at the link's snapshot; the link reads the store once a second.
inline constexpr int MS_ENTRE_VISTAZOS = 250;
// A mat silent this long is shown as dead: its fight may be given back.
inline constexpr double SEGUNDOS_PARA_CALLADA = 10;

// The fights table's columns.
enum Columna { NUMERO, CATEGORIA, RONDA, ROJO, AZUL, ESTADO, MESA, GANADOR, POR_QUE, COLUMNAS };

// Why a fight is not on a mat yet, or "" when it is on one or done: a corner still to come, or a person on
// another mat, given every fight of the event.
std::string por_que_espera(const compartido::Pelea& pelea, const std::vector<compartido::Pelea>& todas);
// The state as the desk names it: «Esperando», «Lista», «En la mesa», «Terminada».
QString estado_legible(const std::string& estado);

class MesaDeResultados : public QDialog {
  Q_OBJECT

 public:
  // `ajustes`: the shared tournament's connection; `torneo_de_aqui`: this computer's own tournament, read
  // when «Subir el torneo de esta computadora» is pressed.
  MesaDeResultados(const ajustes::Ajustes& ajustes,
                   std::function<const std::optional<torneo::Torneo>&()> torneo_de_aqui, QWidget* padre);
  ~MesaDeResultados() override;

  // Reads the snapshot and paints what changed; the timer calls it.
  void mirar();
  // The selected fight's number, when a row is selected.
  std::optional<long long> elegida() const;
  // Asks the store to give the selected fight back (asking first when its mat still speaks).
  void devolver();
  // Asks the store to make `ganador` ("rojo", "azul", "empate") the selected fight's result.
  void corregir(const std::string& ganador);
  // Sends the main window's tournament to the store as one category.
  void subir();
  // The CSV of every fight of every category and, beside it, one PDF per category.
  void exportar();

  const std::vector<torneo::Torneo>& torneos() const { return torneos_; }

  QLabel* luz = nullptr;
  QLabel* estado = nullptr;
  QTableWidget* mesas = nullptr;
  QTableWidget* peleas = nullptr;
  QTabWidget* cuadros = nullptr;
  QPushButton* boton_devolver = nullptr;
  QPushButton* boton_corregir = nullptr;
  QPushButton* boton_subir = nullptr;
  QPushButton* boton_exportar = nullptr;

 private:
  void _pintar_mesas(const compartido::Vista& vista);
  void _pintar_peleas(const compartido::Vista& vista);
  void _pintar_cuadros();
  void _pedir_torneos();
  void _decir(const QString& texto);

  ajustes::Ajustes ajustes_;
  std::function<const std::optional<torneo::Torneo>&()> torneo_de_aqui_;
  std::unique_ptr<compartido::Enlace> enlace_;
  QTimer* reloj_ = nullptr;
  long long cambios_ = -1;
  std::vector<compartido::Pelea> vistas_;
  // The brackets are read apart from the snapshot; a new read is asked when the fights change.
  std::optional<std::future<Json>> torneos_pedidos_;
  bool torneos_viejos_ = true;
  std::vector<torneo::Torneo> torneos_;
  std::optional<std::future<Json>> subida_;
};

}  // namespace mesa_de_resultados_qt
