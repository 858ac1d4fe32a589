/*
 * Builds the settings dialog and turns its widgets back into a settings value. The constructor
 * fills the widgets from the stored settings and the rules in force, and elegidos() reads them
 * over a copy of those settings, so nothing outside changes while the user edits. On «Guardar»,
 * accept() first has the password stored and closes the dialog only if that succeeded. The
 * password takes its own path: it is not part of what elegidos() returns, and clave_nueva() only
 * tells that one was typed.
 */
#include "qt_ui/opciones_qt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "compartido/conexion.h"
#include "core/errores.h"
#include "core/reglas.h"
#include "qt_ui/botones.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/estilos_qt.h"
#include "records/ajustes.h"

namespace opciones_qt {

namespace {

// The range is set here, before the caller's setValue(), because QSpinBox clamps a value to the
// range it has at that moment; the default one stops at 99. A stored value outside the range
// therefore shows as the nearest bound, and elegidos() returns that bound instead of the stored
// number.
QSpinBox* numero(ajustes::Rango rango, const QString& sufijo, const QString& ayuda, const char* nombre) {
  auto* caja = new QSpinBox;
  caja->setObjectName(QString::fromLatin1(nombre));
  caja->setRange(rango.minimo, rango.maximo);
  caja->setSuffix(sufijo);
  caja->setToolTip(ayuda);
  return caja;
}

QCheckBox* casilla(const QString& texto, bool marcada, const char* nombre) {
  auto* caja = new QCheckBox(texto);
  caja->setObjectName(QString::fromLatin1(nombre));
  caja->setChecked(marcada);
  return caja;
}

QLineEdit* texto(const std::string& valor, const QString& ayuda, const char* nombre) {
  auto* campo = new QLineEdit(QString::fromStdString(valor));
  campo->setObjectName(QString::fromLatin1(nombre));
  campo->setToolTip(ayuda);
  campo->setMinimumWidth(220);
  return campo;
}

}  // namespace

// Keeps its own copy of the stored settings, since elegidos() and _armar_compartido() read it
// after the caller's reference may be gone.
DialogoOpciones::DialogoOpciones(const ajustes::Ajustes& guardados, const reglas::Reglas& en_vigor, QWidget* padre)
    : QDialog(padre), guardados_(guardados) {
  setObjectName(QStringLiteral("dialogoOpciones"));
  setWindowTitle(QStringLiteral("Opciones"));
  setModal(true);

  _faltas =
      numero(ajustes::FALTAS_PARA_AMONESTACION, QStringLiteral(" faltas"),
             QStringLiteral("Al llegar a esta cuenta, el punto es del rival y la cuenta vuelve a empezar."), "faltas");
  _faltas->setValue(en_vigor.faltas_para_amonestacion);
  _puntos = numero(ajustes::PUNTOS_DE_AMONESTACION, QStringLiteral(" pts"),
                   QStringLiteral("Lo que gana el rival por cada amonestación."), "puntos");
  _puntos->setValue(en_vigor.puntos_de_amonestacion);
  _descanso =
      numero(ajustes::SEGUNDOS_DE_DESCANSO, QStringLiteral(" s"),
             QStringLiteral("Empieza solo al parar el reloj acabado de un asalto que no es el último."), "descanso");
  // The step governs the arrows only: from 60 one press gives 75, but a typed 70 is accepted as it
  // is.
  _descanso->setSingleStep(PASO_DE_SEGUNDOS);
  // QSpinBox shows this text in place of the number when the value equals the range's minimum, so
  // it is true only while that minimum means zero seconds.
  _descanso->setSpecialValueText(QStringLiteral("Sin descanso"));
  _descanso->setValue(guardados.segundos_de_descanso);
  _medico = numero(ajustes::SEGUNDOS_DE_TIEMPO_MEDICO, QStringLiteral(" s"),
                   QStringLiteral("Lo que tiene cada rincón en todo el combate; lo que no usa le queda para otra vez."),
                   "medico");
  _medico->setSingleStep(PASO_DE_SEGUNDOS);
  _medico->setValue(guardados.segundos_de_tiempo_medico);
  _marcador_automatico = casilla(QStringLiteral("Sacar el marcador solo en la segunda pantalla"),
                                 guardados.marcador_automatico, "marcador_automatico");
  _marcador_automatico->setToolTip(
      QStringLiteral("Al enchufar un proyector o un monitor, el marcador sale ahí sin tener que pedirlo."));
  _tema_oscuro = casilla(QStringLiteral("Tema oscuro"), guardados.tema_oscuro, "tema_oscuro");

  auto* formulario = new QFormLayout;
  formulario->setVerticalSpacing(10);
  formulario->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  formulario->addRow(QStringLiteral("Se permiten"), _faltas);
  formulario->addRow(QStringLiteral("La amonestación vale"), _puntos);
  formulario->addRow(QStringLiteral("Descanso entre asaltos"), _descanso);
  formulario->addRow(QStringLiteral("Tiempo médico"), _medico);
  formulario->addRow(QString(), _marcador_automatico);
  formulario->addRow(QString(), _tema_oscuro);

  auto* nota = new QLabel(QStringLiteral("El tema se aplica al volver a abrir el programa."));
  nota->setObjectName(QStringLiteral("nota"));
  nota->setWordWrap(true);
  // The colour is fixed when the dialog is built, from the theme seen then; ticking «Tema oscuro»
  // does not repaint the note.
  nota->setStyleSheet(QStringLiteral("color: %1;").arg(estilos::paleta(estilos::se_ve_oscuro()).tenue.name()));

  QPushButton* guardar = botones::con_nombre(QStringLiteral("Guardar"), "guardar");
  // accept() is virtual, so connecting the base class's slot still runs DialogoOpciones::accept()
  // and the password is stored before closing.
  connect(guardar, &QPushButton::clicked, this, &QDialog::accept);

  auto* caja = new QVBoxLayout(this);
  caja->addLayout(formulario);
  caja->addWidget(nota);
  // This call also creates the host, port, database, user, password and mat fields. They are null
  // until it returns, so elegidos() and clave_nueva() must not be called earlier.
  caja->addWidget(_armar_compartido());
  caja->addLayout(botones::cancelar_y(this, guardar));
}

// Starting from the stored copy carries over any setting that has no widget here; a new widget
// needs its own line below or its value is lost.
ajustes::Ajustes DialogoOpciones::elegidos() const {
  ajustes::Ajustes elegidos = guardados_;
  elegidos.faltas_para_amonestacion = _faltas->value();
  elegidos.puntos_de_amonestacion = _puntos->value();
  elegidos.segundos_de_descanso = _descanso->value();
  elegidos.segundos_de_tiempo_medico = _medico->value();
  elegidos.marcador_automatico = _marcador_automatico->isChecked();
  elegidos.tema_oscuro = _tema_oscuro->isChecked();
  // Trimming makes a host of blanks count as empty, which _guardar_clave() takes as no server. The
  // password is never trimmed, as spaces may belong to it.
  elegidos.compartido_host = host->text().trimmed().toStdString();
  elegidos.compartido_puerto = puerto->value();
  elegidos.compartido_base = base->text().trimmed().toStdString();
  elegidos.compartido_usuario = usuario->text().trimmed().toStdString();
  elegidos.mesa = nombre_de_mesa->text().trimmed().toStdString();
  return elegidos;
}

// Reads the field itself, so it still answers after the dialog has been accepted, for as long as
// the dialog object exists.
bool DialogoOpciones::clave_nueva() const { return !clave->text().isEmpty(); }

// When storing fails, QDialog::accept() is not reached: the dialog stays open with everything
// typed, and the user can try again or cancel.
void DialogoOpciones::accept() {
  if (_guardar_clave()) QDialog::accept();
}

QGroupBox* DialogoOpciones::_armar_compartido() {
  const ajustes::Ajustes& guardados = guardados_;
  compartido = new QGroupBox(QStringLiteral("Torneo compartido"));
  compartido->setObjectName(QStringLiteral("compartido"));
  compartido->setToolTip(
      QStringLiteral("Varias mesas, un torneo: el servidor PostgreSQL de la sede. Sin servidor, el "
                     "torneo es el de esta computadora, como siempre."));
  host = texto(guardados.compartido_host,
               QStringLiteral("El nombre o la dirección de la computadora del servidor. Vacío: sin torneo compartido."),
               "host");
  host->setPlaceholderText(QStringLiteral("Vacío: el torneo de esta computadora"));
  puerto = numero(ajustes::PUERTO_DEL_TORNEO, QString(), QStringLiteral("El puerto de PostgreSQL (5432 de fábrica)."),
                  "puerto_compartido");
  puerto->setValue(guardados.compartido_puerto);
  base = texto(guardados.compartido_base, QStringLiteral("La base de datos del torneo."), "base");
  usuario = texto(guardados.compartido_usuario, QStringLiteral("El usuario de PostgreSQL de las mesas."), "usuario");
  // Starts empty even when a password is kept, so the kept one is never loaded into the widget. An
  // empty field can then mean "no change", and the placeholder below tells whether a file exists.
  clave = texto("", QStringLiteral("Se guarda solo en un archivo que solo tú puedes leer; nunca se muestra."), "clave");
  clave->setEchoMode(QLineEdit::Password);
  clave->setPlaceholderText(std::filesystem::exists(compartido::ARCHIVO_DE_CLAVE())
                                ? QStringLiteral("Guardada (escribe otra para cambiarla)")
                                : QStringLiteral("Sin contraseña"));
  nombre_de_mesa = texto(guardados.mesa, QStringLiteral("Cómo se llama esta mesa en el torneo: «Mesa 1», «Tatami B»…"),
                         "nombre_de_mesa");
  // Giving the group box to the layout makes it the parent of every field added, so Qt deletes
  // them along with the dialog.
  auto* formulario = new QFormLayout(compartido);
  formulario->addRow(QStringLiteral("Servidor"), host);
  formulario->addRow(QStringLiteral("Puerto"), puerto);
  formulario->addRow(QStringLiteral("Base de datos"), base);
  formulario->addRow(QStringLiteral("Usuario"), usuario);
  formulario->addRow(QStringLiteral("Contraseña"), clave);
  formulario->addRow(QStringLiteral("Esta mesa"), nombre_de_mesa);
  return compartido;
}

// Works from the values now in the dialog, not the stored ones, so a password typed together with
// a new host is kept for that new connection. With host "sede" and nothing typed it returns true
// and leaves the file alone; with "sede" and "abc" it stores "abc"; with no host it passes an
// empty string, whatever was typed.
bool DialogoOpciones::_guardar_clave() {
  const ajustes::Ajustes elegidos = this->elegidos();
  // A password typed now replaces the kept one; none typed keeps it, unless the server went away.
  if (clave->text().isEmpty() && !elegidos.compartido_host.empty()) return true;
  try {
    compartido::guardar_clave(compartido::de_ajustes(elegidos),
                              elegidos.compartido_host.empty() ? std::string() : clave->text().toStdString());
  } catch (const std::exception& error) {
    ::cajas::avisar_error(QStringLiteral("No se guardó la contraseña"),
                          QString::fromStdString(::errores::texto_de(error)), this);
    // The error has already been shown, so accept() needs only the false to keep the dialog open.
    return false;
  }
  return true;
}

}  // namespace opciones_qt
