#pragma once
// "Poner el reloj": the time left typed by hand, as the referee calls it (1:30 or 90).
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

namespace poner_reloj_qt {

class DialogoPonerReloj : public QDialog {
  Q_OBJECT

 public:
  // `ahora`: the clock's text, offered to be typed over.
  explicit DialogoPonerReloj(const QString& ahora, QWidget* parent = nullptr);

  // The seconds typed, once the dialog was accepted.
  std::optional<long long> segundos() const { return segundos_; }

  // "Poner": closes only with a time it can read, and says how to write one otherwise.
  void _poner();

  QLineEdit* campo;
  QLabel* error;

 private:
  std::optional<long long> segundos_;
};

}  // namespace poner_reloj_qt
