#pragma once
// "Poner el reloj": the time left typed by hand, as the referee calls it (1:30 or 90), of the round or of the
// rest under way; a time longer than it lasts is refused, never cut down to fit.
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

namespace poner_reloj_qt {

class DialogoPonerReloj : public QDialog {
  Q_OBJECT

 public:
  // `ahora`: the clock's text, offered to be typed over; `de_que`: what it counts ("asalto" or "descanso"),
  // which lasts `largo` seconds.
  DialogoPonerReloj(const QString& ahora, const QString& de_que, int largo, QWidget* parent = nullptr);

  // The seconds typed, once the dialog was accepted.
  std::optional<long long> segundos() const { return segundos_; }

  // "Poner": closes only with a time it can read that fits, and says what is wrong otherwise.
  void _poner();

  QLabel* pregunta;
  QLineEdit* campo;
  QLabel* error;

 private:
  QString de_que_;
  int largo_;
  std::optional<long long> segundos_;
};

}  // namespace poner_reloj_qt
