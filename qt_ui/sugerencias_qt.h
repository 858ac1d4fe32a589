#pragma once
// The suggestions under a corner's name field: the registered competitors whose name holds what is typed,
// compared as the people dialog's search compares («gomez» finds «Gómez», «obrien» finds «O'Brien»).
#include <QCompleter>
#include <string>
#include <vector>

namespace sugerencias_qt {

class Sugerencias : public QCompleter {
  Q_OBJECT

 public:
  Sugerencias(const std::vector<std::string>& nombres, QObject* padre);

  // The typed text as the names are kept for the comparison.
  QStringList splitPath(const QString& escrito) const override;
  // The name as registered, never its folded form, is what the field receives.
  QString pathFromIndex(const QModelIndex& indice) const override;
};

}  // namespace sugerencias_qt
