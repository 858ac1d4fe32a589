/*
 * Carries out the orders that need the shared tournament's store, and passes on the result of a
 * fight once its bout is saved. Work for the store is handed to the link as a function and waited
 * on for a limited time. The fight taken is kept in the TorneoCompartido from tomar_pelea until
 * its result is noted. Results not yet sent are counted and listed from the outbox, with no need
 * of the store.
 */
#include "tools/ordenes_compartidas.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>

#include "records/largo_de_nombre.h"
#include "records/rutas.h"
#include "records/torneo.h"

namespace ordenes {
namespace {

using namespace compartido;

// The store's answer to `trabajo`, waited on up to SEGUNDOS_DE_ESPERA.
Json esperar(TorneoCompartido& t, std::function<Json(Tienda&)> trabajo) {
  // Giving up on the wait does not call the job back, so it may still run after this function has
  // thrown. Whatever a job captures must outlive the caller's frame: by value or through a shared
  // pointer, never by reference to a local.
  auto futuro = t.enlace.pedir(std::move(trabajo));
  if (futuro.wait_for(std::chrono::seconds(SEGUNDOS_DE_ESPERA)) != std::future_status::ready)
    throw std::runtime_error("sin servidor: " + t.enlace.vista().error);
  try {
    // get() rethrows what the job threw. Only SinServidor gains the prefix; any other exception
    // goes on as it is.
    return futuro.get();
  } catch (const SinServidor& e) {
    throw std::runtime_error(std::string("sin servidor: ") + e.what());
  }
}

long long numero_de(const Json& datos) {
  const auto it = datos.find("numero");
  // Only a JSON integer will do: 3 passes, while 3.0, "3" and null are refused.
  if (it == datos.end() || !it->is_number_integer()) throw std::runtime_error("falta el argumento o no vale: numero");
  return it->get<long long>();
}

Json pendientes(const TorneoCompartido& t) {
  Json lista = Json::array();
  for (const auto& [archivo, r] : Buzon().pendientes())
    lista.push_back({{"numero", r.numero}, {"ganador", r.ganador}, {"puntos", r.puntos}});
  return {{"pendientes", std::move(lista)}, {"con_servidor", t.enlace.vista().con_servidor}};
}

Json tomar(TorneoCompartido& t, mesa::Mesa& la_mesa, const Json& datos) {
  std::optional<long long> numero;
  if (datos.contains("numero") && !datos["numero"].is_null()) numero = numero_de(datos);
  // Shared with the job because the wait may end first: a late job then writes into memory that is
  // still alive. The fight travels this way and the job's own JSON stays empty.
  auto tomada = std::make_shared<std::optional<Tomada>>();
  esperar(t, [numero, tomada](Tienda& tienda) {
    *tomada = tienda.tomar(numero);
    return Json::object();
  });
  // Nothing was taken, so the bout on the table and any fight taken earlier stay as they were.
  if (!*tomada) return {{"pelea", nullptr}};
  t.tomada = *tomada;
  // Refers into t.tomada, so that must not be reset or replaced before the names are copied.
  const Pelea& pelea = t.tomada->pelea;
  // A fresh bout with the corners filled in, as the window does when it takes a fight.
  la_mesa.reiniciar(true, std::nullopt);
  la_mesa.nombrar("rojo", nombre_cortado(pelea.rojo->nombre), nombre_cortado(pelea.rojo->club));
  la_mesa.nombrar("azul", nombre_cortado(pelea.azul->nombre), nombre_cortado(pelea.azul->club));
  return {{"pelea", t.tomada->a_dict()}};
}

}  // namespace

std::optional<Json> orden_compartida(TorneoCompartido* t, mesa::Mesa& la_mesa, const std::string& op,
                                     const Json& datos) {
  static const std::array<const char*, 5> ORDENES = {"subir_torneo", "tomar_pelea", "peleas", "pendientes",
                                                     "devolver_pelea"};
  // The name is checked before `t`, so ordinary orders work without a shared tournament, and only
  // these five fail for lack of one.
  if (std::find(ORDENES.begin(), ORDENES.end(), op) == ORDENES.end()) return std::nullopt;
  if (!t) throw std::runtime_error("no hay torneo compartido (--torneo-compartido)");
  if (op == "pendientes") return pendientes(*t);
  if (op == "tomar_pelea") return tomar(*t, la_mesa, datos);
  if (op == "peleas")
    return esperar(*t, [](Tienda& tienda) {
      Json lista = Json::array();
      for (const auto& p : tienda.peleas()) lista.push_back(p.a_dict());
      return Json{{"peleas", std::move(lista)}};
    });
  if (op == "devolver_pelea") {
    const long long numero = numero_de(datos);
    return esperar(*t, [numero](Tienda& tienda) { return Json{{"devuelta", tienda.devolver(numero)}}; });
  }
  // subir_torneo: the tournament of this folder, its people and clubs with it, as one category.
  const auto el_torneo = torneo::Torneo::cargar(rutas::TORNEO_PATH());
  if (!el_torneo) throw std::runtime_error("no hay torneo en " + rutas::TORNEO_PATH().string());
  return esperar(*t, [el_torneo](Tienda& tienda) {
    tienda.subir_torneo(*el_torneo);
    // A tournament with no category is answered by its name.
    return Json{{"categoria", el_torneo->categoria().empty() ? el_torneo->nombre() : el_torneo->categoria()}};
  });
}

Json tras_guardar(TorneoCompartido* t, const Json& guardado) {
  if (!t || !t->tomada) return Json::object();
  const Resultado resultado = Resultado::del_combate(*t->tomada, guardado);
  // Refused before anything is noted. The fight stays taken, so the bout can be settled and saved
  // again.
  if (!t->tomada->pelea.admite(resultado.ganador))
    return {{"torneo", "El combate quedó empatado y en un torneo por eliminación alguien tiene que pasar."}};
  t->enlace.anotar(resultado);
  // From here another `guardar` adds nothing, which keeps the same fight from being noted twice.
  t->tomada.reset();
  // A pass of the link runs the outbox before any call: when this one comes back, the result went.
  bool enviado = false;
  try {
    esperar(*t, [](Tienda&) { return Json::object(); });
    enviado = true;
  } catch (const std::runtime_error&) {
    // No server: the result waits in the outbox for the next pass that finds one.
  }
  // "pendientes" is counted after the attempt, so it includes this result if it is still waiting.
  return {{"pelea", resultado.numero},
          {"enviado", enviado},
          {"pendientes", Buzon().cuantos()},
          {"avisos", t->enlace.tomar_avisos()}};
}

}  // namespace ordenes
