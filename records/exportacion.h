#pragma once
// Results out, as tables a spreadsheet opens (see csv.h): saved bouts, one row each or one row per mark,
// and a tournament's fights and standings. Every text a person typed is written so that no spreadsheet
// takes it for a formula.
#include <vector>

#include "core/json.h"
#include "records/csv.h"
#include "records/torneo.h"

namespace exportacion {

// One row per bout file (as `historial::leer` gives it): date, time, each corner's name and club, each
// corner's points, fouls and warnings, the winner's name or "Empate", the rounds and the marks that stand.
// A file's missing members give empty cells.
csv::Filas por_combate(const std::vector<Json>& combates);
// One row per mark of every bout, voided ones included, naming the bout by its date, time and corners.
csv::Filas por_golpe(const std::vector<Json>& combates);

// Every fight in creation order: its round as the dialog names it, both corners, the result, the points.
csv::Filas peleas(const torneo::Torneo& el_torneo);
// The standings, as the tournament dialog's table shows them, with the points scored and received.
csv::Filas clasificacion(const torneo::Torneo& el_torneo);

// The round's heading as the tournament dialog shows it: the bracket's name of the round, or "Vuelta %d".
std::string nombre_de_la_ronda(const torneo::Torneo& el_torneo, long long ronda);

}  // namespace exportacion
