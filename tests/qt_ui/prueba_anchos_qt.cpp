// Columns fitted to their contents by measuring only cells not seen before: as wide as Qt's own fitting makes
// them, whether rows come in on top one by one or the list is filled anew, narrower or wider.
#include <QHeaderView>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "qt_ui/anchos_qt.h"
#include "qt_ui/estilos_qt.h"

namespace {

const std::vector<int> AJUSTADAS = {0, 2};

// Two tables with the same rows: one fitted by Qt over every row, one by the columns' widths measured here.
struct Par {
  QTableWidget de_qt{0, 3};
  QTableWidget medida{0, 3};
  anchos_qt::AnchosPorContenido anchos{&medida, AJUSTADAS};

  Par() {
    for (QTableWidget* t : {&de_qt, &medida}) {
      t->setHorizontalHeaderLabels({QStringLiteral("Hora"), QStringLiteral("Dónde"), QStringLiteral("Juez")});
      t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
      t->resize(900, 400);
      t->show();
    }
    for (int c : AJUSTADAS) de_qt.horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    anchos.olvidar();
  }

  void arriba(const QStringList& celdas) {
    for (QTableWidget* t : {&de_qt, &medida}) {
      t->insertRow(0);
      for (int c = 0; c < 3; ++c) t->setItem(0, c, new QTableWidgetItem(celdas[c]));
    }
    anchos.medir(0);
  }

  void de_nuevo(const std::vector<QStringList>& filas) {
    for (QTableWidget* t : {&de_qt, &medida}) {
      t->clearContents();
      t->setRowCount(static_cast<int>(filas.size()));
      for (int f = 0; f < t->rowCount(); ++f) {
        for (int c = 0; c < 3; ++c) t->setItem(f, c, new QTableWidgetItem(filas[f][c]));
      }
    }
    anchos.olvidar();
    for (int f = 0; f < medida.rowCount(); ++f) anchos.medir(f);
  }

  // Qt fits its columns at its next layout.
  void comparar(const char* cuando) {
    QCoreApplication::processEvents();
    for (int c : AJUSTADAS) {
      QVERIFY2(de_qt.horizontalHeader()->sectionSize(c) == medida.horizontalHeader()->sectionSize(c),
               qPrintable(QStringLiteral("%1, columna %2: %3 y %4")
                              .arg(cuando)
                              .arg(c)
                              .arg(de_qt.horizontalHeader()->sectionSize(c))
                              .arg(medida.horizontalHeader()->sectionSize(c))));
    }
  }
};

}  // namespace

class PruebaAnchos : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qApp->setStyleSheet(estilos::hoja(true)); }

  void como_los_ajusta_qt() {
    Par par;
    par.comparar("vacía: las cabeceras");
    par.arriba({"10:01:05", "Cabeza", "mesa"});
    par.comparar("una fila");
    par.arriba({"10:01:09", "Pecho", "María de los Ángeles"});
    par.comparar("un juez de nombre largo");
    par.arriba({"10:01:12", "Salir del área", "juez"});
    par.comparar("otra fila más estrecha");
    QVERIFY(par.medida.horizontalHeader()->sectionSize(2) >
            par.medida.fontMetrics().horizontalAdvance(QStringLiteral("María de los Ángeles")));
    par.de_nuevo({{"9:00:00", "Cabeza", "mesa"}, {"9:00:01", "Pierna", "juez"}});
    par.comparar("llena de nuevo con nombres cortos");
    par.de_nuevo({});
    par.comparar("vaciada");
  }
};

QTEST_MAIN(PruebaAnchos)
#include "prueba_anchos_qt.moc"
