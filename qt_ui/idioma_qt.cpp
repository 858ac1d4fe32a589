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
  // Dates, numbers and the kinds of file (their descriptions follow the default locale) in Spanish, whatever
  // language the computer speaks.
  QLocale::setDefault(LOCALE);
  // The translator installed last is asked first: the program's own, then Qt's, then the buttons'.
  QCoreApplication::installTranslator(new BotonesEnEspanol(&aplicacion));
  auto* de_qt = new QTranslator(&aplicacion);
  const bool hay_la_de_qt = de_qt->load(QStringLiteral("qtbase_es"), carpeta);
  if (hay_la_de_qt) {
    QCoreApplication::installTranslator(de_qt);
  } else {
    delete de_qt;
  }
  auto* propia = new QTranslator(&aplicacion);
  if (propia->load(QStringLiteral(":/traducciones/velkaro_es.qm"))) {
    QCoreApplication::installTranslator(propia);
  } else {
    delete propia;
  }
  return hay_la_de_qt;
}

}  // namespace idioma_qt
