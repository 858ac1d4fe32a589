// Arbitrary requests against the tablet protocol's request function, each answer checked against
// what must hold for every request, so that the fuzzer finds wrong answers as well as crashes.
//
// An input is one or more requests separated by a NUL byte. Each request is: one byte whose low
// bits set the scene before it (1: the clock runs, else it is stopped; 2: a registration window is
// opened; 4: for blue; 8: with a name typed on the computer), then the method line, the target
// line, header lines "Name: value" up to an empty line, and the body. In the text, {ROJO} and
// {AZUL} stand for the two registered tablets' tokens, {NUEVO} for the token of the latest
// registration, {CLAVE} for the latest registration code, and {LARGO} (in headers) for the body's
// length: without them the fuzzer could never reach past the credentials.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.h"
#include "tablet/servidor.h"
#include "tests/comun/carpeta_temporal.h"

namespace {

using servidor::Cabeceras;
using servidor::Respuesta;

const std::string TOKEN_ROJO = "RojoRojoRojoRojoRojoRojoRojoRojoRojoRojo-01";
const std::string TOKEN_AZUL = "AzulAzulAzulAzulAzulAzulAzulAzulAzulAzul-02";
constexpr std::size_t MAX_PETICIONES = 300;

enum Mando : unsigned char { RELOJ = 1, ALTA = 2, AZUL = 4, NOMBRE = 8 };

void exigir(bool cumple, const char* que, const Respuesta& respuesta) {
  if (cumple) return;
  std::fprintf(stderr, "Respuesta indebida (%s): %u %s\n", que, respuesta.estado, respuesta.cuerpo.c_str());
  std::abort();
}

void reemplazar(std::string& texto, std::string_view marca, const std::string& por) {
  for (auto en = texto.find(marca); en != std::string::npos; en = texto.find(marca, en + por.size()))
    texto.replace(en, marca.size(), por);
}

const std::string* cabecera(const Respuesta& respuesta, std::string_view nombre) {
  for (const auto& [clave, valor] : respuesta.cabeceras)
    if (clave == nombre) return &valor;
  return nullptr;
}

// The device token the request presents: the first Authorization header, "Bearer " and blanks trimmed.
std::string token_presentado(const Cabeceras& cabeceras) {
  for (const auto& [nombre, valor] : cabeceras) {
    constexpr std::string_view autorizacion = "authorization";
    const auto igual = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
    if (!std::equal(nombre.begin(), nombre.end(), autorizacion.begin(), autorizacion.end(), igual)) continue;
    if (!valor.starts_with("Bearer ")) return "";
    const auto desde = valor.find_first_not_of(" \t\r\n\f\v", 7);
    return desde == std::string::npos ? "" : valor.substr(desde, valor.find_last_not_of(" \t\r\n\f\v") - desde + 1);
  }
  return "";
}

// The client's number of a mark: none for a missing, null, false, 0 or empty `id`.
std::string numero_de(const Json& datos) {
  const auto id = datos.find("id");
  if (id == datos.end() || !json::verdadero(*id)) return "";
  return id->is_string() ? id->get<std::string>() : json::compacto(*id);
}

struct Peticion {
  unsigned char mandos = 0;
  std::string metodo, destino;
  Cabeceras cabeceras;
  std::string cuerpo;
};

std::vector<std::string_view> trozos(std::string_view texto, char separador) {
  std::vector<std::string_view> partes;
  for (;;) {
    const auto fin = texto.find(separador);
    partes.push_back(texto.substr(0, fin));
    if (fin == std::string_view::npos) return partes;
    texto.remove_prefix(fin + 1);
  }
}

Peticion leer_peticion(std::string_view texto) {
  Peticion p;
  if (texto.empty()) return p;
  p.mandos = static_cast<unsigned char>(texto.front());
  texto.remove_prefix(1);
  const auto linea = [&] {
    const auto fin = texto.find('\n');
    const std::string_view una = texto.substr(0, fin);
    texto.remove_prefix(fin == std::string_view::npos ? texto.size() : fin + 1);
    return std::string(una);
  };
  p.metodo = linea();
  p.destino = linea();
  for (std::string campo = linea(); !campo.empty(); campo = linea()) {
    const auto dos_puntos = campo.find(':');
    std::string valor = dos_puntos == std::string::npos ? "" : campo.substr(dos_puntos + 1);
    if (!valor.empty() && valor.front() == ' ') valor.erase(0, 1);
    p.cabeceras.emplace_back(campo.substr(0, dos_puntos), valor);
  }
  p.cuerpo = std::string(texto);
  return p;
}

// One input's world: a fresh table and service over a registry holding the two known tablets.
class Escena {
 public:
  explicit Escena(const std::filesystem::path& carpeta)
      : registro_(std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta / "tablets.json")) {
    registro_->anadir("Ana", TOKEN_ROJO, "rojo");
    registro_->anadir("Beto", TOKEN_AZUL, "azul");
  }

