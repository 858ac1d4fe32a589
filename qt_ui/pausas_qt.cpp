// The corrections of the clock and the pauses of the bout in the main window: the rest between rounds and
// each corner's medical time, their line and button in the "Reloj" panel, and their sound cues.
#include <QEvent>
#include <QLabel>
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

// The line of the pause under way, e.g. "Descanso · 45" or "Tiempo médico de Ana · 1:37".
QString linea_de(const ::pausa::Lectura& pausa, const ::mesa::Instantanea& estado) {
  if (pausa.tipo == ::pausa::DESCANSO) return QStringLiteral("Descanso · %1").arg(q(pausa.texto));
  const std::string rincon = pausa.rincon.value_or(::combate::ROJO);
  const QString quien = q(estado.marcador.rincones[rincon == ::combate::ROJO ? 0 : 1].nombre);
  if (pausa.agotado) return QStringLiteral("Tiempo médico de %1 agotado").arg(quien);
  return QStringLiteral("Tiempo médico de %1 · %2").arg(quien, q(pausa.texto));
}

QColor color_de(const ::pausa::Lectura& pausa) {
  if (pausa.tipo == ::pausa::DESCANSO) return ::estilos::AMARILLO;
  return pausa.rincon == ::combate::AZUL ? ::estilos::AZUL : ::estilos::ROJO;
}

}  // namespace

void VentanaCombate::_corregir_reloj(int segundos_mas) {
  mesa->corregir_reloj(segundos_mas);
  _refrescar();
}

void VentanaCombate::_poner_reloj() {
  ::poner_reloj_qt::DialogoPonerReloj dialogo(etiqueta_reloj->text(), this);
  if (dialogo.exec() != QDialog::Accepted || !dialogo.segundos()) return;
  mesa->poner_reloj(static_cast<double>(*dialogo.segundos()));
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
  etiqueta_pausa->setVisible(pausa.has_value());
  boton_pausa->setVisible(pausa.has_value());
  boton_reloj->setEnabled(!pausa);
  for (QPushButton* boton : botones_medico) boton->setEnabled(!pausa);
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
