#pragma once
// The rule and screen settings: fouls per warning, what a warning is worth, the scoreboard going by
// itself to a second screen, and the theme. The rules reach the running bout at once; the settings map
// changes in memory and is written when the main window closes.
#include <QDialog>

class QCheckBox;
class QSpinBox;
class VentanaCombate;

namespace opciones_qt {

inline constexpr int PUNTOS_MAXIMOS = 5;  // the most a warning can be worth
// Seconds the rest (0: none) and the medical time boxes offer, in steps of a quarter of a minute.
inline constexpr int DESCANSO_MAXIMO = 600;
inline constexpr int MEDICO_MINIMO = 15;
inline constexpr int MEDICO_MAXIMO = 600;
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
};

}  // namespace opciones_qt
