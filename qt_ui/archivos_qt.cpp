#include "qt_ui/archivos_qt.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace archivos_qt {

namespace {

Elector& elector() {
  static Elector quien;
  return quien;
}

QString documentos() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

std::optional<std::filesystem::path> elegido(const QString& ruta) {
  if (ruta.isEmpty()) return std::nullopt;
  return ruta_de(ruta);
}

}  // namespace

std::optional<std::filesystem::path> para_abrir(QWidget* parent, const QString& titulo, const QString& filtro) {
  if (elector()) return elector()(titulo, QString());
  return elegido(QFileDialog::getOpenFileName(parent, titulo, documentos(), filtro));
}

std::optional<std::filesystem::path> para_guardar(QWidget* parent, const QString& titulo, const QString& propuesto,
                                                  const QString& filtro) {
  if (elector()) return elector()(titulo, propuesto);
  return elegido(QFileDialog::getSaveFileName(parent, titulo, QDir(documentos()).filePath(propuesto), filtro));
}

void poner_elector(Elector nuevo) { elector() = std::move(nuevo); }

// UTF-16 on both sides, so accented names survive on Windows whatever its code page is.
QString texto_de(const std::filesystem::path& ruta) { return QString::fromStdU16String(ruta.u16string()); }

std::filesystem::path ruta_de(const QString& texto) { return std::filesystem::path(texto.toStdU16String()); }

}  // namespace archivos_qt
