#pragma once
// The program's command line: the one place that knows its options. It is read before any window or display
// exists, so `--help` and `--version` answer on a machine without a screen.
//
// To add an option: a member in `Pedido` and a row in the table of linea_de_ordenes.cpp; `--help` lists it.
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace linea_de_ordenes {

// What the command line asks for.
struct Pedido {
  bool ayuda = false;
  bool version = false;
  std::optional<std::filesystem::path> carpeta;
  // Orders for a desk that scripts its day, answered without the window.
  std::optional<std::filesystem::path> importar;         // the list whose preview is printed
  bool aplicar = false;                                  // and then added to the registry
  bool jueces = false;                                   // the judges' registry instead of the competitors'
  std::optional<std::filesystem::path> exportar_cuadro;  // the tournament's PDF, or its CSV

  bool sin_ventana() const { return importar || exportar_cuadro || aplicar || jueces; }
};

struct Opcion {
  std::string_view nombre;  // "--carpeta"
  std::string_view valor;   // how `--help` names its value ("CARPETA"); empty for an option that takes none
  std::string_view ayuda;   // its line in `--help`
  void (*poner)(Pedido& pedido, std::string_view valor);
};

// The options, in the order `--help` lists them.
std::span<const Opcion> OPCIONES();

// The environment variable that chooses the data folder when `--carpeta` is not given.
inline constexpr const char* VARIABLE_DE_LA_CARPETA = "VELKARO_CARPETA";

// A command line that cannot be understood; the message says what and is meant for the person who typed it.
class NoSeEntiende : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name: "--opcion valor" or "--opcion=valor". Throws NoSeEntiende.
Pedido leer(std::span<char* const> argumentos);

// "Velkaro 1.3.0".
std::string version();
// The text of `--help`: what the program is, how it is called, every option, the environment variable, and
// `carpeta_de_siempre`, where the data goes when neither chooses.
std::string ayuda(std::string_view programa, const std::filesystem::path& carpeta_de_siempre);

// The data folder the command line or the environment asks for: `--carpeta` first, then a non-empty
// VELKARO_CARPETA (`entorno` is its value, or null); absent when neither does, so the build's own choice stands.
std::optional<std::filesystem::path> carpeta_pedida(const Pedido& pedido, const char* entorno);

}  // namespace linea_de_ordenes