  void pedir(Peticion p) {
    preparar(p.mandos);
    sustituir(p.cuerpo);
    for (const auto& token : tokens_)
      if (p.cuerpo.find(token) != std::string::npos) contados_.insert(token);
    bool con_token = false;
    for (auto& [nombre, valor] : p.cabeceras) {
      sustituir(valor);
      reemplazar(valor, "{LARGO}", std::to_string(p.cuerpo.size()));
      for (const auto& token : tokens_) con_token = con_token || valor.find(token) != std::string::npos;
    }
    const std::size_t antes = golpes();
    const Respuesta r = servicio_.responder(p.metodo, p.destino, p.cabeceras, p.cuerpo);
    comprobar(p, r, con_token, golpes() - antes);
  }

 private:
  void preparar(unsigned char mandos) {
    if (mandos & RELOJ)
      mesa_->arrancar();
    else
      mesa_->parar();
    if (mandos & ALTA)
      clave_ = servicio_.abrir_alta(mandos & AZUL ? "azul" : "rojo", mandos & NOMBRE ? " Carla " : "").first;
  }

  void sustituir(std::string& texto) const {
    reemplazar(texto, "{ROJO}", TOKEN_ROJO);
    reemplazar(texto, "{AZUL}", TOKEN_AZUL);
    reemplazar(texto, "{NUEVO}", nuevo_);
    reemplazar(texto, "{CLAVE}", clave_);
  }

  std::size_t golpes() const {
    const auto bloqueo = mesa_->bloquear();
    return mesa_->combate().golpes().size();
  }

  void comprobar(const Peticion& p, const Respuesta& r, bool con_token, std::size_t marcados) {
    static const std::set<unsigned> ESTADOS = {200, 206, 304, 400, 401, 403, 404, 409, 416, 501};
    exigir(ESTADOS.count(r.estado) == 1, "un estado que el protocolo no tiene", r);
    std::string_view ruta = std::string_view(p.destino).substr(0, p.destino.find('?'));
    while (!ruta.empty() && ruta.back() == '/') ruta.remove_suffix(1);
    const bool solo_get = ruta == "/publico" || ruta == "/marcador";
    const bool como_get = p.metodo == "GET" || p.metodo == "HEAD";
    exigir((como_get || (p.metodo == "POST" && !solo_get)) == (r.estado != 501),
           "501 solo para otros métodos, y para todo menos GET y HEAD en el marcador público", r);
    exigir(marcados <= 1, "una petición marcó más de un golpe", r);
    exigir(marcados == 0 || (p.mandos & RELOJ), "un golpe con el reloj parado", r);
    if (r.estado == 304) {
      exigir(como_get && (ruta.empty() || ruta == "/marcador") && r.cuerpo.empty() && cabecera(r, "ETag"),
             "sin cambios: solo una página, sin cuerpo", r);
      return;
    }
    const std::string* largo = cabecera(r, "Content-Length");
    if (r.estado == 416) {
      const std::string* tramo = cabecera(r, "Content-Range");
      exigir(como_get && ruta == "/despierta.mp4" && r.cuerpo.empty() && largo && *largo == "0" && tramo &&
                 tramo->starts_with("bytes */"),
             "un tramo fuera del vídeo", r);
      return;
    }
    const std::string* tipo = cabecera(r, "Content-Type");
    exigir(tipo && largo, "cabeceras", r);
    if (p.metodo == "HEAD") {
      exigir(r.cuerpo.empty(), "HEAD con cuerpo", r);
      return;
    }
    exigir(*largo == std::to_string(r.cuerpo.size()), "el largo del cuerpo", r);
    if (r.estado == 501) return;
    if (tipo->starts_with("text/html")) {
      exigir(p.metodo == "GET" && r.estado == 200 && cabecera(r, "Cache-Control") && cabecera(r, "ETag"), "la página",
             r);
      return;
    }
    if (*tipo == "video/mp4") {
      exigir(p.metodo == "GET" && (r.estado == 200) != (cabecera(r, "Content-Range") != nullptr), "el vídeo", r);
      return;
    }
    exigir(r.estado != 206, "un tramo de otra cosa que el vídeo", r);
    exigir(*tipo == "application/json; charset=utf-8", "tipo JSON", r);
    Json cuerpo;
    try {
      cuerpo = Json::parse(r.cuerpo);
    } catch (const Json::exception&) {
      exigir(false, "cuerpo que no es JSON", r);
    }
    exigir(cuerpo.is_object(), "cuerpo que no es un objeto", r);
    if (r.estado != 200) exigir(cuerpo.contains("error") && cuerpo["error"].is_string(), "fallo sin error", r);
    const bool publico = r.estado == 200 && ruta == "/publico";
    if (publico) {
      exigir(p.metodo == "GET" && cuerpo.size() == 9 && !cuerpo["marcador"]["rojo"].contains("juez"),
             "el marcador público con otra cosa que lo de la sala", r);
      // The harness's judges' names: the bout's own competitors are never named here, so none may show.
      const std::string texto = r.cuerpo;
      for (const char* juez : {"Ana", "Beto", "Carla"})
        exigir(texto.find(juez) == std::string::npos, "un juez en el marcador público", r);
    }
    if (!con_token && r.estado == 200)
      exigir(publico || cuerpo.contains("alta_abierta") || cuerpo.contains("token"), "servido sin credencial", r);
    const bool nuevo =
        r.estado == 200 && p.metodo == "POST" && cuerpo.contains("golpe") && !cuerpo.contains("repetido");
    exigir(marcados == (nuevo ? 1u : 0u), "golpes contados y golpes contestados", r);
    if (cuerpo.contains("sin_empezar") || (r.estado == 200 && cuerpo.contains("golpe"))) repeticion(p, r, cuerpo);
    if (cuerpo.contains("token") && cuerpo["token"].is_string()) {
      nuevo_ = cuerpo["token"];
      tokens_.push_back(nuevo_);
      cuerpo.erase("token");
    }
    // A device token leaves the service only once, in its registration's answer.
    const std::string resto = cuerpo.dump();
    for (const auto& token : tokens_)
      if (!contados_.count(token)) exigir(resto.find(token) == std::string::npos, "un token a la vista", r);
  }

