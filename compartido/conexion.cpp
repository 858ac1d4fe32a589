#include "compartido/conexion.h"

#include <charconv>
#include <filesystem>

#include "core/archivo_json.h"
#include "records/rutas.h"

namespace compartido {
namespace {

// The password file's fields are separated by ':'; a ':' or '\' inside one is escaped with '\'.
std::string escapado(const std::string& campo) {
  std::string fuera;
  for (char c : campo) {
    if (c == ':' || c == '\\') fuera += '\\';
    fuera += c;
  }
  return fuera;
}

}  // namespace

std::filesystem::path ARCHIVO_DE_CLAVE() { return rutas::BASE_DIR() / "torneo_compartido.clave"; }

Conexion de_ajustes(const ajustes::Ajustes& a) {
  Conexion c;
  c.host = a.compartido_host;
  c.puerto = a.compartido_puerto;
  c.base = a.compartido_base;
  c.usuario = a.compartido_usuario;
  c.mesa = a.mesa;
  if (std::filesystem::exists(ARCHIVO_DE_CLAVE())) c.archivo_de_clave = ARCHIVO_DE_CLAVE();
  return c;
}

std::optional<Conexion> leer(const std::string& texto) {
  Conexion c;
  std::string resto = texto;
  if (const auto arroba = resto.find('@'); arroba != std::string::npos) {
    c.usuario = resto.substr(0, arroba);
    resto = resto.substr(arroba + 1);
  }
  const auto barra = resto.rfind('/');
  if (barra == std::string::npos || barra + 1 == resto.size()) return std::nullopt;
  c.base = resto.substr(barra + 1);
  resto = resto.substr(0, barra);
  // A socket folder starts with '/' and may hold ':'; only a host name or address takes a port after ':'.
  if (const auto dos_puntos = resto.rfind(':'); dos_puntos != std::string::npos && resto.front() != '/') {
    const std::string puerto = resto.substr(dos_puntos + 1);
    const auto [fin, error] = std::from_chars(puerto.data(), puerto.data() + puerto.size(), c.puerto);
    if (error != std::errc() || fin != puerto.data() + puerto.size() || !ajustes::PUERTO_DEL_TORNEO.tiene(c.puerto))
      return std::nullopt;
    resto = resto.substr(0, dos_puntos);
  }
  if (resto.empty() || c.base.find('/') != std::string::npos) return std::nullopt;
  c.host = resto;
  if (std::filesystem::exists(ARCHIVO_DE_CLAVE())) c.archivo_de_clave = ARCHIVO_DE_CLAVE();
  return c;
}

std::string como_se_lee(const Conexion& c) {
  std::string texto = c.usuario.empty() ? "" : c.usuario + "@";
  texto += c.host;
  if (c.host.empty() || c.host.front() != '/') texto += ":" + std::to_string(c.puerto);
  return texto + "/" + c.base;
}

void guardar_clave(const Conexion& c, const std::string& clave) {
  const auto ruta = ARCHIVO_DE_CLAVE();
  if (clave.empty()) {
    std::filesystem::remove(ruta);
    return;
  }
  rutas::asegurar(ruta.parent_path());
  const std::string linea = escapado(c.host) + ":" + std::to_string(c.puerto) + ":" + escapado(c.base) + ":" +
                            escapado(c.usuario) + ":" + escapado(clave) + "\n";
  // Written whole under a new name, readable by the owner only from its first byte, then moved over the old.
  const auto nueva = std::filesystem::path(ruta) += ".nueva";
  std::filesystem::remove(nueva);
  archivo_json::escribir_nuevo(nueva, linea);
  std::filesystem::rename(nueva, ruta);
}

}  // namespace compartido
