#pragma once
// The HTTP service through which the judges' tablets and phones take part: the judge page,
// registration by one-time code, marks, undo and the state snapshot. Connections are read,
// answered and written on the service's own loop, so an idle or slow one costs no thread and no
// request waits for a thread to start; one held up answering gets the loop more threads.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/version.h"
#include "tablet/cabeceras.h"
#include "tablet/jueces.h"
#include "tablet/mesa.h"

namespace servidor {

inline constexpr int PUERTO = 45480;
using version::RESPUESTA;
using version::VERSION_PROTOCOLO;
inline constexpr std::size_t MAX_BYTES_PETICION = 32768;
inline constexpr std::size_t GOLPES_RECORDADOS = 100;
// A client gets this long to send its whole request (a new connection up to a second more, so that
// a crowd opened at once does not run out at once), and this long to take the whole answer.
inline constexpr int SEGUNDOS_POR_PETICION = 5;

// COMBATE_SIN_RED equalled "1" when the program started: listen on 127.0.0.1 only.
extern const bool SIN_RED;
// "0.0.0.0", or "127.0.0.1" under SIN_RED.
std::string host_por_omision();

// This computer's IPv4 address on the local network; "127.0.0.1" when it cannot be found.
std::string ip_de_la_red();
// "http://%s:%d/?c=%s", the address the QR code carries.
std::string direccion_de_alta(const std::string& clave, const std::string& ip = ip_de_la_red(), int puerto = PUERTO);
// "http://%s:%d/marcador", the public scoreboard page that anyone in the hall may open.
std::string direccion_del_marcador(const std::string& ip = ip_de_la_red(), int puerto = PUERTO);

struct Respuesta {
  unsigned estado = 200;
  Cabeceras cabeceras;  // Content-Type and Content-Length, then what the answer needs besides
  std::string cuerpo;   // empty for HEAD, whose Content-Length is GET's
};

class Servidor {
 public:
  // An empty registry on TABLETS_PATH when `jueces` is null. Under SIN_RED the host is always 127.0.0.1.
  explicit Servidor(std::shared_ptr<mesa::Mesa> mesa, std::shared_ptr<jueces::Jueces> jueces = nullptr,
                    int puerto = PUERTO, const std::string& host = host_por_omision());
  ~Servidor();
  Servidor(const Servidor&) = delete;
  Servidor& operator=(const Servidor&) = delete;

  bool encendido() const;
  // Binds (host, puerto) and serves; throws std::system_error when the port cannot be bound.
  void encender();
  // Closes the registration window and stops listening. Requests being answered are let finish
  // (for a short while at most); connections still sending their request are dropped.
  void apagar();
  // The configured port; once on, the port actually bound.
  int puerto() const;
  const std::string& host() const;
  // "ip:puerto" for the status bar.
  std::string direccion() const;

  // Whether /marcador and /publico are served (the setting marcador_publico); on at creation.
  void poner_marcador_publico(bool servido);
  bool marcador_publico() const;

  // The judge page, cached while the table's zone seal stays the one it was built with.
  std::string pagina();

  // Opens (or reopens) the registration window: (code, registration address). A non-corner counts as red.
  std::pair<std::string, std::string> abrir_alta(const std::string& rincon = combate::ROJO,
                                                 const std::string& nombre = "");
  void cerrar_alta();
  bool alta_abierta() const;
  std::string rincon_del_alta() const;
  // The tablet registered last (with its token), taken and cleared in one step.
  std::optional<Json> tomar_recien_vinculada();

  // The whole protocol as a plain function: what the sockets, the tests and the fuzzer call.
  // `cuerpo` is what was read of the body (nothing when Content-Length was not acceptable).
  Respuesta responder(std::string_view metodo, std::string_view destino, const Cabeceras& cabeceras,
                      std::string_view cuerpo);

  mesa::Mesa& mesa() const;
  jueces::Jueces& jueces() const;

  struct Estado;
  struct Escucha;

 private:
  std::shared_ptr<Estado> estado_;
  std::unique_ptr<Escucha> escucha_;  // present while the service is on
};

}  // namespace servidor
