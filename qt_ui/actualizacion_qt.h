#pragma once
// The update notice: a checker that asks the maker's catalogue now and then on a worker thread, and
// the toolbar button that appears when a newer version is out. Neither ever shows a failure.
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QUrl>
#include <functional>
#include <mutex>
#include <optional>

#include "qt_ui/catalogo.h"

class QTimer;

namespace actualizacion_qt {

inline const QString TEXTO = QStringLiteral("Nueva Actualización Disponible");
inline constexpr int PRIMERA_CONSULTA_MS = 5000;
inline constexpr int ENTRE_CONSULTAS_MS = 6 * 60 * 60 * 1000;
inline constexpr int REINTENTO_MS = 5 * 60 * 1000;

// One query of the catalogue; runs on a worker thread and must share nothing with the GUI.
using Consultor = std::function<version::Consulta()>;

class BuscadorDeActualizaciones : public QObject {
  Q_OBJECT

 public:
  // An empty `consultar` asks the real catalogue.
  explicit BuscadorDeActualizaciones(QObject* padre = nullptr, Consultor consultar = {},
                                     QString instalada = QString::fromUtf8(version::VERSION));

  // First query after `primera_ms`, then one every `cada_ms` counted from now, whatever the first does.
  void iniciar(int primera_ms = PRIMERA_CONSULTA_MS, int cada_ms = ENTRE_CONSULTAS_MS);
  // Stops every timer and drops the answer of any query still under way. Harmless when repeated.
  void detener();
  // Starts one query now, without waiting for it.
  void buscar();

  // The last version announced in this run.
  const std::optional<QString>& avisada() const { return _avisada; }

 signals:
  void nueva(const version::Novedad& datos);

 private:
  quint64 _nuevo_encargo();
  bool _es_el_encargo(quint64 encargo) const;
  void _al_terminar(const version::Consulta& resultado, quint64 encargo);

  Consultor _consultar;
  QString _instalada;
  mutable std::mutex _candado;  // guards _encargo
  quint64 _encargo = 0;
  QTimer* _primera;
  QTimer* _cada;
  QTimer* _reintento;
  std::optional<QString> _avisada;
};

// Opens a web page; by default in the desktop's browser.
using AbridorDePagina = std::function<void(const QUrl&)>;

class BotonActualizacion : public QPushButton {
  Q_OBJECT

 public:
  explicit BotonActualizacion(QWidget* padre = nullptr, AbridorDePagina abrir_pagina = {});

  // Shows the button for that newer version, with its page and a tooltip that says what came out.
  void mostrar(const version::Novedad& datos);

  const QUrl& url() const { return _url; }
  const std::optional<QString>& publicada() const { return _publicada; }

 private:
  AbridorDePagina _abrir_pagina;
  QUrl _url;
  std::optional<QString> _publicada;
};

}  // namespace actualizacion_qt
