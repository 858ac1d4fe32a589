/*
 * Keeps the list of tablets and the token that identifies each; cargar and anadir hold it to one
 * entry per corner. A token looked up through por_token or oir notes its time of sight in memory,
 * and apuntar_lo_visto later carries those times to the file. The list and the sight maps are
 * shared under cerrojo_. Saving takes cerrojo_de_escritura_ first and cerrojo_ inside it, so
 * guardar must be called with neither held.
 */
#include "tablet/jueces.h"

#include <sodium.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/archivo_json.h"
#include "core/tiempo.h"
#include "records/largo_de_nombre.h"
#include "records/rutas.h"

namespace jueces {
namespace {

// Runs before each use of libsodium here. If the start fails the exception leaves the once_flag
// unset, so the next call tries again.
void preparar_sodium() {
  static std::once_flag una_vez;
  std::call_once(una_vez, [] {
    if (sodium_init() < 0) throw std::runtime_error("no se pudo iniciar la fuente de azar segura");
  });
}

const char* const FORMATO_DE_FECHA = "%Y-%m-%d %H:%M:%S";

std::string token_de(const Json& entrada) { return json::texto(entrada, "token"); }

// A missing, non-text or empty token in the entry matches nothing, so an empty token from a caller
// finds no tablet.
bool tiene_token(const Json& entrada, const std::string& token) {
  const auto propio = entrada.find("token");
  if (propio == entrada.end() || !propio->is_string()) return false;
  const auto& texto = propio->get_ref<const std::string&>();
  return !texto.empty() && iguales(texto, token);
}

// An empty judge means the table itself. A token no longer in the list, or one whose entry has no
// name, still gets the generic "juez".
std::string nombrar_en(const std::vector<Json>& lista, const std::string& juez) {
  if (juez.empty()) return "mesa";
  for (const auto& entrada : lista) {
    if (!tiene_token(entrada, juez)) continue;
    const std::string nombre = json::texto(entrada, "nombre");
    return nombre.empty() ? "juez" : nombre;
  }
  return "juez";
}

// The corner an entry of the file scores for: red when it names none (files of before corners). Absent when
// `rincon` holds anything but a corner: such an entry is damaged and must not take a good tablet's place.
std::optional<std::string> rincon_leido(const Json& entrada) {
  const auto rincon = entrada.find("rincon");
  if (rincon == entrada.end()) return combate::ROJO;
  if (rincon->is_string() && combate::es_rincon(rincon->get<std::string>())) return rincon->get<std::string>();
  return std::nullopt;
}

// One tablet per corner: the last of a corner wins, kept where that corner first appeared.
std::vector<Json> uno_por_rincon(const Json& tablets) {
  std::vector<std::string> orden;
  std::map<std::string, Json> ganadora;
  for (const auto& entrada : tablets) {
    if (!entrada.is_object() || token_de(entrada).empty()) continue;
    const std::optional<std::string> leido = rincon_leido(entrada);
    if (!leido) continue;
    const std::string& rincon = *leido;
    // With red A, blue B, red C in the file, red is noted once and its entry overwritten: the
    // result is C, then B.
    if (!ganadora.count(rincon)) orden.push_back(rincon);
    ganadora[rincon] = entrada;
    // A name of any length in the file would ride in every answer to that tablet.
    if (const auto nombre = entrada.find("nombre"); nombre != entrada.end() && nombre->is_string())
      ganadora[rincon]["nombre"] = nombre_cortado(nombre->get_ref<const std::string&>());
  }
  std::vector<Json> lista;
  for (const auto& rincon : orden) lista.push_back(ganadora[rincon]);
  return lista;
}

}  // namespace

std::string clave_de_sesion() {
  preparar_sodium();
  static constexpr std::string_view alfabeto = ALFABETO_DE_CLAVES;
  // 32 symbols make each character of the key worth exactly 5 bits; an alphabet of another size
  // stops the build here.
  static_assert(alfabeto.size() == 32);
  std::string clave;
  for (std::size_t i = 0; i < LARGO_DE_CLAVE; ++i)
    clave += alfabeto[randombytes_uniform(static_cast<std::uint32_t>(alfabeto.size()))];
  return clave;
}

std::string token_de_dispositivo() {
  preparar_sodium();
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  constexpr int variante = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  // 32 bytes are 256 bits, at 6 bits a character 43 characters without padding; the macro adds one
  // for the closing zero, which the return needs to build the string.
  char texto[sodium_base64_ENCODED_LEN(sizeof bytes, variante)];
  sodium_bin2base64(texto, sizeof texto, bytes, sizeof bytes, variante);
  sodium_memzero(bytes, sizeof bytes);
  return texto;
}

std::string ahora() { return tiempo::local(tiempo::ahora(), FORMATO_DE_FECHA); }

// sodium_memcmp takes the same time wherever the first difference lies, so timing does not tell
// how much of a token was right. It compares equal lengths only, hence the check before it.
bool iguales(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  preparar_sodium();
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string rincon_de(const Json& entrada) { return json::texto(entrada, "rincon", combate::ROJO); }

Dispositivo dispositivo_de(const Json& entrada) {
  return {token_de(entrada), json::texto(entrada, "nombre"), rincon_de(entrada)};
}

Jueces::Jueces(std::vector<Json> lista, std::optional<std::filesystem::path> ruta, reloj::FuenteDeTiempo monotono)
    : lista_(std::move(lista)),
      ruta_(ruta ? *ruta : rutas::TABLETS_PATH()),
      monotono_(monotono ? std::move(monotono) : reloj::FuenteDeTiempo(tiempo::monotono)) {}

std::unique_ptr<Jueces> Jueces::cargar(std::optional<std::filesystem::path> ruta, reloj::FuenteDeTiempo monotono) {
  const std::filesystem::path donde = ruta ? *ruta : rutas::TABLETS_PATH();
  std::vector<Json> lista;
  const auto datos = archivo_json::leer_dato(donde, [](const Json& leido) {
    return leido.is_object() && leido.contains("tablets") && leido["tablets"].is_array();
  });
  // When nothing acceptable was read the list starts empty. The condition above has already proved
  // that "tablets" exists and is an array, so at() does not throw.
  if (datos) lista = uno_por_rincon(datos->at("tablets"));
  return std::make_unique<Jueces>(std::move(lista), donde, std::move(monotono));
}

void Jueces::guardar() const {
  // The copy is taken inside the writing lock, so a later save never writes an older list.
  std::lock_guard<std::mutex> escritura(cerrojo_de_escritura_);
  const Json datos = {{"version", VERSION_PROTOCOLO}, {"tablets", lista()}};
  if (ruta_.has_parent_path()) rutas::asegurar(ruta_.parent_path());
  // It holds device credentials.
  archivo_json::escribir(ruta_, datos, archivo_json::Acceso::privado);
}

// Call with cerrojo_ held. Both sight maps are keyed by token, so they are cleared along with the
// entry; otherwise visto_hace would go on answering for a forgotten tablet.
template <class Condicion>
std::size_t Jueces::olvidar_si(Condicion condicion) {
  return std::erase_if(lista_, [&](const Json& entrada) {
    if (!condicion(entrada)) return false;
    oida_.erase(token_de(entrada));
    vista_.erase(token_de(entrada));
    return true;
  });
}

// A new tablet takes the place of whichever held the corner, whose token stops working at once.
// Only memory changes here: the caller must call guardar for it to reach the file.
Json Jueces::anadir(const std::string& nombre, const std::string& token, const std::string& rincon) {
  Json entrada = {
      {"nombre", nombre}, {"token", token}, {"rincon", rincon}, {"vinculada", ahora()}, {"ultima", nullptr}};
  std::lock_guard<std::mutex> guarda(cerrojo_);
  olvidar_si([&](const Json& otra) { return rincon_de(otra) == rincon; });
  lista_.push_back(entrada);
  // The device registering is talking to the service right now.
  oida_[token] = monotono_();
  return entrada;
}

// Call with cerrojo_ held; the iterator is good only while it is. The monotonic time serves to
// measure elapsed seconds, the wall-clock time to be shown and saved as a date.
std::vector<Json>::iterator Jueces::hallar_y_oir(const std::string& token) {
  if (token.empty()) return lista_.end();
  const auto it = std::find_if(lista_.begin(), lista_.end(), [&](const Json& e) { return tiene_token(e, token); });
  if (it == lista_.end()) return it;
  oida_[token] = monotono_();
  vista_[token] = tiempo::ahora();
  por_apuntar_ = true;
  return it;
}

// The list's own "ultima" stays as it was loaded or added; the newer sight is laid over a copy. A
// tablet not yet heard in this run thus keeps the date from the file.
Json Jueces::con_lo_visto(const Json& entrada) const {
  Json copia = entrada;
  if (const auto vista = vista_.find(token_de(entrada)); vista != vista_.end())
    copia["ultima"] = tiempo::local(vista->second, FORMATO_DE_FECHA);
  return copia;
}

std::optional<Json> Jueces::por_token(const std::string& token) {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  const auto it = hallar_y_oir(token);
  if (it == lista_.end()) return std::nullopt;
  return con_lo_visto(*it);
}

std::optional<Dispositivo> Jueces::oir(const std::string& token) {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  const auto it = hallar_y_oir(token);
  if (it == lista_.end()) return std::nullopt;
  return dispositivo_de(*it);
}

bool Jueces::apuntar_lo_visto() {
  {
    std::lock_guard<std::mutex> guarda(cerrojo_);
    const double ya = monotono_();
    if (!por_apuntar_ || (ultimo_apunte_ && ya - *ultimo_apunte_ < SEGUNDOS_ENTRE_APUNTES)) return false;
    // Both are set before the lock is let go: a second caller then does not save too, and a tablet
    // heard during the save raises por_apuntar_ again, so its sight waits for the next round.
    // After a failed save, too, the full interval has to pass.
    ultimo_apunte_ = ya;
    por_apuntar_ = false;
  }
  try {
    guardar();
    return true;
  } catch (const std::exception&) {
    // The time of last sight is a courtesy; a full disk must not trouble the judges.
    return false;
  }
}

std::optional<Json> Jueces::asignar(const std::string& token, const std::string& rincon) {
  if (!combate::es_rincon(rincon)) return std::nullopt;
  Json movida;
  {
    std::lock_guard<std::mutex> guarda(cerrojo_);
    const auto it = std::find_if(lista_.begin(), lista_.end(), [&](const Json& e) { return tiene_token(e, token); });
    if (it == lista_.end()) return std::nullopt;
    const std::string antes = rincon_de(*it);
    // The two corners are exchanged, so neither is left with two tablets: with A on red and B on
    // blue, sending A to blue puts B on red. A tablet already in that corner moves nothing, yet
    // the list is still saved.
    if (antes != rincon) {
      for (auto& otra : lista_)
        if (&otra != &*it && rincon_de(otra) == rincon) otra["rincon"] = antes;
      (*it)["rincon"] = rincon;
    }
    movida = con_lo_visto(*it);
  }
  // Outside the block above because guardar locks cerrojo_ again to copy the list; called inside
  // it, the thread would wait for itself.
  guardar();
  return movida;
}

bool Jueces::olvidar(const std::string& token) {
  std::size_t quitadas = 0;
  {
    std::lock_guard<std::mutex> guarda(cerrojo_);
    quitadas = olvidar_si([&](const Json& e) { return tiene_token(e, token); });
  }
  if (quitadas > 0) guardar();
  return quitadas > 0;
}

// Seconds since the tablet was last heard, on the monotonic clock, so a change of the computer's
// time does not disturb them. Absent for a tablet not heard since the program loaded the list.
std::optional<double> Jueces::visto_hace(const std::string& token) const {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  const auto it = oida_.find(token);
  if (it == oida_.end()) return std::nullopt;
  return monotono_() - it->second;
}

std::vector<Json> Jueces::por_rincon(const std::string& rincon) const {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  std::vector<Json> del_rincon;
  for (const auto& entrada : lista_)
    if (rincon_de(entrada) == rincon) del_rincon.push_back(con_lo_visto(entrada));
  return del_rincon;
}

std::size_t Jueces::cuantas() const {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  return lista_.size();
}

std::vector<Json> Jueces::lista() const {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  std::vector<Json> copia;
  copia.reserve(lista_.size());
  for (const auto& entrada : lista_) copia.push_back(con_lo_visto(entrada));
  return copia;
}

std::string Jueces::nombre_del_juez(const std::string& juez) const {
  std::lock_guard<std::mutex> guarda(cerrojo_);
  return nombrar_en(lista_, juez);
}

combate::NombreDelJuez Jueces::nombrador() const {
  // The function owns a copy of the list, so it takes no lock and may outlive this object; tablets
  // added or forgotten later do not change the names it gives.
  return [copia = lista()](const std::string& juez) { return nombrar_en(copia, juez); };
}

}  // namespace jueces
