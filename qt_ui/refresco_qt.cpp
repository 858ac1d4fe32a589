// The main window's look at the table, four times a second, and the clock's sound cues. Nothing is
// repainted without a cause: texts are set only when they change, the list of marks is looked at only when
// the table's change counter moved, and then marks that only came in are put on top of it.
#include <QAction>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/combate.h"
#include "core/tiempo.h"
#include "qt_ui/anchos_qt.h"
#include "qt_ui/app_qt.h"
#include "qt_ui/campana.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/plural.h"
#include "qt_ui/reloj_a_mano_qt.h"
#include "qt_ui/salud_qt.h"

namespace {

// The program's own strings are converted as UTF-8, so accents in names survive.
QString q(const std::string& texto) { return QString::fromStdString(texto); }

void poner_texto(QLabel* etiqueta, const QString& texto) {
  if (etiqueta->text() != texto) etiqueta->setText(texto);
}

}  // namespace

// Keeps in _sin_sonido whether this cue failed to play, which _refrescar shows through
// aviso_de_sonido; the next cue that does play clears it. The signal goes out in both cases, so
// its listeners follow the cues without sound too.
bool VentanaCombate::_tocar(const QString& cue) {
  _sin_sonido = !sonidos->tocar(cue);
  emit sono(cue);
  return !_sin_sonido;
}

// The sound cues run before the sound warning is set, so a cue that fails shows its warning in the
// same pass.
void VentanaCombate::_refrescar() {
  const ::mesa::Instantanea estado = mesa->instantanea();
  const ::reloj::Lectura& reloj = estado.reloj;

  // During a rest the big clock counts the rest, in the colours the round's countdown takes.
  const auto& pausa = estado.pausa;
  const bool descanso = pausa && pausa->tipo == ::pausa::DESCANSO;
  // A rest with exactly AVISO_FINAL left is already yellow; with 0 left it no longer is, and
  // agotado decides the red.
  const bool por_acabar = descanso ? pausa->queda > 0 && pausa->queda <= ::reloj::AVISO_FINAL : reloj.por_acabar;
  const bool se_acabo = descanso ? pausa->agotado : reloj.se_acabo;
  poner_texto(etiqueta_reloj, q(descanso ? pausa->texto : reloj.texto));
  // Yellow is tested before red. The plain case follows the theme, so a theme change alone gives
  // another colour name below and restyles the clock.
  const QColor color = por_acabar ? ::estilos::AMARILLO
                       : se_acabo ? ::estilos::ROJO_CLARO
                                  : ::estilos::paleta(_hoja_oscura).texto;
  if (color.name() != _color_del_reloj) {
    _color_del_reloj = color.name();
    etiqueta_reloj->setStyleSheet(
        QStringLiteral("font-size: 44px; font-weight: bold; color: %1;").arg(_color_del_reloj));
  }

  // The small clock reads the label set above, so both show the same text; it must have that text
  // before seguir measures and places it.
  reloj_a_la_vista->pintar(
      etiqueta_reloj->text(), color,
      descanso ? QStringLiteral("DESCANSO") : QStringLiteral("ASALTO %1 DE %2").arg(estado.asalto).arg(estado.asaltos));
  reloj_a_la_vista->seguir();

  _campanear(reloj);
  _pintar_pausa(estado);
  _campanear_pausa(estado.pausa);

  const QString boton = reloj.corriendo      ? QStringLiteral("Parar")
                        : reloj.gastado <= 0 ? QStringLiteral("Arrancar")
                                             : QStringLiteral("Seguir");
  if (boton_reloj->text() != boton) boton_reloj->setText(boton);
  ::estilos::dar_papel(boton_reloj, reloj.corriendo ? ::estilos::PARAR_EL_RELOJ : ::estilos::CORRER_EL_RELOJ);

  poner_texto(etiqueta_asalto, QStringLiteral("%1 de %2").arg(estado.asalto).arg(estado.asaltos));
  boton_asalto->setEnabled(estado.asalto < estado.asaltos);

  const QString del_marcador = pantalla ? QStringLiteral("Quitar marcador") : QStringLiteral("Marcador en pantalla");
  if (accion_marcador->text() != del_marcador) accion_marcador->setText(del_marcador);

  if (estado.cambios != _ultimos_cambios) {
    _ultimos_cambios = estado.cambios;
    _pintar_golpes();
    _pintar_tardios();
    // Counted after _pintar_golpes has set the rows anew, so a change that empties the table does
    // not touch _guardado.
    if (tabla->rowCount() > 0) _guardado = false;
  }

  aviso_de_sonido->setVisible(_sin_sonido);
  const QString aviso = _vigilar_tablets(reloj.corriendo);
  QString linea;
  if (servidor->encendido()) {
    const std::size_t tablets = servidor->jueces().cuantas();
    linea = QStringLiteral("Tablets en %1 · %2")
                .arg(q(servidor->direccion()), ::plural::cuantos(tablets, "dada de alta", "dadas de alta"));
  } else {
    linea = QStringLiteral("Tablets apagadas");
  }
  if (tabla->rowCount() > 0 && !_guardado) linea += QStringLiteral(" · sin guardar");
  if (!aviso.isEmpty()) linea = aviso + QStringLiteral(" · ") + linea;
  poner_texto(linea_de_estado, linea);
  if (_linea_avisa != !aviso.isEmpty()) {
    _linea_avisa = !aviso.isEmpty();
    linea_de_estado->setStyleSheet(_linea_avisa ? QStringLiteral("color: %1;").arg(::estilos::PARAR.name())
                                                : QString());
  }
}

