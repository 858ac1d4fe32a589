#pragma once
// A tournament on paper, A4: the bracket in landscape, drawn as the tournament dialog shows it (one column
// per round, the cards spread over the height, the winner in bold with a tick), or the standings of a points
// tournament in portrait; both headed by the tournament's name, its date and its champion.
#include <filesystem>

#include "records/torneo.h"

namespace pdf_torneo {

// Writes the PDF in one step (to a temporary name, then moved over `ruta`). Throws std::system_error or
// std::runtime_error when it cannot be written; nothing is left under `ruta` then.
void escribir(const ::torneo::Torneo& el_torneo, const std::filesystem::path& ruta);

}  // namespace pdf_torneo
