// The bridge between the bout on the table and the current tournament: a fight is put on the table as
// a fresh bout, and the saved bout's result goes back to it. Writing the tournament never stops the
// competition: a failed write leaves it in memory until a later one succeeds.
#include <QSpinBox>
#include <exception>

#include "core/combate.h"
#include "qt_ui/app_qt.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/mesa_compartida_qt.h"
#include "qt_ui/mesa_de_resultados_qt.h"
#include "qt_ui/torneo_qt.h"
#include "records/historial.h"

namespace {

QString q(const std::string& texto) { return QString::fromStdString(texto); }

}  // namespace

::torneo::Torneo& VentanaCombate::poner_torneo(::torneo::Torneo nuevo) {
  // A half-played bracket stays on record too.
  if (torneo && !torneo->peleas().empty()) {
    try {
      torneo->archivar(carpeta_de_torneos);
    } catch (const std::exception&) {
      // The copy is a courtesy: the new tournament goes ahead without it.
    }
  }
  torneo = std::move(nuevo);
  pelea_en_curso.reset();
  guardar_torneo();
  return *torneo;
}

std::optional<std::filesystem::path> VentanaCombate::guardar_torneo() {
  if (!torneo) return std::nullopt;
  try {
    const std::filesystem::path ruta = torneo->guardar(ruta_del_torneo);
    _torneo_sin_escribir = false;
    return ruta;
  } catch (const std::exception&) {
    _torneo_sin_escribir = true;
    return std::nullopt;
  }
}

std::optional<::torneo::Pelea> VentanaCombate::_pelea_por_pelear(long long id) const {
  if (!torneo) return std::nullopt;
  std::optional<::torneo::Pelea> pelea = torneo->pelea(id);
  // A decided fight fought again would record nothing at its save.
  if (!pelea || !pelea->lista() || pelea->terminada()) return std::nullopt;
  return pelea;
}

std::optional<::torneo::Pelea> VentanaCombate::pelear_del_torneo(const std::optional<::torneo::Pelea>& pelea) {
  if (!pelea || !_pelea_por_pelear(pelea->id)) return std::nullopt;
  if (!_dejar_el_combate({QStringLiteral("Empezar el siguiente"),
                          QStringLiteral("El combate de ahora tiene %1 y no está guardado."),
                          QStringLiteral("Guardar y seguir"), QStringLiteral("tirar"),
                          QStringLiteral("Seguir sin guardar"), QStringLiteral("No empezar")})) {
    return std::nullopt;
  }
  // Read again: the save just made may have decided this very fight.
  const std::optional<::torneo::Pelea> a_pelear = _pelea_por_pelear(pelea->id);
  if (!a_pelear) return std::nullopt;

  empezar_pelea({std::pair{*a_pelear->rojo, a_pelear->club_de(::combate::ROJO)},
                 std::pair{*a_pelear->azul, a_pelear->club_de(::combate::AZUL)}});
  pelea_en_curso = a_pelear->id;
  _avisar(
      QStringLiteral("Del torneo: %1. Arranca el reloj cuando estén listos.").arg(q(torneo->como_se_lee(*a_pelear))));
  return a_pelear;
}

void VentanaCombate::empezar_pelea(const std::array<std::pair<std::string, std::string>, 2>& rincones) {
  mesa->reiniciar(true, segundos->value());
  pelea_en_curso.reset();
  for (std::size_t i = 0; i < rincones.size(); ++i) {
    const std::string& rincon = ::combate::RINCONES[i];
    const auto& [nombre, club] = rincones[i];
    // The fight knows the club of each (older tournaments do not: the registry is asked then).
    poner_competidor(rincon, nombre, club.empty() ? _club_de(nombre) : club);
    // A field that already showed this text emits no change, and the bout was just given the default names.
    _renombrar(rincon);
  }
  _guardado = true;
  _refrescar();
}

::torneo::Torneo* VentanaCombate::torneo_en_curso() { return torneo ? &*torneo : nullptr; }

const ::personas::Registro& VentanaCombate::contrincantes() const { return competidores; }

std::string VentanaCombate::_club_de(const std::string& nombre) const {
  const ::personas::Alguien quien = competidores.por_nombre(nombre);
  return quien ? quien->club : std::string();
}

std::optional<::torneo::Pelea> VentanaCombate::_apuntar_en_el_torneo(const ::combate::Combate& guardado) {
  if (!torneo || !pelea_en_curso) return std::nullopt;
  const std::optional<::torneo::Pelea> pelea = torneo->pelea(*pelea_en_curso);
  if (!pelea || pelea->terminada()) return std::nullopt;

  const std::optional<std::string> ganador = guardado.ganador();
  const Json puntos{{::combate::ROJO, guardado.puntos(::combate::ROJO)},
                    {::combate::AZUL, guardado.puntos(::combate::AZUL)}};
  if (!ganador && torneo->tipo() == ::torneo::ELIMINACION) {
    ::cajas::informar(QStringLiteral("Empate en el cuadro"),
                      QStringLiteral("El combate quedó empatado y en un torneo por eliminación alguien tiene que "
                                     "pasar.\n\nAbre «Torneo…» y elige quién gana."),
                      this);
    return std::nullopt;
  }
  std::optional<::torneo::Pelea> apuntada = torneo->poner_ganador(pelea->id, ganador.value_or("empate"), puntos);
  if (!apuntada) return std::nullopt;
  guardar_torneo();
  pelea_en_curso.reset();
  return apuntada;
}

QString VentanaCombate::_linea_del_torneo(const ::combate::Combate& guardado, const std::filesystem::path& archivo) {
  // The store keeps the bout as its file holds it; the file was written a moment ago.
  if (mesa_compartida->es_su_combate(guardado))
    return mesa_compartida->enviar(guardado, ::historial::leer(archivo).value_or(Json::object()));
  return _apuntar_en_el_torneo(guardado) ? QStringLiteral("\n\nY el resultado quedó apuntado en el torneo.")
                                         : QString();
}

void VentanaCombate::_abrir_torneo() {
  ::torneo_qt::DialogoTorneo dialogo(*this, this);
  dialogo.exec();
  _refrescar();
}

void VentanaCombate::_abrir_mesa_de_resultados() {
  if (!mesa_de_resultados)
    mesa_de_resultados = new ::mesa_de_resultados_qt::MesaDeResultados(
        ajustes, [this]() -> const std::optional<::torneo::Torneo>& { return torneo; }, this);
  mesa_de_resultados->show();
  mesa_de_resultados->raise();
  mesa_de_resultados->activateWindow();
}

std::string VentanaCombate::combate_en_la_mesa() const {
  const auto cerrojo = mesa->bloquear();
  return mesa->combate().identidad();
}
