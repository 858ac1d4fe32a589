#pragma once
// A main window for tests: its own program folder, a table whose clock the test moves by hand, the
// service off on a port of the system's choosing, and the operator stood in by a script of answers.
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/combate.h"
#include "core/reloj.h"
#include "records/ajustes.h"
#include "records/rutas.h"
#include "tablet/jueces.h"
#include "tablet/mesa.h"
#include "tablet/servidor.h"
#include "tests/comun/cajas_de_prueba.h"
#include "tests/qt_ui/ventana_de_prueba.h"

namespace banco {

// Factory settings with the service off on port 0 and no scoreboard opening by itself, with `cambios` laid over
// as a settings file would hold them.
inline ajustes::Carga ajustes_de_prueba(const Json& cambios = Json::object()) {
  Json ajustes = ajustes::a_dict(ajustes::Ajustes{});
  ajustes["tablets_encendidas"] = false;
  ajustes["marcador_automatico"] = false;
  ajustes["puerto"] = 0;
  for (const auto& [clave, valor] : cambios.items()) ajustes[clave] = valor;
  return ajustes::de_dict(ajustes);
}

struct Banco {
  QTemporaryDir carpeta;
  double ahora = 1000.0;
  std::shared_ptr<mesa::Mesa> mesa;
  cajas::Operador operador;
  std::unique_ptr<VentanaDePrueba> ventana;

  explicit Banco(const Json& cambios = Json::object(), long long segundos = 120, long long asaltos = 1) {
    armar(cambios, segundos, asaltos, std::nullopt);
  }
  // The same over a service on 127.0.0.1 whose registry, holding `tablets` as if read at the start, tells the
  // time by the test's clock too, so how long ago a tablet was heard moves with `avanzar`.
  struct TabletsConSuReloj {};
  explicit Banco(TabletsConSuReloj, std::vector<Json> tablets = {}) {
    armar(Json::object(), 120, 1, std::move(tablets));
  }

  // Moves the time on by `segundos` in steps of one refresh period, refreshing after each step.
  void avanzar(double segundos) {
    for (int paso = 0; paso < static_cast<int>(segundos * 4); ++paso) {
      ahora += 0.25;
      ventana->_refrescar();
    }
  }

  std::string ruta(const char* nombre) const { return (carpeta.path() + "/" + nombre).toStdString(); }

 private:
  void armar(const Json& cambios, long long segundos, long long asaltos, std::optional<std::vector<Json>> tablets) {
    rutas::usar_carpeta(carpeta.path().toStdString());
    mesa = std::make_shared<mesa::Mesa>(combate::Combate(std::nullopt, std::nullopt, asaltos),
                                        reloj::Cronometro(segundos, [this] { return ahora; }));
    std::shared_ptr<servidor::Servidor> servicio;
    if (tablets) {
      auto registro =
          std::make_shared<jueces::Jueces>(std::move(*tablets), rutas::TABLETS_PATH(), [this] { return ahora; });
      servicio = std::make_shared<servidor::Servidor>(mesa, std::move(registro), 0, "127.0.0.1");
    }
    ventana = std::make_unique<VentanaDePrueba>(mesa, servicio, ajustes_de_prueba(cambios));
    // The test refreshes by hand, at the moments it chooses.
    ventana->_reloj->stop();
  }
};

}  // namespace banco
