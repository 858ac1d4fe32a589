// The scoreboard's own window on a table with two screens: the operator's (primary) and the hall's projector.
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include "qt_ui/pantalla_marcador_qt.h"

namespace {

// Two screens for the whole program, set before the application starts.
const bool DOS_PANTALLAS = [] {
  // Qt picks its platform plugin while the application object is being constructed, so the
  // variable has to be set earlier than that. Initialising a constant at namespace scope runs
  // before main, which is where QTEST_MAIN creates the application. DATOS expands to a string
  // literal and is joined to its neighbours at compile time.
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" DATOS "/pantalla_marcador_qt/dos_pantallas.json");
  return true;
}();

// Both rectangles are in virtual desktop coordinates: the projector starts at x = 1280, exactly
// where the table's screen ends. They have to agree with the configuration file named above,
// because the tests compare real screen geometry with them.
const QRect MESA(0, 0, 1280, 800);
const QRect PROYECTOR(1280, 0, 1920, 1080);

mesa::Instantanea estado() {
  mesa::Instantanea e;
  e.marcador.rincones[0] = {"Ana", "", 3, 0, 0};
  e.marcador.rincones[1] = {"Eva", "", 1, 0, 0};
  e.reloj.texto = "2:00";
  e.cambios = 1;
  return e;
}

// Each call builds a fresh snapshot with the same contents, so the window has a steady source and
// no state passes from one test to the next.
marcador::Fuente fuente() {
  return [] { return estado(); };
}

}  // namespace

// Lets an optional index travel through QVariant, as the data columns and QFETCH require. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<int>)

class PruebaPantallaMarcador : public QObject {
  Q_OBJECT

  QPointer<marcador::PantallaMarcador> ventana_;

  // With no arguments it opens as the automatic case does: no index, full screen, dark theme. The
  // window is remembered in a QPointer, which turns null once the window is destroyed, and both
  // cleanup and the closing tests depend on that.
  marcador::PantallaMarcador* abrir(std::optional<int> indice = std::nullopt, bool completo = true,
                                    bool oscuro = true) {
    ventana_ = marcador::abrir(fuente(), QStringLiteral("Velkaro"), indice, completo, oscuro);
    return ventana_;
  }

 private slots:
  void initTestCase() {
    QVERIFY(DOS_PANTALLAS);
    QCOMPARE(QGuiApplication::screens().size(), 2);
  }

  void cleanup() {
    // A test that closed its window leaves the pointer null and there is nothing to delete.
    // Otherwise the window goes at once, so the next row starts without it.
    if (ventana_) delete ventana_;
  }

  void lista_de_pantallas() {
    const auto lista = marcador::pantallas();
    QCOMPARE(lista.size(), 2u);
    // The number in the pair counts from 0 and is the index that la_pantalla takes, while the
    // label counts from 1 for the reader.
    QCOMPARE(lista[0], std::pair(0, QStringLiteral("1 · 1280×800 (principal)")));
    QCOMPARE(lista[1], std::pair(1, QStringLiteral("2 · 1920×1080")));
  }

  void la_pantalla_data() {
    QTest::addColumn<std::optional<int>>("indice");
    QTest::addColumn<QRect>("donde");
    QTest::newRow("automatica_la_que_no_es_principal") << std::optional<int>() << PROYECTOR;
    QTest::newRow("la_principal_pedida") << std::optional<int>(0) << MESA;
    QTest::newRow("la_segunda_pedida") << std::optional<int>(1) << PROYECTOR;
    // With two screens the valid indexes are 0 and 1. Index 3, like -1 below, is treated as no
    // choice at all and gives the projector, not the primary screen.
    QTest::newRow("una_que_ya_no_esta") << std::optional<int>(3) << PROYECTOR;
    QTest::newRow("negativa") << std::optional<int>(-1) << PROYECTOR;
  }

  void la_pantalla() {
    QFETCH(std::optional<int>, indice);
    QFETCH(QRect, donde);
    QScreen* pantalla = marcador::la_pantalla(indice);
    QVERIFY(pantalla != nullptr);
    QCOMPARE(pantalla->geometry(), donde);
  }

  // Opened by itself it goes full screen on the projector, the painter filling the whole window.
  void abre_a_pantalla_completa_en_el_proyector() {
    auto* v = abrir();
    QCOMPARE(v->windowTitle(), QStringLiteral("Velkaro — Marcador"));
    QCOMPARE(v->objectName(), QStringLiteral("pantallaMarcador"));
    QVERIFY(v->isVisible());
    QVERIFY(v->isFullScreen());
    QVERIFY(v->es_completo());
    QCOMPARE(v->screen()->geometry(), PROYECTOR);
    // The window system may apply the size later through the event loop, so geometry is polled,
    // while the flags above are already true when abrir returns.
    QTRY_COMPARE(v->geometry(), PROYECTOR);
    QTRY_COMPARE(v->marcador()->geometry(), v->rect());
    QCOMPARE(v->marcador()->escala_central(), 1.0);
  }

