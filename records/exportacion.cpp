/*
 * Builds the rows of four lists for spreadsheets: bouts, blows, tournament fights and standings.
 * Bouts arrive as raw JSON and are read through helpers that give a null value for an absent
 * member, while the tournament lists ask the tournament object for its fights, names and
 * standings. Each list opens with a header row, and the cells of the later rows match it by
 * position alone, so a column has to be added in both places. Text goes through csv::texto, but
 * numbers do not.
 */
#include "records/exportacion.h"

#include <string>

#include "core/combate.h"
#include "core/tiempo.h"

namespace exportacion {

namespace {

// Gives a shared null when `objeto` is no object or lacks the key, so calls can be nested without
// checking each level. Otherwise the reference points into `objeto`, which must outlive it.
const Json& miembro(const Json& objeto, const std::string& clave) {
  static const Json nada;
  if (!objeto.is_object()) return nada;
  const auto encontrado = objeto.find(clave);
  return encontrado == objeto.end() ? nada : *encontrado;
}

// A whole number as written, or an empty cell when the file has none.
std::string numero(const Json& valor) {
  // Left without csv::texto on purpose: the guard it puts before a leading minus would turn a
  // negative number into text.
  const auto entero = json::entero_truncado(valor);
  return entero ? std::to_string(*entero) : std::string();
}

std::string de_persona(const Json& objeto, const char* clave) { return csv::texto(json::texto(objeto, clave)); }

// The bout's date and time apart, from its `fecha`, or from `cuando` when that is missing.
std::pair<std::string, std::string> fecha_y_hora(const Json& datos) {
  std::string fecha = json::texto(datos, "fecha");
  if (fecha.empty() && miembro(datos, "cuando").is_number())
    fecha = tiempo::local(miembro(datos, "cuando").get<double>(), "%Y-%m-%d %H:%M:%S");
  // The format used for `cuando` has a single space between date and time, so both sources are
  // split the same way. A text without a space goes whole into the date column and leaves the time
  // empty.
  const auto espacio = fecha.find(' ');
  if (espacio == std::string::npos) return {csv::texto(fecha), ""};
  return {csv::texto(fecha.substr(0, espacio)), csv::texto(fecha.substr(espacio + 1))};
}

std::string si_no(const Json& valor) { return json::verdadero(valor) ? "sí" : "no"; }

}  // namespace

csv::Filas por_combate(const std::vector<Json>& combates) {
  csv::Filas filas{{"Fecha", "Hora", "Rojo", "Club rojo", "Azul", "Club azul", "Puntos rojo", "Faltas rojo",
                    "Amonestaciones rojo", "Puntos azul", "Faltas azul", "Amonestaciones azul", "Ganador", "Asaltos",
                    "Golpes"}};
  for (const Json& datos : combates) {
    const Json& competidores = miembro(datos, "competidores");
    const Json& resumen = miembro(datos, "resumen");
    const auto [fecha, hora] = fecha_y_hora(datos);
    csv::Fila fila{fecha, hora};
    // The header names red before blue, so the order of combate::RINCONES decides whether names
    // and scores land under the right title, here and in the loop below.
    for (const std::string& rincon : combate::RINCONES) {
      fila.push_back(de_persona(miembro(competidores, rincon), "nombre"));
      fila.push_back(de_persona(miembro(competidores, rincon), "club"));
    }
    for (const std::string& rincon : combate::RINCONES) {
      const Json& tanteo = miembro(resumen, rincon);
      for (const char* cuenta : {"puntos", "faltas", "amonestaciones"}) fila.push_back(numero(miembro(tanteo, cuenta)));
    }
    // Without a summary the winner's cell stays empty, which keeps an unknown result apart from a
    // tie. The tie is tested before the name, so a tied bout shows "Empate" whatever name the
    // summary holds.
    const bool hay_resumen = resumen.is_object() && !resumen.empty();
    fila.push_back(!hay_resumen                                  ? std::string()
                   : json::verdadero(miembro(resumen, "empate")) ? std::string("Empate")
                                                                 : de_persona(resumen, "nombre_del_ganador"));
    fila.push_back(numero(miembro(datos, "asalto")));
    fila.push_back(numero(miembro(resumen, "golpes")));
    filas.push_back(std::move(fila));
  }
  return filas;
}

csv::Filas por_golpe(const std::vector<Json>& combates) {
  csv::Filas filas{{"Fecha", "Hora", "Rojo", "Azul", "N.º", "Asalto", "Rincón", "Quién pegó", "Dónde", "Puntos",
                    "Falta", "Anulado", "Juez", "Hora del golpe"}};
  for (const Json& datos : combates) {
    const Json& competidores = miembro(datos, "competidores");
    // Worked out once per bout and repeated on each of its rows, so that a row still tells its
    // bout after the list is sorted or filtered.
    const auto [fecha, hora] = fecha_y_hora(datos);
    const Json& golpes = miembro(datos, "golpes");
    // A bout without a list of blows adds no rows here, though `por_combate` still gives it one.
    if (!golpes.is_array()) continue;
    for (const Json& golpe : golpes) {
      const std::string rincon = json::texto(golpe, "rincon");
      const Json& cuando = miembro(golpe, "cuando");
      // The blow's `rincon` is also the key that finds who struck it among the competitors.
      // Annulled blows are listed too, told apart only by their own column, so adding up the
      // points column counts them.
      filas.push_back({fecha, hora, de_persona(miembro(competidores, combate::ROJO), "nombre"),
                       de_persona(miembro(competidores, combate::AZUL), "nombre"), numero(miembro(golpe, "id")),
                       numero(miembro(golpe, "asalto")), csv::texto(rincon),
                       de_persona(miembro(competidores, rincon), "nombre"),
                       csv::texto(combate::nombre_de(json::texto(golpe, "zona"))), numero(miembro(golpe, "puntos")),
                       si_no(miembro(golpe, "falta")), si_no(miembro(golpe, "anulado")), de_persona(golpe, "juez"),
                       cuando.is_number() ? tiempo::local(cuando.get<double>(), "%H:%M:%S") : std::string()});
    }
  }
  return filas;
}

std::string nombre_de_la_ronda(const torneo::Torneo& el_torneo, long long ronda) {
  // On points, rounds are simply numbered; otherwise the name depends on the total number of
  // rounds as well as on this one.
  if (el_torneo.tipo() == torneo::PUNTUACION) return "Vuelta " + std::to_string(ronda);
  return torneo::nombre_de_ronda(ronda, el_torneo.rondas());
}

csv::Filas peleas(const torneo::Torneo& el_torneo) {
  csv::Filas filas{{"Ronda", "N.º", "Rojo", "Azul", "Resultado", "Puntos rojo", "Puntos azul", "Cuándo"}};
  for (const torneo::Pelea& pelea : el_torneo.peleas()) {
    std::string resultado;
    // The order of these cases matters: a bye is settled first, whatever winner it carries, and a
    // tie comes before the named winner because `ganador` holds "empate" in place of a corner. A
    // finished fight that fits none of them keeps an empty result.
    if (pelea.es_pase()) {
      resultado = "pasa directo";
    } else if (pelea.ganador == "empate") {
      resultado = "Empate";
    } else if (pelea.quien_gano()) {
      resultado = "Gana " + el_torneo.como_se_llama(pelea, *pelea.ganador);
    } else if (!pelea.terminada()) {
      resultado = "por pelear";
    }
    // Points are looked up with `miembro`, so a fight that has none for a corner gets an empty
    // cell rather than a zero.
    filas.push_back({csv::texto(nombre_de_la_ronda(el_torneo, pelea.ronda)), std::to_string(pelea.id),
                     csv::texto(el_torneo.como_se_llama(pelea, combate::ROJO)),
                     csv::texto(el_torneo.como_se_llama(pelea, combate::AZUL)), csv::texto(resultado),
                     numero(miembro(pelea.puntos, combate::ROJO)), numero(miembro(pelea.puntos, combate::AZUL)),
                     pelea.cuando ? tiempo::local(*pelea.cuando, "%Y-%m-%d %H:%M") : std::string()});
  }
  return filas;
}

csv::Filas clasificacion(const torneo::Torneo& el_torneo) {
  csv::Filas filas{
      {"#", "Nombre", "Combates", "Ganados", "Empates", "Perdidos", "Puntos", "A favor", "En contra", "Dif."}};
  for (const torneo::Fila& fila : el_torneo.tabla()) {
    // The difference can be negative, 3 for and 8 against giving -5, and goes in as a plain number
    // so that the spreadsheet can sort it.
    filas.push_back({std::to_string(fila.puesto), csv::texto(el_torneo.como_se_llama(fila.nombre, fila.club)),
                     std::to_string(fila.combates), std::to_string(fila.ganados), std::to_string(fila.empatados),
                     std::to_string(fila.perdidos), std::to_string(fila.puntos), std::to_string(fila.a_favor),
                     std::to_string(fila.en_contra), std::to_string(fila.a_favor - fila.en_contra)});
  }
  return filas;
}

}  // namespace exportacion
