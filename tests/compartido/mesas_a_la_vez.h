#pragma once
// Many mats playing one event at once, each on a thread of its own with its own connection, and the checker
// of what they did: what the concurrency test asserts and the benchmark measures.
#include <chrono>
#include <string>
#include <vector>

#include "compartido/tienda.h"

namespace prueba {

using Reloj = std::chrono::steady_clock;

// One claim as its mat lived it.
struct Jugada {
  std::string mesa;
  compartido::Tomada tomada;
  Reloj::time_point pedida;      // right before the claim was asked for
  Reloj::time_point desde;       // right after the claim came back
  Reloj::time_point hasta;       // right before its result went (or before it was given back)
  Reloj::time_point contestado;  // right after the store answered the result
  bool devuelta = false;         // the mat "died" and the desk gave the fight back
  std::string ganador;
  compartido::Respuesta respuesta = compartido::Respuesta::RECHAZADO;
};

struct Opciones {
  int mesas = 8;
  compartido::Desarmes desarmes;
  int devolver_cada = 0;         // every so many claims a mat dies and sends its result late; 0: never
  bool enviar_dos_veces = true;  // every result sent again, as after an answer lost on the way
  bool con_combate = true;       // a bout lasts a moment (0.5–2 ms), long enough for other mats to claim meanwhile
};

// Sends `categorias` and lets the mats play until no fight is left (or nothing moved for a while).
std::vector<Jugada> jugar(const compartido::Conexion& conexion, const Opciones& opciones);

// A few hundred categories: brackets of 2 to 9 people and round robins of 3 to 5, some people in two.
std::vector<torneo::Torneo> categorias(int cuantas);

// Every fault found in the event after `jugadas`: empty when all is as it must be.
std::vector<std::string> comprobar(const compartido::Conexion& conexion, const std::vector<Jugada>& jugadas);

}  // namespace prueba
