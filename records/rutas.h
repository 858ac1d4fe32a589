#pragma once
// Where every file of the program lives. The data folder depends on the kind of build (CMake's VELKARO_PORTABLE):
// beside the executable for a portable build, so that moving an installation means copying one folder; the user's
// data folder for an installed one, since no ordinary user may write beside /usr/bin. --carpeta overrides both.
#include <filesystem>

namespace rutas {

// The data folder: the one given to `usar_carpeta`, or the build's own choice, resolved once.
std::filesystem::path BASE_DIR();

// Points every location at another data folder (--carpeta, tests).
void usar_carpeta(const std::filesystem::path& carpeta);

// The user's data folder for the program: $XDG_DATA_HOME/velkaro, else ~/.local/share/velkaro (%APPDATA%\Velkaro
// on Windows); the executable's folder when the environment names no home at all. Read anew at each call.
std::filesystem::path CARPETA_DEL_USUARIO();

// The program's own files that it only reads (its icon): the executable's folder for a portable build,
// share/velkaro of the installation for an installed one.
std::filesystem::path RECURSOS_DIR();

std::filesystem::path COMBATES_DIR();
std::filesystem::path AJUSTES_PATH();
std::filesystem::path TABLETS_PATH();
// The logo and the window icon: the data folder's own when it has one, else the installed one; the data
// folder's name when neither exists.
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
