#pragma once
// The judge tablets registered on this computer (tablets.json) and the two credentials of the
// tablet protocol: the short one-time registration code and the permanent device token.
// Safe to use from every thread; entries are handed out as copies.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/combate.h"
#include "core/json.h"
#include "core/reloj.h"
#include "core/version.h"

namespace jueces {

// Least time between two saves caused by lookups, in monotonic seconds.
inline constexpr double SEGUNDOS_ENTRE_APUNTES = 60.0;
// Written into the file.
using version::VERSION_PROTOCOLO;
// The 32 characters of a registration code: no I, O, 0 or 1 to mistake for each other.
inline constexpr const char* ALFABETO_DE_CLAVES = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t LARGO_DE_CLAVE = 6;
inline constexpr std::size_t LARGO_DE_TOKEN = 43;

// Six characters of ALFABETO_DE_CLAVES from the secure random source.
std::string clave_de_sesion();
// 32 secure random bytes in URL-safe base64 without padding (43 characters).
std::string token_de_dispositivo();
// The local date and time as "%Y-%m-%d %H:%M:%S".
std::string ahora();
// Equality of two texts in a time that does not depend on how many characters agree.
bool iguales(const std::string& a, const std::string& b);
// The corner an entry scores for: its `rincon` text, or "rojo" when it has none.
std::string rincon_de(const Json& entrada);

// What answering a request needs of the tablet that sent it.
struct Dispositivo {
  std::string token;
  std::string nombre;
  std::string rincon;  // as rincon_de gives it
};
Dispositivo dispositivo_de(const Json& entrada);

class Jueces {
 public:
  // `monotono` is the clock of the save throttling; the system's monotonic clock when empty.
  explicit Jueces(std::vector<Json> lista = {}, std::optional<std::filesystem::path> ruta = std::nullopt,
                  reloj::FuenteDeTiempo monotono = {});
  Jueces(const Jueces&) = delete;
  Jueces& operator=(const Jueces&) = delete;

  // The registry stored at `ruta` (TABLETS_PATH when absent); never fails.
  static std::unique_ptr<Jueces> cargar(std::optional<std::filesystem::path> ruta = std::nullopt,
                                        reloj::FuenteDeTiempo monotono = {});

  // Writes the file (owner-only); throws std::system_error.
  void guardar() const;

  // Registers a tablet, throwing out the corner's previous one, and notes it heard. Does not save.
  Json anadir(const std::string& nombre, const std::string& token, const std::string& rincon = combate::ROJO);
  // The tablet of that token, noting the time it was seen, in memory: never saves, so that no
  // request waits for the disk. `oir` is the same look-up for every request, without a copy of the entry.
  std::optional<Json> por_token(const std::string& token);
  std::optional<Dispositivo> oir(const std::string& token);
  // Saves the times of sight noted, the first time and then at most once a minute; a failure is
  // ignored, as the time of sight is a courtesy. True when it saved.
  bool apuntar_lo_visto();
  // Seconds of the monotonic clock since `por_token` last found that tablet (any request it made with
  // its token); absent when it has not been heard in this run.
  std::optional<double> visto_hace(const std::string& token) const;
  // Moves a tablet to a corner, swapping with the corner's tablet; saves. Absent for a non-corner or unknown token.
  std::optional<Json> asignar(const std::string& token, const std::string& rincon);
  // Removes that tablet; saves only when one was removed.
  bool olvidar(const std::string& token);
  std::vector<Json> por_rincon(const std::string& rincon) const;

  std::size_t cuantas() const;
  // A copy of the list taken at the moment of asking, in registry order.
  std::vector<Json> lista() const;
  const std::filesystem::path& ruta() const { return ruta_; }

  // The name a mark's judge is shown and saved under: "mesa" for an empty judge, the registered
  // `nombre` (or "juez" when empty) for a token of the registry, "juez" for a token no longer here.
  std::string nombre_del_juez(const std::string& juez) const;
  // The same naming over a copy of the registry taken now, for naming many marks at once.
  combate::NombreDelJuez nombrador() const;

 private:
  // Drops the entries that meet the condition, and what was heard of them; under the lock.
  template <class Condicion>
  std::size_t olvidar_si(Condicion condicion);
  // Under the lock: the entry of that token, its sight noted; the list's end when there is none.
  std::vector<Json>::iterator hallar_y_oir(const std::string& token);
  // Under the lock: a copy of the entry with the time it was last seen in this run as its `ultima`.
  Json con_lo_visto(const Json& entrada) const;

  std::vector<Json> lista_;
  std::filesystem::path ruta_;
  reloj::FuenteDeTiempo monotono_;
  std::optional<double> ultimo_apunte_;  // absent: nothing saved by a lookup yet
  bool por_apuntar_ = false;             // a lookup noted a time of sight not saved yet
  // Token → monotonic time it was last heard; in memory only, as it means nothing to another run.
  std::map<std::string, double> oida_;
  // Token → the time of day it was last seen (seconds of the epoch), written into `ultima` only
  // when the entry is handed out or saved.
  std::map<std::string, double> vista_;
  mutable std::mutex cerrojo_;
  mutable std::mutex cerrojo_de_escritura_;
};

}  // namespace jueces
