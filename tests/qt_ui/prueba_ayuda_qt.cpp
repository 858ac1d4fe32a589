// The help pages as the operator uses them: turning cards with the buttons and the arrow keys, the
// empty case, the maker's card with and without a logo, and the theme's colours, readable in both themes.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "qt_ui/ayuda_qt.h"
#include "qt_ui/contenido_ayuda.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/teclas.h"
#include "records/rutas.h"
#include "tests/comun/hijo.h"

using ayuda_qt::DialogoNosotros;
using ayuda_qt::DialogoPaginado;

namespace {

// The label is dereferenced at once, so the name must belong to a QLabel that exists in the
// dialog. Tests that expect a label to be absent call findChild and compare with nullptr instead.
QString texto_de(QWidget& dialogo, const char* nombre) { return hijo<QLabel>(dialogo, nombre)->text(); }

// A position outside the list makes at() throw; -1 does too, since the cast turns it into a huge
// index.
QString titulo_de(const std::vector<contenido_ayuda::Tarjeta>& tarjetas, int posicion) {
  return QString::fromStdString(tarjetas.at(static_cast<std::size_t>(posicion)).titulo);
}

// The colour a widget actually shows in the middle, once polished and painted.
QColor color_pintado(QWidget& widget) {
  const QImage imagen = widget.grab().toImage();
  return imagen.pixelColor(imagen.width() / 2, imagen.height() / 2);
}

// Relative luminance as used for text contrast.
double luminancia(const QColor& color) {
  // Undoes the sRGB gamma of one channel in 0..1: nearly black values follow a straight line, the
  // rest a power curve.
  const auto lineal = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  // The three weights add up to 1, so black gives 0 and white gives 1.
  return 0.2126 * lineal(color.redF()) + 0.7152 * lineal(color.greenF()) + 0.0722 * lineal(color.blueF());
}

// Focus only takes effect in an active window, so tests that press keys or set the focus go
// through here rather than through a bare show().
void mostrar_activo(QWidget& dialogo) {
  dialogo.show();
  dialogo.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dialogo));
}

}  // namespace

