// The corrections of the clock and the pauses of the bout in the main window: the rest between rounds and
// each corner's medical time, their line and button in the "Reloj" panel, and their sound cues.
#include <QAbstractSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

#include "core/combate.h"
#include "core/reloj.h"
#include "qt_ui/app_qt.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/poner_reloj_qt.h"

namespace {

QString q(const std::string& texto) { return QString::fromStdString(texto); }

// The line of the pause under way: "DESCANSO" over the rest the big clock counts down, or "Tiempo médico de
// Ana · 1:37" under the round's clock, which stands.
QString linea_de(const ::pausa::Lectura& pausa, const ::mesa::Instantanea& estado) {
  if (pausa.tipo == ::pausa::DESCANSO) return QStringLiteral("DESCANSO");
  const std::string rincon = pausa.rincon.value_or(::combate::ROJO);
  const QString quien = q(estado.marcador.rincones[rincon == ::combate::ROJO ? 0 : 1].nombre);
  if (pausa.agotado) return QStringLiteral("Tiempo médico de %1 agotado").arg(quien);
  return QStringLiteral("Tiempo médico de %1 · %2").arg(quien, q(pausa.texto));
}

// Whether the rest is what the big clock counts now; only while holding the table's lock.
bool en_descanso(const ::mesa::Mesa& mesa) {
  const auto& pausa = mesa.pausa_en_curso();
  return pausa && pausa->es_descanso();
}

QColor color_de(const ::pausa::Lectura& pausa) {
  if (pausa.tipo == ::pausa::DESCANSO) return ::estilos::AMARILLO;
  return pausa.rincon == ::combate::AZUL ? ::estilos::AZUL : ::estilos::ROJO;
}

}  // namespace

void VentanaCombate::_corregir_reloj(int segundos_mas) {
  {
    // Looked at and corrected in one hold: the rest cannot end in between and the round take its correction.
    const auto cerrojo = mesa->bloquear();
    if (en_descanso(*mesa))
      mesa->corregir_pausa(segundos_mas);
    else
      mesa->corregir_reloj(segundos_mas);
  }
  _refrescar();
}

void VentanaCombate::_poner_reloj() {
  bool descanso = false;
  int largo = 0;
  {
    const auto cerrojo = mesa->bloquear();
    descanso = en_descanso(*mesa);
    largo = descanso ? mesa->pausa_en_curso()->largo() : mesa->cronometro().duracion();
  }
  ::poner_reloj_qt::DialogoPonerReloj dialogo(
      etiqueta_reloj->text(), descanso ? QStringLiteral("descanso") : QStringLiteral("asalto"), largo, this);
  if (dialogo.exec() != QDialog::Accepted || !dialogo.segundos()) return;
  const auto segundos = static_cast<double>(*dialogo.segundos());
  {
    const auto cerrojo = mesa->bloquear();
    // The rest may have ended, or begun, while the time was being typed: it was meant for the other clock.
    if (en_descanso(*mesa) != descanso) {
      _avisar(descanso ? QStringLiteral("El descanso terminó antes de poner el reloj: no se cambió nada.")
                       : QStringLiteral("Empezó el descanso antes de poner el reloj: no se cambió nada."));
      return;
    }
    if (descanso)
      mesa->poner_pausa(segundos);
    else
      mesa->poner_reloj(segundos);
  }
  _refrescar();
}

void VentanaCombate::_tiempo_medico(const std::string& rincon) {
  mesa->tiempo_medico(rincon);
  _refrescar();
}

void VentanaCombate::_terminar_pausa() {
  mesa->terminar_pausa(segundos->value());
  _refrescar();
}

bool VentanaCombate::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == etiqueta_reloj && evento->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
    _poner_reloj();
    return true;
  }
  return QMainWindow::eventFilter(objeto, evento);
}

void VentanaCombate::_pintar_pausa(const ::mesa::Instantanea& estado) {
  const auto& pausa = estado.pausa;
  // Looked at before any button is hidden or disabled: Qt moves the focus off those at once, and to whatever
  // comes next, «Reiniciar» among them.
  QWidget* enfocado = focusWidget();
  const bool escribiendo = qobject_cast<QLineEdit*>(enfocado) || qobject_cast<QAbstractSpinBox*>(enfocado);
  const bool cambia = pausa.has_value() != _pausa_vista.has_value();
  boton_reloj->setEnabled(!pausa);
  etiqueta_pausa->setVisible(pausa.has_value());
  boton_pausa->setVisible(pausa.has_value());
  for (QPushButton* boton : botones_medico) boton->setEnabled(!pausa);
  // A pause puts the keys on the button that ends it, and its end on the clock's; a name being typed keeps them.
  if (cambia && !escribiendo) (pausa ? boton_pausa : boton_reloj)->setFocus();
  if (!pausa) return;
  const QString linea = linea_de(*pausa, estado);
  if (etiqueta_pausa->text() != linea) etiqueta_pausa->setText(linea);
  etiqueta_pausa->setStyleSheet(
      QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(color_de(*pausa).name()));
  const QString boton =
      pausa->tipo == ::pausa::DESCANSO ? QStringLiteral("Terminar el descanso") : QStringLiteral("Reanudar");
  if (boton_pausa->text() != boton) boton_pausa->setText(boton);
}

void VentanaCombate::_campanear_pausa(const std::optional<::pausa::Lectura>& pausa) {
  // A rest ends by itself at its first look after its end, maybe another screen's: the table counts them.
  const long long cumplidos = mesa->descansos_cumplidos();
  if (cumplidos != _descansos_cumplidos) {
    _descansos_cumplidos = cumplidos;
    _tocar(QStringLiteral("final"));
  }
  const bool otra =
      !pausa || !_pausa_vista || pausa->tipo != _pausa_vista->tipo || pausa->rincon != _pausa_vista->rincon;
  if (otra) _sono_la_pausa = false;
  _pausa_vista = pausa;
  if (!pausa || _sono_la_pausa) return;
  if (pausa->tipo == ::pausa::DESCANSO && pausa->queda > 0 && pausa->queda <= ::reloj::AVISO_FINAL) {
    _sono_la_pausa = true;
    _tocar(QStringLiteral("campana"));
  } else if (pausa->tipo == ::pausa::MEDICO && pausa->agotado) {
    _sono_la_pausa = true;
    _tocar(QStringLiteral("final"));
  }
}
