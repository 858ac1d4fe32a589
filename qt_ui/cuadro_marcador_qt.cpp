#include "qt_ui/cuadro_marcador_qt.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/combate.h"

namespace marcador {

namespace {

const QColor BLANCO{0xff, 0xff, 0xff};

QString q(const std::string& texto) { return QString::fromStdString(texto); }

QColor color_del_rincon(const std::string& rincon) { return rincon == combate::ROJO ? estilos::ROJO : estilos::AZUL; }

// The competitor's name in capitals, or the corner key in capitals when the name is empty.
QString persona(const mesa::Instantanea& estado, const std::string& rincon) {
  QString nombre;
  for (std::size_t i = 0; i < combate::RINCONES.size(); ++i) {
    if (combate::RINCONES[i] == rincon) nombre = q(estado.marcador.rincones[i].nombre);
  }
  return (nombre.isEmpty() ? q(rincon) : nombre).toUpper();
}

// The countdown of a pause: yellow in a rest's last ten seconds, light red once a medical time is exhausted.
QColor color_de_la_cuenta(const pausa::Lectura& pausa, const estilos::Paleta& p) {
  if (pausa.agotado) return estilos::ROJO_CLARO;
  if (pausa.tipo == pausa::DESCANSO && pausa.queda <= reloj::AVISO_FINAL) return estilos::AMARILLO;
  return p.texto;
}

// A text wider than `cabe_en` is drawn smaller until it fits, instead of running over the panels or off the
// screen, which the height fractions alone would do on screens nearer to square than 16:9.
QFont ajustada(QFont f, const QString& texto, double cabe_en) {
  const double ancho = QFontMetricsF(f).horizontalAdvance(texto);
  if (ancho > cabe_en && f.pixelSize() > 8) {
    f.setPixelSize(std::max(8, static_cast<int>(f.pixelSize() * std::max(0.0, cabe_en) / ancho)));
  }
  return f;
}

// A corner's name is drawn no smaller than this part of the band's letter, with its club no smaller than this:
// read from the back of the hall, a smaller name is as good as a cut one.
constexpr double MENOR_NOMBRE = 0.5;
constexpr double MENOR_CON_CLUB = 0.75;

// The font of `f` shrunk until `texto` is no wider than `cabe_en`, but not below `menor` pixels; absent when
// the text does not fit even at that size.
std::optional<QFont> encogida(QFont f, const QString& texto, double cabe_en, int menor) {
  for (int tamano = f.pixelSize(); tamano >= menor; --tamano) {
    f.setPixelSize(tamano);
    const double ancho = QFontMetricsF(f).horizontalAdvance(texto);
    if (ancho <= cabe_en) return f;
    // Straight to the size that should fit, then a pixel at a time for the rounding.
    tamano = std::min(tamano, static_cast<int>(tamano * cabe_en / ancho) + 1);
  }
  return std::nullopt;
}

// What a corner's band says: its name and club when they fit, shrunk if need be; else the name alone, shrunk if
// need be; and only a name too long for the smallest letter is cut.
struct Rotulo {
  QString texto;
  QFont letra;
};

Rotulo rotulo(const QString& nombre, const QString& club, const QFont& f, double cabe_en) {
  const auto menor = [&](double parte) { return std::max(8, static_cast<int>(parte * f.pixelSize())); };
  if (!club.isEmpty()) {
    const QString con_club = QStringLiteral("%1 · %2").arg(nombre, club);
    if (const auto letra = encogida(f, con_club, cabe_en, menor(MENOR_CON_CLUB))) return {con_club, *letra};
  }
  if (const auto letra = encogida(f, nombre, cabe_en, menor(MENOR_NOMBRE))) return {nombre, *letra};
  QFont chica = f;
  chica.setPixelSize(menor(MENOR_NOMBRE));
  return {QFontMetricsF(chica).elidedText(nombre, Qt::ElideRight, cabe_en), chica};
}

// The vertical extent of the ink of a text of capitals and digits centred in its box.
struct Tinta {
  double arriba, abajo;
  bool choca(const Tinta& otra, double holgura) const {
    return arriba < otra.abajo + holgura && otra.arriba < abajo + holgura;
  }
};

Tinta tinta(const QRectF& caja, const QFont& f) {
  const QFontMetricsF medidas(f);
  const double base = caja.top() + (caja.height() - medidas.height()) / 2 + medidas.ascent();
  return {base - medidas.capHeight(), base};
}

// One paint pass: the painter, the sizes and the snapshot every region reads.
class Cuadro {
 public:
  Cuadro(QPainter& pintor, QSize tamano, const mesa::Instantanea& estado, const estilos::Paleta& p, const Vista& vista,
         unsigned capas, const Escritor& escritor)
      : q_(pintor),
        estado_(estado),
        p_(p),
        v_(vista),
        capas_(capas),
        escritor_(escritor),
        base_(pintor.font()),
        r_(regiones(tamano)) {}

