/*
 * Builds the help dialogs: a pager that shows one card at a time and a single page about the
 * program. The helpers at the top make the labels, lines and scroll areas that both share. The
 * pager creates its labels once, empty; from then on the buttons and arrow keys only move
 * `_posicion` and call `_pintar`, which refills those same labels. The page about the program is
 * filled in its constructor and changes later only through `decir_prueba`, the answer to its
 * `probar_sonido` signal. The `abrir_` functions construct a dialog and return it without showing
 * it.
 */
#include "qt_ui/ayuda_qt.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "qt_ui/botones.h"
#include "qt_ui/estilos_qt.h"
#include "records/rutas.h"

namespace ayuda_qt {

namespace {

// Font and colour go through each label's own stylesheet: the program's stylesheet sets the font
// size of every widget, and a stylesheet wins over setFont.
QLabel* rotulo(const QString& texto, const QString& estilo = {}) {
  auto* label = new QLabel(texto);
  // A label guesses the format by default; plain text keeps a "<" or "&" in the text from being
  // taken as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  if (!estilo.isEmpty()) label->setStyleSheet(estilo);
  return label;
}

QLabel* _titulo(const QString& texto) {
  return rotulo(texto, QStringLiteral("font-size: %1pt; font-weight: bold;").arg(estilos::PT_BASE + 2));
}

// The colour is looked up once, when the label is made, so `oscuro` has to be right at
// construction.
QLabel* _tenue(const QString& texto, bool oscuro) {
  return rotulo(texto, QStringLiteral("color: %1;").arg(estilos::paleta(oscuro).tenue.name()));
}

QLabel* _parrafo(const QString& texto) {
  QLabel* label = rotulo(texto);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QFrame* _raya(bool oscuro) {
  auto* raya = new QFrame;
  raya->setObjectName(QStringLiteral("raya"));
  raya->setFixedHeight(1);
  raya->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(estilos::paleta(oscuro).borde.name()));
  return raya;
}

// Long cards scroll on small screens; the content follows the width, so text wraps instead of sliding.
QScrollArea* _rollo(QWidget* contenido) {
  auto* rollo = new QScrollArea;
  rollo->setFrameShape(QFrame::NoFrame);
  // Lets the content take the viewport's width; without it the content would keep its own size,
  // and with no horizontal bar the overhang would be out of reach.
  rollo->setWidgetResizable(true);
  rollo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rollo->setWidget(contenido);
  return rollo;
}

QString de(const std::string& texto) { return QString::fromStdString(texto); }

// Goes through UTF-8 because `string()` would use the local encoding on Windows and could lose
// characters. The cast is needed because `u8string` holds `char8_t`, and Qt is given plain bytes
// and their length.
QString ruta_de(const std::filesystem::path& ruta) {
  const std::u8string bytes = ruta.u8string();
  return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// The cards come by value and are moved in, so the dialog pages through a copy of its own.
DialogoPaginado::DialogoPaginado(QWidget* padre, const QString& titulo, const QString& emoji,
                                 std::vector<contenido_ayuda::Tarjeta> tarjetas, const QString& etiqueta,
                                 const QString& texto_siguiente, bool oscuro)
    : QDialog(padre), _tarjetas(std::move(tarjetas)), _etiqueta(etiqueta) {
  setObjectName(QStringLiteral("dialogoPaginado"));
  setWindowTitle(titulo);
  setModal(true);

  auto* columna = new QVBoxLayout(this);
  columna->setContentsMargins(20, 16, 20, 16);
  columna->setSpacing(10);

  auto* cabecera = new QHBoxLayout;
  // The title takes the row's room, so a long one stays on one line.
  cabecera->addWidget(_titulo(emoji + QStringLiteral("  ") + titulo), 1);
  _contador = _tenue(QString(), oscuro);
  _contador->setObjectName(QStringLiteral("contador"));
  // `rotulo` turns wrapping on; in a column without stretch the counter could then be squeezed
  // onto several lines.
  _contador->setWordWrap(false);
  cabecera->addWidget(_contador, 0, Qt::AlignBottom);
  columna->addLayout(cabecera);
  columna->addWidget(_raya(oscuro));

  auto* tarjeta = new QWidget;
  auto* cuerpo = new QVBoxLayout(tarjeta);
  cuerpo->setContentsMargins(0, 0, 0, 0);
  cuerpo->setSpacing(8);
  // The colour emoji fonts first: a joined sequence (the judge) must be shaped by one font to stay one icon.
  _icono = rotulo(QString(), QStringLiteral("font-size: 30pt; font-family: \"Segoe UI Emoji\", \"Apple Color Emoji\", "
                                            "\"Noto Color Emoji\";"));
  _icono->setObjectName(QStringLiteral("icono"));
  _icono->setWordWrap(false);
  _icono->setAlignment(Qt::AlignCenter);
  _nombre = _titulo(QString());
  _nombre->setObjectName(QStringLiteral("titulo"));
  _texto = _parrafo(QString());
  _texto->setObjectName(QStringLiteral("texto"));
  cuerpo->addWidget(_icono);
  cuerpo->addWidget(_nombre);
  cuerpo->addWidget(_texto);
  cuerpo->addStretch(1);
  columna->addWidget(_rollo(tarjeta), 1);

  auto* pie = new QHBoxLayout;
  _anterior = botones::con_nombre(QStringLiteral("◀ Anterior"), "anterior");
  _siguiente = botones::con_nombre(texto_siguiente, "siguiente");
  // Enter turns to the next card, unless another button has the focus.
  _siguiente->setDefault(true);
  QPushButton* cerrar = botones::con_nombre(QStringLiteral("Cerrar"), "cerrar");
  pie->addWidget(_anterior);
  pie->addWidget(_siguiente);
  pie->addStretch(1);
  pie->addWidget(cerrar);
  columna->addLayout(pie);

  connect(_anterior, &QPushButton::clicked, this, &DialogoPaginado::anterior);
  connect(_siguiente, &QPushButton::clicked, this, &DialogoPaginado::siguiente);
  connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
  // Window-wide, so the arrows turn the card wherever the focus is, a button included.
  connect(new QShortcut(QKeySequence(Qt::Key_Left), this), &QShortcut::activated, this, &DialogoPaginado::anterior);
  connect(new QShortcut(QKeySequence(Qt::Key_Right), this), &QShortcut::activated, this, &DialogoPaginado::siguiente);

  // The order matters: measuring leaves the last card's icon in the label, so `_pintar` must come
  // afterwards to put the first card in, and the window is sized once the icon row has its final
  // height.
  _fijar_alto_del_icono();
  estilos::caber(this, ANCHO, ALTO);
  _pintar();
}

// Emoji differ in height; the tallest sets the row, so the title does not jump from card to card.
void DialogoPaginado::_fijar_alto_del_icono() {
  // Applies the label's stylesheet now instead of at first show, so that the size hints below
  // measure the 30 pt emoji font.
  _icono->ensurePolished();
  int alto = 0;
  for (const contenido_ayuda::Tarjeta& tarjeta : _tarjetas) {
    _icono->setText(de(tarjeta.icono));
    alto = std::max(alto, _icono->sizeHint().height());
  }
  // With no cards the height stays 0 and the label is left unconstrained.
  if (alto > 0) _icono->setFixedHeight(alto);
}

void DialogoPaginado::siguiente() {
  // The arrow shortcuts still fire when the buttons are disabled, so the empty list is stopped
  // here, before a modulo by zero.
  if (_tarjetas.empty()) return;
  // With 5 cards, position 4 gives 5 % 5 = 0, back to the first.
  _posicion = (_posicion + 1) % _tarjetas.size();
  _pintar();
}

void DialogoPaginado::anterior() {
  if (_tarjetas.empty()) return;
  // The size is added before 1 is taken away because the position is unsigned: with 5 cards,
  // position 0 gives (0 + 5 - 1) % 5 = 4, the last card, whereas 0 - 1 would wrap to a huge
  // number.
  _posicion = (_posicion + _tarjetas.size() - 1) % _tarjetas.size();
  _pintar();
}

void DialogoPaginado::_pintar() {
  const bool hay = !_tarjetas.empty();
  _anterior->setEnabled(hay);
  _siguiente->setEnabled(hay);
  if (!hay) {
    _icono->hide();
    _nombre->setText(QStringLiteral("No hay nada que enseñar todavía."));
    _texto->clear();
    _contador->clear();
    return;
  }
  const contenido_ayuda::Tarjeta& tarjeta = _tarjetas[_posicion];
  _icono->setText(de(tarjeta.icono));
  // A card without an icon hides the label altogether; otherwise its fixed height would leave an
  // empty band above the title.
  _icono->setVisible(!tarjeta.icono.empty());
  _nombre->setText(de(tarjeta.titulo));
  _texto->setText(de(tarjeta.texto));
  // Positions count from 0 and the counter from 1: position 0 of 5 cards labelled "Página" reads
  // "Página 1 de 5".
  _contador->setText(
      QStringLiteral("%1 %2 de %3").arg(_etiqueta, QString::number(_posicion + 1), QString::number(_tarjetas.size())));
}

DialogoNosotros::DialogoNosotros(QWidget* padre, const QString& version, bool oscuro) : QDialog(padre) {
  const contenido_ayuda::Nosotros& nosotros = contenido_ayuda::NOSOTROS;
  setObjectName(QStringLiteral("dialogoNosotros"));
  setWindowTitle(TITULO_DE_ACERCA());
  setModal(true);

  auto* columna = new QVBoxLayout(this);
  columna->setContentsMargins(24, 20, 24, 16);
  columna->setSpacing(8);

  // A missing or unreadable file gives a null pixmap, not an error, and the brand's text takes its
  // place below.
  QPixmap logo(ruta_de(rutas::LOGO_PATH()));
  if (!logo.isNull()) {
    auto* imagen = new QLabel;
    imagen->setObjectName(QStringLiteral("logo"));
    // 150 px high; a logo so wide that it would push the card off the screen is narrowed to fit instead.
    const int ancho_libre = ANCHO - 24 - 24;
    // The box is 640 - 48 = 592 px wide and 150 high. A 600 x 300 logo becomes 300 x 150; one of
    // 1200 x 200 is held by the width and comes out about 98 high. Smaller logos are enlarged to
    // fit.
    imagen->setPixmap(logo.scaled(QSize(ancho_libre, ALTO_DEL_LOGO), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    imagen->setAlignment(Qt::AlignCenter);
    columna->addWidget(imagen);
  } else {
    QLabel* marca = _titulo(de(nosotros.marca));
    marca->setObjectName(QStringLiteral("marca"));
    QLabel* subtitulo = _tenue(de(nosotros.subtitulo), oscuro);
    subtitulo->setObjectName(QStringLiteral("subtitulo"));
    columna->addWidget(marca);
    columna->addWidget(subtitulo);
  }
  columna->addWidget(_raya(oscuro));

  auto* texto = new QWidget;
  auto* cuerpo = new QVBoxLayout(texto);
  cuerpo->setContentsMargins(0, 6, 0, 0);
  cuerpo->setSpacing(10);
  for (const std::string& parrafo : nosotros.programa) {
    QLabel* del_programa = _parrafo(de(parrafo));
    // Each of these paragraphs gets the same object name, so a search by name must ask for all the
    // children, not one.
    del_programa->setObjectName(QStringLiteral("programa"));
    cuerpo->addWidget(del_programa);
  }
  cuerpo->addWidget(_raya(oscuro));
  for (const std::string& parrafo : nosotros.parrafos) cuerpo->addWidget(_parrafo(de(parrafo)));
  cuerpo->addWidget(_titulo(de(nosotros.mision_titulo)));
  cuerpo->addWidget(_parrafo(de(nosotros.mision_texto)));
  QLabel* cierre = _parrafo(de(nosotros.cierre));
  cierre->setObjectName(QStringLiteral("cierre"));
  // The light blue is too pale to read on the light theme's white; the deep blue of the family is not.
  const QColor azul = oscuro ? estilos::AZUL_CLARO : estilos::AZUL_HONDO;
  cierre->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(azul.name()));
  cuerpo->addWidget(cierre);
  cuerpo->addStretch(1);
  columna->addWidget(_rollo(texto), 1);

  prueba_ = _parrafo(QString());
  prueba_->setObjectName(QStringLiteral("prueba_de_sonido"));
  // Hidden explicitly, or it would appear with the dialog as an empty row; it sits outside the
  // scroll area, so the result is in view wherever the text is scrolled.
  prueba_->hide();
  columna->addWidget(prueba_);

  auto* pie = new QHBoxLayout;
  QLabel* de_version = _tenue(version, oscuro);
  de_version->setObjectName(QStringLiteral("version"));
  pie->addWidget(de_version);
  pie->addStretch(1);
  QPushButton* probar = botones::con_nombre(QStringLiteral("Probar el sonido"), "probar");
  // One signal wired to another: the dialog plays nothing itself, and whoever opened it must
  // connect to `probar_sonido`.
  connect(probar, &QPushButton::clicked, this, &DialogoNosotros::probar_sonido);
  pie->addWidget(probar);
  QPushButton* cerrar = botones::con_nombre(QStringLiteral("Cerrar"), "cerrar");
  // Without an explicit default, Enter would fall to the first button in the row, the sound test.
  cerrar->setDefault(true);
  connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
  pie->addWidget(cerrar);
  columna->addLayout(pie);

  estilos::caber(this, ANCHO, ALTO + 60);
}

// A later result replaces the earlier one, and the label stays visible from the first call on.
void DialogoNosotros::decir_prueba(const QString& texto) {
  prueba_->setText(texto);
  prueba_->show();
}

// Each call builds a new dialog, so reading starts at the first page again; the last position is
// not remembered.
DialogoPaginado* abrir_como_se_usa(QWidget* padre, bool oscuro) {
  return new DialogoPaginado(padre, TITULO_DE_COMO_SE_USA(), QStringLiteral("📖"), contenido_ayuda::COMO_SE_USA,
                             QStringLiteral("Página"), QStringLiteral("Siguiente ▶"), oscuro);
}

// The same pager with other cards and wording; its counter reads "Consejo 1 de ..." at the start.
DialogoPaginado* abrir_consejos(QWidget* padre, bool oscuro) {
  return new DialogoPaginado(padre, TITULO_DE_CONSEJOS(), QStringLiteral("💡"), contenido_ayuda::CONSEJOS,
                             QStringLiteral("Consejo"), QStringLiteral("Siguiente consejo ▶"), oscuro);
}

DialogoNosotros* abrir_acerca(QWidget* padre, const QString& version, bool oscuro) {
  return new DialogoNosotros(padre, version, oscuro);
}

}  // namespace ayuda_qt
