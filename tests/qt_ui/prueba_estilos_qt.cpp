// The theme as the operator sees it: button colours chosen by their name, text or role, the default button's
// frame, the choice boxes as drawn, shut fields, the spin boxes' arrow images, the two palettes' stylesheets,
// and windows fitted to the screen.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "qt_ui/dialogos_qt.h"
#include "qt_ui/estilos_qt.h"

namespace {

QRgb fondo_del_boton(QPushButton& boton) {
  const QImage imagen = boton.grab().toImage();
  return imagen.pixel(8, imagen.height() / 2) & 0xffffff;  // inside the padding, clear of the text
}

QRgb rgb(const QColor& c) { return c.rgb() & 0xffffff; }

// The colour of a button's frame halfway down its left side: its outer column, or the one inside it.
QRgb borde_del_boton(QPushButton& boton, int columna = 0) {
  const QImage imagen = boton.grab().toImage();
  return imagen.pixel(columna, imagen.height() / 2) & 0xffffff;
}

// Whether some pixel is exactly that colour: the inside of a bold glyph is painted in the text colour.
bool pinta(const QImage& imagen, const QColor& color) {
  for (int y = 0; y < imagen.height(); ++y) {
    for (int x = 0; x < imagen.width(); ++x) {
      if ((imagen.pixel(x, y) & 0xffffff) == rgb(color)) return true;
    }
  }
  return false;
}

// What one button of a choice box looked like while the box was on screen.
struct BotonVisto {
  QString texto;
  QRgb fondo;
  QRgb borde;
};

// Opens a choice box over the real stylesheet, notes its buttons as painted and closes it.
std::vector<BotonVisto> botones_de(const QString& titulo, const std::vector<cajas::Opcion>& opciones) {
  std::vector<BotonVisto> vistos;
  cajas::poner_contestador([&](QMessageBox& caja) -> QAbstractButton* {
    caja.show();
    if (!QTest::qWaitForWindowExposed(&caja)) return nullptr;
    for (QAbstractButton* b : caja.buttons()) {
      auto* boton = qobject_cast<QPushButton*>(b);
      vistos.push_back({boton->text(), fondo_del_boton(*boton), borde_del_boton(*boton)});
    }
    return nullptr;
  });
  cajas::elegir(titulo, QStringLiteral("El combate de ahora tiene 3 golpes anotados y no está guardado."), opciones);
  cajas::poner_contestador({});
  return vistos;
}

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

  void colores_por_papel_data() {
    QTest::addColumn<QString>("papel");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QColor>("fondo");
    const estilos::Paleta p = estilos::paleta(true);
    QTest::newRow("correr") << estilos::CORRER_EL_RELOJ << "Arrancar" << QColor(estilos::CORRER);
    QTest::newRow("correr, seguir") << estilos::CORRER_EL_RELOJ << "Seguir" << QColor(estilos::CORRER);
    QTest::newRow("parar") << estilos::PARAR_EL_RELOJ << "Parar" << QColor(estilos::PARAR);
    QTest::newRow("destruir") << estilos::DESTRUIR << "Reiniciar" << QColor(estilos::PELIGRO);
    QTest::newRow("destruir, otro texto") << estilos::DESTRUIR << "Quitar el último" << QColor(estilos::PELIGRO);
    // The text chooses nothing: the same words without a role, or under another one, are not coloured by them.
    QTest::newRow("arrancar sin papel") << ""
                                        << "Arrancar" << p.alto;
    QTest::newRow("parar sin papel") << ""
                                     << "Parar" << p.alto;
    QTest::newRow("reiniciar sin papel") << ""
                                         << "Reiniciar" << p.alto;
    QTest::newRow("quitar sin papel") << ""
                                      << "Quitar el elegido" << p.alto;
    QTest::newRow("parar que corre") << estilos::CORRER_EL_RELOJ << "Parar" << QColor(estilos::CORRER);
    QTest::newRow("papel desconocido") << "otro"
                                       << "Guardar" << p.alto;
  }

  // A button's colour follows its role, whatever its text says.
  void colores_por_papel() {
    QFETCH(QString, papel);
    QFETCH(QString, texto);
    QFETCH(QColor, fondo);
    QWidget ventana;
    ventana.setStyleSheet(estilos::hoja(true));
    QPushButton boton(texto, &ventana);
    if (!papel.isEmpty()) estilos::dar_papel(&boton, papel.toLatin1().constData());
    boton.resize(200, 40);
    QCOMPARE(fondo_del_boton(boton), rgb(fondo));
  }

