/*
 * Builds an event, plays it from many threads at once and then looks for anything in the store
 * that does not fit. Each mat thread claims fights through its own connection and logs them
 * privately; the threads share only the count of idle mats and, under a lock, the final list. The
 * checker runs after they have all been joined. It sets the logged times and corners against the
 * fights as stored, then replays the stored results in a fresh engine and compares the two draws.
 */
#include "mesas_a_la_vez.h"

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "compartido/pg.h"

namespace prueba {
namespace {

using namespace compartido;

// Both overloads write the same form, so a corner from the store and one from the engine compare
// as plain text. The club is part of it: the same name in two clubs is two people.
std::string quien(const std::optional<Rincon>& r) { return r ? r->nombre + " (" + r->club + ")" : "nadie"; }
std::string quien(const torneo::Nombre& nombre, const std::string& club) {
  return nombre ? *nombre + " (" + club + ")" : "nadie";
}

// With a guard switched off the store may refuse (a check, a deadlock): the answer that counts for nothing.
Respuesta enviado(Tienda& tienda, const Resultado& resultado) {
  try {
    return tienda.enviar(resultado);
  } catch (const Rechazo&) {
    return Respuesta::RECHAZADO;
  }
}

}  // namespace

std::vector<torneo::Torneo> categorias(int cuantas) {
  std::vector<torneo::Torneo> todas;
  for (int c = 0; c < cuantas; ++c) {
    // Categories 3, 7, 11 and so on are round robins. Number 3 has 3 + 0 = 3 people; number 4 is a
    // bracket of 2 + 4 = 6, whose first person is "Persona 3.0" of "Club 0", the same one who
    // opens number 3.
    const bool liga = c % 4 == 3;
    const int personas = liga ? 3 + c % 3 : 2 + c % 8;
    std::vector<std::string> nombres, clubes;
    for (int i = 0; i < personas; ++i) {
      // The first of every fifth category also fights in the one before it.
      const int de = (i == 0 && c % 5 == 4) ? c - 1 : c;
      nombres.push_back("Persona " + std::to_string(de) + "." + std::to_string(i));
      clubes.push_back("Club " + std::to_string(i % 4));
    }
    const std::string nombre = "Categoría " + std::to_string(c);
    todas.emplace_back(nombre, liga ? torneo::PUNTUACION : torneo::ELIMINACION, nombre, nombres, 2, clubes);
  }
  return todas;
}

std::vector<Jugada> jugar(const Conexion& conexion, const Opciones& opciones) {
  std::vector<Jugada> todas;
  std::mutex cerrojo;
  // How many mats got nothing from their latest claim. A mat adds itself on the first empty claim
  // of a run and takes itself off when it gets a fight.
  std::atomic<int> quietas{0};
  std::vector<std::thread> hilos;
  for (int m = 0; m < opciones.mesas; ++m) {
    hilos.emplace_back([&, m] {
      // A copy, because each thread puts its own mat name in it while the others read the
      // original.
      Conexion propia = conexion;
      propia.mesa = "Tatami " + std::to_string(m + 1);
      Tienda tienda(propia);
      // Has to come before the first claim, or some fights would be taken with the guards still
      // on.
      tienda.desarmar(opciones.desarmes);
      // Seeded with the mat's number, so a mat draws the same sequence in each run; which fight it
      // falls on still depends on the threads' timing.
      std::mt19937 azar(static_cast<unsigned>(m));
      std::vector<Jugada> mias;
      int sin_nada = 0;
      // A mat that found nothing to take many times in a row, while every other one did the same, is done.
      while (sin_nada < 200) {
        const auto pedida = Reloj::now();
        std::optional<Tomada> tomada;
        try {
          tomada = tienda.tomar();
        } catch (const Rechazo&) {
          // Only with a guard switched off: the checks refused the claim. The checker judges the rest.
        }
        if (!tomada) {
          // Only the first empty claim of a run counts, or one idle mat would pass for several. A
          // mat that leaves after 200 of them stays counted, so the others can still reach the
          // total.
          if (++sin_nada == 1) ++quietas;
          if (quietas == opciones.mesas) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          continue;
        }
        if (sin_nada > 0) --quietas;
        sin_nada = 0;
        // The claim has already returned when its start is noted, and its end is noted before the
        // result goes out. The logged time therefore lies inside the real one, and an overlap
        // found later cannot come from the measuring.
        Jugada jugada{propia.mesa, *tomada, pedida, Reloj::now(), {}, {}, false, "", Respuesta::RECHAZADO};
        jugada.ganador = azar() % 2 ? "rojo" : "azul";
        if (opciones.con_combate) std::this_thread::sleep_for(std::chrono::microseconds(500 + azar() % 1500));
        const Resultado resultado{
            tomada->pelea.numero, tomada->intento, jugada.ganador, {{"rojo", 1}, {"azul", 0}}, {{"mesa", propia.mesa}}};
        // With 7, the mat dies when its log holds 1, 8, 15... entries; the entry for a fight
        // claimed again counts towards that too.
        if (opciones.devolver_cada > 0 && mias.size() % opciones.devolver_cada == 1) {
          // The mat dies with the result in its outbox; the desk gives the fight back, which is claimed again
          // (by this mat or another), and the late result arrives after.
          jugada.hasta = Reloj::now();
          jugada.devuelta = true;
          // Stays empty if another mat takes the fight first or the store refuses; then this mat
          // has nothing more to log for it.
          std::optional<Tomada> otra_vez;
          try {
            tienda.devolver(tomada->pelea.numero);
            otra_vez = tienda.tomar(tomada->pelea.numero);
          } catch (const Rechazo&) {
          }
          // Carries the old attempt on purpose: the store must tell it from the new claim of the
          // same fight.
          jugada.respuesta = enviado(tienda, resultado);
          mias.push_back(jugada);
          if (otra_vez) {
            Jugada nueva{propia.mesa, *otra_vez, pedida,         Reloj::now(),        {},
                         {},          false,     jugada.ganador, Respuesta::RECHAZADO};
            nueva.hasta = Reloj::now();
            nueva.respuesta = enviado(tienda, {otra_vez->pelea.numero, otra_vez->intento, nueva.ganador,
                                               resultado.puntos, resultado.combate});
            mias.push_back(nueva);
          }
          continue;
        }
        jugada.hasta = Reloj::now();
        jugada.respuesta = enviado(tienda, resultado);
        jugada.contestado = Reloj::now();
        if (opciones.enviar_dos_veces) {
          // After an accepted result the only right answer to the repeat is that it was already
          // noted.
          const Respuesta otra = enviado(tienda, resultado);
          if (jugada.respuesta == Respuesta::ACEPTADO && otra != Respuesta::YA_ANOTADO)
            jugada.respuesta = Respuesta::RECHAZADO;  // the checker reports a repeat that did not settle
        }
        mias.push_back(jugada);
      }
      // Taken once, when the mat has finished, so that logging never makes one mat wait for
      // another during play.
      const std::lock_guard bloqueo(cerrojo);
      todas.insert(todas.end(), mias.begin(), mias.end());
    });
  }
  // The threads hold references to this function's locals, so none may outlive it.
  for (auto& h : hilos) h.join();
  return todas;
}

std::vector<std::string> comprobar(const Conexion& conexion, const std::vector<Jugada>& jugadas) {
  std::vector<std::string> fallos;
  Tienda tienda(conexion);
  const auto peleas = tienda.peleas();
  pg::Enlace_pg enlace(conexion);
  // The query gives the feeding fight in column 0 and the fed one in column 1, hence the swapped
  // indexes below.
  std::map<long long, std::vector<long long>> alimentan;  // fight -> the fights that feed it
  const auto filas = enlace.ejecutar("SELECT desde, hacia FROM alimenta");
  for (int i = 0; i < filas.cuantas(); ++i) alimentan[filas.entero(i, 1)].push_back(filas.entero(i, 0));
  // Read as text because the logged attempts it is compared with are strings.
  const auto aceptado = enlace.ejecutar("SELECT pelea, intento::text FROM resultado_enviado");
  std::map<long long, std::string> intento_aceptado;
  for (int i = 0; i < aceptado.cuantas(); ++i) intento_aceptado[aceptado.entero(i, 0)] = aceptado.texto(i, 1);

  std::map<long long, std::vector<const Jugada*>> por_pelea;
  std::set<std::string> devueltas;
  for (const auto& j : jugadas) {
    por_pelea[j.tomada.pelea.numero].push_back(&j);
    if (j.devuelta) devueltas.insert(j.tomada.intento);
  }
  // Points into peleas, which must not grow or be reordered from here on.
  std::map<long long, const Pelea*> pelea_de;
  for (const auto& p : peleas) pelea_de[p.numero] = &p;

  for (const auto& p : peleas) {
    // Makes an empty list for a fight nobody logged, so it counts as played 0 times. The lookups
    // further down may add more keys; a std::map keeps this reference valid through that.
    const auto& suyas = por_pelea[p.numero];
    const auto jugadas_de_verdad = std::count_if(suyas.begin(), suyas.end(), [](auto* j) { return !j->devuelta; });
    // A fight with an empty corner is a bye, so the rule of exactly one real claim does not apply
    // to it.
    const bool pase = !p.rojo || !p.azul;
    if (p.estado != TERMINADA) fallos.push_back("la pelea " + std::to_string(p.numero) + " quedó sin terminar");
    if (!pase && jugadas_de_verdad != 1)
      fallos.push_back("la pelea " + std::to_string(p.numero) + " se jugó " + std::to_string(jugadas_de_verdad) +
                       " veces");
    if (const auto it = intento_aceptado.find(p.numero); it != intento_aceptado.end() && devueltas.count(it->second))
      fallos.push_back("la pelea " + std::to_string(p.numero) +
                       " se quedó con el resultado de una mesa que ya no la tenía");
    for (const Jugada* j : suyas) {
      if (j->respuesta == Respuesta::RECHAZADO)
        fallos.push_back("un resultado de la pelea " + std::to_string(p.numero) + " no se asentó al repetirlo");
      // Claimed only after the fights that feed it ended, with their winners in its corners.
      for (long long desde : alimentan[p.numero]) {
        // A feeding fight given back does not count here, since its end is when the mat died and
        // not when the fight was decided.
        for (const Jugada* antes : por_pelea[desde])
          if (!antes->devuelta && antes->hasta > j->desde)
            fallos.push_back("la pelea " + std::to_string(p.numero) + " se tomó antes de que acabara la " +
                             std::to_string(desde));
      }
      // Compares the corners as they were at the claim with the final ones: a corner filled or
      // changed afterwards shows up here.
      if (quien(j->tomada.pelea.rojo) != quien(p.rojo) || quien(j->tomada.pelea.azul) != quien(p.azul))
        fallos.push_back("la pelea " + std::to_string(p.numero) + " se tomó con otros rincones");
    }
  }
  for (const auto& [hacia, desdes] : alimentan) {
    const Pelea& destino = *pelea_de.at(hacia);
    for (long long desde : desdes) {
      const Pelea& origen = *pelea_de.at(desde);
      if (!origen.ganador) continue;
      const auto& ganador = *origen.ganador == "rojo" ? origen.rojo : origen.azul;
      // Either corner will do, as the link does not say which one the winner goes to.
      if (quien(ganador) != quien(destino.rojo) && quien(ganador) != quien(destino.azul))
        fallos.push_back("el ganador de la pelea " + std::to_string(desde) + " no está en la " + std::to_string(hacia));
    }
  }

  // Nobody on two mats at once: the times each person was on a mat never overlap.
  std::map<std::string, std::vector<std::pair<Reloj::time_point, Reloj::time_point>>> en_mesa;
  for (const auto& j : jugadas)
    for (const auto& r : {j.tomada.pelea.rojo, j.tomada.pelea.azul}) en_mesa[quien(r)].emplace_back(j.desde, j.hasta);
  for (auto& [persona, veces] : en_mesa) {
    // Once sorted by start, comparing neighbours is enough: if a later time begins before an
    // earlier one ends, so does the one right after the earlier.
    std::sort(veces.begin(), veces.end());
    for (std::size_t i = 1; i < veces.size(); ++i)
      if (veces[i].first < veces[i - 1].second) {
        fallos.push_back(persona + " estuvo en dos mesas a la vez");
        // One report per person, however many times they overlap.
        break;
      }
  }

  // The engine, told every result fight by fight, draws exactly the fights the store drew.
  for (const auto& guardado : tienda.torneos()) {
    torneo::Torneo motor(guardado.nombre(), guardado.tipo(), guardado.categoria(), guardado.participantes(),
                         guardado.combates_por_persona(), guardado.clubes());
    motor.armar();
    auto por_jugar = guardado.peleas();
    // In round order, so that the winners of one round are in the engine before the results of the
    // next, which need them in their corners.
    std::sort(por_jugar.begin(), por_jugar.end(),
              [](const auto& a, const auto& b) { return std::pair(a.ronda, a.id) < std::pair(b.ronda, b.id); });
    for (const auto& p : por_jugar)
      if (p.ganador && !p.es_pase() && !motor.poner_ganador(p.id, *p.ganador))
        fallos.push_back(guardado.categoria() + ": el motor no acepta el resultado de la pelea " +
                         std::to_string(p.id));
    const auto& del_motor = motor.peleas();
    if (del_motor.size() != guardado.peleas().size()) {
      fallos.push_back(guardado.categoria() + ": el motor tiene " + std::to_string(del_motor.size()) +
                       " peleas y la tienda " + std::to_string(guardado.peleas().size()));
      // With different counts, going fight by fight would only repeat the same fault many times.
      continue;
    }
    for (const auto& m : del_motor) {
      const auto g = guardado.pelea(m.id);
      if (!g || g->ronda != m.ronda || quien(g->rojo, g->club_rojo) != quien(m.rojo, m.club_rojo) ||
          quien(g->azul, g->club_azul) != quien(m.azul, m.club_azul) || g->ganador != m.ganador)
        fallos.push_back(guardado.categoria() + ": la pelea " + std::to_string(m.id) + " no es la del motor");
    }
  }
  return fallos;
}

}  // namespace prueba
