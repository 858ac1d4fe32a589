#pragma once
// The audience scoreboard's own window, full screen on the hall's projector or television by default.
#include <QPoint>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "qt_ui/marcador_qt.h"

class QScreen;

namespace marcador {

// The screens for the choice box, in the toolkit's order: (index from 0, "2 · 1920×1080" plus " (principal)").
std::vector<std::pair<int, QString>> pantallas();

// The screen for an index; for none or one that no longer exists, the first screen that is not the primary,
// else the primary; nullptr when there are no screens.
QScreen* la_pantalla(std::optional<int> indice);

class PantallaMarcador : public QWidget {
  Q_OBJECT

 public:
  // Title "<titulo> — Marcador", object name "pantallaMarcador". Deletes itself when closed.
  PantallaMarcador(Fuente fuente, const QString& titulo, std::optional<int> indice = std::nullopt, bool completo = true,
                   bool oscuro = true);

  // Puts the window on the chosen screen (covering its whole geometry) and applies `completo`.
  void mover_a(std::optional<int> indice, bool completo);
  // Full screen, or a normal window sized by caber(1100, 620).
  void completo(bool si);

  bool es_completo() const { return completo_; }
  std::optional<int> indice() const { return indice_; }
  Marcador* marcador() const { return marcador_; }

 signals:
  // The window has ended in any way (Esc, the window system's close, close()); it is deleted right after.
  void cerrada();

 protected:
  void resizeEvent(QResizeEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;
  void mouseDoubleClickEvent(QMouseEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  Marcador* marcador_;
  std::optional<int> indice_;
  std::optional<QPoint> esquina_;  // top-left corner of the chosen screen
  bool completo_ = true;
};

// Builds the window, shows it, raises it and returns it; the caller keeps it while it should stay open.
PantallaMarcador* abrir(Fuente fuente, const QString& titulo, std::optional<int> indice = std::nullopt,
                        bool completo = true, bool oscuro = true);

}  // namespace marcador
