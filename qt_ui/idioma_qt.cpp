/*
 * Puts Spanish under Qt's standard buttons by means of two translators owned by the application. A
 * small fixed table is installed first, and Qt's own file goes on top of it when it loads. A text
 * the file lacks falls through to the table, and one that neither knows stays as it is in the
 * source.
 */
#include "qt_ui/idioma_qt.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace idioma_qt {

namespace {

// The standard buttons' texts, as Qt's own Spanish has them, for a computer without that file.
class BotonesEnEspanol : public QTranslator {
 public:
  using QTranslator::QTranslator;

  // The key is the whole source text, ampersand included: "&Yes" is found, "Yes" is not.
  QString translate(const char* contexto, const char* texto, const char*, int) const override {
    static const QHash<QString, QString> botones{
        {QStringLiteral("OK"), QStringLiteral("Aceptar")},
        {QStringLiteral("Save"), QStringLiteral("Guardar")},
        {QStringLiteral("Save All"), QStringLiteral("Guardar todo")},
        {QStringLiteral("Open"), QStringLiteral("Abrir")},
        {QStringLiteral("&Yes"), QStringLiteral("&Sí")},
        {QStringLiteral("Yes to &All"), QStringLiteral("Sí a &todo")},
        {QStringLiteral("&No"), QStringLiteral("&No")},
        {QStringLiteral("N&o to All"), QStringLiteral("N&o a todo")},
        {QStringLiteral("Abort"), QStringLiteral("Interrumpir")},
        {QStringLiteral("Retry"), QStringLiteral("Reintentar")},
        {QStringLiteral("Ignore"), QStringLiteral("Ignorar")},
        {QStringLiteral("Close"), QStringLiteral("Cerrar")},
        {QStringLiteral("Cancel"), QStringLiteral("Cancelar")},
        {QStringLiteral("Discard"), QStringLiteral("Descartar")},
        {QStringLiteral("Help"), QStringLiteral("Ayuda")},
        {QStringLiteral("Apply"), QStringLiteral("Aplicar")},
        {QStringLiteral("Reset"), QStringLiteral("Reinicializar")},
        {QStringLiteral("Restore Defaults"), QStringLiteral("Restaurar los valores predeterminados")},
    };
    // A null string means "not translated here", and Qt goes on to the next translator; value()
    // gives the same for a text outside the table.
    if (qstrcmp(contexto, "QPlatformTheme") != 0) return {};
    return botones.value(QString::fromLatin1(texto));
  }
};

}  // namespace

bool poner_espanol(QCoreApplication& aplicacion, const QString& carpeta) {
  // The translator installed last is asked first: Qt's own, when there, has the last word.
  QCoreApplication::installTranslator(new BotonesEnEspanol(&aplicacion));
  auto* de_qt = new QTranslator(&aplicacion);
  if (!de_qt->load(QStringLiteral("qtbase_es"), carpeta)) {
    // It was not installed yet, so it can be deleted at once; the table stays in place even though
    // the result is false.
    delete de_qt;
    return false;
  }
  QCoreApplication::installTranslator(de_qt);
  return true;
}

}  // namespace idioma_qt
