// Qt's own texts in Spanish: one box of each kind, a form's OK and Cancel and the file chooser, with Debian's
// translation and on a computer that lacks it.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>
#include <functional>

#include "qt_ui/archivos_qt.h"
#include "qt_ui/dialogos_qt.h"
#include "qt_ui/idioma_qt.h"

namespace {

// The buttons' texts as read, without the mnemonic's ampersand.
QStringList textos(const QList<QAbstractButton*>& botones) {
  QStringList leidos;
  // `text()` returns a copy, so removing the ampersand leaves the button itself untouched.
  for (const QAbstractButton* b : botones) leidos << b->text().remove(QLatin1Char('&'));
  // The order of buttons in a box depends on the platform's layout, so both sides are compared
  // sorted: expected lists must be written in this order, "No" before "Sí".
  leidos.sort();
  return leidos;
}

// The buttons of the box that `abrir` puts up, answered at once with no click.
QStringList botones_de(const std::function<void()>& abrir) {
  QStringList vistos;
  cajas::poner_contestador([&vistos](QMessageBox& caja) -> QAbstractButton* {
    vistos = textos(caja.buttons());
    return nullptr;
  });
  abrir();
  // The responder holds a reference to the local `vistos`, so it has to be taken out before this
  // function returns. If `abrir` put up no box, the list comes back empty and the caller's
  // comparison fails.
  cajas::poner_contestador({});
  return vistos;
}

}  // namespace

