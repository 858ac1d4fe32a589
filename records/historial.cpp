#include "records/historial.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string_view>
#include <system_error>
#include <thread>

#include "core/archivo_json.h"
#include "core/tiempo.h"
#include "records/json_recortado.h"
#include "records/unicode.h"

namespace historial {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t LARGO_DEL_NOMBRE = 24;
constexpr std::string_view EXTENSION = ".json";

bool prohibido_en_archivos(std::int32_t punto) {
  return punto < 0x20 || std::string_view(R"(<>:"/\|?*)").find(static_cast<char>(punto)) != std::string_view::npos;
}

// Step by step, because each step works on what the one before left: a space that appears once a
// forbidden character is gone still joins its run, and the cut counts collapsed runs as one.
std::string sin_prohibidos(std::string_view texto) {
  std::string resultado;
  for (std::size_t i = 0; i < texto.size();) {
    std::int32_t punto;
    const std::size_t n = unicode::punto_en(texto, i, punto);
    // Bytes that are not UTF-8 have no place in a file name either.
    if (punto >= 0 && (punto > 0x7F || !prohibido_en_archivos(punto))) resultado.append(texto.substr(i, n));
    i += n;
  }
  return resultado;
}

std::string espacios_juntados(std::string_view texto) {
  std::string resultado;
  bool en_espacio = false;
  for (std::size_t i = 0; i < texto.size();) {
    std::int32_t punto;
    const std::size_t n = unicode::punto_en(texto, i, punto);
    if (unicode::es_espacio(punto)) {
      if (!en_espacio) resultado += ' ';
      en_espacio = true;
    } else {
      resultado.append(texto.substr(i, n));
      en_espacio = false;
    }
    i += n;
  }
  return resultado;
}

std::string primeros_caracteres(std::string_view texto, std::size_t cuantos) {
  std::size_t i = 0;
  for (std::size_t contados = 0; i < texto.size() && contados < cuantos; ++contados) {
    std::int32_t punto;
    i += unicode::punto_en(texto, i, punto);
  }
  return std::string(texto.substr(0, i));
}

// File names are UTF-8 texts; on Windows a plain std::string would be taken in the ANSI code page.
fs::path ruta_utf8(const std::string& nombre) { return fs::path(std::u8string(nombre.begin(), nombre.end())); }

template <class Texto>
bool termina_en_json(const Texto& nombre) {
  return nombre.size() >= EXTENSION.size() &&
         std::equal(EXTENSION.begin(), EXTENSION.end(), nombre.end() - static_cast<std::ptrdiff_t>(EXTENSION.size()));
}

constexpr std::size_t LARGO_DEL_SUFIJO = 16;
constexpr std::string_view TEMPORAL = ".tmp";
// A save takes milliseconds; a staging file this old was left by a save that was cut off.
constexpr auto VIDA_DE_UN_PREPARADO = std::chrono::minutes(1);

std::string sufijo_al_azar() {
  std::random_device azar;
  char texto[20];
  std::snprintf(texto, sizeof texto, "%08x%08x", azar(), azar());
  return texto;
}

bool es_cifra(char c) { return c >= '0' && c <= '9'; }
bool es_hexadecimal(char c) { return es_cifra(c) || (c >= 'a' && c <= 'f'); }

// Whether `nombre` is a staging name of `guardar`, and nothing else: "%Y-%m-%d %H-%M <...>.json.<16 hex>.tmp",
// or the same with the atomic writer's own ".tmp" after it.
bool es_preparado(std::string_view nombre) {
  if (!nombre.ends_with(TEMPORAL)) return false;
  nombre.remove_suffix(TEMPORAL.size());
  if (nombre.ends_with(TEMPORAL)) nombre.remove_suffix(TEMPORAL.size());
  if (nombre.size() < LARGO_DEL_SUFIJO) return false;
  const std::string_view sufijo = nombre.substr(nombre.size() - LARGO_DEL_SUFIJO);
  if (!std::all_of(sufijo.begin(), sufijo.end(), es_hexadecimal)) return false;
  nombre.remove_suffix(LARGO_DEL_SUFIJO);
  if (!nombre.ends_with(std::string(EXTENSION) + ".")) return false;
  constexpr std::string_view SELLO = "0000-00-00 00-00 ";
  if (nombre.size() <= SELLO.size() + EXTENSION.size() + 1) return false;
  for (std::size_t i = 0; i < SELLO.size(); ++i) {
    if (SELLO[i] == '0' ? !es_cifra(nombre[i]) : nombre[i] != SELLO[i]) return false;
  }
  return true;
}

// Staging files of saves cut off by a crash would stay for ever: those older than a minute go. Only regular
// files with this module's own staging name are touched; any failure is ignored.
void barrer_preparados(const fs::path& carpeta) {
  const auto antes = fs::file_time_type::clock::now() - VIDA_DE_UN_PREPARADO;
  std::error_code error;
  for (fs::directory_iterator it(carpeta, error), fin; !error && it != fin; it.increment(error)) {
    const std::u8string nombre = it->path().filename().u8string();
    if (!es_preparado(std::string_view(reinterpret_cast<const char*>(nombre.data()), nombre.size()))) continue;
    std::error_code ignorado;
    if (it->symlink_status(ignorado).type() != fs::file_type::regular) continue;
    const auto cuando = it->last_write_time(ignorado);
    if (!ignorado && cuando < antes) fs::remove(it->path(), ignorado);
  }
}

}  // namespace

