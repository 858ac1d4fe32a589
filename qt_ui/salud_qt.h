#pragma once
// How each judge's phone is doing, as the table sees it: how long ago the service last heard from a
// corner's tablet, the light beside that corner's label, and the words for how long ago.
#include <QColor>
#include <QString>
#include <optional>
#include <string>

namespace jueces {
class Jueces;
}

namespace salud_qt {

// Heard less than this long ago: green. The judge page asks every 1.2 s, so a healthy phone stays green.
inline constexpr double SEGUNDOS_EN_VERDE = 3.0;
// Silent at least this long: red; amber in between.
inline constexpr double SEGUNDOS_EN_ROJO = 10.0;
// Silent longer than this while the round clock runs: the status line says so.
inline constexpr double SEGUNDOS_PARA_AVISAR = 5.0;

enum class Luz { gris, verde, ambar, roja };
// Side of the round light, pixels.
inline constexpr int LADO_DE_LA_LUZ = 12;

// A corner's tablet as the table knows it now: its judge's name and how long ago it was heard (absent
// when it has not been heard in this run).
struct Tablet {
  std::string nombre;
  std::optional<double> visto_hace;
};

// Absent when the corner has no tablet.
std::optional<Tablet> del_rincon(const jueces::Jueces& registro, const std::string& rincon);

Luz luz(const std::optional<Tablet>& tablet);
QColor color(Luz luz, bool oscuro);
// Silent long enough for the status line's warning; a tablet not heard in this run is silent too.
bool callada(const std::optional<Tablet>& tablet);

// "ahora", "hace 12 s", "hace 3 min", "hace 2 h".
QString hace(double segundos);
// The light's tooltip: "Tablet de Laura Gómez · hace 4 s", or "Sin tablet dada de alta".
QString explicacion(const std::optional<Tablet>& tablet, const std::string& rincon);
// The status line's warning: "Sin noticias de la tablet del AZUL hace 8 s".
QString aviso(const Tablet& tablet, const std::string& rincon);

}  // namespace salud_qt
