#include "qt_ui/carpeta_temporal.h"

#include <QDir>
#include <cerrno>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace carpeta_temporal {

#if defined(Q_OS_UNIX)

namespace {

// A real folder (not a link to one), owned by this user, that nobody else may enter or write.
bool es_mia(const QByteArray& ruta) {
  struct stat datos {};
  if (::lstat(ruta.constData(), &datos) != 0) return false;
  return S_ISDIR(datos.st_mode) && datos.st_uid == ::geteuid() && (datos.st_mode & 077) == 0;
}

}  // namespace

std::optional<QString> privada() {
  const QString ruta = QDir(QDir::tempPath()).filePath(QStringLiteral("velkaro-%1").arg(::geteuid()));
  const QByteArray nativa = QFile::encodeName(ruta);
  // Created with its final permissions in one step, so there is no moment another user could get in.
  if (::mkdir(nativa.constData(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!es_mia(nativa)) return std::nullopt;
  return ruta;
}

#else

// Elsewhere (Windows) the temporary folder is already the user's own.
std::optional<QString> privada() {
  const QString ruta = QDir::tempPath();
  if (!QDir(ruta).exists()) return std::nullopt;
  return ruta;
}

#endif

}  // namespace carpeta_temporal
