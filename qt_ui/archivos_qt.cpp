/*
 * Asks the operator which file to open or where to save, and converts between Qt strings and
 * filesystem paths. Both questions go first to a replaceable function; only while none is set does
 * a modal dialog open, starting in the documents folder.
 */
#include "qt_ui/archivos_qt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>

namespace archivos_qt {

namespace {

// Built on the first call and returned by reference, so poner_elector replaces the same object
// that the questions consult.
Elector& elector() {
  static Elector quien;
  return quien;
}

QString documentos() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

// The chooser writes the files' dates in the computer's language; these are written in the program's.
class FechasEnEspanol : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& indice, int rol) const override {
    // Null when the source is another kind of model; the date column then keeps its inherited
    // text.
    const auto* archivos = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (rol == Qt::DisplayRole && indice.column() == COLUMNA_DE_LA_FECHA && archivos != nullptr)
      return QLocale().toString(archivos->lastModified(mapToSource(indice)), QLocale::ShortFormat);
    return QIdentityProxyModel::data(indice, rol);
  }

 private:
  static constexpr int COLUMNA_DE_LA_FECHA = 3;  // QFileSystemModel's "Date Modified"
};

// Qt's own chooser, not the desktop's: it speaks the program's Spanish whatever language the desktop speaks.
std::optional<std::filesystem::path> elegir(QWidget* parent, QFileDialog::AcceptMode modo, const QString& titulo,
                                            const QString& donde, const QString& filtro) {
  QFileDialog dialogo(parent, titulo, donde, filtro);
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setAcceptMode(modo);
  // Saving keeps the default mode, which accepts a name that does not exist yet.
  if (modo == QFileDialog::AcceptOpen) dialogo.setFileMode(QFileDialog::ExistingFile);
  // Ignored by a native dialog, so the option above must come first; the dialog owns the proxy.
  dialogo.setProxyModel(new FechasEnEspanol(&dialogo));
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return std::nullopt;
  return ruta_de(dialogo.selectedFiles().front());
}

}  // namespace

std::optional<std::filesystem::path> para_abrir(QWidget* parent, const QString& titulo, const QString& filtro) {
  if (elector()) return elector()(titulo, QString());
  return elegir(parent, QFileDialog::AcceptOpen, titulo, documentos(), filtro);
}

std::optional<std::filesystem::path> para_guardar(QWidget* parent, const QString& titulo, const QString& propuesto,
                                                  const QString& filtro) {
  if (elector()) return elector()(titulo, propuesto);
  // "a.json" becomes a.json inside the documents folder, while an absolute proposal stays as it
  // is.
  return elegir(parent, QFileDialog::AcceptSave, titulo, QDir(documentos()).filePath(propuesto), filtro);
}

// An empty function brings the dialog back.
void poner_elector(Elector nuevo) { elector() = std::move(nuevo); }

// Goes through UTF-16, as ruta_de does, so accented names do not depend on the system's narrow
// encoding.
QString texto_de(const std::filesystem::path& ruta) { return QString::fromStdU16String(ruta.u16string()); }

std::filesystem::path ruta_de(const QString& texto) { return std::filesystem::path(texto.toStdU16String()); }

}  // namespace archivos_qt
