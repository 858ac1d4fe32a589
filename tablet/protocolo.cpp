#include "tablet/protocolo.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <system_error>

#include "core/tiempo.h"
#include "core/zonas.h"
#include "records/largo_de_nombre.h"
#include "tablet/munieco.h"
#include "tablet/pagina.h"
#include "tablet/tramo.h"

namespace servidor {
namespace {

const char* const NO_EXISTE = "No existe eso.";
const char* const SIN_ALTA = "Esta tablet no está dada de alta.";
const char* const NO_SE_ENTIENDE = "La petición no se entiende.";
const char* const CODIGO_GASTADO = "El código ya no sirve. Pide uno nuevo en la computadora.";
const char* const SIN_EMPEZAR = "El combate no ha empezado. Arranca el reloj en la computadora.";
const char* const SIN_RINCON = "Ese rincón no existe.";
const char* const TARDE = "Este golpe llegó tarde: su asalto ya había terminado. No se contó.";
const char* const EN_EL_DESCANSO = "Descanso: no se marca";
const char* const EN_EL_TIEMPO_MEDICO = "Tiempo médico: no se marca";
const char* const RELOJ_PARADO = "Reloj parado: no se marca";
// Ends in a space because the text of the exception is joined straight to it.
const char* const ROTO = "Algo se rompió en la computadora: ";

const char* const TIPO_JSON = "application/json; charset=utf-8";

// The judge page's video, asked for without a token as the page itself is.
const char* const RUTA_DEL_VIDEO = "/despierta.mp4";
// The public scoreboard and the snapshot it polls: no token, GET only, and only while the setting allows.
const char* const RUTA_DEL_MARCADOR = "/marcador";
const char* const RUTA_PUBLICA = "/publico";

std::string recortar(std::string_view texto) {
  constexpr std::string_view blancos = " \t\r\n\f\v";
  const auto desde = texto.find_first_not_of(blancos);
  if (desde == std::string_view::npos) return "";
  // The second search cannot fail once the first has found something. The + 1 turns a last index
  // into a length: in "  ab " the positions are 2 and 3, so two characters are taken.
  return std::string(texto.substr(desde, texto.find_last_not_of(blancos) - desde + 1));
}

// A name as it enters: trimmed, cut to its length, and trimmed again where the cut left a blank last.
std::string nombre_limpio(std::string_view texto) { return recortar(nombre_cortado(recortar(texto))); }

// The target up to "?", without trailing "/"; nothing left is "/".
std::string ruta_de(std::string_view destino) {
  // Without a "?" find gives npos and substr takes everything. "/golpe/?a=1" becomes "/golpe", and
  // "//" ends as "/".
  std::string_view ruta = destino.substr(0, destino.find('?'));
  while (!ruta.empty() && ruta.back() == '/') ruta.remove_suffix(1);
  return ruta.empty() ? "/" : std::string(ruta);
}

// The device token of "Authorization: Bearer <token>", scheme exactly so; empty when absent.
std::string token_de(const Cabeceras& cabeceras) {
  constexpr std::string_view esquema = "Bearer ";
  const std::string* valor = cabecera(cabeceras, "Authorization");
  if (!valor || !valor->starts_with(esquema)) return "";
  return recortar(std::string_view(*valor).substr(esquema.size()));
}

// The body as a JSON object, when Content-Length is a whole number from 1 to the limit and the
// body is that long, UTF-8 and JSON.
std::optional<Json> objeto_del_cuerpo(const Cabeceras& cabeceras, std::string_view cuerpo) {
  const std::string* largo = cabecera(cabeceras, "Content-Length");
  if (!largo) return std::nullopt;
  const std::string cifras = recortar(*largo);
  std::size_t bytes = 0;
  // from_chars takes no sign or leading blank for an unsigned type and reports overflow as an
  // error. It stops without error at the first non-digit, so fin must be compared with the end:
  // "12a" would otherwise count as 12.
  const auto [fin, error] = std::from_chars(cifras.data(), cifras.data() + cifras.size(), bytes);
  if (error != std::errc() || fin != cifras.data() + cifras.size() || cifras.empty()) return std::nullopt;
  if (bytes < 1 || bytes > MAX_BYTES_PETICION || cuerpo.size() != bytes) return std::nullopt;
  // A parse error and a value that is not an object, such as [1], both end in the nullopt below,
  // and the caller answers 400.
  try {
    Json datos = Json::parse(cuerpo);
    if (datos.is_object()) return datos;
  } catch (const Json::exception&) {
  }
  return std::nullopt;
}

// A member taken as text: nothing for a missing, null, false, 0 or empty value.
std::string como_texto(const Json& datos, const char* clave) {
  const auto it = datos.find(clave);
  if (it == datos.end() || !json::verdadero(*it)) return "";
  // Other types are written out as JSON, so an id sent as 7 and one sent as "7" give the same text
  // and count as the same number.
  return it->is_string() ? it->get<std::string>() : json::compacto(*it);
}

// Where the judge tapped, as the page last saw the table; each absent for a page that does not say.
struct Donde {
  std::optional<std::string> combate;
  std::optional<long long> asalto;
};

Donde donde_se_marco(const Json& datos) {
  Donde donde;
  if (const auto it = datos.find("combate"); it != datos.end() && it->is_string())
    donde.combate = it->get<std::string>();
  if (const auto it = datos.find("asalto"); it != datos.end() && it->is_number())
    donde.asalto = json::entero_truncado(*it);
  return donde;
}

// Why a mark of this round waits: the pause on names itself; otherwise the clock stands, before the round
// began or stopped by the referee during it.
const char* por_que_espera(const mesa::Instantanea& foto) {
  if (!foto.pausa) return foto.reloj.gastado > 0.0 ? RELOJ_PARADO : SIN_EMPEZAR;
  return foto.pausa->tipo == pausa::DESCANSO ? EN_EL_DESCANSO : EN_EL_TIEMPO_MEDICO;
}

// A JSON answer whose body is written out already.
Respuesta en_texto_json(unsigned estado, std::string texto) {
  // The length is taken here, before the text is moved into the response, and counts bytes, not
  // characters.
  Cabeceras cabeceras = {{"Content-Type", TIPO_JSON}, {"Content-Length", std::to_string(texto.size())}};
  return {estado, std::move(cabeceras), std::move(texto)};
}

Respuesta en_json(unsigned estado, const Json& cuerpo) { return en_texto_json(estado, json::compacto(cuerpo)); }

// The whole video, or the one range asked for. It never changes while the program runs.
Respuesta en_video(const Cabeceras& pedidas) {
  const std::string_view video = pagina::DESPIERTA;
  const std::string largo = std::to_string(video.size());
  const auto armar = [&](unsigned estado, std::string_view parte) {
    Cabeceras cabeceras = {{"Content-Type", "video/mp4"},
                           {"Content-Length", std::to_string(parte.size())},
                           {"Accept-Ranges", "bytes"},
                           {"Cache-Control", "max-age=86400"}};
    return Respuesta{estado, std::move(cabeceras), std::string(parte)};
  };
  const std::string* rango = cabecera(pedidas, "Range");
  // No validator is sent with the video, so an If-Range can never name the copy the client holds: it
  // gets the whole video.
  const Pedido pedido = rango && !cabecera(pedidas, "If-Range") ? tramo_pedido(*rango, video.size()) : Pedido();
  if (std::holds_alternative<FueraDelCuerpo>(pedido))
    return {416, {{"Content-Length", "0"}, {"Content-Range", "bytes */" + largo}}, ""};
  const Tramo* tramo = std::get_if<Tramo>(&pedido);
  if (!tramo) return armar(200, video);
  const auto [desde, hasta] = *tramo;
  Respuesta respuesta = armar(206, video.substr(desde, hasta - desde + 1));
  respuesta.cabeceras.emplace_back("Content-Range",
                                   "bytes " + std::to_string(desde) + "-" + std::to_string(hasta) + "/" + largo);
  return respuesta;
}

// {"ok":true, ...} and {"error":"…", ...}: an answer's first member; the caller adds the rest.
Json bien() { return Json{{"ok", true}}; }

Json con_error(const char* texto) { return Json{{"error", texto}}; }

std::string solo_error(const char* texto) { return json::compacto(con_error(texto)); }

Respuesta fallo(unsigned estado, const char* error) { return en_texto_json(estado, solo_error(error)); }

// The 500 of an unexpected failure tells what failed but never where: an operating system's error
// carries the file's path, which names the operator's folders to anyone on the hall's network. The
// whole description goes to the standard error, for whoever runs the program from a console.
Respuesta roto(const std::exception& e) {
  std::fprintf(stderr, "Velkaro: %s\n", e.what());
  const auto* del_sistema = dynamic_cast<const std::system_error*>(&e);
  return fallo(500, (ROTO + (del_sistema ? del_sistema->code().message() : std::string(e.what()))).c_str());
}

Respuesta no_implementado() {
  std::string texto = "501 Not Implemented\n";
  Cabeceras cabeceras = {{"Content-Type", "text/plain; charset=utf-8"},
                         {"Content-Length", std::to_string(texto.size())}};
  return {501, std::move(cabeceras), std::move(texto)};
}

}  // namespace

Respuesta peticion_ilegible() { return fallo(400, NO_SE_ENTIENDE); }

std::string ConEstado::texto() const {
  // Works on texts, adding the snapshot's own JSON to members already written; entera() gives the
  // same content as a Json value. Without a snapshot both return the members alone.
  return foto ? json::con_miembro(miembros, "estado", foto->a_texto()) : miembros;
}

// pagina_publica reads the member mesa, as la_mesa has been moved from by then. Members are
// initialised in order of declaration, so mesa has to be declared before it, and it must not be
// null. The scoreboard page is built just this once and keeps the name that mesa has now. With
// SIN_RED the given host is ignored in favour of loopback, and without a set of judges a new one
// is made.
Servidor::Estado::Estado(std::shared_ptr<mesa::Mesa> la_mesa, std::shared_ptr<jueces::Jueces> los_jueces, int el_puerto,
                         std::string el_host)
    : mesa(std::move(la_mesa)),
      jueces(los_jueces ? std::move(los_jueces) : std::make_shared<jueces::Jueces>()),
      host(SIN_RED ? "127.0.0.1" : std::move(el_host)),
      puerto(el_puerto),
      pagina_publica(pagina::marcador(mesa->nombre())) {}

Respuesta Servidor::Estado::responder(std::string_view metodo, std::string_view destino, const Cabeceras& cabeceras,
                                      std::string_view cuerpo) {
  // HEAD is answered as GET is, headers and all, without the body.
  const bool solo_cabecera = metodo == "HEAD";
  Respuesta respuesta;
  try {
    respuesta = responder_o_fallar(solo_cabecera ? "GET" : metodo, destino, cabeceras, cuerpo);
  } catch (const std::exception& e) {
    respuesta = roto(e);
  } catch (...) {
    respuesta = fallo(500, (std::string(ROTO) + "error desconocido").c_str());
  }
  if (solo_cabecera) respuesta.cuerpo.clear();
  return respuesta;
}

Respuesta Servidor::Estado::responder_o_fallar(std::string_view metodo, std::string_view destino,
                                               const Cabeceras& cabeceras, std::string_view cuerpo) {
  const bool es_get = metodo == "GET";
  if (!es_get && metodo != "POST") return no_implementado();
  const std::string ruta = ruta_de(destino);

  if (ruta == RUTA_DEL_MARCADOR || ruta == RUTA_PUBLICA) {
    if (!es_get) return no_implementado();
    if (!marcador_publico) return fallo(404, NO_EXISTE);
    if (ruta == RUTA_DEL_MARCADOR) return pagina_publica.respuesta(cabeceras);
    Respuesta respuesta =
        en_texto_json(200, estados_guardados.texto_publico(mesa->instantanea(), mesa->nombre(), tiempo::ahora()));
    respuesta.cabeceras.emplace_back("Cache-Control", "no-store");
    return respuesta;
  }

  if (es_get) {
    if (ruta == "/") return pagina_servida()->respuesta(cabeceras);
    if (ruta == RUTA_DEL_VIDEO) return en_video(cabeceras);
    if (ruta == "/quien")
      return en_json(200, {{"tipo", RESPUESTA},
                           {"version", VERSION_PROTOCOLO},
                           {"nombre", mesa->nombre()},
                           {"alta_abierta", [&] {
                              std::lock_guard<std::mutex> guarda(cerrojo);
                              return clave_abierta.has_value();
                            }()}});
  }

  std::optional<Json> datos;
  if (!es_get) {
    datos = objeto_del_cuerpo(cabeceras, cuerpo);
    if (!datos) return fallo(400, NO_SE_ENTIENDE);
    if (ruta == "/vincular") {
      const auto [estado, respuesta] = vincular(datos->value("clave", Json()), datos->value("nombre", Json()));
      return en_json(estado, respuesta);
    }
  }

  const std::string token = token_de(cabeceras);
  const auto tablet = jueces->oir(token);
  if (!tablet) return fallo(401, SIN_ALTA);

  if (es_get) {
    if (ruta == "/estado")
      return en_texto_json(200,
                           estados_guardados.texto(token, mesa->instantanea(token), tablet->rincon, tablet->nombre));
    if (ruta == "/zonas") return en_json(200, munieco::tabla(mesa->reglas().zonas));
    return fallo(404, NO_EXISTE);
  }
  if (ruta == "/golpe") {
    const ConEstado contestado = golpe(*tablet, *datos);
    return en_texto_json(contestado.estado, contestado.texto());
  }
  if (ruta == "/deshacer") {
    const ConEstado contestado = quitar(*tablet, *datos);
    return en_texto_json(contestado.estado, contestado.texto());
  }
  return fallo(404, NO_EXISTE);
}

void Servidor::Estado::tras_contestar() { jueces->apuntar_lo_visto(); }

std::pair<std::string, std::string> Servidor::Estado::abrir_alta(const std::string& rincon, const std::string& nombre) {
  const std::string clave = jueces::clave_de_sesion();
  const std::string limpio = nombre_limpio(nombre);
  {
    std::lock_guard<std::mutex> guarda(cerrojo);
    clave_abierta = clave;
    rincon_del_alta = combate::es_rincon(rincon) ? rincon : combate::ROJO;
    nombre_del_alta = limpio.empty() ? std::nullopt : std::optional(limpio);
  }
  return {clave, direccion_de_alta(clave, ip_de_la_red(), puerto)};
}

void Servidor::Estado::cerrar_alta() {
  // rincon_del_alta may keep its old value, because vincular() reads it only while a code is open
  // and abrir_alta() sets both together.
  std::lock_guard<std::mutex> guarda(cerrojo);
  clave_abierta.reset();
  nombre_del_alta.reset();
}

std::pair<unsigned, Json> Servidor::Estado::vincular(const Json& clave, const Json& nombre) {
  std::string presentada;
  if (json::verdadero(clave))
    presentada = recortar(clave.is_string() ? clave.get<std::string>() : json::compacto(clave));
  std::transform(presentada.begin(), presentada.end(), presentada.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  Json nueva;
  {
    // One code serves one registration, even when two devices present it at once.
    std::lock_guard<std::mutex> guarda(cerrojo);
    if (!clave_abierta || presentada.empty() || !jueces::iguales(presentada, *clave_abierta))
      return {403, {{"error", CODIGO_GASTADO}}};
    const std::string rincon = rincon_del_alta;
    std::string juez;
    if (nombre_del_alta) {
      juez = *nombre_del_alta;
    } else if (nombre.is_string() && !recortar(nombre.get<std::string>()).empty()) {
      juez = nombre_limpio(nombre.get<std::string>());
    } else {
      juez = rincon == combate::ROJO ? "Juez del rojo" : "Juez del azul";
    }
    nueva = jueces->anadir(juez, jueces::token_de_dispositivo(), rincon);
    jueces->guardar();  // a failure answers 500 and leaves the window open to try again
    clave_abierta.reset();
    nombre_del_alta.reset();
    recien_vinculada = nueva;
  }
  const std::string token = nueva["token"];
  Json respuesta = {
      {"token", token}, {"nombre", nueva["nombre"]}, {"rincon", nueva["rincon"]}, {"version", VERSION_PROTOCOLO}};
  const Json estado = mesa->estado(token);
  for (const auto& [clave_del_estado, valor] : estado.items()) respuesta[clave_del_estado] = valor;
  return {200, respuesta};
}

ConEstado Servidor::Estado::golpe(const jueces::Dispositivo& tablet, const Json& datos) {
  const std::string& token = tablet.token;
  const std::string zona = como_texto(datos, "zona");
  const std::string numero = como_texto(datos, "id");
  const Donde donde = donde_se_marco(datos);
  std::optional<std::optional<long long>> repetido;
  std::optional<combate::Golpe> marcado;
  mesa::Llegada llegada = mesa::Llegada::cuenta;
  {
    // From the look-up of the number to its remembering: one step per tablet.
    std::lock_guard<std::mutex> guarda(cerrojo);
    auto& suyos = recordados[token];
    if (const auto visto = suyos.id_de.find(numero); !numero.empty() && visto != suyos.id_de.end()) {
      repetido = visto->second;
    } else if (!combate::es_rincon(tablet.rincon)) {
      return {400, solo_error(SIN_RINCON), std::nullopt};
    } else {
      // The clock must not stop between the judgement and the record.
      const auto bloqueo = mesa->bloquear();
      llegada = mesa->llegada(donde.combate, donde.asalto);
      if (llegada == mesa::Llegada::cuenta) marcado = mesa->registrar(tablet.rincon, zona, token);
      if (llegada == mesa::Llegada::tarde) mesa->anotar_tardio(tablet.rincon, zona, token, donde.combate, donde.asalto);
    }
    if ((marcado || llegada == mesa::Llegada::tarde) && !numero.empty()) {
      suyos.id_de[numero] = marcado ? std::optional(marcado->id) : std::nullopt;
      suyos.orden.push_back(numero);
      while (suyos.orden.size() > GOLPES_RECORDADOS) {
        suyos.id_de.erase(suyos.orden.front());
        suyos.orden.pop_front();
      }
    }
  }
  // A late mark is answered so every time it comes again: the page must not keep it.
  if (llegada == mesa::Llegada::tarde || (repetido && !*repetido)) {
    Json e = con_error(TARDE);
    e["tarde"] = true;
    return {410, json::compacto(e), mesa->instantanea(token)};
  }
  if (repetido) {
    Json e = bien();
    e["repetido"] = true;
    e["golpe"] = **repetido;
    return {200, json::compacto(e), mesa->instantanea(token)};
  }
  if (llegada == mesa::Llegada::espera) {
    mesa::Instantanea foto = mesa->instantanea(token);
    Json e = con_error(por_que_espera(foto));
    e["sin_empezar"] = true;
    return {409, json::compacto(e), std::move(foto)};
  }
  if (!marcado) return {400, solo_error(SIN_RINCON), std::nullopt};
  Json e = bien();
  e["golpe"] = marcado->id;
  e["zona"] = marcado->zona;
  e["nombre"] = combate::nombre_de(marcado->zona);
  e["puntos"] = marcado->puntos;
  e["falta"] = marcado->falta;
  return {200, json::compacto(e), mesa->instantanea(token)};
}

ConEstado Servidor::Estado::quitar(const jueces::Dispositivo& tablet, const Json& datos) {
  const std::string numero = como_texto(datos, "id");
  std::optional<combate::Golpe> quitado;
  if (numero.empty()) {
    quitado = mesa->deshacer(tablet.token);
  } else {
    // The judge means that mark, or none: never another one in its place.
    std::optional<long long> id;
    {
      std::lock_guard<std::mutex> guarda(cerrojo);
      const auto& suyos = recordados[tablet.token];
      if (const auto visto = suyos.id_de.find(numero); visto != suyos.id_de.end()) id = visto->second;
    }
    if (id) quitado = mesa->anular_de(tablet.token, *id);
  }
  Json e = bien();
  if (quitado) {
    e["quitado"] = quitado->id;
    e["zona"] = quitado->zona;
  } else {
    e["nada"] = true;
  }
  return {200, json::compacto(e), mesa->instantanea(tablet.token)};
}

std::string Servidor::Estado::pagina() { return pagina_servida()->html(); }

std::shared_ptr<const PaginaServida> Servidor::Estado::pagina_servida() {
  // Only the seal is read while the page is the one built; a new one is built from one copy of the table.
  const std::int64_t sello = mesa->sello_de_las_zonas();
  {
    std::lock_guard<std::mutex> guarda(cerrojo);
    if (pagina_guardada && sello_de_la_pagina == sello) return pagina_guardada;
  }
  const zonas::Tabla tabla = mesa->reglas().zonas;
  auto nueva = std::make_shared<const PaginaServida>(pagina::html(mesa->nombre(), tabla.todas()));
  std::lock_guard<std::mutex> guarda(cerrojo);
  pagina_guardada = nueva;
  sello_de_la_pagina = tabla.sello();
  return nueva;
}

}  // namespace servidor
