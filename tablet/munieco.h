#pragma once
// The one geometry of the body drawn by every screen: shapes per zone on a 200 × 385 canvas,
// the parts that are drawn but cannot be touched, and what a painter derives from the zone table.
#include "core/json.h"

namespace munieco {

// The drawing table served at GET /zonas, computed afresh from the live zone table.
Json tabla();

}  // namespace munieco
