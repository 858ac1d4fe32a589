// The theme as the operator sees it: button colours chosen by their text, the spin boxes' arrow images, the
// two palettes' stylesheets, and windows fitted to the screen.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "qt_ui/estilos_qt.h"

namespace {

QRgb fondo_del_boton(QPushButton& boton) {
  const QImage imagen = boton.grab().toImage();
  return imagen.pixel(8, imagen.height() / 2) & 0xffffff;  // inside the padding, clear of the text
}

QRgb rgb(const QColor& c) { return c.rgb() & 0xffffff; }

}  // namespace

class PruebaEstilos : public QObject {
  Q_OBJECT

  QTemporaryDir tmp_;

  void tmp_que_no_sirve() {
    const QString tapon = tmp_.filePath(QStringLiteral("un_archivo"));
    QFile archivo(tapon);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    qputenv("TMPDIR", QFile::encodeName(tapon));
  }

 private slots:
  void init() { qputenv("TMPDIR", QFile::encodeName(tmp_.path())); }

  void colores_por_texto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QColor>("fondo");
    const estilos::Paleta p = estilos::paleta(true);
    QTest::newRow("arrancar") << "Arrancar" << QColor(estilos::CORRER);
    QTest::newRow("seguir") << "Seguir" << QColor(estilos::CORRER);
    QTest::newRow("parar") << "Parar" << QColor(estilos::PARAR);
    QTest::newRow("reiniciar") << "Reiniciar" << QColor(estilos::PELIGRO);
    QTest::newRow("quitar_el_elegido") << "Quitar el elegido" << QColor(estilos::PELIGRO);
    QTest::newRow("quitar_el_ultimo") << "Quitar el último" << QColor(estilos::PELIGRO);
    QTest::newRow("palabra_dentro_de_otra") << "Quitarlo" << p.alto;
    QTest::newRow("otro_boton") << "Guardar" << p.alto;
  }

  // Whole words of the text choose the button's colour.
  void colores_por_texto() {
    QFETCH(QString, texto);
    QFETCH(QColor, fondo);
    QWidget ventana;
    ventana.setStyleSheet(estilos::hoja(true));
    QPushButton boton(texto, &ventana);
    boton.resize(200, 40);
    QCOMPARE(fondo_del_boton(boton), rgb(fondo));
  }

  void deshabilitado_data() {
    QTest::addColumn<QString>("texto");
    QTest::newRow("arrancar") << "Arrancar";
    QTest::newRow("seguir") << "Seguir";
    QTest::newRow("parar") << "Parar";
    QTest::newRow("reiniciar") << "Reiniciar";
    QTest::newRow("quitar_de_la_lista") << "Quitar de la lista";
    QTest::newRow("otro_boton") << "Guardar";
  }

  // A disabled button looks disabled whatever its text: the colour a word gives is for a button that can be
  // pressed. Enabled again, it takes that colour back.
  void deshabilitado() {
    QFETCH(QString, texto);
    for (const bool oscuro : {true, false}) {
      const estilos::Paleta p = estilos::paleta(oscuro);
      QWidget ventana;
      ventana.setStyleSheet(estilos::hoja(oscuro));
      QPushButton boton(texto, &ventana);
      boton.resize(200, 40);
      QPushButton igual(texto, &ventana);
      igual.resize(200, 40);
      const QRgb habilitado = fondo_del_boton(igual);
      boton.setEnabled(false);
      QCOMPARE(fondo_del_boton(boton), rgb(p.panel));
      QCOMPARE(boton.palette().color(QPalette::Disabled, QPalette::ButtonText).rgb() & 0xffffff, rgb(p.tenue));
      boton.setEnabled(true);
      QCOMPARE(fondo_del_boton(boton), habilitado);
    }
  }

  // A changed text takes its colour only once the button is re-polished.
  void repulir_sigue_al_texto() {
    QWidget ventana;
    ventana.setStyleSheet(estilos::hoja(true));
    QPushButton boton(QStringLiteral("Arrancar"), &ventana);
    boton.resize(200, 40);
    QCOMPARE(fondo_del_boton(boton), rgb(estilos::CORRER));
    boton.setText(QStringLiteral("Parar"));
    QCOMPARE(fondo_del_boton(boton), rgb(estilos::CORRER));
    estilos::repulir(&boton);
    QCOMPARE(fondo_del_boton(boton), rgb(estilos::PARAR));
  }

  void boton_de_actualizacion() {
    QWidget ventana;
    ventana.setStyleSheet(estilos::hoja(false));
    QPushButton boton(QStringLiteral("Hay una versión nueva"), &ventana);
    boton.setObjectName(QStringLiteral("actualizacion"));
    boton.resize(220, 40);
    QCOMPARE(fondo_del_boton(boton), rgb(estilos::ACTUALIZAR));
  }

  void flechas_data() {
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<QList<QPoint>>("llenos");
    QTest::addColumn<QList<QPoint>>("vacios");
    QTest::newRow("arriba") << "arriba" << QList<QPoint>{{4, 3}, {4, 5}, {2, 6}, {6, 6}}
                            << QList<QPoint>{{4, 1}, {4, 7}, {0, 6}, {8, 6}, {1, 3}, {7, 3}, {0, 0}, {8, 8}};
    QTest::newRow("abajo") << "abajo" << QList<QPoint>{{4, 5}, {4, 3}, {2, 2}, {6, 2}}
                           << QList<QPoint>{{4, 1}, {4, 7}, {0, 2}, {8, 2}, {1, 5}, {7, 5}, {0, 0}, {8, 8}};
  }

  // A 9 × 9 triangle of the text colour on transparency, in the private temporary folder under its own name.
  void flechas() {
    QFETCH(QString, direccion);
    QFETCH(QList<QPoint>, llenos);
    QFETCH(QList<QPoint>, vacios);
    const QColor color(0xe9, 0xee, 0xf5);
    const QString ruta = estilos::flecha(direccion, color);
    QVERIFY(!ruta.isEmpty());
    QCOMPARE(QFileInfo(ruta).fileName(), QStringLiteral("combate_flecha_%1_e9eef5.png").arg(direccion));
    QVERIFY(QFileInfo(ruta).absolutePath().startsWith(QDir(tmp_.path()).absolutePath()));
    QVERIFY(!ruta.contains(QLatin1Char('\\')));
    const QImage imagen(ruta);
    QCOMPARE(imagen.size(), QSize(9, 9));
    for (const QPoint& p : llenos) {
      QVERIFY2(qAlpha(imagen.pixel(p)) >= 240, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
      QCOMPARE(imagen.pixel(p) & 0xffffff, rgb(color));
    }
    for (const QPoint& p : vacios) {
      QVERIFY2(qAlpha(imagen.pixel(p)) <= 10, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }
  }

  // An image already there is reused, not drawn again.
  void flecha_ya_escrita() {
    const QColor color(0x12, 0x34, 0x56);
    const QString ruta = estilos::flecha(QStringLiteral("abajo"), color);
    QImage otra(1, 1, QImage::Format_ARGB32);
    otra.fill(Qt::red);
    QVERIFY(otra.save(ruta, "PNG"));
    QCOMPARE(estilos::flecha(QStringLiteral("abajo"), color), ruta);
    QCOMPARE(QImage(ruta).size(), QSize(1, 1));
  }

  void flechas_en_la_hoja() {
    const QString hoja = estilos::hoja(true);
    const QString arriba = estilos::flecha(QStringLiteral("arriba"), estilos::paleta(true).texto);
    const QString abajo = estilos::flecha(QStringLiteral("abajo"), estilos::paleta(true).texto);
    const auto regla_arriba =
        hoja.indexOf(QStringLiteral("QSpinBox::up-arrow { image: url(\"%1\"); width: 9px; height: 9px; }").arg(arriba));
    const auto regla_abajo = hoja.indexOf(
        QStringLiteral("QSpinBox::down-arrow { image: url(\"%1\"); width: 9px; height: 9px; }").arg(abajo));
    QVERIFY2(regla_arriba > 0 && regla_abajo > regla_arriba, qPrintable(hoja));
    QVERIFY(hoja.indexOf(QStringLiteral("QSpinBox::down-button {")) < regla_arriba);
    QVERIFY(hoja.indexOf(QStringLiteral("QSpinBox::up-button:hover")) > regla_abajo);
  }

  // Without a temporary folder to write in, both arrow rules are left out and nothing else changes.
  void sin_carpeta_temporal_no_hay_flechas() {
    const QString con_flechas = estilos::hoja(true);
    tmp_que_no_sirve();
    const QString hoja = estilos::hoja(true);
    QVERIFY(estilos::flecha(QStringLiteral("arriba"), Qt::white).isEmpty());
    QVERIFY(!hoja.contains(QStringLiteral("-arrow")));
    QString sin = con_flechas;
    sin.remove(QRegularExpression(QStringLiteral("QSpinBox::(up|down)-arrow \\{[^}]*\\}\n")));
    QCOMPARE(hoja, sin);
  }

  void botones_del_spin_data() {
    QTest::addColumn<bool>("con_flechas");
    QTest::newRow("con_flechas") << true;
    QTest::newRow("sin_flechas") << false;
  }

  // The spin buttons step the value whether or not their arrow images exist.
  void botones_del_spin() {
    QFETCH(bool, con_flechas);
    if (!con_flechas) tmp_que_no_sirve();
    QWidget ventana;
    ventana.setStyleSheet(estilos::hoja(true));
    QSpinBox spin(&ventana);
    spin.setRange(0, 99);
    spin.setValue(5);
    spin.resize(120, 36);
    ventana.resize(200, 80);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    QStyleOptionSpinBox opcion;
    opcion.initFrom(&spin);
    opcion.subControls =
        QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    opcion.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect sube = spin.style()->subControlRect(QStyle::CC_SpinBox, &opcion, QStyle::SC_SpinBoxUp, &spin);
    const QRect baja = spin.style()->subControlRect(QStyle::CC_SpinBox, &opcion, QStyle::SC_SpinBoxDown, &spin);
    QTest::mouseClick(&spin, Qt::LeftButton, {}, sube.center());
    QCOMPARE(spin.value(), 6);
    QTest::mouseClick(&spin, Qt::LeftButton, {}, baja.center());
    QTest::mouseClick(&spin, Qt::LeftButton, {}, baja.center());
    QCOMPARE(spin.value(), 4);
  }

  // The light stylesheet is the dark one with the palette's values and the arrows' colour swapped, and nothing else.
  void tema_claro_solo_cambia_colores() {
    const estilos::Paleta o = estilos::paleta(true), c = estilos::paleta(false);
    const std::pair<QColor, QColor> cambios[] = {{o.fondo, c.fondo}, {o.panel, c.panel}, {o.alto, c.alto},
                                                 {o.borde, c.borde}, {o.texto, c.texto}, {o.tenue, c.tenue},
                                                 {o.pista, c.pista}};
    QString oscura = estilos::hoja(true);
    oscura.replace(QStringLiteral("_e9eef5.png"), QStringLiteral("_14161b.png"));
    QString cambiada;
    const QRegularExpression color(QStringLiteral("#[0-9a-f]{6}"));
    qsizetype desde = 0;
    for (auto m = color.globalMatch(oscura); m.hasNext();) {
      const auto hallado = m.next();
      QString valor = hallado.captured();
      for (const auto& [de, a] : cambios) {
        if (valor == de.name()) valor = a.name();
      }
      cambiada += oscura.mid(desde, hallado.capturedStart() - desde) + valor;
      desde = hallado.capturedEnd();
    }
    cambiada += oscura.mid(desde);
    QCOMPARE(estilos::hoja(false), cambiada);
    QVERIFY(estilos::hoja(false) != estilos::hoja(true));
  }

  // A toolbar narrower than its entries hides the rest behind its extension arrow; the tool buttons'
  // padding must not leave that small button with no room to draw the arrow, or the hidden entries
  // ("Ayuda" on a narrow screen) cannot be reached.
  void la_flecha_de_la_barra_se_ve() {
    for (const bool oscuro : {true, false}) {
      QWidget ventana;
      ventana.setStyleSheet(estilos::hoja(oscuro));
      QToolBar barra(&ventana);
      for (int i = 0; i < 12; ++i) barra.addAction(QStringLiteral("Entrada larga %1").arg(i));
      barra.resize(300, 44);
      ventana.resize(300, 44);
      ventana.show();
      QVERIFY(QTest::qWaitForWindowExposed(&ventana));
      QToolButton* flecha = nullptr;
      for (QToolButton* b : barra.findChildren<QToolButton*>())
        if (QString::fromLatin1(b->metaObject()->className()) == QLatin1String("QToolBarExtension")) flecha = b;
      QVERIFY(flecha != nullptr);
      QVERIFY(flecha->isVisible());
      const QImage imagen = flecha->grab().toImage();
      const QRgb fondo = imagen.pixel(0, 0) & 0xffffff;
      int distintos = 0;
      for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
          if ((imagen.pixel(x, y) & 0xffffff) != fondo) ++distintos;
      QVERIFY2(distintos > 4, oscuro ? "tema oscuro" : "tema claro");
    }
  }

  void cabida_data() {
    QTest::addColumn<QSize>("deseo");
    QTest::addColumn<QRect>("libre");
    QTest::addColumn<QSize>("queda");
    QTest::newRow("ventana_principal_en_1366x728") << QSize(1080, 700) << QRect(0, 0, 1366, 728) << QSize(1080, 684);
    QTest::newRow("marcador_en_1366x728") << QSize(1100, 620) << QRect(0, 0, 1366, 728) << QSize(1100, 620);
    QTest::newRow("pantalla_chica") << QSize(1080, 700) << QRect(0, 0, 800, 600) << QSize(752, 564);
    QTest::newRow("segunda_pantalla") << QSize(1100, 620) << QRect(1920, 0, 1024, 600) << QSize(962, 564);
  }

  void cabida() {
    QFETCH(QSize, deseo);
    QFETCH(QRect, libre);
    QFETCH(QSize, queda);
    QCOMPARE(estilos::cabida(deseo, libre), queda);
  }

  // A window fits the free area of its own screen.
  void caber_en_la_pantalla() {
    QWidget ventana;
    const QRect libre = ventana.screen()->availableGeometry();
    estilos::caber(&ventana, 5000, 5000);
    QCOMPARE(ventana.size(), QSize(static_cast<int>(0.94 * libre.width()), static_cast<int>(0.94 * libre.height())));
    estilos::caber(&ventana, 300, 200);
    QCOMPARE(ventana.size(), QSize(300, 200));
  }
};

QTEST_MAIN(PruebaEstilos)
#include "prueba_estilos_qt.moc"
