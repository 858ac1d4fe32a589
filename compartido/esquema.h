#pragma once
// The store's tables, created and upgraded by the program itself: one step per version, each in its own
// transaction, under an advisory lock so that mats starting together upgrade once.
#include "compartido/pg.h"

namespace compartido::esquema {

// The version this program writes; a store of a later version is refused (Rechazo): an older program must not
// write into tables it does not know.
int version();

// Brings the store to `version()`. Throws SinServidor or Rechazo.
void preparar(pg::Enlace_pg& enlace);

}  // namespace compartido::esquema
