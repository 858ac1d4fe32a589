// The operator's program: the command line is answered first, without a display; the window, with everything
// else, is in the interface's library.
#include <cstdlib>
#include <iostream>

#include "app/linea_de_ordenes.h"
#include "qt_ui/app_qt.h"
#include "qt_ui/ordenes_qt.h"
#include "records/rutas.h"

namespace {

// The orders a desk scripts: a list's preview or import, the tournament to a file; no window is opened.
int sin_ventana(const linea_de_ordenes::Pedido& pedido, int& argc, char** argv) {
  if (!pedido.importar && (pedido.aplicar || pedido.jueces)) {
    std::cerr << "«--aplicar» y «--jueces» van con «--importar LISTA.csv».\n";
    return 1;
  }
  int codigo = 0;
  if (pedido.importar)
    codigo = ordenes_qt::importar(*pedido.importar, pedido.aplicar, pedido.jueces, std::cout, std::cerr);
  if (codigo == 0 && pedido.exportar_cuadro)
    codigo = ordenes_qt::exportar_cuadro(*pedido.exportar_cuadro, argc, argv, std::cout, std::cerr);
  return codigo;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string programa = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "velkaro";
  linea_de_ordenes::Pedido pedido;
  try {
    pedido = linea_de_ordenes::leer({argv + std::min(argc, 1), argv + argc});
  } catch (const linea_de_ordenes::NoSeEntiende& error) {
    std::cerr << programa << ": " << error.what() << "\nPrueba «" << programa << " --help».\n";
    return 2;
  }
  if (pedido.ayuda) {
    std::cout << linea_de_ordenes::ayuda(programa, rutas::BASE_DIR());
    return 0;
  }
  if (pedido.version) {
    std::cout << linea_de_ordenes::version() << "\n";
    return 0;
  }
  if (const auto carpeta =
          linea_de_ordenes::carpeta_pedida(pedido, std::getenv(linea_de_ordenes::VARIABLE_DE_LA_CARPETA))) {
    rutas::usar_carpeta(*carpeta);
  }
  if (pedido.sin_ventana()) return sin_ventana(pedido, argc, argv);
  return app_qt::main(argc, argv);
}