std::string limpio(const std::string& nombre) {
  const std::string resultado = unicode::recortado(
      primeros_caracteres(espacios_juntados(sin_prohibidos(unicode::recortado(nombre))), LARGO_DEL_NOMBRE));
  return resultado.empty() ? "sin nombre" : resultado;
}

std::string nombre_de_archivo(const combate::Combate& el_combate, std::optional<double> cuando) {
  const auto nombre = [&](const std::string& rincon) {
    const auto competidor = el_combate.competidor(rincon);
    return limpio(competidor ? competidor->nombre : "");
  };
  return tiempo::local(cuando.value_or(tiempo::ahora()), "%Y-%m-%d %H-%M") + " " + nombre(combate::ROJO) + " vs " +
         nombre(combate::AZUL) + std::string(EXTENSION);
}

Json resumen(const combate::Combate& el_combate) {
  const auto ganador = el_combate.ganador();
  const auto del_ganador = ganador ? el_combate.competidor(*ganador) : std::nullopt;
  const Json marcador = el_combate.marcador();
  const auto golpes = std::count_if(el_combate.golpes().begin(), el_combate.golpes().end(),
                                    [](const combate::Golpe& golpe) { return !golpe.anulado; });
  Json datos = Json::object();
  datos["ganador"] = ganador ? Json(*ganador) : Json(nullptr);
  datos["nombre_del_ganador"] = del_ganador ? del_ganador->nombre : "";
  datos["empate"] = !ganador.has_value();
  datos["diferencia"] = el_combate.diferencia();
  datos["rojo"] = marcador.at(combate::ROJO);
  datos["azul"] = marcador.at(combate::AZUL);
  datos["golpes"] = golpes;
  return datos;
}

Json a_dict(const combate::Combate& el_combate, const combate::NombreDelJuez& nombre_del_juez,
            std::optional<double> cuando, const std::string& notas) {
  const double momento = cuando.value_or(tiempo::ahora());
  Json datos = el_combate.a_dict(nombre_del_juez);
  datos["cuando"] = momento;
  datos["fecha"] = tiempo::local(momento, "%Y-%m-%d %H:%M:%S");
  datos["resumen"] = resumen(el_combate);
  datos["notas"] = notas;
  Json pausas = Json::array();
  for (const pausa::Pausa& hecha : el_combate.pausas()) pausas.push_back(hecha.a_dict());
  datos["pausas"] = std::move(pausas);
  datos["combate"] = el_combate.identidad();
  Json tardios = Json::array();
  for (const tardio::Tardio& llegado : el_combate.tardios())
    tardios.push_back(llegado.a_dict(nombre_del_juez ? nombre_del_juez(llegado.juez) : ""));
  datos["tardios"] = std::move(tardios);
  datos["reglas"] = el_combate.reglas().a_dict();
  return datos;
}

