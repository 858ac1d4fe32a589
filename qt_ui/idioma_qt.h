#pragma once
// Qt's own texts in Spanish: the standard buttons (Aceptar, Cancelar, Sí, No…) and the standard dialogs
// (choosing a file), so that no English word shows inside the program.
#include <QLibraryInfo>
#include <QString>

class QCoreApplication;

namespace idioma_qt {

// Installs Qt's Spanish translation (qtbase_es.qm from `carpeta`) and, beneath it, the program's own Spanish
// for the standard buttons, which is what they show when that file is missing. Call it before any widget is
// built. Whether Qt's translation was found.
bool poner_espanol(QCoreApplication& aplicacion,
                   const QString& carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

}  // namespace idioma_qt
