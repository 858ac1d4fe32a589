/*
 * Turns the program's arguments into a Pedido and writes the help text, both from one constant
 * table of options. The reader looks each argument up in that table, settles whether it carries a
 * value, and lets the row's own function store the result. The help walks the same rows, so an
 * option is parsed and described from a single entry. The first argument that does not fit ends
 * the reading with an exception, and no partial Pedido reaches the caller.
 */
#include "app/linea_de_ordenes.h"

#include <array>

#include "core/version.h"

namespace linea_de_ordenes {
namespace {

std::filesystem::path ruta(std::string_view valor) { return std::filesystem::path(std::string(valor)); }

// The array's size must match its rows: a spare element would be value-initialized, with an empty
// name and a null `poner`. The lambdas capture nothing, which is what lets them convert to plain
// function pointers.
const std::array<Opcion, 7> TABLA{{
    {"--carpeta", "CARPETA", "lee y guarda los datos en CARPETA (un pendrive, por ejemplo)",
     [](Pedido& p, std::string_view valor) { p.carpeta = ruta(valor); }},
    {"--importar", "LISTA.csv", "muestra cómo se leería la lista, sin abrir la ventana",
     [](Pedido& p, std::string_view valor) { p.importar = ruta(valor); }},
    {"--aplicar", "", "con --importar: además añade la gente a la lista de competidores",
     [](Pedido& p, std::string_view) { p.aplicar = true; }},
    {"--jueces", "", "con --importar: la lista de jueces en lugar de la de competidores",
     [](Pedido& p, std::string_view) { p.jueces = true; }},
    {"--exportar-cuadro", "SALIDA",
     "escribe el torneo en SALIDA: el cuadro en PDF (.pdf) o sus combates y la tabla "
     "en CSV (.csv)",
     [](Pedido& p, std::string_view valor) { p.exportar_cuadro = ruta(valor); }},
    {"--version", "", "muestra el nombre y la versión, y termina",
     [](Pedido& p, std::string_view) { p.version = true; }},
    {"--help", "", "muestra esta ayuda, y termina", [](Pedido& p, std::string_view) { p.ayuda = true; }},
}};

const Opcion* buscar(std::string_view nombre) {
  for (const Opcion& opcion : TABLA) {
    if (opcion.nombre == nombre) return &opcion;
  }
  return nullptr;
}

std::string entre_comillas(std::string_view texto) { return "«" + std::string(texto) + "»"; }

}  // namespace

std::span<const Opcion> OPCIONES() { return TABLA; }

Pedido leer(std::span<char* const> argumentos) {
  Pedido pedido;
  for (std::size_t i = 0; i < argumentos.size(); ++i) {
    const std::string_view argumento = argumentos[i];
    const std::size_t igual = argumento.find('=');
    // Without an '=' `igual` is npos and substr keeps the whole argument. Only the first '='
    // splits, so "--carpeta=a=b" gives the value "a=b".
    const std::string_view nombre = argumento.substr(0, igual);
    const Opcion* opcion = argumento.starts_with("--") ? buscar(nombre) : nullptr;
    if (opcion == nullptr) {
      throw NoSeEntiende(argumento.starts_with("-") ? "opción desconocida " + entre_comillas(nombre)
                                                    : "no se esperaba " + entre_comillas(argumento));
    }
    std::string_view valor;
    if (opcion->valor.empty()) {
      if (igual != std::string_view::npos) throw NoSeEntiende(entre_comillas(nombre) + " no lleva valor");
    } else if (igual != std::string_view::npos) {
      valor = argumento.substr(igual + 1);
    } else if (i + 1 < argumentos.size()) {
      // Advancing `i` consumes the value, so the loop does not read it again as an option.
      valor = argumentos[++i];
    } else {
      throw NoSeEntiende("falta " + std::string(opcion->valor) + " después de " + entre_comillas(nombre));
    }
    // Catches both "--carpeta=" and an empty next argument, which the branches above let through.
    if (!opcion->valor.empty() && valor.empty()) {
      throw NoSeEntiende(entre_comillas(nombre) + " necesita " + std::string(opcion->valor));
    }
    // `valor` only views the argument's text; the setters copy it into a path. A repeated option
    // overwrites the earlier value.
    opcion->poner(pedido, valor);
  }
  return pedido;
}

std::string version() { return std::string(version::NOMBRE) + " " + version::VERSION; }

std::string ayuda(std::string_view programa, const std::filesystem::path& carpeta_de_siempre) {
  std::string texto = version() + ": el marcador de un combate, con los jueces en sus tablets.\n\n";
  texto += "Uso: " + std::string(programa) + " [OPCIÓN]...\n\nOpciones:\n";
  for (const Opcion& opcion : TABLA) {
    std::string uso = "  ";
    uso += opcion.nombre;
    if (!opcion.valor.empty()) uso.append(" ").append(opcion.valor);
    // The texts line up in one column; a usage longer than it takes a line of its own.
    constexpr std::size_t COLUMNA = 24;
    // "  --carpeta CARPETA" has 19 characters and gets 5 spaces; "  --exportar-cuadro SALIDA" has
    // 26, so its text starts on the next line. The strict comparison keeps at least one space
    // between usage and text.
    uso += uso.size() < COLUMNA ? std::string(COLUMNA - uso.size(), ' ') : "\n" + std::string(COLUMNA, ' ');
    texto += uso + std::string(opcion.ayuda) + "\n";
  }
  texto += "\nSin --carpeta, la variable de entorno " + std::string(VARIABLE_DE_LA_CARPETA) +
           " elige la carpeta de los datos.\nSin ninguna de las dos, los datos van en " + carpeta_de_siempre.string() +
           "\n";
  return texto;
}

std::optional<std::filesystem::path> carpeta_pedida(const Pedido& pedido, const char* entorno) {
  if (pedido.carpeta) return pedido.carpeta;
  // The null test comes first because the second one reads the first character.
  if (entorno != nullptr && *entorno != '\0') return std::filesystem::path(entorno);
  return std::nullopt;
}

}  // namespace linea_de_ordenes