  void pintar() {
    q_.setRenderHint(QPainter::Antialiasing);
    q_.setRenderHint(QPainter::TextAntialiasing);
    if (capas_ & FONDO) q_.fillRect(r_.todo, p_.pista);
    titulo(r_.titulo);
    const auto& rincones = estado_.marcador.rincones;
    panel(r_.rojo, estilos::ROJO, rincones[0], combate::ROJO, v_.encendido[0]);
    panel(r_.azul, estilos::AZUL, rincones[1], combate::AZUL, v_.encendido[1]);
    centro(r_.centro);
    linea_de_abajo(r_.abajo);
  }

 private:
  QFont letra(double alto, bool negrita = true) const {
    QFont f = base_;
    f.setPixelSize(std::max(8, static_cast<int>(alto)));
    f.setBold(negrita);
    return f;
  }

  // Draws a text of that layer in its box, no wider than `cabe_en` (see `ajustada`).
  void escribir(Capa capa, const QRectF& caja, const QString& texto, const QFont& f, const QColor& c, double cabe_en,
                Qt::Alignment donde = Qt::AlignCenter) {
    if (!(capas_ & capa) || texto.isEmpty()) return;
    const int banderas = static_cast<int>(donde) | Qt::TextDontClip;
    if (capa == VIVO && escritor_) return escritor_(q_, caja, banderas, texto, ajustada(f, texto, cabe_en), c);
    q_.setFont(ajustada(f, texto, cabe_en));
    q_.setPen(c);
    q_.drawText(caja, banderas, texto);
  }

  void titulo(const QRectF& caja) {
    escribir(FONDO, caja, v_.titulo, letra(0.62 * caja.height() * v_.escala_central, false), p_.tenue, caja.width());
  }

  void panel(const QRectF& B, const QColor& C, const combate::Tanteo& rincon, const std::string& clave,
             bool encendido) {
    const double b = 0.17 * B.height();
    const QRectF puntos(B.left(), B.top() + b, B.width(), 0.63 * B.height());
    if (capas_ & FONDO) {
      q_.setPen(Qt::NoPen);
      q_.setBrush(C.darker(encendido ? 150 : 360));
      // Started under the band, which covers its top: its own rounder corners would show as a dark rim there.
      q_.drawRoundedRect(B.adjusted(0, b / 2, 0, 0), 0.04 * B.width(), 0.04 * B.width());

      const QRectF banda(B.left(), B.top(), B.width(), b);
      q_.setBrush(C);
      q_.drawRoundedRect(banda, 0.25 * b, 0.25 * b);
      q_.fillRect(QRectF(B.left(), B.top() + b / 2, B.width(), b / 2), C);  // only the top corners stay round

      QString nombre = q(rincon.nombre);
      if (nombre.isEmpty()) nombre = q(clave).toUpper();
      // Within the band's margins, clear of its round corners.
      const QRectF caja = banda.adjusted(0.2 * b, 0, -0.2 * b, 0);
      const Rotulo dice = rotulo(nombre, q(rincon.club), letra(0.52 * b), caja.width());
      escribir(FONDO, caja, dice.texto, dice.letra, BLANCO, caja.width());
    }
    if (capas_ & FALTAS) faltas(QRectF(B.left(), puntos.bottom(), B.width(), B.bottom() - puntos.bottom()), rincon);
    // The body is a dark shade of the corner in both themes, so the resting points take the dark theme's
    // text colour: the light theme's would be dark on dark and unreadable from the hall.
    escribir(VIVO, puntos, QString::number(rincon.puntos), letra(0.96 * puntos.height()),
             encendido ? BLANCO : estilos::paleta(true).texto, 0.92 * puntos.width());
  }

