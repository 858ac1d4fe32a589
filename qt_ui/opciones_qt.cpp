#include "qt_ui/opciones_qt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/combate.h"
#include "qt_ui/app_qt.h"
#include "qt_ui/botones.h"
#include "qt_ui/estilos_qt.h"
#include "records/ajustes.h"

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

}  // namespace

DialogoOpciones::DialogoOpciones(VentanaCombate* ventana) : QDialog(ventana), _ventana(ventana) {
  setObjectName(QStringLiteral("dialogoOpciones"));
  setWindowTitle(QStringLiteral("Opciones"));
  setModal(true);

  int faltas_del_combate = 0;
  {
    const auto cerrojo = _ventana->mesa->bloquear();
    faltas_del_combate = _ventana->mesa->combate().faltas_para_amonestacion();
  }
  const ajustes::Ajustes& guardados = _ventana->ajustes;

  _faltas =
      numero(ajustes::FALTAS_PARA_AMONESTACION, QStringLiteral(" faltas"),
             QStringLiteral("Al llegar a esta cuenta, el punto es del rival y la cuenta vuelve a empezar."), "faltas");
  _faltas->setValue(faltas_del_combate);
  _puntos = numero(ajustes::PUNTOS_DE_AMONESTACION, QStringLiteral(" pts"),
                   QStringLiteral("Lo que gana el rival por cada amonestación."), "puntos");
  _puntos->setValue(combate::PUNTOS_DE_AMONESTACION.load());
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
  nota->setStyleSheet(QStringLiteral("color: %1;").arg(estilos::paleta(estilos::se_ve_oscuro()).tenue.name()));

  QPushButton* guardar = botones::con_nombre(QStringLiteral("Guardar"), "guardar");
  connect(guardar, &QPushButton::clicked, this, &DialogoOpciones::_guardar);

  auto* caja = new QVBoxLayout(this);
  caja->addLayout(formulario);
  caja->addWidget(nota);
  caja->addLayout(botones::cancelar_y(this, guardar));
}

void DialogoOpciones::_guardar() {
  ajustes::Ajustes& guardados = _ventana->ajustes;
  const int faltas = _faltas->value();
  _ventana->mesa->poner_faltas(faltas);
  guardados.faltas_para_amonestacion = faltas;

  const int puntos = _puntos->value();
  combate::PUNTOS_DE_AMONESTACION = puntos;
  guardados.puntos_de_amonestacion = puntos;

  _ventana->mesa->poner_descanso(_descanso->value());
  guardados.segundos_de_descanso = _descanso->value();
  _ventana->mesa->poner_tiempo_medico(_medico->value());
  guardados.segundos_de_tiempo_medico = _medico->value();

  guardados.marcador_automatico = _marcador_automatico->isChecked();
  guardados.tema_oscuro = _tema_oscuro->isChecked();
  _ventana->_guardar_ajustes();

  _ventana->_refrescar();
  accept();
}

}  // namespace opciones_qt