  void cajas_de_eleccion_data() {
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("guardar");
    QTest::addColumn<QString>("tirar");
    QTest::addColumn<QString>("nada");
    QTest::newRow("combate_nuevo") << "Combate nuevo"
                                   << "Guardar y empezar otro"
                                   << "Empezar otro sin guardar"
                                   << "Seguir con este";
    QTest::newRow("empezar_el_siguiente") << "Empezar el siguiente"
                                          << "Guardar y seguir"
                                          << "Seguir sin guardar"
                                          << "No empezar";
    QTest::newRow("salir") << "Salir"
                           << "Guardar y salir"
                           << "Salir sin guardar"
                           << "No salir";
  }

  // The three boxes about an unsaved bout, as drawn in either theme: the choice that throws the bout away is
  // dark red, the one that keeps it is plain, and the default (Enter) is the one framed in blue. No green.
  void cajas_de_eleccion() {
    QFETCH(QString, titulo);
    QFETCH(QString, guardar);
    QFETCH(QString, tirar);
    QFETCH(QString, nada);
    for (const bool oscuro : {true, false}) {
      const estilos::Paleta p = estilos::paleta(oscuro);
      qApp->setStyleSheet(estilos::hoja(oscuro));
      const auto vistos = botones_de(titulo, {{QStringLiteral("guardar"), guardar, cajas::Papel::aceptar},
                                              {QStringLiteral("tirar"), tirar, cajas::Papel::destruir},
                                              {QStringLiteral("nada"), nada, cajas::Papel::escape}});
      qApp->setStyleSheet(QString());
      QCOMPARE(vistos.size(), std::size_t{3});
      const std::map<QString, std::pair<QRgb, QRgb>> esperado = {
          {guardar, {rgb(p.alto), rgb(estilos::AZUL)}},
          {tirar, {rgb(estilos::PELIGRO), rgb(estilos::PELIGRO)}},
          {nada, {rgb(p.alto), rgb(p.borde)}},
      };
      for (const BotonVisto& visto : vistos) {
        const auto [fondo, borde] = esperado.at(visto.texto);
        const QString donde = visto.texto + (oscuro ? QStringLiteral(", tema oscuro") : QStringLiteral(", tema claro"));
        QVERIFY2(visto.fondo == fondo, qPrintable(donde));
        QVERIFY2(visto.borde == borde, qPrintable(donde));
        QVERIFY2(visto.fondo != rgb(estilos::CORRER), qPrintable(donde));
      }
    }
  }

  // The default button is framed in blue in both themes, whatever its colour, and only while it can be pressed.
  void el_boton_por_omision_se_distingue() {
    for (const bool oscuro : {true, false}) {
      QWidget ventana;
      ventana.setStyleSheet(estilos::hoja(oscuro));
      QPushButton comun(QStringLiteral("Cancelar"), &ventana);
      QPushButton elegido(QStringLiteral("Guardar"), &ventana);
      QPushButton peligro(QStringLiteral("Quitar esta tablet"), &ventana);
      estilos::dar_papel(&peligro, estilos::DESTRUIR);
      elegido.setDefault(true);
      peligro.setDefault(true);
      for (QPushButton* b : {&comun, &elegido, &peligro}) b->resize(b->sizeHint());
      QCOMPARE(borde_del_boton(comun), rgb(estilos::paleta(oscuro).borde));
      QCOMPARE(borde_del_boton(comun, 1), rgb(estilos::paleta(oscuro).alto));
      QCOMPARE(borde_del_boton(elegido), rgb(estilos::AZUL));
      QCOMPARE(borde_del_boton(elegido, 1), rgb(estilos::AZUL));
      QCOMPARE(borde_del_boton(peligro), rgb(estilos::AZUL));
      QCOMPARE(fondo_del_boton(peligro), rgb(estilos::PELIGRO));
      // The wider frame eats into the padding: the default button is as big as any other with its text.
      QPushButton igual(QStringLiteral("Guardar"), &ventana);
      QCOMPARE(elegido.sizeHint(), igual.sizeHint());
      elegido.setEnabled(false);
      QVERIFY(borde_del_boton(elegido) != rgb(estilos::AZUL));
    }
  }

  // A shut field reads muted on the panel colour, in both themes; open again, it has the usual colours.
  void campos_cerrados() {
    for (const bool oscuro : {true, false}) {
      const estilos::Paleta p = estilos::paleta(oscuro);
      QWidget ventana;
      ventana.setStyleSheet(estilos::hoja(oscuro));
      QSpinBox spin(&ventana);
      spin.setRange(1, 20);
      spin.setValue(3);
      QLineEdit linea(QStringLiteral("Copa"), &ventana);
      for (QWidget* campo : std::initializer_list<QWidget*>{&spin, &linea}) {
        campo->resize(120, 36);
        campo->setEnabled(false);
        QImage imagen = campo->grab().toImage();
        QCOMPARE(imagen.pixel(4, imagen.height() / 2) & 0xffffff, rgb(p.panel));
        QVERIFY(pinta(imagen, p.tenue));
        QVERIFY(!pinta(imagen, p.texto));
        campo->setEnabled(true);
        imagen = campo->grab().toImage();
        QCOMPARE(imagen.pixel(4, imagen.height() / 2) & 0xffffff, rgb(p.alto));
        QVERIFY(pinta(imagen, p.texto));
      }
    }
  }

