/*
 * Turns one line of JSON text into one action on the table, the tablet registry or the server, and
 * the outcome into one JSON object. The entry point parses the line, offers it first to the shared
 * tournament's orders and then looks its "op" up in a table of lambdas. Those lambdas read their
 * arguments through small helpers that throw when a value is missing, ill-typed or out of range,
 * and they report a refusal by throwing too. Both kinds of exception end as an "error" answer. The
 * state worked on lives in the objects that Mesa_sin_pantalla refers to.
 */
#include "tools/ordenes.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>

#include "core/zonas.h"
#include "records/ajustes.h"
#include "records/historial.h"
#include "records/largo_de_nombre.h"
#include "records/rutas.h"
#include "tablet/tardios.h"

namespace ordenes {
namespace {

// A missing or ill-typed argument.
struct ArgumentoMalo {
  // The JSON key at fault, which ejecutar puts at the end of its message. The struct does not
  // derive from std::exception, so it needs a catch clause of its own there.
  std::string nombre;
};

// A JSON null counts as absent, so {"segundos": null} means the same as leaving the key out. The
// pointer leads into `datos` and is good only while that object lives unchanged.
const Json* miembro(const Json& datos, const char* clave) {
  const auto it = datos.find(clave);
  return it == datos.end() || it->is_null() ? nullptr : &*it;
}

// Absent gives an empty optional, but a value of the wrong type throws. The caller is thus never
// left with a default in place of something it did send. The three readers below keep the same
// rule.
std::optional<double> numero_opcional(const Json& datos, const char* clave) {
  const Json* valor = miembro(datos, clave);
  if (!valor) return std::nullopt;
  if (!valor->is_number()) throw ArgumentoMalo{clave};
  return valor->get<double>();
}

std::optional<long long> entero_opcional(const Json& datos, const char* clave) {
  const Json* valor = miembro(datos, clave);
  if (!valor) return std::nullopt;
  // A text and a number that has no usable integer both leave this empty, and so end in the same
  // error.
  const auto entero = valor->is_number() ? json::entero_truncado(*valor) : std::nullopt;
  if (!entero) throw ArgumentoMalo{clave};
  return entero;
}

std::optional<std::string> texto_opcional(const Json& datos, const char* clave) {
  const Json* valor = miembro(datos, clave);
  if (!valor) return std::nullopt;
  if (!valor->is_string()) throw ArgumentoMalo{clave};
  return valor->get<std::string>();
}

std::optional<bool> booleano_opcional(const Json& datos, const char* clave) {
  const Json* valor = miembro(datos, clave);
  if (!valor) return std::nullopt;
  if (!valor->is_boolean()) throw ArgumentoMalo{clave};
  return valor->get<bool>();
}

// A number given out of its range is refused, never cut down to it: the caller asked for something else.
std::optional<double> numero_en(const Json& datos, const char* clave, double minimo, double maximo) {
  const auto valor = numero_opcional(datos, clave);
  // Both bounds belong to the range. An absent value passes through as absent, since whether it is
  // needed is for requerido to say.
  if (valor && !(*valor >= minimo && *valor <= maximo)) throw ArgumentoMalo{clave};
  return valor;
}

// The range is tested on the number as sent, before it becomes an integer. With a maximum of 10,
// for instance, 10.5 is refused instead of slipping through as 10.
std::optional<long long> entero_en(const Json& datos, const char* clave, ajustes::Rango rango) {
  if (numero_en(datos, clave, rango.minimo, rango.maximo)) return entero_opcional(datos, clave);
  return std::nullopt;
}

// The length of a round, wherever an order takes one.
std::optional<long long> duracion(const Json& datos) {
  // Absent, it comes back empty and the orders hand that on to the table; poner_duracion alone
  // insists on a value.
  return entero_en(datos, "segundos", ajustes::SEGUNDOS_POR_ASALTO);
}

// What the table refuses to do, told as an error instead of an answer that looks done.
void negado_si(bool negado, const char* por_que) {
  // The text reaches the caller word for word, as ejecutar copies what() into "error".
  if (negado) throw std::runtime_error(por_que);
}

// Makes an absent argument the same error as an ill-typed one. `clave` serves only the message
// here, so it has to repeat the key that was read.
template <class T>
T requerido(std::optional<T> valor, const char* clave) {
  if (!valor) throw ArgumentoMalo{clave};
  return *valor;
}

// With no hit the member is null instead of missing, so a script can read "golpe" from each answer
// that carries it.
Json golpe_o_nada(const std::optional<combate::Golpe>& golpe) {
  return golpe ? mesa::Mesa::del_golpe(*golpe).a_dict() : Json(nullptr);
}

// Device tokens never leave the program through this tool.
Json sin_token(Json entrada) {
  // `entrada` is a copy, so the caller's entry keeps its token. Erasing a key that is not there
  // does nothing.
  entrada.erase("token");
  return entrada;
}

Json tablet_o_nada(const std::optional<Json>& entrada) { return entrada ? sin_token(*entrada) : Json(nullptr); }

// Scripts name a tablet by its place in the list, counted from 0, because its token is never shown
// to them. The list is asked for anew on each call, so an index from an earlier `tablets` holds
// only while the list has not changed. Out of range gives an empty optional, which the callers
// answer with null or false and not with an error.
std::optional<std::string> token_en(const jueces::Jueces& registro, long long indice) {
  const auto lista = registro.lista();
  if (indice < 0 || indice >= static_cast<long long>(lista.size())) return std::nullopt;
  return json::texto(lista[static_cast<std::size_t>(indice)], "token");
}

// The order here is what gives "indice" its meaning in contar_tardio and descartar_tardio.
// Deciding on one mark may move the others, which is why decidido sends the list again.
Json lista_de_tardios(Mesa_sin_pantalla& m) {
  Json lista = Json::array();
  for (const tardios::Entrada& entrada : tardios::lista(m.mesa, m.jueces.nombrador()))
    lista.push_back(entrada.a_dict());
  return Json{{"tardios", std::move(lista)}};
}

// A decision on a late mark: the list as it stands after it, or the table's refusal as the error.
Json decidido(Mesa_sin_pantalla& m, const std::optional<std::string>& rehusado) {
  // Mind the sense of the optional: a value is the reason for a refusal, and empty means the
  // decision was taken.
  if (rehusado) throw std::runtime_error(*rehusado);
  return lista_de_tardios(m);
}

std::size_t indice_de_tardio(const Json& datos) {
  const long long indice = requerido(entero_opcional(datos, "indice"), "indice");
  // A negative number is out of the list as any other that is too large.
  return indice < 0 ? SIZE_MAX : static_cast<std::size_t>(indice);
}

using Orden = std::function<Json(Mesa_sin_pantalla&, const Json&)>;

// The state is read in the body, after the argument `respuesta` has been worked out. An action run
// while building that argument, as in `anular`, therefore already shows in "estado".
Json con_estado(const Mesa_sin_pantalla& m, Json respuesta = Json::object()) {
  respuesta["estado"] = m.mesa.estado();
  return respuesta;
}

// Built on the first call and constant from then on. The lambdas capture nothing and get all they
// work on as parameters. In those written as `action, con_estado(m)` the comma makes the action
// finish before the state is read.
const std::map<std::string, Orden>& ORDENES() {
  static const std::map<std::string, Orden> ordenes = {
      {"estado", [](auto& m, auto&) { return con_estado(m); }},
      {"arrancar",
       [](auto& m, auto&) {
         {
           // The lock covers both the check and the start, so no pause can begin between the two.
           // The inner block releases it before the state is read, and a throw from negado_si
           // releases it as well.
           const auto bloqueo = m.mesa.bloquear();
           negado_si(m.mesa.pausa_en_curso().has_value(), "hay una pausa en curso");
           m.mesa.arrancar();
         }
         return con_estado(m);
       }},
      {"parar", [](auto& m, auto& d) { return m.mesa.parar(duracion(d)), con_estado(m); }},
      {"alternar", [](auto& m, auto& d) { return m.mesa.alternar(duracion(d)), con_estado(m); }},
      {"poner_reloj",
       [](auto& m, auto& d) {
         // The lower bound is 0 and not the range's own minimum, as a clock may stand at less than
         // the shortest round. Fractions are accepted.
         const auto segundos = numero_en(d, "segundos", 0, ajustes::SEGUNDOS_POR_ASALTO.maximo);
         return m.mesa.poner_reloj(requerido(segundos, "segundos")), con_estado(m);
       }},
      {"corregir_reloj",
       [](auto& m, auto& d) {
         // The correction is signed and may reach the longest round either way: if that were 600
         // seconds, from -600 to 600.
         const double mas = ajustes::SEGUNDOS_POR_ASALTO.maximo;
         return m.mesa.corregir_reloj(requerido(numero_en(d, "segundos", -mas, mas), "segundos")), con_estado(m);
       }},
      {"tiempo_medico",
       [](auto& m, auto& d) {
         const std::string rincon = requerido(texto_opcional(d, "rincon"), "rincon");
         // Checked first because a false from tiempo_medico is told as a pause in progress, which
         // would be a misleading answer to a wrong corner.
         if (!combate::es_rincon(rincon)) throw ArgumentoMalo{"rincon"};
         negado_si(!m.mesa.tiempo_medico(rincon), "hay una pausa en curso");
         return con_estado(m);
       }},
      {"terminar_pausa",
       [](auto& m, auto& d) {
         negado_si(!m.mesa.terminar_pausa(duracion(d)), "no hay ninguna pausa en curso");
         return con_estado(m);
       }},
      {"reiniciar_reloj", [](auto& m, auto& d) { return m.mesa.reiniciar_reloj(duracion(d)), con_estado(m); }},
      {"siguiente_asalto", [](auto& m, auto& d) { return m.mesa.siguiente_asalto(duracion(d)), con_estado(m); }},
      {"poner_duracion",
       [](auto& m, auto& d) {
         // Here a false from the table is not an error: the answer is still "ok" and "hecho" tells
         // whether the change was made.
         const bool hecho = m.mesa.poner_duracion(requerido(duracion(d), "segundos"));
         return con_estado(m, {{"hecho", hecho}});
       }},
      {"poner_faltas",
       [](auto& m, auto& d) {
         const auto cuantas = entero_en(d, "cuantas", ajustes::FALTAS_PARA_AMONESTACION);
         return m.mesa.poner_faltas(requerido(cuantas, "cuantas")), con_estado(m);
       }},
      {"poner_asaltos",
       [](auto& m, auto& d) {
         return m.mesa.poner_asaltos(requerido(entero_en(d, "cuantos", ajustes::ASALTOS), "cuantos")), con_estado(m);
       }},
      {"amonestacion",
       [](auto& m, auto& d) {
         const long long puntos = requerido(entero_en(d, "puntos", ajustes::PUNTOS_DE_AMONESTACION), "puntos");
         m.mesa.poner_puntos_de_amonestacion(puntos);
         return con_estado(m);
       }},
      {"nombrar",
       [](auto& m, auto& d) {
         // Cut as the window's name fields cut what is typed or pasted in them.
         m.mesa.nombrar(requerido(texto_opcional(d, "rincon"), "rincon"),
                        nombre_cortado(requerido(texto_opcional(d, "nombre"), "nombre")),
                        nombre_cortado(texto_opcional(d, "club").value_or("")));
         return con_estado(m);
       }},
      {"anular",
       [](auto& m, auto& d) {
         // An absent "id" is an error, while an id for which the table returns no hit gives
         // "golpe": null.
         return con_estado(m, {{"golpe", golpe_o_nada(m.mesa.anular(requerido(entero_opcional(d, "id"), "id")))}});
       }},
      {"deshacer",
       [](auto& m, auto&) {
         return con_estado(m, {{"golpe", golpe_o_nada(m.mesa.deshacer())}});
       }},
      {"reiniciar",
       [](auto& m, auto& d) {
         // Left out, "nombres" counts as true, the same value that taking a shared fight passes.
         m.mesa.reiniciar(booleano_opcional(d, "nombres").value_or(true), duracion(d));
         return con_estado(m);
       }},
      {"golpes",
       [](auto& m, auto&) {
         const auto nombrar = m.jueces.nombrador();
         // Held until the bout has been turned into JSON, so the hits listed all belong to one
         // moment.
         const auto bloqueo = m.mesa.bloquear();
         return Json{{"golpes", m.mesa.combate().a_dict(nombrar)["golpes"]}};
       }},
      {"tardios", [](auto& m, auto&) { return lista_de_tardios(m); }},
      {"contar_tardio", [](auto& m, auto& d) { return decidido(m, tardios::contar(m.mesa, indice_de_tardio(d))); }},
      {"descartar_tardio",
       [](auto& m, auto& d) { return decidido(m, tardios::descartar(m.mesa, indice_de_tardio(d))); }},
      {"alta",
       [](auto& m, auto& d) {
         const auto [clave, direccion] = m.servidor.abrir_alta(requerido(texto_opcional(d, "rincon"), "rincon"),
                                                               texto_opcional(d, "nombre").value_or(""));
         return Json{{"clave", clave}, {"direccion", direccion}};
       }},
      {"cerrar_alta", [](auto& m, auto&) { return m.servidor.cerrar_alta(), Json::object(); }},
      {"recien_vinculada",
       [](auto& m, auto&) {
         return Json{{"tablet", tablet_o_nada(m.servidor.tomar_recien_vinculada())}};
       }},
      {"tablets",
       [](auto& m, auto&) {
         Json lista = Json::array();
         for (auto& entrada : m.jueces.lista()) {
           const auto visto = m.jueces.visto_hace(json::texto(entrada, "token"));
           Json tablet = sin_token(entrada);
           // Rounded to one decimal: 3.14159 becomes 31.4159, then 31, then 3.1. Null stands for a
           // tablet with no time to tell.
           tablet["visto_hace"] = visto ? Json(std::round(*visto * 10.0) / 10.0) : Json(nullptr);
           lista.push_back(std::move(tablet));
         }
         return Json{{"tablets", lista}};
       }},
      {"asignar",
       [](auto& m, auto& d) {
         const auto token = token_en(m.jueces, requerido(entero_opcional(d, "indice"), "indice"));
         const std::string rincon = requerido(texto_opcional(d, "rincon"), "rincon");
         return Json{{"tablet", tablet_o_nada(token ? m.jueces.asignar(*token, rincon) : std::nullopt)}};
       }},
      {"olvidar",
       [](auto& m, auto& d) {
         const auto token = token_en(m.jueces, requerido(entero_opcional(d, "indice"), "indice"));
         // With no token for that index the && stops there, and the answer is false without
         // calling olvidar.
         return Json{{"quitada", token && m.jueces.olvidar(*token)}};
       }},
      {"zona",
       [](auto& m, auto& d) {
         // "puntos" and "legal" may each be left out, and go on as empty optionals. A null "zona"
         // in the answer means that cambiar_zona returned none.
         const auto zona = m.mesa.cambiar_zona(requerido(texto_opcional(d, "clave"), "clave"),
                                               entero_opcional(d, "puntos"), booleano_opcional(d, "legal"));
         return Json{{"zona", zona ? Json{{"clave", zona->clave}, {"puntos", zona->puntos}, {"legal", zona->legal}}
                                   : Json(nullptr)}};
       }},
      {"restaurar_zonas", [](auto& m, auto&) { return m.mesa.poner_zonas(zonas::Tabla()), Json::object(); }},
      {"guardar_zonas",
       [](auto& m, auto&) {
         // A --carpeta that does not exist yet is made here, as the other writes make theirs.
         rutas::asegurar(rutas::ZONAS_PATH().parent_path());
         const auto ruta = zonas::guardar(m.mesa.reglas().zonas, rutas::ZONAS_PATH());
         return Json{{"ruta", ruta.string()}};
       }},
      {"guardar",
       [](auto& m, auto&) {
         // The file is written before the shared tournament hears of the bout. If writing throws,
         // no result is noted and the fight stays taken.
         const auto ruta = historial::guardar(m.mesa.para_guardar(), m.jueces.nombrador(), rutas::COMBATES_DIR());
         Json respuesta = {{"ruta", ruta.string()}};
         // The bout as its file holds it, byte for byte what the store keeps.
         if (m.torneo_compartido) respuesta.update(tras_guardar(m.torneo_compartido, *historial::leer(ruta)));
         return respuesta;
       }},
      {"marcador_publico",
       [](auto& m, auto& d) {
         m.servidor.poner_marcador_publico(requerido(booleano_opcional(d, "servido"), "servido"));
         // Read back from the server instead of echoing the argument.
         return Json{{"marcador_publico", m.servidor.marcador_publico()}};
       }},
      {"apagar", [](auto& m, auto&) { return m.servidor.apagar(), Json::object(); }},
      {"encender",
       [](auto& m, auto&) {
         // The comma matters: the port is asked for once the server has been started.
         return m.servidor.encender(), Json{{"puerto", m.servidor.puerto()}};
       }},
      {"salir", [](auto& m, auto&) { return m.salir = true, Json::object(); }},
  };
  return ordenes;
}

}  // namespace

Json ejecutar(Mesa_sin_pantalla& mesa, const std::string& linea) {
  Json datos;
  try {
    // A line that does not parse leaves `datos` null, so it gets the same answer as valid JSON
    // that is no object, such as [1].
    datos = Json::parse(linea);
  } catch (const Json::exception&) {
  }
  if (!datos.is_object()) return {{"error", "la línea no es un objeto JSON"}};
  const auto op = datos.find("op");
  if (op == datos.end() || !op->is_string()) return {{"error", "falta \"op\""}};
  // Only looked up here. Not finding it is no error yet, since the op may be one of the shared
  // orders tried next.
  const auto orden = ORDENES().find(op->get<std::string>());
  try {
    if (const auto compartida = orden_compartida(mesa.torneo_compartido, mesa.mesa, *op, datos)) {
      Json respuesta = {{"ok", true}};
      respuesta.update(*compartida);
      return respuesta;
    }
    if (orden == ORDENES().end()) return {{"error", "op desconocida: " + op->get<std::string>()}};
    Json respuesta = {{"ok", true}};
    // Should the action throw, the answer begun with "ok" is dropped and a catch below builds
    // another, so "ok" and "error" never come together from here.
    const Json miembros = orden->second(mesa, datos);
    for (const auto& [clave, valor] : miembros.items()) respuesta[clave] = valor;
    return respuesta;
  } catch (const ArgumentoMalo& malo) {
    return {{"error", "falta el argumento o no vale: " + malo.nombre}};
  } catch (const std::exception& e) {
    return {{"error", e.what()}};
  }
}

}  // namespace ordenes
