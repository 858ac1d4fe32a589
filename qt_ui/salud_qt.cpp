/*
 * Turns the seconds since a corner's tablet was last heard into a light, a colour and Spanish
 * wording. del_rincon takes a snapshot from the registry, and the other functions work from it
 * without asking the registry again. Nothing is kept here, so a caller needs a new snapshot to see
 * time pass.
 */
#include "qt_ui/salud_qt.h"

#include <cmath>

#include "core/json.h"
#include "qt_ui/estilos_qt.h"
#include "tablet/jueces.h"

namespace salud_qt {

std::optional<Tablet> del_rincon(const jueces::Jueces& registro, const std::string& rincon) {
  const auto del_rincon = registro.por_rincon(rincon);
  if (del_rincon.empty()) return std::nullopt;
  const Json& entrada = del_rincon.front();
  return Tablet{json::texto(entrada, "nombre"), registro.visto_hace(json::texto(entrada, "token"))};
}

Luz luz(const std::optional<Tablet>& tablet) {
  if (!tablet) return Luz::gris;
  // The missing time is tested before it is read, and counts as red. Exactly 10.0 s is already
  // red, 3.0 is amber and 2.9 is green.
  if (!tablet->visto_hace || *tablet->visto_hace >= SEGUNDOS_EN_ROJO) return Luz::roja;
  return *tablet->visto_hace < SEGUNDOS_EN_VERDE ? Luz::verde : Luz::ambar;
}

QColor color(Luz luz, bool oscuro) {
  switch (luz) {
    case Luz::verde:
      return estilos::CORRER;
    case Luz::ambar:
      // The shared yellow is lost on the light theme's white panels.
      return oscuro ? estilos::AMARILLO : estilos::PARAR;
    case Luz::roja:
      return estilos::ROJO_CLARO;
    case Luz::gris:
      break;
  }
  return estilos::paleta(oscuro).tenue;
}

bool callada(const std::optional<Tablet>& tablet) {
  // Exactly 5.0 s is not silent yet, and a corner without a tablet never is.
  return tablet && (!tablet->visto_hace || *tablet->visto_hace > SEGUNDOS_PARA_AVISAR);
}

QString hace(double segundos) {
  if (segundos < SEGUNDOS_EN_VERDE) return QStringLiteral("ahora");
  // Units are cut, not rounded: 59.9 gives "hace 59 s", 119 gives "hace 1 min" and 7199 gives
  // "hace 1 h".
  const long long enteros = static_cast<long long>(std::floor(segundos));
  if (enteros < 60) return QStringLiteral("hace %1 s").arg(enteros);
  if (enteros < 3600) return QStringLiteral("hace %1 min").arg(enteros / 60);
  return QStringLiteral("hace %1 h").arg(enteros / 3600);
}

namespace {

QString de_quien(const Tablet& tablet, const std::string& rincon) {
  if (tablet.nombre.empty()) return QStringLiteral("Tablet del %1").arg(QString::fromStdString(rincon).toUpper());
  return QStringLiteral("Tablet de %1").arg(QString::fromStdString(tablet.nombre));
}

}  // namespace

QString explicacion(const std::optional<Tablet>& tablet, const std::string& rincon) {
  if (!tablet) return QStringLiteral("Sin tablet dada de alta");
  const QString cuando = tablet->visto_hace ? hace(*tablet->visto_hace) : QStringLiteral("sin noticias");
  // Both values go in with one arg() call, so a "%2" inside a judge's name is not replaced.
  return QStringLiteral("%1 · %2").arg(de_quien(*tablet, rincon), cuando);
}

QString aviso(const Tablet& tablet, const std::string& rincon) {
  const QString texto =
      QStringLiteral("Sin noticias de la tablet del %1").arg(QString::fromStdString(rincon).toUpper());
  return tablet.visto_hace ? QStringLiteral("%1 %2").arg(texto, hace(*tablet.visto_hace)) : texto;
}

}  // namespace salud_qt
