#pragma once
// The operator at the file dialogs: each dialog is noted with its title and the name it proposed, then
// answered with the next queued path; with nothing queued, it is cancelled.
#include <QString>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "qt_ui/archivos_qt.h"

namespace elector {

struct Pedido {
  QString titulo;
  QString propuesto;  // empty when a file is opened
};

class Operador {
 public:
  Operador() {
    archivos_qt::poner_elector([this](const QString& titulo, const QString& propuesto) {
      pedidos.push_back({titulo, propuesto});
      if (respuestas_.empty()) return std::optional<std::filesystem::path>();
      auto respuesta = respuestas_.front();
      respuestas_.pop_front();
      return std::optional(respuesta);
    });
  }
  ~Operador() { archivos_qt::poner_elector({}); }
  Operador(const Operador&) = delete;
  Operador& operator=(const Operador&) = delete;

  void elegira(const std::filesystem::path& ruta) { respuestas_.push_back(ruta); }

  std::vector<Pedido> pedidos;

 private:
  std::deque<std::filesystem::path> respuestas_;
};

}  // namespace elector