  // Out of full screen it is an ordinary 1100 × 620 window at the chosen screen's top-left corner.
  void abre_como_ventana() {
    auto* v = abrir(0, false);
    QVERIFY(!v->isFullScreen());
    QCOMPARE(v->screen()->geometry(), MESA);
    QTRY_COMPARE(v->geometry().size(), QSize(1100, 620));
    // The position is compared on the frame, so a title bar or border would count as part of the
    // window and not push it off the corner.
    QCOMPARE(v->frameGeometry().topLeft(), MESA.topLeft());
    QTRY_COMPARE(v->marcador()->size(), QSize(1100, 620));
  }

  void teclas_data() {
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("alterna");
    QTest::newRow("f11") << int(Qt::Key_F11) << true;
    QTest::newRow("f") << int(Qt::Key_F) << true;
    QTest::newRow("otra") << int(Qt::Key_A) << false;
  }

  // F11 and F toggle full screen there and back; other keys change nothing.
  void teclas() {
    QFETCH(int, tecla);
    QFETCH(bool, alterna);
    auto* v = abrir();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QTest::keyClick(v, static_cast<Qt::Key>(tecla));
    // One press leaves full screen for F11 and F, so the expected value is the opposite of the
    // column. For A the column is false and the window is still full screen.
    QCOMPARE(v->isFullScreen(), !alterna);
    QCOMPARE(v->es_completo(), !alterna);
    if (alterna) {
      QTRY_COMPARE(v->geometry().size(), QSize(1100, 620));
      QCOMPARE(v->frameGeometry().topLeft(), PROYECTOR.topLeft());
      QTest::keyClick(v, static_cast<Qt::Key>(tecla));
      QVERIFY(v->isFullScreen());
      QTRY_COMPARE(v->geometry(), PROYECTOR);
    }
    QVERIFY(v->isVisible());
  }

  void doble_clic_alterna() {
    auto* v = abrir();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    // The click goes to the painter, which covers the whole window, so this also shows that a
    // double click on the child reaches the window's toggle.
    QTest::mouseDClick(v->marcador(), Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(!v->isFullScreen());
    QTest::mouseDClick(v->marcador(), Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(v->isFullScreen());
  }

  // Esc ends the window: it says so and is discarded.
  void esc_la_cierra() {
    auto* v = abrir();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    // The spy is connected before the key is sent, because the signal is emitted while the key is
    // being handled. Destruction comes later through the event loop, hence the polling on the
    // pointer.
    QSignalSpy cerrada(v, &marcador::PantallaMarcador::cerrada);
    QTest::keyClick(v, Qt::Key_Escape);
    QCOMPARE(cerrada.count(), 1);
    QTRY_VERIFY(ventana_.isNull());
  }

  void cerrarla_desde_fuera_tambien_avisa() {
    auto* v = abrir();
    QSignalSpy cerrada(v, &marcador::PantallaMarcador::cerrada);
    v->close();
    QCOMPARE(cerrada.count(), 1);
    QTRY_VERIFY(ventana_.isNull());
  }

  // Moving applies the full-screen flag again, also to a window F11 had made ordinary.
  void mover_a_otra_pantalla() {
    auto* v = abrir();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QTest::keyClick(v, Qt::Key_F11);
    QVERIFY(!v->isFullScreen());
    v->mover_a(0, true);
    QCOMPARE(v->indice(), std::optional<int>(0));
    QVERIFY(v->isFullScreen());
    QCOMPARE(v->screen()->geometry(), MESA);
    QTRY_COMPARE(v->geometry(), MESA);
    // No index means the automatic choice again, so the window returns to the projector, this time
    // as an ordinary window.
    v->mover_a(std::nullopt, false);
    QCOMPARE(v->screen()->geometry(), PROYECTOR);
    QTRY_COMPARE(v->geometry().size(), QSize(1100, 620));
    QCOMPARE(v->frameGeometry().topLeft(), PROYECTOR.topLeft());
  }

  // The theme is the one asked for when the window is built.
  void tema_claro() {
    auto* v = abrir(1, true, false);
    QTRY_COMPARE(v->marcador()->size(), PROYECTOR.size());
    const QImage imagen = v->marcador()->grab().toImage();
    // The mask drops the alpha byte, leaving red, green and blue to compare. The pixel lies near
    // the corner, on the background, and the size was awaited first so that the grab is of the
    // final layout.
    QCOMPARE(imagen.pixel(3, 3) & 0xffffff, estilos::paleta(false).pista.rgb() & 0xffffff);
  }
};

QTEST_MAIN(PruebaPantallaMarcador)
#include "prueba_pantalla_marcador_qt.moc"
