#pragma once
// The settings that outlive a run, kept as one JSON file in the program's folder, and the one range of each
// whole-number setting: the loader, the dialogs and the headless table's options and orders all use these.
// Reading never fails: what cannot be read falls back to its factory value, and the caller learns which.
#include <filesystem>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/pausa.h"
#include "core/reglas.h"
#include "core/reloj.h"
#include "records/rutas.h"

namespace ajustes {

// The whole numbers a setting may hold, both ends included.
struct Rango {
  int minimo;
  int maximo;

  bool tiene(double valor) const { return valor >= minimo && valor <= maximo; }
};

inline constexpr Rango ASALTOS{1, 15};
inline constexpr Rango SEGUNDOS_POR_ASALTO{10, 1800};
inline constexpr Rango FALTAS_PARA_AMONESTACION{reglas::FALTAS_MINIMAS, reglas::FALTAS_MAXIMAS};
inline constexpr Rango PUNTOS_DE_AMONESTACION{0, 5};
inline constexpr Rango PUERTO{0, 65535};              // 0 lets the system choose
inline constexpr Rango SEGUNDOS_DE_DESCANSO{0, 600};  // 0: no rest
inline constexpr Rango SEGUNDOS_DE_TIEMPO_MEDICO{1, 600};
inline constexpr Rango PUERTO_DEL_TORNEO{1, 65535};

// Every setting with its factory value, in the order of the written file.
struct Ajustes {
  int asaltos = 1;
  int segundos_por_asalto = reloj::SEGUNDOS_POR_ASALTO;
  int faltas_para_amonestacion = reglas::FALTAS_PARA_AMONESTACION;
  int puntos_de_amonestacion = reglas::PUNTOS_DE_AMONESTACION;
  int puerto = 45480;
  bool tablets_encendidas = true;
  // The scoreboard's screen: its place, from 0, among the computer's screens; null for the automatic choice.
  // Any value is kept as it was written: a screen that is not there now is left alone, not forgotten.
  Json pantalla_del_marcador;
  bool marcador_completo = true;
  bool marcador_automatico = true;
  bool tema_oscuro = true;
  int segundos_de_descanso = pausa::SEGUNDOS_DE_DESCANSO;
  int segundos_de_tiempo_medico = pausa::SEGUNDOS_DE_TIEMPO_MEDICO;
  bool marcador_publico = true;
  // «Torneo compartido»: the PostgreSQL server every mat shares (no host: the tournament of the JSON files)
  // and this mat's name there. The password is never a setting (see compartido/conexion.h).
  std::string compartido_host;
  int compartido_puerto = 5432;
  std::string compartido_base;
  std::string compartido_usuario;
  std::string mesa;

  bool operator==(const Ajustes&) const = default;
};

// Settings read, and what the file held that could not stand as it was, by key in the file's order.
struct Carga {
  Ajustes ajustes;
  std::vector<std::string> corregidos;  // a whole number out of its range, brought into it
  std::vector<std::string> ilegibles;   // of the wrong type, left at the factory value
};

// The members of an object read over the factory values. Unknown keys are dropped. A whole number is one
// written without fraction or exponent; out of its range it goes to the nearer end, except the port, which
// goes back to the factory one rather than become some other service's address.
Carga de_dict(const Json& leido);
Json a_dict(const Ajustes& ajustes);

// Never fails. A file that holds a member of the wrong type is set aside first (see core/apartados.h), as a
// damaged file is, so that the next save cannot lose what the operator wrote there.
Carga cargar(const std::filesystem::path& ruta = rutas::AJUSTES_PATH());

// Writes the settings in one step (".tmp" then a move over the file). Throws std::system_error.
std::filesystem::path guardar(const Ajustes& ajustes, const std::filesystem::path& ruta = rutas::AJUSTES_PATH());

}  // namespace ajustes