  void faltas(const QRectF& F, const combate::Tanteo& rincon) {
    const long long n = estado_.faltas_para_amonestacion;
    if (n <= 0) return;
    const long long cometidas = std::max(0, rincon.faltas);
    long long llenos = cometidas % n;
    if (cometidas > 0 && llenos == 0) llenos = n;  // full at the very foul that gave a warning

    const double s = std::min(0.42 * F.height(), F.width() / (2.4 * static_cast<double>(n)));
    const double T = s * static_cast<double>(2 * n - 1);
    const double x0 = F.center().x() - T / 2, y0 = F.center().y() - s / 2;
    const double trazo = std::max(1.0, 0.08 * s);
    // A dot outside the region being repainted is not drawn: each new second repaints the clock's column alone.
    const std::optional<QRectF> alcance =
        q_.hasClipping() ? std::optional(q_.clipBoundingRect().normalized().adjusted(-1, -1, 1, 1)) : std::nullopt;
    for (long long i = 0; i < n; ++i) {
      const QRectF punto(x0 + 2.0 * static_cast<double>(i) * s, y0, s, s);
      if (alcance && !alcance->intersects(punto)) continue;
      if (i < llenos) {
        q_.setPen(Qt::NoPen);
        q_.setBrush(estilos::PARAR);
        q_.drawEllipse(punto);
      } else {
        q_.setPen(QPen(p_.tenue, trazo));
        q_.setBrush(Qt::NoBrush);
        q_.drawEllipse(punto.adjusted(trazo / 2, trazo / 2, -trazo / 2, -trazo / 2));
      }
    }
    if (const int avisos = rincon.amonestaciones; avisos > 0) {
      const QRectF caja(F.left(), F.top(), F.width() / 2 - T / 2 - 0.3 * s, F.height());
      escribir(FALTAS, caja, QStringLiteral("%1×").arg(avisos), letra(0.9 * s), estilos::PARAR,
               caja.width() - 0.02 * F.width(), Qt::AlignRight | Qt::AlignVCenter);
    }
  }

  // The clock, the round line under it and the lead, at their fractions of the centre's height. Where these
  // would overlap (a clock under a minute, the copy in the operator's window with its enlarged texts) the lead
  // moves under the round line, and where the column then runs out of the centre all three shrink together.
  void centro(const QRectF& Z) {
    if (!(capas_ & VIVO)) return;
    const reloj::Lectura& reloj = estado_.reloj;
    const bool corre = reloj.corriendo;
    // A pause's countdown stands where the round clock stands, which waits meanwhile.
    const auto& pausa = estado_.pausa;
    const QColor color = pausa              ? color_de_la_cuenta(*pausa, p_)
                         : reloj.por_acabar ? estilos::AMARILLO
                         : corre            ? p_.texto
                                            : p_.tenue;
    const QString hora = q(pausa ? pausa->texto : reloj.texto);
    const auto k = hora.size();
    const double h = Z.height() * (k <= 1 ? 0.66 : k <= 2 ? 0.52 : 0.3) * v_.escala_central;
    const double arriba_del_reloj = Z.top() + Z.height() * (k <= 2 ? 0.06 : 0.16);

    QString asalto;
    if (estado_.asaltos > 1) {
      asalto = QStringLiteral("ASALTO %1 DE %2").arg(estado_.asalto).arg(estado_.asaltos);
    } else if (!corre) {
      asalto = QStringLiteral("EN PAUSA");
    }
    const int rojo = estado_.marcador.rincones[0].puntos;
    const int azul = estado_.marcador.rincones[1].puntos;
    const QString ventaja = rojo != azul ? QStringLiteral("+%1").arg(std::abs(rojo - azul)) : QString();

    const double holgura = 0.03 * Z.height();
    for (double f = 1.0;; f *= 0.9) {
      const QFont letra_reloj = ajustada(letra(h * f), hora, Z.width());
      const QRectF caja_reloj(Z.left(), arriba_del_reloj, Z.width(), 1.15 * h * f);
      const QFont letra_asalto = ajustada(letra(0.075 * Z.height() * v_.escala_central * f, false), asalto, Z.width());
      const QRectF caja_asalto(Z.left(), caja_reloj.bottom(), Z.width(), 0.12 * Z.height() * f);
      const QFont letra_ventaja = ajustada(letra(0.11 * Z.height() * v_.escala_central * f), ventaja, Z.width());
      QRectF caja_ventaja(Z.left(), Z.top() + 0.66 * Z.height(), Z.width(), 0.2 * Z.height() * f);

      const Tinta de_reloj = tinta(caja_reloj, letra_reloj);
      double fondo = de_reloj.abajo;
      std::optional<Tinta> de_asalto;
      if (!asalto.isEmpty()) {
        de_asalto = tinta(caja_asalto, letra_asalto);
        fondo = std::max(fondo, de_asalto->abajo);
      }
      if (!ventaja.isEmpty()) {
        Tinta de_ventaja = tinta(caja_ventaja, letra_ventaja);
        if (de_ventaja.choca(de_reloj, holgura) || (de_asalto && de_ventaja.choca(*de_asalto, holgura))) {
          caja_ventaja.translate(0, fondo + holgura - de_ventaja.arriba);
          de_ventaja = tinta(caja_ventaja, letra_ventaja);
        }
        fondo = std::max(fondo, de_ventaja.abajo);
      }
      if (fondo <= Z.bottom() || f < 0.3) {
        escribir(VIVO, caja_reloj, hora, letra_reloj, color, Z.width());
        escribir(VIVO, caja_asalto, asalto, letra_asalto, p_.tenue, Z.width());
        escribir(VIVO, caja_ventaja, ventaja, letra_ventaja, rojo > azul ? estilos::ROJO : estilos::AZUL, Z.width());
        return;
      }
    }
  }