// Qt Test runs each private slot as a test, initTestCase once before them all. A slot ending in
// _data fills the table for the slot of the same name, which then runs once per row and reads the
// columns with QFETCH.
class PruebaAyuda : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The program's own stylesheet, which sets the font size of every widget.
    qApp->setStyleSheet(estilos::hoja(true));
    // Checked before the path is used; a failure here stops the run before any test touches the
    // folder.
    QVERIFY(_carpeta.isValid());
    // Points the program's folder at the temporary one, so the logo that the tests write and
    // delete through logo() is the one the «Acerca de» dialog finds.
    rutas::usar_carpeta(_carpeta.path().toStdString());
  }

  // Each row is a sequence of turns from the first card and the state it must end in. The counter
  // starts at 1 and the card index at 0, so «Página 2 de 11» goes with index 1.
  void las_tarjetas_dan_la_vuelta_data() {
    QTest::addColumn<bool>("consejos");
    QTest::addColumn<QString>("teclas");  // s: next button, a: previous button, > and <: arrow keys
    QTest::addColumn<QString>("foco");    // the child that holds the focus while the keys are pressed
    QTest::addColumn<QString>("contador");
    QTest::addColumn<int>("tarjeta");
    QTest::newRow("al abrir") << false << ""
                              << "siguiente"
                              << "Página 1 de 11" << 0;
    QTest::newRow("siguiente") << false << "s"
                               << "siguiente"
                               << "Página 2 de 11" << 1;
    // Eleven steps forward over eleven cards: index 10 after the tenth, back to 0 after the
    // eleventh.
    QTest::newRow("de la ultima a la primera") << false << "sssssssssss"
                                               << "siguiente"
                                               << "Página 1 de 11" << 0;
    QTest::newRow("anterior desde la primera") << false << "a"
                                               << "siguiente"
                                               << "Página 11 de 11" << 10;
    // Three forward and two back: 0, 1, 2, 3, 2, 1.
    QTest::newRow("ida y vuelta") << false << "sssaa"
                                  << "siguiente"
                                  << "Página 2 de 11" << 1;
    QTest::newRow("flecha izquierda en el primer consejo") << true << "<"
                                                           << "siguiente"
                                                           << "Consejo 19 de 19" << 18;
    // The left arrow first wraps from 0 to 18, then the right arrow wraps from 18 to 0, so one row
    // covers both ends.
    QTest::newRow("flecha derecha en el ultimo consejo") << true << "<>"
                                                         << "siguiente"
                                                         << "Consejo 1 de 19" << 0;
    // The arrows must turn the card whichever button has the focus, and go by the key pressed, not
    // by the button: two right arrows on «anterior» still move forward, to index 2.
    QTest::newRow("flecha con el foco en anterior") << true << ">>"
                                                    << "anterior"
                                                    << "Consejo 3 de 19" << 2;
    QTest::newRow("flecha con el foco en cerrar") << true << "<"
                                                  << "cerrar"
                                                  << "Consejo 19 de 19" << 18;
    // A scroll area has its own use for arrow keys, so this row checks that they turn the card
    // from there as well.
    QTest::newRow("flecha con el foco en el texto") << false << ">"
                                                    << "rollo"
                                                    << "Página 2 de 11" << 1;
  }

  void las_tarjetas_dan_la_vuelta() {
    QFETCH(bool, consejos);
    QFETCH(QString, teclas);
    QFETCH(QString, foco);
    QFETCH(QString, contador);
    QFETCH(int, tarjeta);
    // The dialogs are opened without a parent, so nothing else would delete them and the test owns
    // them.
    std::unique_ptr<DialogoPaginado> dialogo(consejos ? ayuda_qt::abrir_consejos(nullptr, true)
                                                      : ayuda_qt::abrir_como_se_usa(nullptr, true));
    const auto& tarjetas = consejos ? contenido_ayuda::CONSEJOS : contenido_ayuda::COMO_SE_USA;
    mostrar_activo(*dialogo);
    // The scroll area is found by its type and the buttons by name. The cast gives both branches
    // of the conditional one common type, QWidget*.
    QWidget* enfocado = foco == QLatin1String("rollo") ? static_cast<QWidget*>(dialogo->findChild<QScrollArea*>())
                                                       : hijo<QPushButton>(*dialogo, foco.toLatin1().constData());
    for (const QChar tecla : teclas) {
      // The focus is put back before each step, so that a turn which moved it cannot change what
      // the next key is testing.
      enfocado->setFocus();
      if (tecla == 's') hijo<QPushButton>(*dialogo, "siguiente")->click();
      if (tecla == 'a') hijo<QPushButton>(*dialogo, "anterior")->click();
      if (tecla == '>') QTest::keyClick(enfocado, Qt::Key_Right);
      if (tecla == '<') QTest::keyClick(enfocado, Qt::Key_Left);
    }
    // Counter, title, text and icon are all compared, so a turn that refreshed only some of them
    // would fail.
    QCOMPARE(texto_de(*dialogo, "contador"), contador);
    QCOMPARE(texto_de(*dialogo, "titulo"), titulo_de(tarjetas, tarjeta));
    QCOMPARE(texto_de(*dialogo, "texto"), QString::fromStdString(tarjetas.at(tarjeta).texto));
    QCOMPARE(texto_de(*dialogo, "icono"), QString::fromStdString(tarjetas.at(tarjeta).icono));
    QVERIFY(dialogo->isVisible());
  }

  void cada_tarjeta_tiene_titulo_icono_y_texto() {
    // These counts are also written into the rows of las_tarjetas_dan_la_vuelta, as «de 11» and
    // «de 19» and as the last indices 10 and 18. Adding or removing a card means changing both
    // places.
    QCOMPARE(contenido_ayuda::COMO_SE_USA.size(), 11u);
    QCOMPARE(contenido_ayuda::CONSEJOS.size(), 19u);
    for (const auto* tarjetas : {&contenido_ayuda::COMO_SE_USA, &contenido_ayuda::CONSEJOS}) {
      for (const contenido_ayuda::Tarjeta& tarjeta : *tarjetas) {
        // size() counts UTF-8 bytes, not letters, so an accented letter counts as two. The title
        // is the failure message, to tell which card is short.
        QVERIFY2(!tarjeta.icono.empty() && tarjeta.texto.size() > 80, tarjeta.titulo.c_str());
      }
    }
    // The judge is one emoji: person, zero-width joiner, scales, presentation selector.
    QCOMPARE(QString::fromStdString(contenido_ayuda::CONSEJOS.at(9).icono),
             QString::fromUcs4(U"\U0001F9D1\u200D\u2696\uFE0F"));
  }

  // «Cómo se usa» tells the whole program: each subject is named in one of its cards, in the words the window
  // uses for it.
  void como_se_usa_lo_cuenta_todo_data() {
    QTest::addColumn<QString>("dicho");
    // Each phrase is both the name of its row and the text searched for, so a missing subject is
    // reported by itself without hiding the others.
    const char* temas[] = {"«−1 s»",
                           "Ctrl++",
                           "«Poner el reloj»",
                           "«Terminar el descanso»",
                           "«Tiempo médico»",
                           "«Tiempo médico agotado»",
                           "«Visto»",
                           "ámbar",
                           "código QR",
                           "«Marcador para el público»",
                           "«Golpes que llegaron tarde»",
                           "contar en su asalto o descartar",
                           "«Importar…»",
                           "velkaro --importar",
                           "--aplicar",
                           "«Exportar…» en «Combates guardados»",
                           "«Exportar…» en «Torneo…»",
                           "velkaro --exportar-cuadro",
                           "velkaro --carpeta",
                           "velkaro --version",
                           "F11",
                           "Esc"};
    for (const char* tema : temas) QTest::newRow(tema) << QString::fromUtf8(tema);
    // The key's name comes from the program's own constant, so changing the key without rewriting
    // the card makes this row fail.
    QTest::newRow("la tecla del reloj") << QStringLiteral("%1 arranca y para el reloj").arg(teclas::DEL_RELOJ);
  }

  void como_se_usa_lo_cuenta_todo() {
    QFETCH(QString, dicho);
    // Titles and texts are joined with line breaks, so a phrase cannot be matched by accident
    // across the end of one and the start of the next.
    QStringList textos;
    for (const contenido_ayuda::Tarjeta& tarjeta : contenido_ayuda::COMO_SE_USA)
      textos << QString::fromStdString(tarjeta.titulo + "\n" + tarjeta.texto);
    // Case is ignored so that a word opening a sentence still counts: «Ámbar» satisfies «ámbar».
    QVERIFY2(textos.join('\n').contains(dicho, Qt::CaseInsensitive), qPrintable(dicho));
  }

  void los_dialogos_del_menu() {
    std::unique_ptr<DialogoPaginado> como_se_usa(ayuda_qt::abrir_como_se_usa(nullptr, true));
    std::unique_ptr<DialogoPaginado> consejos(ayuda_qt::abrir_consejos(nullptr, true));
    QCOMPARE(como_se_usa->windowTitle(), QStringLiteral("Cómo se usa"));
    QCOMPARE(consejos->windowTitle(), QStringLiteral("Consejos para el día del torneo"));
    QCOMPARE(hijo<QPushButton>(*como_se_usa, "siguiente")->text(), QStringLiteral("Siguiente ▶"));
    QCOMPARE(hijo<QPushButton>(*consejos, "siguiente")->text(), QStringLiteral("Siguiente consejo ▶"));
    QCOMPARE(hijo<QPushButton>(*consejos, "anterior")->text(), QStringLiteral("◀ Anterior"));
    QStringList cabeceras;
    // The heading is looked for by its text among all the labels, and the failure message lists
    // what was found.
    for (QLabel* label : consejos->findChildren<QLabel*>()) cabeceras << label->text();
    QVERIFY2(cabeceras.contains(QStringLiteral("💡  Consejos para el día del torneo")),
             qPrintable(cabeceras.join(" | ")));
    // Neither dialog has been shown here, so modality and size must already be set when it is
    // created.
    QVERIFY(como_se_usa->isModal());
    QCOMPARE(como_se_usa->size(), QSize(ayuda_qt::ANCHO, ayuda_qt::ALTO));
  }

  void cerrar_rechaza() {
    std::unique_ptr<DialogoPaginado> dialogo(ayuda_qt::abrir_consejos(nullptr, true));
    mostrar_activo(*dialogo);
    hijo<QPushButton>(*dialogo, "cerrar")->click();
    QCOMPARE(dialogo->result(), int(QDialog::Rejected));
    // A dialog's result is Rejected even before it closes, so it is the lost visibility that
    // proves the button closed it.
    QVERIFY(!dialogo->isVisible());
  }

  // With zero cards there is no index to wrap to. The arrows and the direct calls must both leave
  // the message in place.
  void sin_tarjetas_no_hay_nada_que_pasar() {
    DialogoPaginado dialogo(nullptr, QStringLiteral("Vacío"), QStringLiteral("📖"), {}, QStringLiteral("Hoja"),
                            QStringLiteral("Siguiente ▶"), true);
    mostrar_activo(dialogo);
    QCOMPARE(texto_de(dialogo, "titulo"), QStringLiteral("No hay nada que enseñar todavía."));
    // A null QString equals an empty one, so this asks only that the label has no text.
    QCOMPARE(texto_de(dialogo, "texto"), QString());
    QCOMPARE(texto_de(dialogo, "contador"), QString());
    QVERIFY(!hijo<QPushButton>(dialogo, "siguiente")->isEnabled());
    QVERIFY(!hijo<QPushButton>(dialogo, "anterior")->isEnabled());
    QTest::keyClick(&dialogo, Qt::Key_Right);
    QTest::keyClick(&dialogo, Qt::Key_Left);
    // Called directly, because the disabled buttons would stop a click before it got this far.
    dialogo.siguiente();
    dialogo.anterior();
    QCOMPARE(texto_de(dialogo, "titulo"), QStringLiteral("No hay nada que enseñar todavía."));
    QVERIFY(hijo<QLabel>(dialogo, "icono")->isHidden());
  }

  void una_tarjeta_sin_icono_no_lo_muestra() {
    // The cards are given as title, icon, text. «Hoja» is the word the counter puts before the
    // numbers, as in «Hoja 1 de 2».
    DialogoPaginado dialogo(nullptr, QStringLiteral("Prueba"), QStringLiteral("📖"),
                            {{"Sin icono", "", "uno"}, {"Con icono", "🎯", "dos"}}, QStringLiteral("Hoja"),
                            QStringLiteral("Siguiente ▶"), true);
    dialogo.show();
    // isHidden() tells whether the label itself was hidden, which does not depend on the window
    // being on screen.
    QVERIFY(hijo<QLabel>(dialogo, "icono")->isHidden());
    QCOMPARE(texto_de(dialogo, "contador"), QStringLiteral("Hoja 1 de 2"));
    dialogo.siguiente();
    QVERIFY(!hijo<QLabel>(dialogo, "icono")->isHidden());
    QCOMPARE(texto_de(dialogo, "titulo"), QStringLiteral("Con icono"));
  }

  void los_titulos_se_ven_mas_grandes_que_el_texto() {
    std::unique_ptr<DialogoPaginado> dialogo(ayuda_qt::abrir_como_se_usa(nullptr, true));
    // Showing the dialog applies the stylesheet to its children; only then do their fonts have the
    // final sizes. The application sheet sets a size for every widget, so the title and the icon
    // must win over it.
    dialogo->show();
    QLabel* titulo = hijo<QLabel>(*dialogo, "titulo");
    QLabel* texto = hijo<QLabel>(*dialogo, "texto");
    QCOMPARE(titulo->font().pointSize(), estilos::PT_BASE + 2);
    QVERIFY(titulo->font().bold());
    QCOMPARE(texto->font().pointSize(), estilos::PT_BASE);
    QCOMPARE(hijo<QLabel>(*dialogo, "icono")->font().pointSize(), 30);
    QVERIFY(texto->textInteractionFlags() & Qt::TextSelectableByMouse);
  }

  void el_titulo_no_salta_de_tarjeta_en_tarjeta() {
    for (const bool consejos : {false, true}) {
      std::unique_ptr<DialogoPaginado> dialogo(consejos ? ayuda_qt::abrir_consejos(nullptr, true)
                                                        : ayuda_qt::abrir_como_se_usa(nullptr, true));
      dialogo->show();
      QVERIFY(QTest::qWaitForWindowExposed(dialogo.get()));
      QLabel* titulo = hijo<QLabel>(*dialogo, "titulo");
      // Collects the title's distinct heights within the dialog, one reading per card. If the set
      // ends with a single value, the title never moved.
      QSet<int> alturas;
      const std::size_t cuantas = (consejos ? contenido_ayuda::CONSEJOS : contenido_ayuda::COMO_SE_USA).size();
      for (std::size_t i = 0; i < cuantas; ++i) {
        // Lets the layout settle after the previous turn; otherwise the position read could still
        // be the old card's.
        QApplication::processEvents();
        alturas.insert(titulo->mapTo(dialogo.get(), QPoint(0, 0)).y());
        dialogo->siguiente();
      }
      QCOMPARE(alturas.size(), 1);
    }
  }

  // «tenue» is the colour of the secondary texts and «raya» that of the separating line, for each
  // theme.
  void el_tema_da_los_colores_tenues_data() {
    QTest::addColumn<bool>("oscuro");
    QTest::addColumn<QColor>("tenue");
    QTest::addColumn<QColor>("raya");
    QTest::newRow("oscuro") << true << QColor(0x9a, 0xa3, 0xb2) << QColor(0x39, 0x40, 0x4f);
    QTest::newRow("claro") << false << QColor(0x5a, 0x61, 0x6e) << QColor(0xd0, 0xd4, 0xdc);
  }

  void el_tema_da_los_colores_tenues() {
    QFETCH(bool, oscuro);
    QFETCH(QColor, tenue);
    QFETCH(QColor, raya);
    std::unique_ptr<DialogoPaginado> paginado(ayuda_qt::abrir_consejos(nullptr, oscuro));
    std::unique_ptr<DialogoNosotros> nosotros(ayuda_qt::abrir_acerca(nullptr, QStringLiteral("Velkaro 1.3.0"), oscuro));
    paginado->show();
    nosotros->show();
    // Texts are checked through their palette, since a pixel from the middle of a label may fall
    // between letters. The line is checked by the pixel it paints.
    QCOMPARE(hijo<QLabel>(*paginado, "contador")->palette().color(QPalette::WindowText), tenue);
    QCOMPARE(hijo<QLabel>(*nosotros, "version")->palette().color(QPalette::WindowText), tenue);
    QCOMPARE(hijo<QLabel>(*nosotros, "subtitulo")->palette().color(QPalette::WindowText), tenue);
    QFrame* linea = hijo<QFrame>(*paginado, "raya");
    QCOMPARE(linea->height(), 1);
    QCOMPARE(color_pintado(*linea), raya);
    QCOMPARE(color_pintado(*hijo<QFrame>(*nosotros, "raya")), raya);
  }

  void un_texto_largo_se_dobla_y_se_desplaza() {
    std::string parrafo;
    // 120 times 8 characters makes 960, far more than fits in the 320 by 260 window set below.
    for (int i = 0; i < 120; ++i) parrafo += "palabra ";
    DialogoPaginado dialogo(nullptr, QStringLiteral("Prueba"), QStringLiteral("📖"), {{"Larga", "🎯", parrafo}},
                            QStringLiteral("Hoja"), QStringLiteral("Siguiente ▶"), true);
    dialogo.show();
    dialogo.resize(320, 260);
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    auto* rollo = dialogo.findChild<QScrollArea*>();
    // The layout may need several passes of the event loop, so the check is retried. Content no
    // wider than the viewport means the words wrap; a scroll range above zero means the excess
    // goes downwards.
    QTRY_VERIFY(rollo->widget()->width() <= rollo->viewport()->width());
    QVERIFY(rollo->verticalScrollBar()->maximum() > 0);
  }

  void nosotros_sin_logo_muestra_la_marca() {
    // Starts without a logo whatever ran before; when there is no file the call just returns
    // false.
    QFile::remove(logo());
    std::unique_ptr<DialogoNosotros> dialogo(ayuda_qt::abrir_acerca(nullptr, QStringLiteral("Velkaro 1.3.0"), true));
    QCOMPARE(dialogo->windowTitle(), QStringLiteral("Acerca de Velkaro"));
    QCOMPARE(texto_de(*dialogo, "marca"), QStringLiteral("Orvenda"));
    QCOMPARE(texto_de(*dialogo, "subtitulo"), QStringLiteral("Creadores de software"));
    // What the program does comes first, before the maker.
    QVERIFY(texto_de(*dialogo, "programa").startsWith(QStringLiteral("Velkaro lleva el marcador de un combate")));
    QCOMPARE(dialogo->findChild<QLabel*>(QStringLiteral("logo")), nullptr);
    QCOMPARE(texto_de(*dialogo, "version"), QStringLiteral("Velkaro 1.3.0"));
    QCOMPARE(dialogo->size(), QSize(ayuda_qt::ANCHO, ayuda_qt::ALTO + 60));
  }

  // The logo is scaled to 150 high keeping its proportions, small ones enlarged too: 600 by 200
  // becomes 450 by 150, and 40 by 20 becomes 300 by 150. At that height 3000 by 100 would be 4500
  // wide, so the width limit of 592 rules and the height is 592 * 100 / 3000 = 19, rounded down.
  void nosotros_con_logo_lo_muestra_a_su_altura_data() {
    QTest::addColumn<QSize>("imagen");
    QTest::addColumn<QSize>("mostrada");
    QTest::newRow("apaisado") << QSize(600, 200) << QSize(450, 150);
    QTest::newRow("chico") << QSize(40, 20) << QSize(300, 150);
    QTest::newRow("tan ancho que no cabria") << QSize(3000, 100) << QSize(592, 19);
  }

  void nosotros_con_logo_lo_muestra_a_su_altura() {
    QFETCH(QSize, imagen);
    QFETCH(QSize, mostrada);
    QImage dibujo(imagen, QImage::Format_RGB32);
    dibujo.fill(Qt::darkCyan);
    QVERIFY(dibujo.save(logo(), "PNG"));
    std::unique_ptr<DialogoNosotros> dialogo(ayuda_qt::abrir_acerca(nullptr, QStringLiteral("Velkaro 1.3.0"), true));
    // Removed before the checks, because a failed check leaves the test at once and the file would
    // stay for the following ones. The dialog already holds its picture by then.
    QFile::remove(logo());
    QLabel* etiqueta = hijo<QLabel>(*dialogo, "logo");
    QCOMPARE(etiqueta->pixmap().size(), mostrada);
    QCOMPARE(dialogo->findChild<QLabel*>(QStringLiteral("marca")), nullptr);
  }

  void un_logo_danado_deja_la_marca() {
    QFile archivo(logo());
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    // The name ends in .png but the bytes are no image, so the file exists and yet cannot be
    // loaded. The brand text must then appear as if there were no logo.
    archivo.write("no es una imagen");
    // Closing writes the buffered bytes to disk before the dialog reads the file.
    archivo.close();
    std::unique_ptr<DialogoNosotros> dialogo(ayuda_qt::abrir_acerca(nullptr, QStringLiteral("Velkaro 1.3.0"), true));
    QFile::remove(logo());
    QCOMPARE(texto_de(*dialogo, "marca"), QStringLiteral("Orvenda"));
  }

  void nosotros_cierra_con_su_boton_y_resalta_el_cierre() {
    std::unique_ptr<DialogoNosotros> dialogo(ayuda_qt::abrir_acerca(nullptr, QStringLiteral("Velkaro 1.3.0"), true));
    mostrar_activo(*dialogo);
    QLabel* cierre = hijo<QLabel>(*dialogo, "cierre");
    QVERIFY(cierre->font().bold());
    QCOMPARE(cierre->palette().color(QPalette::WindowText), estilos::AZUL_CLARO);
    QPushButton* cerrar = hijo<QPushButton>(*dialogo, "cerrar");
    QVERIFY(cerrar->isDefault());
    // The key goes to the dialog, not to the button: Return presses the default button, hence the
    // isDefault() check before it. Accepted is not a dialog's initial result, so it proves the
    // button acted.
    QTest::keyClick(dialogo.get(), Qt::Key_Return);
    QCOMPARE(dialogo->result(), int(QDialog::Accepted));
  }

  void el_cierre_se_lee_en_los_dos_temas_data() {
    QTest::addColumn<bool>("oscuro");
    QTest::newRow("oscuro") << true;
    QTest::newRow("claro") << false;
  }

  // The closing line stands out in blue and still reads on the theme's background: at least the 4.5 : 1
  // contrast asked of ordinary text (the light blue gives 2.3 : 1 on the light theme).
  void el_cierre_se_lee_en_los_dos_temas() {
    QFETCH(bool, oscuro);
    std::unique_ptr<DialogoNosotros> dialogo(ayuda_qt::abrir_acerca(nullptr, QStringLiteral("Velkaro 1.3.0"), oscuro));
    const QColor color = hijo<QLabel>(*dialogo, "cierre")->palette().color(QPalette::WindowText);
    // Blue here means that the blue channel is strictly the largest of the three.
    QVERIFY2(color.blue() > color.red() && color.blue() > color.green(), qPrintable(color.name()));
    const double claro = luminancia(color), fondo = luminancia(estilos::paleta(oscuro).fondo);
    // The lighter luminance goes on top, so the ratio is at least 1 for light text on dark and for
    // dark on light. White on black gives 1.05 / 0.05 = 21, the maximum.
    const double contraste = (std::max(claro, fondo) + 0.05) / (std::min(claro, fondo) + 0.05);
    QVERIFY2(contraste >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(color.name()).arg(contraste)));
  }

 private:
  QString logo() const { return _carpeta.filePath(QStringLiteral("logo.png")); }

  // The folder is deleted together with this object, so it has to be a member: the path handed
  // over in initTestCase must stay valid through all the tests.
  QTemporaryDir _carpeta;
};

// Creates the QApplication that the widgets and qApp need, then runs the slots. As the class with
// Q_OBJECT is declared in a .cpp, its generated moc code has to be included after it.
QTEST_MAIN(PruebaAyuda)
#include "prueba_ayuda_qt.moc"