fs::path guardar(const combate::Combate& el_combate, const combate::NombreDelJuez& nombre_del_juez,
                 const fs::path& carpeta, std::optional<double> cuando, const std::string& notas) {
  // One moment for the name, `cuando` and `fecha`.
  const double momento = cuando.value_or(tiempo::ahora());
  const Json datos = a_dict(el_combate, nombre_del_juez, momento, notas);
  const std::string nombre = nombre_de_archivo(el_combate, momento);
  const std::string sin_extension = nombre.substr(0, nombre.size() - EXTENSION.size());

  // The whole file is written and flushed under a name of its own first; it then takes the first free
  // final name in one step that never replaces a file, so neither a half-written bout nor a lost one
  // can come of two saves racing for the same name.
  rutas::asegurar(carpeta);
  barrer_preparados(carpeta);
  const fs::path preparado = carpeta / ruta_utf8(nombre + "." + sufijo_al_azar() + std::string(TEMPORAL));
  archivo_json::escribir(preparado, datos);
  try {
    for (long n = 1;; ++n) {
      const fs::path ruta =
          carpeta /
          ruta_utf8(n == 1 ? nombre : sin_extension + " (" + std::to_string(n) + ")" + std::string(EXTENSION));
      std::error_code ignorado;
      if (fs::exists(fs::symlink_status(ruta, ignorado))) continue;
      if (archivo_json::mover_sin_pisar(preparado, ruta)) return ruta;
    }
  } catch (...) {
    std::error_code ignorado;
    fs::remove(preparado, ignorado);
    throw;
  }
}

std::optional<Json> leer(const fs::path& ruta) {
  auto datos = archivo_json::leer(ruta);
  if (!datos || !datos->is_object()) return std::nullopt;
  return datos;
}

std::vector<std::optional<Json>> leer_sin_golpes(const std::vector<fs::path>& rutas, unsigned hilos) {
  // The marks are nearly all of a file: left out before parsing, they are never built nor freed.
  const auto leer_uno = [](const fs::path& ruta) -> std::optional<Json> {
    const auto texto = archivo_json::leer_texto(ruta);
    if (!texto) return std::nullopt;
    const auto recortado = json_recortado::sin(*texto, "golpes");
    auto datos = archivo_json::de_texto(recortado ? *recortado : *texto);
    if (!datos || !datos->is_object()) return std::nullopt;
    datos->erase("golpes");
    return datos;
  };
  std::vector<std::optional<Json>> leidos(rutas.size());
  if (hilos == 0) hilos = std::max(1u, std::thread::hardware_concurrency());
  hilos = static_cast<unsigned>(std::min<std::size_t>(hilos, rutas.size()));
  // Each thread takes the next file not yet taken; each result goes to its own place, so no lock is needed.
  std::atomic<std::size_t> siguiente{0};
  const auto leer_los_que_queden = [&] {
    for (std::size_t i; (i = siguiente.fetch_add(1)) < rutas.size();) leidos[i] = leer_uno(rutas[i]);
  };
  if (hilos <= 1) {
    leer_los_que_queden();
    return leidos;
  }
  {
    // Joined at the end of this block, before the results are handed back.
    std::vector<std::jthread> trabajadores;
    trabajadores.reserve(hilos - 1);
    for (unsigned n = 1; n < hilos; ++n) trabajadores.emplace_back(leer_los_que_queden);
    leer_los_que_queden();
  }
  return leidos;
}

std::vector<fs::path> listar(const fs::path& carpeta) {
  struct Entrada {
    fs::file_time_type cuando;
    fs::path ruta;
  };
  std::vector<Entrada> entradas;
  std::error_code error;
  for (fs::directory_iterator it(carpeta, error), fin; !error && it != fin; it.increment(error)) {
    if (!termina_en_json(it->path().filename().native())) continue;
    std::error_code sin_fecha;
    const auto cuando = it->last_write_time(sin_fecha);
    if (sin_fecha) continue;  // gone while listing
    entradas.push_back({cuando, it->path()});
  }
  std::sort(entradas.begin(), entradas.end(), [](const Entrada& a, const Entrada& b) {
    if (a.cuando != b.cuando) return a.cuando > b.cuando;
    return a.ruta.filename().native() > b.ruta.filename().native();
  });
  std::vector<fs::path> rutas;
  rutas.reserve(entradas.size());
  for (auto& entrada : entradas) rutas.push_back(std::move(entrada.ruta));
  return rutas;
}

}  // namespace historial
