#include "qt_ui/opciones_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "qt_ui/botones.h"
#include "qt_ui/estilos_qt.h"

namespace opciones_qt {

namespace {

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

// The stylesheet is made once at start-up, so the theme on screen is the one it was made for, whatever
// the setting says since.
bool se_ve_oscuro() { return qApp->styleSheet() != estilos::hoja(false); }

}  // namespace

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
  _descanso->setSingleStep(PASO_DE_SEGUNDOS);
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
  nota->setStyleSheet(QStringLiteral("color: %1;").arg(estilos::paleta(se_ve_oscuro()).tenue.name()));

  QPushButton* guardar = botones::con_nombre(QStringLiteral("Guardar"), "guardar");
  connect(guardar, &QPushButton::clicked, this, &QDialog::accept);

  auto* caja = new QVBoxLayout(this);
  caja->addLayout(formulario);
  caja->addWidget(nota);
  caja->addLayout(botones::cancelar_y(this, guardar));
}

ajustes::Ajustes DialogoOpciones::elegidos() const {
  ajustes::Ajustes elegidos = guardados_;
  elegidos.faltas_para_amonestacion = _faltas->value();
  elegidos.puntos_de_amonestacion = _puntos->value();
  elegidos.segundos_de_descanso = _descanso->value();
  elegidos.segundos_de_tiempo_medico = _medico->value();
  elegidos.marcador_automatico = _marcador_automatico->isChecked();
  elegidos.tema_oscuro = _tema_oscuro->isChecked();
  return elegidos;
}

}  // namespace opciones_qt
