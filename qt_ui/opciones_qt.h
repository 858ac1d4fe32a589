#pragma once
// The rule and screen settings: fouls per warning, what a warning is worth, the rest, the medical time, the
// scoreboard going by itself to a second screen, and the theme. The dialog edits a copy of the settings and
// of the rules in force and hands back the settings chosen; whoever opened it puts them in force and writes
// them.
#include <QDialog>

#include "core/reglas.h"
#include "records/ajustes.h"

class QCheckBox;
class QSpinBox;

namespace opciones_qt {

// The rest and the medical time boxes step by a quarter of a minute; their ranges are the settings'.
inline constexpr int PASO_DE_SEGUNDOS = 15;

class DialogoOpciones : public QDialog {
  Q_OBJECT

 public:
  // The fouls and points per warning shown are the bout's, `en_vigor`; the rest, the settings'.
  DialogoOpciones(const ajustes::Ajustes& guardados, const reglas::Reglas& en_vigor, QWidget* padre = nullptr);

  // `guardados` with every value of the dialog; meant once it was accepted («Guardar» or Enter).
  ajustes::Ajustes elegidos() const;

 private:
  ajustes::Ajustes guardados_;
  QSpinBox* _faltas;
  QSpinBox* _puntos;
  QSpinBox* _descanso;
  QSpinBox* _medico;
  QCheckBox* _marcador_automatico;
  QCheckBox* _tema_oscuro;
};

}  // namespace opciones_qt
