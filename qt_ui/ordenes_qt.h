#pragma once
// What the command line asks for without the window: a list's preview (and its import), the tournament's
// bracket or table written to a file. Each writes its answer to `salida` and what went wrong, in Spanish, to
// `errores`, and gives the program's exit code: 0 when done, 1 when it could not be done.
#include <filesystem>
#include <ostream>

namespace ordenes_qt {

// The preview of `lista` against the competitors' (or the judges') registry in the program's folder; with
// `aplicar`, the people that enter are added and the registry saved.
int importar(const std::filesystem::path& lista, bool aplicar, bool jueces, std::ostream& salida,
             std::ostream& errores);

// The current tournament to `destino`: the PDF when it ends in ".pdf", its fights and standings when ".csv".
// Without a Qt application, one is made on the offscreen platform: no display is needed.
int exportar_cuadro(const std::filesystem::path& destino, int& argc, char** argv, std::ostream& salida,
                    std::ostream& errores);

}  // namespace ordenes_qt
