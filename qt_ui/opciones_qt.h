#pragma once
// The rule and screen settings: fouls per warning, what a warning is worth, the rest, the medical time, the
// scoreboard going by itself to a second screen, the theme, and «Torneo compartido» (the PostgreSQL server every
// mat shares and this mat's name; no host keeps the tournament of the JSON files). The dialog edits a copy of the
// settings and of the rules in force and hands back the settings chosen; whoever opened it puts them in force and
// writes them. Only the password is written here, on «Guardar», into its owner-only file, never the settings.
#include <QDialog>

#include "core/reglas.h"
#include "records/ajustes.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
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
  // A password was typed: the shared tournament connects again even with the same settings.
  bool clave_nueva() const;
  // Keeps the password first; the dialog stays open (after telling) when it could not.
  void accept() override;

 private:
  ajustes::Ajustes guardados_;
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
  // Writes (or, with no server, removes) the password file; false after telling when it could not.
  bool _guardar_clave();
};

}  // namespace opciones_qt
