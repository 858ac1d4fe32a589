// The message boxes answered as an operator answers them: real Enter, Esc and close on the real box.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "qt_ui/dialogos_qt.h"

namespace {

// The three ways contestar can end a box. Enter and Esc are sent as key clicks, while Cerrar calls
// close() on the box, which sends it a close event just as the title bar button does.
enum class Gesto { Enter, Esc, Cerrar };

// What contestar copied out of a box while it was open, so a test can check it after the call that
// showed the box has returned. Until a box has been seen, the texts are empty and the icon is
// NoIcon.
struct Vista {
  QString titulo, texto;
  QMessageBox::Icon icono = QMessageBox::NoIcon;
  QStringList botones;
  // Button texts rather than pointers, since the buttons belong to the box. Each stays empty when
  // the box names no such button.
  QString por_omision, de_escape;
  QImage imagen;  // the box as drawn on the screen
};

// Waits for the next box to be shown, notes what it looks like and answers it by a key sent to the widget that
// has the focus in it, or by the window's close button.
Vista* contestar(Gesto gesto) {
  // Returned still empty and filled in later by the timer, so the caller owns it and has to keep
  // it alive until the box has been answered. The tests hold it in a unique_ptr that outlives the
  // blocking call.
  auto* vista = new Vista;
  auto* reloj = new QTimer;
  // Polling works because a modal box runs an event loop of its own: the timer set before the call
  // goes on firing inside it.
  reloj->setInterval(5);
  QObject::connect(reloj, &QTimer::timeout, [reloj, vista, gesto] {
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Nothing is open yet, or the modal widget is not a message box: the timer stays running and
    // looks again 5 ms later.
    if (caja == nullptr || !caja->isVisible()) return;
    // Stopped before the answer is given, so that a further tick cannot answer a second time. The
    // timer goes through deleteLater because this lambda is being run by it; a plain delete would
    // destroy the lambda under its own feet.
    reloj->stop();
    reloj->deleteLater();
    *vista = {caja->windowTitle(), caja->text(), caja->icon(), {}, {}, {}, caja->grab().toImage()};
    for (QAbstractButton* b : caja->buttons()) vista->botones << b->text();
    if (caja->defaultButton() != nullptr) vista->por_omision = caja->defaultButton()->text();
    if (caja->escapeButton() != nullptr) vista->de_escape = caja->escapeButton()->text();
    // The key goes where the focus really is, so a box that names one default button but leaves
    // the focus on another is caught out. With no focus widget the box itself gets the key.
    QWidget* destino = caja->focusWidget() != nullptr ? caja->focusWidget() : caja;
    switch (gesto) {
      case Gesto::Enter:
        QTest::keyClick(destino, Qt::Key_Return);
        break;
      case Gesto::Esc:
        QTest::keyClick(destino, Qt::Key_Escape);
        break;
      case Gesto::Cerrar:
        caja->close();
        break;
    }
  });
  reloj->start();
  return vista;
}

// The order matters to the tests below: elegir expects the first option to be the default button
// and the third to be the escape one. Each entry holds the key that cajas::elegir returns, the
// text on the button and its role.
const std::vector<cajas::Opcion> NUEVO = {{"guardar", "Guardar y empezar otro", cajas::Papel::aceptar},
                                          {"tirar", "Empezar otro sin guardar", cajas::Papel::destruir},
                                          {"nada", "Seguir con este", cajas::Papel::escape}};
// Same keys and order as NUEVO, so one set of expected answers serves for both.
const std::vector<cajas::Opcion> SIGUIENTE = {{"guardar", "Guardar y seguir", cajas::Papel::aceptar},
                                              {"tirar", "Seguir sin guardar", cajas::Papel::destruir},
                                              {"nada", "No empezar", cajas::Papel::escape}};
// The second key is "salir" here and not "tirar". This set is also the one texto_plano and
// contestador_de_pruebas use.
const std::vector<cajas::Opcion> SALIR = {{"guardar", "Guardar y salir", cajas::Papel::aceptar},
                                          {"salir", "Salir sin guardar", cajas::Papel::destruir},
                                          {"nada", "No salir", cajas::Papel::escape}};

// Pixels of one colour, as a picture loaded from disk would leave them.
int pixeles_de(const QImage& imagen, QColor color) {
  // Counts exact matches; a pixel blended with its neighbour is left out. A null image has no rows
  // and gives 0, which is why texto_plano checks for a null image before it trusts a count of 0.
  int cuantos = 0;
  for (int y = 0; y < imagen.height(); ++y) {
    for (int x = 0; x < imagen.width(); ++x) cuantos += imagen.pixelColor(x, y) == color ? 1 : 0;
  }
  return cuantos;
}

// texto_plano needs a colour that the box does not draw by itself, because it asks for exactly 0
// such pixels there.
const QColor MAGENTA(255, 0, 255);

}  // namespace