class PruebaIdioma : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs this after each data row. Translators left under the application would carry over,
  // and a row "sin ella" would still read the Spanish texts loaded by an earlier row.
  void cleanup() {
    for (QTranslator* traductor : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(traductor);
      delete traductor;
    }
  }

  void cajas_data() {
    QTest::addColumn<bool>("con_la_de_qt");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QStringList>("esperados");
    // Seven kinds of box, each with and without Qt's translation, give 14 rows. The expected texts
    // are the same in both halves.
    for (const bool con : {true, false}) {
      const char* donde = con ? "con la traducción de Qt" : "sin ella";
      QTest::addRow("aviso, %s", donde) << con << "showinfo" << QStringList{"Aceptar"};
      QTest::addRow("error, %s", donde) << con << "showerror" << QStringList{"Aceptar"};
      QTest::addRow("advertencia, %s", donde) << con << "showwarning" << QStringList{"Aceptar"};
      QTest::addRow("sí o no, %s", donde) << con << "askyesno" << QStringList{"No", "Sí"};
      QTest::addRow("pregunta, %s", donde) << con << "preguntar" << QStringList{"No", "Sí"};
      QTest::addRow("elección, %s", donde) << con << "elegir" << QStringList{"Guardar y salir", "No salir"};
      QTest::addRow("formulario, %s", donde) << con << "formulario" << QStringList{"Aceptar", "Cancelar"};
    }
  }

  void cajas() {
    QFETCH(bool, con_la_de_qt);
    QFETCH(QString, tipo);
    QFETCH(QStringList, esperados);
    // An empty folder stands in for the translations path of a computer without Qt's Spanish file.
    const QTemporaryDir vacia;
    // The result tells whether Qt's own translation was loaded: true for the installed path, false
    // for the empty folder. The first half therefore needs Qt's Spanish translation installed.
    QCOMPARE(idioma_qt::poner_espanol(*qApp,
                                      con_la_de_qt ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : vacia.path()),
             con_la_de_qt);

    const QString t = QStringLiteral("Título");
    const QString m = QStringLiteral("Mensaje");
    // A `tipo` that matches none of the branches leaves this empty, and the last comparison fails.
    QStringList vistos;
    if (tipo == "showinfo") vistos = botones_de([&] { cajas::informar(t, m); });
    if (tipo == "showerror") vistos = botones_de([&] { cajas::avisar_error(t, m); });
    if (tipo == "showwarning") vistos = botones_de([&] { cajas::advertir(t, m); });
    if (tipo == "askyesno") vistos = botones_de([&] { cajas::preguntar_si_no(t, m); });
    if (tipo == "preguntar") vistos = botones_de([&] { cajas::confirmar(t, m); });
    if (tipo == "elegir") {
      vistos = botones_de([&] {
        cajas::elegir(
            t, m, {{"guardar", "Guardar y salir", cajas::Papel::aceptar}, {"nada", "No salir", cajas::Papel::escape}});
      });
    }
    if (tipo == "formulario") {
      // Never shown: the standard buttons take their texts when the box is built, so it must come
      // after the translation is installed.
      const QDialogButtonBox botones(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
      vistos = textos(botones.buttons());
    }
    QCOMPARE(vistos, esperados);
  }

  // Qt's own dialog for choosing a file, as the program opens it on a desktop without a native one.
  void elegir_archivo() {
    QVERIFY(idioma_qt::poner_espanol(*qApp));
    QFileDialog dialogo(nullptr, QStringLiteral("Importar"));
    // The labels and button box searched below are child widgets only of Qt's own dialog, not of a
    // native one.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList etiquetas;
    for (const QLabel* etiqueta : dialogo.findChildren<QLabel*>()) etiquetas << etiqueta->text().remove('&');
    QVERIFY2(etiquetas.contains(QStringLiteral("Ver en:")), qPrintable(etiquetas.join(" | ")));
    const auto* botones = dialogo.findChild<QDialogButtonBox*>();
    QVERIFY(botones != nullptr);
    QCOMPARE(textos(botones->buttons()), (QStringList{"Abrir", "Cancelar"}));
  }

  // The chooser the program opens, on a computer whose own language is not Spanish: what Qt's translation lacks
  // (a folder's kind) comes from the program's translation, and the dates are written in Spanish.
  void el_selector_del_programa_en_espanol() {
    QVERIFY(idioma_qt::poner_espanol(*qApp));
    QTemporaryDir carpeta;
    QVERIFY(QDir(carpeta.path()).mkdir(QStringLiteral("Torneo de marzo")));
    QStringList fila;
    QString fecha_esperada;
    // Starts as true so that the check after the call fails if the timer finds no file dialog.
    bool nativo = true;
    // Queued before the blocking call below, this runs inside the chooser's modal event loop. The
    // locals captured by reference outlive it, since that call returns only once the dialog
    // closes.
    QTimer::singleShot(0, [&] {
      auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialogo == nullptr) return;
      nativo = !dialogo->testOption(QFileDialog::DontUseNativeDialog);
      dialogo->setViewMode(QFileDialog::Detail);
      dialogo->setDirectory(carpeta.path());
      auto* lista = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"));
      if (lista != nullptr) {
        // The file model fills in the background, so the rows are read only once the single folder
        // has appeared.
        QTRY_VERIFY(lista->model()->rowCount(lista->rootIndex()) == 1);
        for (int columna = 0; columna < 4; ++columna)
          fila << lista->model()->index(0, columna, lista->rootIndex()).data().toString();
        // Taken from the folder itself, so the expected date follows the moment of the run.
        fecha_esperada = idioma_qt::LOCALE.toString(
            QFileInfo(QDir(carpeta.path()).filePath(QStringLiteral("Torneo de marzo"))).lastModified(),
            QLocale::ShortFormat);
      }
      // Cancelling ends the modal loop, and `para_abrir` then gives `std::nullopt`.
      dialogo->reject();
    });
    QCOMPARE(archivos_qt::para_abrir(nullptr, QStringLiteral("Importar una lista"), QStringLiteral("Listas (*.csv)")),
             std::nullopt);
    QVERIFY(!nativo);
    // Checked before indexing: without the tree view `fila` would be empty.
    QCOMPARE(fila.size(), 4);
    QCOMPARE(fila[0], QStringLiteral("Torneo de marzo"));
    QCOMPARE(fila[2], QStringLiteral("Carpeta"));
    QCOMPARE(fila[3], fecha_esperada);
  }
};

QTEST_MAIN(PruebaIdioma)
#include "prueba_idioma_qt.moc"
