// The operator's table without a window: the same shared table, judge registry and tablet service,
// driven by one JSON command per line on standard input, one JSON answer per line on standard output.
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "compartido/conexion.h"
#include "core/zonas.h"
#include "records/ajustes.h"
#include "records/largo_de_nombre.h"
#include "records/rutas.h"
#include "tools/ordenes.h"

namespace {

// Turns the command line into the table, registry and tablet service, then answers commands until
// standard input ends or one of them sets `salir`. leer_opciones gives up at the first bad
// argument, so main exits with 1 before building anything. The data folder has to be chosen before
// the registry, zones and shared tournament are loaded. Standard output carries the port first and
// then the answers, while errors go to standard error.
struct Opciones {
  std::optional<std::string> carpeta;
  int puerto = servidor::PUERTO;
  std::optional<std::string> host;
  long long asaltos = 1;
  long long segundos = reloj::SEGUNDOS_POR_ASALTO;
  long long faltas = reglas::FALTAS_PARA_AMONESTACION;
  long long descanso = pausa::SEGUNDOS_DE_DESCANSO;
  long long medico = pausa::SEGUNDOS_DE_TIEMPO_MEDICO;
  std::optional<std::string> torneo_compartido;  // "[usuario@]host[:puerto]/base"
  std::string mesa;
  bool sin_plazos = false;  // the shared tournament's link without its time-outs: only to measure what they save
};

// Accepts the text only if from_chars consumes all of it: "12" gives 12, while "12a", " 12",
// "+12", an empty text or a number too large for long long give nothing. Negative numbers pass and
// are left to the range check.
std::optional<long long> entero(const std::string& texto) {
  long long valor = 0;
  const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (error != std::errc() || fin != texto.data() + texto.size() || texto.empty()) return std::nullopt;
  return valor;
}

// Absent (after a message on standard error) for a bad command line.
std::optional<Opciones> leer_opciones(int argc, char** argv) {
  Opciones opciones;
  for (int i = 1; i < argc; ++i) {
    const std::string nombre = argv[i];
    // Handled before the check for a value, since this option takes none and would otherwise
    // swallow the next argument.
    if (nombre == "--sin-plazos") {
      opciones.sin_plazos = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::cerr << "mesa_sin_pantalla: falta el valor de " << nombre << "\n";
      return std::nullopt;
    }
    const std::string valor = argv[++i];
    const auto numero = entero(valor);
    // Both ends of the range are allowed, and a text that was not a number fails before `numero`
    // is dereferenced.
    const auto numero_en = [&](ajustes::Rango rango) {
      return numero && *numero >= rango.minimo && *numero <= rango.maximo;
    };
    // Tells a bad value from an unknown name. With "--puerto abc" the name matches and `bien`
    // turns false; no later branch matches or resets it, so the last one is skipped and the value
    // is reported below. An unknown name leaves it true and reaches that last branch.
    bool bien = true;
    if (nombre == "--carpeta")
      opciones.carpeta = valor;
    else if (nombre == "--host")
      opciones.host = valor;
    else if (nombre == "--torneo-compartido" && (bien = compartido::leer(valor).has_value()))
      opciones.torneo_compartido = valor;
    else if (nombre == "--mesa")
      opciones.mesa = nombre_cortado(valor);
    else if (nombre == "--puerto" && (bien = numero_en(ajustes::PUERTO)))
      opciones.puerto = static_cast<int>(*numero);
    else if (nombre == "--asaltos" && (bien = numero_en(ajustes::ASALTOS)))
      opciones.asaltos = *numero;
    else if (nombre == "--segundos" && (bien = numero_en(ajustes::SEGUNDOS_POR_ASALTO)))
      opciones.segundos = *numero;
    else if (nombre == "--faltas" && (bien = numero_en(ajustes::FALTAS_PARA_AMONESTACION)))
      opciones.faltas = *numero;
    else if (nombre == "--descanso" && (bien = numero_en(ajustes::SEGUNDOS_DE_DESCANSO)))
      opciones.descanso = *numero;
    else if (nombre == "--medico" && (bien = numero_en(ajustes::SEGUNDOS_DE_TIEMPO_MEDICO)))
      opciones.medico = *numero;
    else if (bien) {
      std::cerr << "mesa_sin_pantalla: opción desconocida " << nombre << "\n";
      return std::nullopt;
    }
    if (!bien) {
      std::cerr << "mesa_sin_pantalla: valor no válido para " << nombre << ": " << valor << "\n";
      return std::nullopt;
    }
  }
  // Options not given keep their defaults, and one given twice keeps its last value.
  return opciones;
}

}  // namespace

int main(int argc, char** argv) {
  const auto opciones = leer_opciones(argc, argv);
  if (!opciones) return 1;
  if (opciones->carpeta) rutas::usar_carpeta(*opciones->carpeta);
  auto registro = std::shared_ptr<jueces::Jueces>(jueces::Jueces::cargar());
  auto la_mesa =
      std::make_shared<mesa::Mesa>(combate::Combate(std::nullopt, std::nullopt, opciones->asaltos, opciones->faltas),
                                   reloj::Cronometro(opciones->segundos));
  la_mesa->poner_descanso(opciones->descanso);
  la_mesa->poner_tiempo_medico(opciones->medico);
  la_mesa->poner_zonas(zonas::cargar(rutas::ZONAS_PATH()));
  servidor::Servidor servicio(la_mesa, registro, opciones->puerto,
                              opciones->host.value_or(servidor::host_por_omision()));
  try {
    servicio.encender();
  } catch (const std::system_error& e) {
    std::cerr << "mesa_sin_pantalla: no se puede escuchar en " << e.what() << "\n";
    return 1;
  }
  // endl flushes, so a program reading through a pipe learns the port before it sends its first
  // command.
  std::cout << "{\"puerto\": " << servicio.puerto() << "}" << std::endl;

  ordenes::Mesa_sin_pantalla mesa{*la_mesa, *registro, servicio};
  // Read after --carpeta, which holds the password file and the outbox.
  std::optional<ordenes::TorneoCompartido> torneo_compartido;
  if (opciones->torneo_compartido) {
    // Dereferenced without a check because leer_opciones has already parsed this same text and
    // refused it if invalid.
    auto conexion = *compartido::leer(*opciones->torneo_compartido);
    conexion.mesa = opciones->mesa;
    conexion.con_plazos = !opciones->sin_plazos;
    torneo_compartido.emplace(conexion);
    // Points into the optional declared outside this block, which therefore lives through the
    // whole command loop.
    mesa.torneo_compartido = &*torneo_compartido;
  }
  std::string linea;
  while (std::getline(std::cin, linea)) {
    // Lines ending in CRLF leave a carriage return behind after getline, and it must not reach the
    // JSON command.
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    std::cout << json::compacto(ordenes::ejecutar(mesa, linea)) << std::endl;
    // Checked after the answer is written, so the command that ends the session is answered too.
    if (mesa.salir) break;
  }
  servicio.apagar();
  return 0;
}
