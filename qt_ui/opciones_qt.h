#pragma once
// The rule and screen settings: fouls per warning, what a warning is worth, the scoreboard going by
// itself to a second screen, and the theme. The rules reach the running bout at once, and «Guardar» writes the
// settings file.
#include <QDialog>

class QCheckBox;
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
};

}  // namespace opciones_qt