// Lets Gesto travel through addColumn and QFETCH. The macro specialises a Qt template, so it has
// to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Gesto)

class PruebaDialogos : public QObject {
  Q_OBJECT

  QWidget ventana_;

 private slots:
  // Runs once, before the tests. The boxes take this window as their parent, so it has to be on
  // the screen before the first of them opens.
  void initTestCase() {
    ventana_.resize(400, 300);
    ventana_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana_));
  }

  void cleanup() { cajas::poner_contestador({}); }

  void texto_plano_data() {
    QTest::addColumn<int>("cual");
    int cual = 0;
    // The position in this list is the number the switch in texto_plano goes by: "showinfo" is 0
    // and "elegir" is 5. A name added in the middle shifts the ones after it.
    for (const char* funcion : {"showinfo", "showerror", "showwarning", "askyesno", "preguntar", "elegir"})
      QTest::newRow(funcion) << cual++;
  }

  // A text that looks like markup (a name sent by a device) is shown as written: no heading, no picture read
  // from disk. The same text in a label left to guess draws the picture, so the check can see one.
  void texto_plano() {
    QFETCH(int, cual);
    // The picture has to exist on disk for the check to mean anything: with a missing file no
    // magenta would appear whether or not the markup was read. The folder goes away with this
    // object at the end of the row.
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("mancha.png"));
    QImage mancha(40, 40, QImage::Format_RGB32);
    mancha.fill(MAGENTA);
    QVERIFY(mancha.save(archivo, "PNG"));
    const QString texto = QStringLiteral("<h1>Juez</h1><img src=\"%1\">").arg(archivo);

    QLabel adivinada(texto);
    // The label is not shown, so it is given its size here; otherwise the grab could cut off the
    // 40 by 40 picture.
    adivinada.adjustSize();
    QVERIFY(pixeles_de(adivinada.grab().toImage(), MAGENTA) > 0);

    // Set up before the box is opened, because the calls below do not return until it has been
    // answered.
    std::unique_ptr<Vista> vista(contestar(Gesto::Esc));
    const QString titulo = QStringLiteral("Tablet lista");
    // The answers are ignored here; just the look of each box counts.
    switch (cual) {
      case 0:
        cajas::informar(titulo, texto, &ventana_);
        break;
      case 1:
        cajas::avisar_error(titulo, texto, &ventana_);
        break;
      case 2:
        cajas::advertir(titulo, texto, &ventana_);
        break;
      case 3:
        cajas::preguntar_si_no(titulo, texto, &ventana_, cajas::PorOmision::si);
        break;
      case 4:
        cajas::confirmar(titulo, texto, QStringLiteral("Sí"), QStringLiteral("No"), &ventana_);
        break;
      default:
        cajas::elegir(titulo, texto, SALIR, &ventana_);
    }
    QCOMPARE(vista->titulo, titulo);
    QCOMPARE(vista->texto, texto);
    // Without a picture of the box the count below would be 0 and pass for the wrong reason.
    QVERIFY(!vista->imagen.isNull());
    QCOMPARE(pixeles_de(vista->imagen, MAGENTA), 0);
  }

  void elegir_data() {
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("cual");
    QTest::addColumn<Gesto>("gesto");
    QTest::addColumn<QString>("clave");
    // Inside this function the array hides the cajas namespace. The number picks the option set in
    // elegir: 0 is NUEVO, 1 is SIGUIENTE and 2 is SALIR.
    const std::pair<const char*, int> cajas[] = {{"Combate nuevo", 0}, {"Empezar el siguiente", 1}, {"Salir", 2}};
    for (const auto& [titulo, cual] : cajas) {
      // Three boxes by three gestures make nine rows, named like "Salir_esc".
      QTest::addRow("%s_enter", titulo) << titulo << cual << Gesto::Enter << "guardar";
      QTest::addRow("%s_esc", titulo) << titulo << cual << Gesto::Esc << "nada";
      QTest::addRow("%s_cerrar", titulo) << titulo << cual << Gesto::Cerrar << "nada";
    }
  }

  // Enter saves, Esc and the close button leave things as they are, in each of the program's choice boxes.
  void elegir() {
    QFETCH(QString, titulo);
    QFETCH(int, cual);
    QFETCH(Gesto, gesto);
    QFETCH(QString, clave);
    const auto& opciones = cual == 0 ? NUEVO : cual == 1 ? SIGUIENTE : SALIR;
    std::unique_ptr<Vista> vista(contestar(gesto));
    // Blocks until the timer in contestar has answered, so vista is filled in by the time the
    // checks start.
    const auto elegida =
        cajas::elegir(titulo, QStringLiteral("El combate tiene 5 golpes anotados."), opciones, &ventana_);
    // The answer is the key and not the button's text: Enter on "Guardar y empezar otro" gives
    // "guardar".
    QCOMPARE(elegida, std::optional<QString>(clave));
    QCOMPARE(vista->titulo, titulo);
    QCOMPARE(vista->icono, QMessageBox::Question);
    QCOMPARE(vista->botones.size(), 3);
    // Looked up by text, because the order in which the box lists its buttons is no part of the
    // check.
    for (const auto& o : opciones) QVERIFY2(vista->botones.contains(o.texto), qPrintable(o.texto));
    QCOMPARE(vista->por_omision, opciones[0].texto);
    QCOMPARE(vista->de_escape, opciones[2].texto);
  }

  // Enter follows the default button, so its answer changes with the first column. Esc and closing
  // mean no in both halves of the table, even when yes is the default.
  void preguntar_si_no_data() {
    QTest::addColumn<bool>("si_por_omision");
    QTest::addColumn<Gesto>("gesto");
    QTest::addColumn<bool>("respuesta");
    QTest::newRow("no_por_omision_enter") << false << Gesto::Enter << false;
    QTest::newRow("no_por_omision_esc") << false << Gesto::Esc << false;
    QTest::newRow("no_por_omision_cerrar") << false << Gesto::Cerrar << false;
    QTest::newRow("si_por_omision_enter") << true << Gesto::Enter << true;
    QTest::newRow("si_por_omision_esc") << true << Gesto::Esc << false;
    QTest::newRow("si_por_omision_cerrar") << true << Gesto::Cerrar << false;
  }

  void preguntar_si_no() {
    QFETCH(bool, si_por_omision);
    QFETCH(Gesto, gesto);
    QFETCH(bool, respuesta);
    std::unique_ptr<Vista> vista(contestar(gesto));
    QCOMPARE(cajas::preguntar_si_no(QStringLiteral("Quitar"), QStringLiteral("¿Seguro?"), &ventana_,
                                    si_por_omision ? cajas::PorOmision::si : cajas::PorOmision::no),
             respuesta);
    QCOMPARE(vista->icono, QMessageBox::Question);
    QCOMPARE(vista->botones.size(), 2);
    QCOMPARE(vista->texto, QStringLiteral("¿Seguro?"));
  }

  // Empty texts stand for the short form of confirmar, called without button texts.
  void preguntar_data() {
    QTest::addColumn<QString>("si");
    QTest::addColumn<QString>("no");
    QTest::addColumn<Gesto>("gesto");
    QTest::addColumn<bool>("respuesta");
    QTest::newRow("textos_por_omision_enter") << QString() << QString() << Gesto::Enter << true;
    QTest::newRow("textos_por_omision_esc") << QString() << QString() << Gesto::Esc << false;
    QTest::newRow("textos_por_omision_cerrar") << QString() << QString() << Gesto::Cerrar << false;
    QTest::newRow("textos_propios_enter") << "Cambiar"
                                          << "Dejar" << Gesto::Enter << true;
    QTest::newRow("textos_propios_esc") << "Cambiar"
                                        << "Dejar" << Gesto::Esc << false;
  }

  void preguntar() {
    QFETCH(QString, si);
    QFETCH(QString, no);
    QFETCH(Gesto, gesto);
    QFETCH(bool, respuesta);
    std::unique_ptr<Vista> vista(contestar(gesto));
    // The short form leaves out the parent window as well, so those rows also cover a box without
    // a parent.
    const bool dijo = si.isEmpty()
                          ? cajas::confirmar(QStringLiteral("Cambiar"), QStringLiteral("¿Cambiar?"))
                          : cajas::confirmar(QStringLiteral("Cambiar"), QStringLiteral("¿Cambiar?"), si, no, &ventana_);
    QCOMPARE(dijo, respuesta);
    // The short form has to put "Sí" and "No" on its buttons; the long one has to use the texts it
    // was given.
    const QString texto_si = si.isEmpty() ? QStringLiteral("Sí") : si;
    const QString texto_no = no.isEmpty() ? QStringLiteral("No") : no;
    QCOMPARE(vista->botones.size(), 2);
    QVERIFY(vista->botones.contains(texto_si) && vista->botones.contains(texto_no));
    QCOMPARE(vista->por_omision, texto_si);
    QCOMPARE(vista->de_escape, texto_no);
  }

  // The icon travels as an int and is compared after the same cast in avisos.
  void avisos_data() {
    QTest::addColumn<int>("cual");
    QTest::addColumn<int>("icono");
    QTest::addColumn<Gesto>("gesto");
    QTest::newRow("showinfo_enter") << 0 << int(QMessageBox::Information) << Gesto::Enter;
    QTest::newRow("showerror_enter") << 1 << int(QMessageBox::Critical) << Gesto::Enter;
    QTest::newRow("showwarning_esc") << 2 << int(QMessageBox::Warning) << Gesto::Esc;
  }

  // A notice has one OK button, and Enter or Esc closes it.
  void avisos() {
    QFETCH(int, cual);
    QFETCH(int, icono);
    QFETCH(Gesto, gesto);
    std::unique_ptr<Vista> vista(contestar(gesto));
    const QString titulo = QStringLiteral("No se pudo guardar");
    const QString texto = QStringLiteral("Disco lleno");
    if (cual == 0) cajas::informar(titulo, texto, &ventana_);
    if (cual == 1) cajas::avisar_error(titulo, texto, &ventana_);
    // Called without a parent, unlike the other two, so that this form is covered too.
    if (cual == 2) cajas::advertir(titulo, texto);
    QCOMPARE(static_cast<int>(vista->icono), icono);
    QCOMPARE(vista->titulo, titulo);
    QCOMPARE(vista->texto, texto);
    QCOMPARE(vista->botones.size(), 1);
  }

  // The stand-in answers without the box ever being shown, with the box built exactly as for the operator.
  void contestador_de_pruebas() {
    QStringList vistas;
    // The lambda holds vistas by reference, so it must not outlive this test; it is replaced
    // further down and cleanup removes the last one.
    cajas::poner_contestador([&](QMessageBox& caja) -> QAbstractButton* {
      vistas << caja.windowTitle();
      // A null answer is how the lambda reports a wrong state: elegir would then fall back to the
      // escape option and give "nada" where "tirar" is expected.
      if (caja.isVisible() || caja.parentWidget() != &ventana_) return nullptr;
      return cajas::boton(caja, QStringLiteral("Empezar otro sin guardar"));
    });
    QCOMPARE(cajas::elegir(QStringLiteral("Combate nuevo"), QString(), NUEVO, &ventana_),
             std::optional<QString>(QStringLiteral("tirar")));
    QCOMPARE(vistas, QStringList{QStringLiteral("Combate nuevo")});

    // The yes/no box is reached through its standard Yes button, whatever text that button
    // carries.
    cajas::poner_contestador([](QMessageBox& caja) { return caja.button(QMessageBox::Yes); });
    QVERIFY(cajas::preguntar_si_no(QStringLiteral("Quitar"), QString()));
    // Null stands for a box ended without a click. It counts as no even where yes is the default,
    // and elegir gives the key of its escape option.
    cajas::poner_contestador([](QMessageBox&) -> QAbstractButton* { return nullptr; });
    QVERIFY(!cajas::preguntar_si_no(QStringLiteral("Quitar"), QString(), nullptr, cajas::PorOmision::si));
    QVERIFY(!cajas::confirmar(QStringLiteral("Cambiar"), QString()));
    QCOMPARE(cajas::elegir(QStringLiteral("Salir"), QString(), SALIR), std::optional<QString>(QStringLiteral("nada")));
  }

  // Without an option of the escape role, a box ended without a click chooses nothing.
  void elegir_sin_escape() {
    cajas::poner_contestador([](QMessageBox&) -> QAbstractButton* { return nullptr; });
    // Neither role here is escape, so there is no option to fall back on.
    const std::vector<cajas::Opcion> opciones = {{"a", "Uno", cajas::Papel::aceptar},
                                                 {"b", "Otro", cajas::Papel::accion}};
    QCOMPARE(cajas::elegir(QStringLiteral("Elegir"), QString(), opciones), std::nullopt);
    // An option with the accion role gives its key back like the others once it is clicked.
    cajas::poner_contestador([](QMessageBox& caja) { return cajas::boton(caja, QStringLiteral("Otro")); });
    QCOMPARE(cajas::elegir(QStringLiteral("Elegir"), QString(), opciones), std::optional<QString>(QStringLiteral("b")));
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// after it because the Q_OBJECT class lives in this source file.
QTEST_MAIN(PruebaDialogos)
#include "prueba_dialogos_qt.moc"