QString VentanaCombate::_vigilar_tablets(bool corriendo) {
  QStringList avisos;
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string& rincon = ::combate::RINCONES[i];
    const auto tablet = ::salud_qt::del_rincon(servidor->jueces(), rincon);
    const QString color = ::salud_qt::color(::salud_qt::luz(tablet), _hoja_oscura).name();
    // The colour takes in the theme as well as the tablet, so either one can restyle the light. A
    // radius of half the side, 12 / 2 = 6, makes it a circle.
    if (color != _color_de_luz[i]) {
      _color_de_luz[i] = color;
      luces[i]->setStyleSheet(
          QStringLiteral("background: %1; border-radius: %2px;").arg(color).arg(::salud_qt::LADO_DE_LA_LUZ / 2));
    }
    const QString explicacion = ::salud_qt::explicacion(tablet, rincon);
    if (luces[i]->accessibleName() != explicacion) {
      luces[i]->setAccessibleName(explicacion);
      // The judge's name is shown as typed, never taken for markup.
      luces[i]->setToolTip(Qt::convertFromPlainText(explicacion));
    }
    // A warning starts only while the clock runs, then holds through a stop until the tablet is
    // heard again, because _avisando feeds back into itself. A tablet that falls silent with the
    // clock stopped raises nothing until the clock starts. The next line dereferences the tablet,
    // so callada must be true just for a corner that has one.
    _avisando[i] = ::salud_qt::callada(tablet) && (corriendo || _avisando[i]);
    if (_avisando[i]) avisos << ::salud_qt::aviso(*tablet, rincon);
  }
  return avisos.join(QStringLiteral(" · "));
}

// Runs on every refresh, so the flags make each cue sound once. Say the final stretch opens with
// 10 on show: campana sounds, further passes at 10 are silent, 9 gives a tic, and the end gives
// final. A late pass that finds 7 after 9 gives one tic, not two. The flags are cleared once the
// clock is neither ending nor ended.
void VentanaCombate::_campanear(const ::reloj::Lectura& reloj) {
  if (reloj.se_acabo) {
    if (!_sono_final) {
      _sono_final = true;
      _tocar(QStringLiteral("final"));
    }
    return;
  }
  if (!reloj.por_acabar) {
    _sono = false;
    _sono_final = false;
    _ultimo_tic.reset();
    return;
  }
  // A clock standing in its final seconds keeps its flags and stays silent.
  if (!reloj.corriendo) return;
  // The second on show, not one worked out from `queda`: rounded to hundredths, that gave the next second up
  // to 5 ms early, and a tick for "0" in the last 5 ms that the end follows. A 0 on show is the end's.
  const int mostrado = std::max(1, reloj.segundos);
  if (!_sono) {
    _sono = true;
    _ultimo_tic = mostrado;
    _tocar(QStringLiteral("campana"));
  } else if (_ultimo_tic != mostrado) {
    _ultimo_tic = mostrado;
    _tocar(QStringLiteral("tic"));
  }
}

