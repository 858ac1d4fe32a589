#pragma once
// What the tablet service knows between requests, and the protocol that answers them.
// Shared by the service's threads through a shared pointer, so it outlives any of them.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "tablet/estados_guardados.h"
#include "tablet/pagina_servida.h"
#include "tablet/servidor.h"

namespace servidor {

// The protocol's 400 for a request that cannot even be read as HTTP.
Respuesta peticion_ilegible();

// The answer to a mark or an undo: its status and members, then the tablet's snapshot, "estado",
// always last; written out with the snapshot as text, for that is what every mark waits for.
struct ConEstado {
  unsigned estado = 200;
  std::string miembros;                   // the answer's own members, as a compact JSON object
  std::optional<mesa::Instantanea> foto;  // none when there is no snapshot to add

  std::string texto() const;
};

struct Servidor::Estado {
  Estado(std::shared_ptr<mesa::Mesa> la_mesa, std::shared_ptr<jueces::Jueces> los_jueces, int el_puerto,
         std::string el_host);

  Respuesta responder(std::string_view metodo, std::string_view destino, const Cabeceras& cabeceras,
                      std::string_view cuerpo);

  // What can wait until the client has its answer: saving the tablets' times of sight.
  void tras_contestar();

  std::pair<std::string, std::string> abrir_alta(const std::string& rincon, const std::string& nombre);
  void cerrar_alta();
  std::pair<unsigned, Json> vincular(const Json& clave, const Json& nombre);
  ConEstado golpe(const jueces::Dispositivo& tablet, const Json& datos);
  // Undoes the mark the page names by its number (`id`), or else the tablet's last counted one.
  ConEstado quitar(const jueces::Dispositivo& tablet, const Json& datos);
  std::string pagina();
  // The judge page as it is served, built again (and compressed again) only when the zone seal moved.
  std::shared_ptr<const PaginaServida> pagina_servida();

  const std::shared_ptr<mesa::Mesa> mesa;
  const std::shared_ptr<jueces::Jueces> jueces;
  const std::string host;
  std::atomic<int> puerto;
  std::atomic<bool> marcador_publico{true};
  // The public scoreboard page, with the table's name in it; the same for the whole run.
  const PaginaServida pagina_publica;
  // The answers to /estado, each tablet's, and to /publico, kept while nothing they show changes.
  EstadosGuardados estados_guardados;

  // The mark numbers one tablet sent: number → the mark's id (none: it came late and was not counted),
  // and the numbers in order of arrival.
  struct Recordados {
    std::unordered_map<std::string, std::optional<long long>> id_de;
    std::deque<std::string> orden;
  };

  // Guards everything below. Taken before the table's lock and before the registry's locks.
  mutable std::mutex cerrojo;
  std::optional<std::string> clave_abierta;
  std::string rincon_del_alta = combate::ROJO;
  std::optional<std::string> nombre_del_alta;
  std::optional<Json> recien_vinculada;
  std::map<std::string, Recordados> recordados;
  std::shared_ptr<const PaginaServida> pagina_guardada;
  std::int64_t sello_de_la_pagina = 0;

 private:
  Respuesta responder_o_fallar(std::string_view metodo, std::string_view destino, const Cabeceras& cabeceras,
                               std::string_view cuerpo);
};

}  // namespace servidor
