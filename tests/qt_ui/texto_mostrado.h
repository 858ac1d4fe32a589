#pragma once
// What the operator reads on a label or in a tooltip, worked out as the toolkit does it: a text it guesses to be
// rich is drawn as markup. Lets a test tell a name shown as typed from one drawn as a heading or a picture.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

namespace mostrado {

// A name that, drawn as markup, turns into a heading and a picture read from disk.
inline QString con_marcado(const QString& imagen = QStringLiteral("/etc/hostname")) {
  return QStringLiteral("<h1>Juez</h1><img src=\"%1\">").arg(imagen);
}

inline bool dibuja_marcado(const QLabel* etiqueta) {
  return etiqueta->textFormat() == Qt::RichText ||
         (etiqueta->textFormat() == Qt::AutoText && Qt::mightBeRichText(etiqueta->text()));
}

// The text a tooltip shows: rich when the toolkit guesses so, with its spaces and line breaks as plain ones.
inline QString de_la_ayuda(const QString& ayuda) {
  if (!Qt::mightBeRichText(ayuda)) return ayuda;
  QTextDocument documento;
  documento.setHtml(ayuda);
  return documento.toPlainText();
}

// A tooltip that speaks of `marca`, raw or escaped, and does not show it as written.
inline bool mal_en_la_ayuda(const QString& ayuda, const QString& marca) {
  const bool la_nombra = ayuda.contains(marca) || ayuda.contains(marca.left(4).toHtmlEscaped());
  return la_nombra && !de_la_ayuda(ayuda).contains(marca);
}

// Every label, tooltip and item tooltip under `raiz` whose text holds `marca` and would draw it as markup.
inline QStringList como_marcado(const QWidget& raiz, const QString& marca) {
  QStringList malos;
  for (const QLabel* etiqueta : raiz.findChildren<QLabel*>()) {
    if (etiqueta->text().contains(marca) && dibuja_marcado(etiqueta))
      malos << QStringLiteral("etiqueta: ") + etiqueta->text();
  }
  QList<const QWidget*> widgets{&raiz};
  for (const QWidget* w : raiz.findChildren<QWidget*>()) widgets << w;
  for (const QWidget* w : widgets) {
    if (mal_en_la_ayuda(w->toolTip(), marca)) malos << QStringLiteral("ayuda: ") + w->toolTip();
  }
  for (const QAbstractItemView* vista : raiz.findChildren<QAbstractItemView*>()) {
    const QAbstractItemModel* modelo = vista->model();
    if (modelo == nullptr) continue;
    for (int fila = 0; fila < modelo->rowCount(); ++fila) {
      for (int columna = 0; columna < modelo->columnCount(); ++columna) {
        const QString ayuda = modelo->index(fila, columna).data(Qt::ToolTipRole).toString();
        if (mal_en_la_ayuda(ayuda, marca)) malos << QStringLiteral("celda: ") + ayuda;
      }
    }
  }
  return malos;
}

}  // namespace mostrado