  void linea_de_abajo(const QRectF& L) {
    if (!(capas_ & VIVO)) return;
    QString linea;
    QColor color;
    double alto = 0.62;
    if (const auto& pausa = estado_.pausa) {
      // What the hall waits for says itself before anything else, as large as a result.
      alto = 0.85;
      if (pausa->tipo == pausa::DESCANSO) {
        linea = QStringLiteral("DESCANSO");
        color = estilos::AMARILLO;
      } else {
        const std::string rincon = pausa->rincon.value_or(combate::ROJO);
        linea = QStringLiteral("%1 · %2").arg(
            pausa->agotado ? QStringLiteral("TIEMPO MÉDICO AGOTADO") : QStringLiteral("TIEMPO MÉDICO"),
            persona(estado_, rincon));
        color = color_del_rincon(rincon);
      }
    } else if (estado_.reloj.se_acabo) {
      // At zero the line tells the result and nothing else.
      alto = 0.85;
      if (estado_.ganador) {
        linea = QStringLiteral("GANA %1").arg(persona(estado_, *estado_.ganador));
        color = color_del_rincon(*estado_.ganador);
      } else {
        linea = QStringLiteral("EMPATE");
        color = p_.texto;
      }
    } else if (const auto& ultimo = estado_.ultimo; v_.reciente && ultimo) {
      const QString quien = persona(estado_, ultimo->rincon);
      const QString donde = q(ultimo->nombre).toUpper();
      if (ultimo->falta) {
        linea = QStringLiteral("FALTA DE %1 · %2").arg(quien, donde);
        color = estilos::PARAR;
      } else {
        linea = QStringLiteral("%1 +%2 · %3").arg(quien, QString::number(ultimo->puntos), donde);
        color = color_del_rincon(ultimo->rincon);
      }
    }
    escribir(VIVO, L, linea, letra(alto * L.height()), color, 0.96 * L.width());
  }

  QPainter& q_;
  const mesa::Instantanea& estado_;
  const estilos::Paleta& p_;
  const Vista& v_;
  const unsigned capas_;
  const Escritor& escritor_;
  const QFont base_;
  const Regiones r_;
};

}  // namespace

Regiones regiones(QSize tamano) {
  const double W = tamano.width(), H = tamano.height();
  const double m = 0.025 * H, arriba = 0.11 * H, abajo = 0.86 * H, P = 0.355 * W;
  return {QRectF(0, 0, W, H),
          QRectF(0, m, W, arriba - 1.5 * m),
          QRectF(m, arriba, P, abajo - arriba),
          QRectF(W - m - P, arriba, P, abajo - arriba),
          QRectF(2 * m + P, arriba, W - 2 * (2 * m + P), abajo - arriba),
          QRectF(0, abajo, W, H - abajo - m)};
}

void pintar(QPainter& pintor, QSize tamano, const mesa::Instantanea& estado, const estilos::Paleta& p,
            const Vista& vista, unsigned capas, const Escritor& escritor) {
  Cuadro(pintor, tamano, estado, p, vista, capas, escritor).pintar();
}

}  // namespace marcador