  void deshabilitado_data() {
    QTest::addColumn<QString>("papel");
    QTest::newRow("correr") << estilos::CORRER_EL_RELOJ;
    QTest::newRow("parar") << estilos::PARAR_EL_RELOJ;
    QTest::newRow("destruir") << estilos::DESTRUIR;
    QTest::newRow("sin papel") << "";
  }

  // A disabled button looks disabled whatever its role: the colour a role gives is for a button that can be
  // pressed. Enabled again, it takes that colour back.
  void deshabilitado() {
    QFETCH(QString, papel);
    for (const bool oscuro : {true, false}) {
      const estilos::Paleta p = estilos::paleta(oscuro);
      QWidget ventana;
      ventana.setStyleSheet(estilos::hoja(oscuro));
      QPushButton boton(QStringLiteral("Botón"), &ventana);
      QPushButton igual(QStringLiteral("Botón"), &ventana);
      for (QPushButton* b : {&boton, &igual}) {
        if (!papel.isEmpty()) estilos::dar_papel(b, papel.toLatin1().constData());
        b->resize(200, 40);
      }
      const QRgb habilitado = fondo_del_boton(igual);
      boton.setEnabled(false);
      QCOMPARE(fondo_del_boton(boton), rgb(p.panel));
      QCOMPARE(boton.palette().color(QPalette::Disabled, QPalette::ButtonText).rgb() & 0xffffff, rgb(p.tenue));
      boton.setEnabled(true);
      QCOMPARE(fondo_del_boton(boton), habilitado);
    }
  }

  // A changed role takes its colour at once.
  void el_color_sigue_al_papel() {
    QWidget ventana;
    ventana.setStyleSheet(estilos::hoja(true));
    QPushButton boton(QStringLiteral("Arrancar"), &ventana);
    estilos::dar_papel(&boton, estilos::CORRER_EL_RELOJ);
    boton.resize(200, 40);
    QCOMPARE(fondo_del_boton(boton), rgb(estilos::CORRER));
    estilos::dar_papel(&boton, estilos::PARAR_EL_RELOJ);
    QCOMPARE(fondo_del_boton(boton), rgb(estilos::PARAR));
    estilos::dar_papel(&boton, estilos::CORRER_EL_RELOJ);
    QCOMPARE(fondo_del_boton(boton), rgb(estilos::CORRER));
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
    // A shut spin box, or a direction at its end, shows the arrow muted.
    const QString tenue_abajo = estilos::flecha(QStringLiteral("abajo"), estilos::paleta(true).tenue);
    const auto regla_cerrada = hoja.indexOf(
        QStringLiteral("QSpinBox::down-arrow:disabled, QSpinBox::down-arrow:off { image: url(\"%1\"); width: 9px; "
                       "height: 9px; }")
            .arg(tenue_abajo));
    QVERIFY2(regla_cerrada > regla_abajo, qPrintable(hoja));
    QVERIFY(hoja.indexOf(QStringLiteral("QSpinBox::up-button:hover")) > regla_cerrada);
  }

  // Without a temporary folder to write in, both arrow rules are left out and nothing else changes.
  void sin_carpeta_temporal_no_hay_flechas() {
    const QString con_flechas = estilos::hoja(true);
    tmp_que_no_sirve();
    const QString hoja = estilos::hoja(true);
    QVERIFY(estilos::flecha(QStringLiteral("arriba"), Qt::white).isEmpty());
    QVERIFY(!hoja.contains(QStringLiteral("-arrow")));
    QString sin = con_flechas;
    sin.remove(QRegularExpression(QStringLiteral("QSpinBox::(up|down)-arrow[^{]*\\{[^}]*\\}\n")));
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

  // The light stylesheet is the dark one with the palette's values and the arrows' colours swapped, and nothing
  // else.
  void tema_claro_solo_cambia_colores() {
    const estilos::Paleta o = estilos::paleta(true), c = estilos::paleta(false);
    const std::pair<QColor, QColor> cambios[] = {{o.fondo, c.fondo}, {o.panel, c.panel}, {o.alto, c.alto},
                                                 {o.borde, c.borde}, {o.texto, c.texto}, {o.tenue, c.tenue},
                                                 {o.pista, c.pista}};
    QString oscura = estilos::hoja(true);
    oscura.replace(QStringLiteral("_e9eef5.png"), QStringLiteral("_14161b.png"))
        .replace(QStringLiteral("_9aa3b2.png"), QStringLiteral("_5a616e.png"));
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