// Puts new marks on top when the rows shown still hold, and rebuilds the table otherwise. The
// marks are copied under the lock and painted after it is released, so slow widget work does not
// hold it.
void VentanaCombate::_pintar_golpes() {
  const ::combate::NombreDelJuez nombrar = servidor->jueces().nombrador();
  const QColor tenue = ::estilos::paleta(_oscuro()).tenue;
  // Judges' names and the dim colour are written into the cells, so a renamed judge or a new theme
  // makes old rows stale and forces a rebuild.
  bool solo_nuevos =
      tenue == _tenue_mostrado && std::all_of(_jueces_mostrados.begin(), _jueces_mostrados.end(),
                                              [&](const auto& juez) { return nombrar(juez.first) == juez.second; });
  std::vector<::combate::Golpe> faltan;
  std::array<std::string, 2> nombres;
  std::size_t todos = 0, cuentan = 0;
  {
    const auto cerrojo = mesa->bloquear();
    const auto& golpes = mesa->combate().golpes();
    for (std::size_t i = 0; i < 2; ++i) nombres[i] = mesa->combate().competidor(::combate::RINCONES[i])->nombre;
    todos = golpes.size();
    cuentan = std::count_if(golpes.begin(), golpes.end(), [](const ::combate::Golpe& g) { return !g.anulado; });
    // The rows shown still tell the oldest marks as they are: only the marks that came in since are missing.
    solo_nuevos = solo_nuevos && nombres == _nombres_mostrados && golpes.size() >= _filas_mostradas.size() &&
                  std::equal(_filas_mostradas.begin(), _filas_mostradas.end(), golpes.begin(),
                             [](const auto& fila, const ::combate::Golpe& g) {
                               return fila.first == g.id && fila.second == g.anulado;
                             });
    // With 5 rows shown and 7 marks, the last 2 are copied; a rebuild copies from 0, the whole
    // list.
    faltan.assign(golpes.begin() + static_cast<std::ptrdiff_t>(solo_nuevos ? _filas_mostradas.size() : 0),
                  golpes.end());
  }
  // Stored before any row is made, because _poner_fila reads both.
  _nombres_mostrados = nombres;
  _tenue_mostrado = tenue;

  tabla->setUpdatesEnabled(false);
  if (solo_nuevos) {
    // New marks come in on top and push the rows down; the selection stays on its mark.
    for (const ::combate::Golpe& golpe : faltan) {
      tabla->insertRow(0);
      _poner_fila(0, golpe, nombrar);
      _anchos->medir(0);
    }
  } else {
    // The selected mark is kept by id, since clearing the table destroys its items and the same
    // row may hold another mark afterwards.
    std::optional<long long> elegido;
    if (const auto filas = tabla->selectionModel()->selectedRows(); !filas.isEmpty()) {
      const QVariant dato = filas.first().data(Qt::UserRole);
      if (dato.isValid()) elegido = dato.toLongLong();
    }
    _filas_mostradas.clear();
    _jueces_mostrados.clear();
    tabla->clearContents();
    tabla->setRowCount(static_cast<int>(faltan.size()));
    _anchos->olvidar();
    // The oldest mark goes to the bottom: 3 marks take rows 2, 1 and 0, the same order that
    // inserting at 0 gives.
    int fila = tabla->rowCount();
    for (const ::combate::Golpe& golpe : faltan) {
      _poner_fila(--fila, golpe, nombrar);
      _anchos->medir(fila);
      if (elegido == golpe.id) tabla->selectRow(fila);
    }
  }
  // Oldest first, as the comparison above expects. A rebuild has emptied the list, so it ends up
  // matching the whole table either way.
  for (const ::combate::Golpe& golpe : faltan) _filas_mostradas.emplace_back(golpe.id, golpe.anulado);
  tabla->setUpdatesEnabled(true);
  _poner_devolver();

  etiqueta_golpes->setText(QStringLiteral("%1 · %2").arg(::plural::cuantos(todos, "golpe", "golpes"),
                                                         ::plural::cuantos(cuentan, "cuenta", "cuentan")));
}

void VentanaCombate::_poner_fila(int fila, const ::combate::Golpe& golpe, const ::combate::NombreDelJuez& nombrar) {
  const bool es_rojo = golpe.rincon == ::combate::ROJO;
  QString quien = q(golpe.rincon);
  // _nombres_mostrados follows RINCONES, so index 0 must be the red corner. A corner that is
  // neither keeps its raw text.
  if (::combate::es_rincon(golpe.rincon)) quien = q(_nombres_mostrados[es_rojo ? 0 : 1]);
  // The foul is tested first, so a voided foul still reads as one, and the strike-out and dim
  // colour tell that it is void.
  const QString puntos = golpe.falta     ? QStringLiteral("falta")
                         : golpe.anulado ? QStringLiteral("—")
                                         : QStringLiteral("+%1").arg(golpe.puntos);
  // The first name given for a judge is kept until the next rebuild, and is what _pintar_golpes
  // compares to notice a renaming.
  const std::string& juez = _jueces_mostrados.try_emplace(golpe.juez, nombrar(golpe.juez)).first->second;
  // A late mark counted by the operator says so beside the round it was counted in.
  const QString asalto = golpe.tarde ? QStringLiteral("%1 · tarde").arg(golpe.asalto) : QString::number(golpe.asalto);
  const std::array<QString, 6> celdas = {q(::tiempo::local(golpe.cuando, "%H:%M:%S")), asalto, quien,
                                         q(::combate::nombre_de(golpe.zona)),          puntos, q(juez)};
  for (int columna = 0; columna < 6; ++columna) {
    auto* celda = new QTableWidgetItem(celdas[columna]);
    if (golpe.anulado) {
      QFont tachada = celda->font();
      tachada.setStrikeOut(true);
      celda->setFont(tachada);
      celda->setForeground(_tenue_mostrado);
    } else if (columna == 2) {
      celda->setForeground(es_rojo ? ::estilos::ROJO : ::estilos::AZUL);
    } else if (columna == 4 && golpe.falta) {
      celda->setForeground(::estilos::PARAR);
    }
    tabla->setItem(fila, columna, celda);
  }
  // Column 0 carries the id because selectedRows gives the indexes of that column, where the
  // rebuild looks for the mark to select again.
  tabla->item(fila, 0)->setData(Qt::UserRole, golpe.id);
  tabla->item(fila, 0)->setData(::app_qt::DATO_ANULADO, golpe.anulado);
}

std::string VentanaCombate::_nombre_del_juez(const std::string& token) const {
  return servidor->jueces().nombre_del_juez(token);
}
