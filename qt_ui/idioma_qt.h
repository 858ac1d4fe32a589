#pragma once
// Qt's own texts in Spanish: the standard buttons (Aceptar, Cancelar, Sí, No…) and the standard dialogs
// (choosing a file), so that no English word shows inside the program.
#include <QLibraryInfo>
#include <QLocale>
#include <QString>

class QCoreApplication;

namespace idioma_qt {

// The language of every date and number the program writes through Qt.
inline const QLocale LOCALE{QLocale::Spanish, QLocale::LatinAmerica};

// Makes `LOCALE` the default and installs Qt's Spanish translation (qtbase_es.qm from `carpeta`), beneath it
// the program's own Spanish for the standard buttons, which is what they show when that file is missing, and
// above it the program's translation file (built with it) for what Qt's lacks or gets wrong. Call it before any
// widget is built. Whether Qt's translation was found.
bool poner_espanol(QCoreApplication& aplicacion,
                   const QString& carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

}  // namespace idioma_qt
