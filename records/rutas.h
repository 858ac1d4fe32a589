#pragma once
// Where every file of the program lives: all of it in the program's folder, so that moving an
// installation means copying one folder.
#include <filesystem>

namespace rutas {

// The folder of the running executable, resolved once; or the folder given to `usar_carpeta`.
std::filesystem::path BASE_DIR();

// Points every location at another program folder (the headless table's --carpeta, tests).
void usar_carpeta(const std::filesystem::path& carpeta);

std::filesystem::path COMBATES_DIR();
std::filesystem::path AJUSTES_PATH();
std::filesystem::path TABLETS_PATH();
std::filesystem::path LOGO_PATH();
std::filesystem::path ICONO_PATH();
std::filesystem::path ZONAS_PATH();
std::filesystem::path COMPETIDORES_PATH();
std::filesystem::path JUECES_PATH();
std::filesystem::path TORNEO_PATH();
std::filesystem::path TORNEOS_DIR();

// Creates the folder and its parents when missing, ignoring failure (the write that follows reports
// it); returns the folder so calls can be chained. Called just before writing, never at start-up.
std::filesystem::path asegurar(const std::filesystem::path& carpeta);

}  // namespace rutas
