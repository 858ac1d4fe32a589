#pragma once
// The rule and screen settings: fouls per warning, what a warning is worth, the scoreboard going by
// itself to a second screen, the theme, and «Torneo compartido» (the PostgreSQL server every mat shares and
// this mat's name; no host keeps the tournament of the JSON files). The rules reach the running bout at once, and
// «Guardar» writes the settings file; the password goes only into its owner-only file, never into the settings.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class VentanaCombate;

namespace opciones_qt {

// The rest and the medical time boxes step by a quarter of a minute; their ranges are the settings'.
inline constexpr int PASO_DE_SEGUNDOS = 15;

class DialogoOpciones : public QDialog {
  Q_OBJECT

 public:
  explicit DialogoOpciones(VentanaCombate* ventana);

  // Applies and stores every value, refreshes the main window and closes.
  void _guardar();

 private:
  VentanaCombate* _ventana;
  QSpinBox* _faltas;
  QSpinBox* _puntos;
  QSpinBox* _descanso;
  QSpinBox* _medico;
  QCheckBox* _marcador_automatico;
  QCheckBox* _tema_oscuro;

 public:
  // «Torneo compartido».
  QGroupBox* compartido = nullptr;
  QLineEdit* host = nullptr;
  QSpinBox* puerto = nullptr;
  QLineEdit* base = nullptr;
  QLineEdit* usuario = nullptr;
  QLineEdit* clave = nullptr;  // shows dots; left empty, the password already kept stays
  QLineEdit* nombre_de_mesa = nullptr;

 private:
  QGroupBox* _armar_compartido();
  // Writes the shared tournament's settings and password; false (after telling) when the password was not kept.
  bool _guardar_compartido();
};

}  // namespace opciones_qt