  // A mark's number seen before from this tablet gets the first answer again; one refused with
  // the clock stopped is not remembered; the newest GOLPES_RECORDADOS numbers are remembered.
  void repeticion(const Peticion& p, const Respuesta& r, const Json& cuerpo) {
    const std::string numero = numero_de(Json::parse(p.cuerpo));
    auto& vistos = numeros_[token_presentado(p.cabeceras)];
    const auto visto = std::find_if(vistos.begin(), vistos.end(), [&](const auto& v) { return v.first == numero; });
    const bool recordado = !numero.empty() && visto != vistos.end();
    exigir(cuerpo.contains("repetido") == recordado, "un número repetido o uno nuevo tomado por lo que no es", r);
    if (recordado) exigir(cuerpo["golpe"] == visto->second, "la respuesta de antes", r);
    if (recordado || numero.empty() || cuerpo.contains("sin_empezar")) return;
    vistos.emplace_back(numero, cuerpo["golpe"].get<long long>());
    if (vistos.size() > servidor::GOLPES_RECORDADOS) vistos.pop_front();
  }

  std::shared_ptr<mesa::Mesa> mesa_ = std::make_shared<mesa::Mesa>();
  std::shared_ptr<jueces::Jueces> registro_;
  servidor::Servidor servicio_{mesa_, registro_, 0, "127.0.0.1"};
  std::vector<std::string> tokens_ = {TOKEN_ROJO, TOKEN_AZUL};
  std::set<std::string> contados_;  // tokens the client itself put in a body, which may come back
  std::map<std::string, std::deque<std::pair<std::string, long long>>> numeros_;
  std::string nuevo_, clave_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
  // Where registrations save the registry: one folder for the whole run, removed at its end.
  static const prueba::CarpetaTemporal carpeta("velkaro_fuzz_");
  Escena escena(carpeta.ruta());
  const auto peticiones = trozos({reinterpret_cast<const char*>(datos), tamano}, '\0');
  for (std::size_t i = 0; i < peticiones.size() && i < MAX_PETICIONES; ++i) escena.pedir(leer_peticion(peticiones[i]));
  return 0;
}
