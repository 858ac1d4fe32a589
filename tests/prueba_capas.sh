#!/usr/bin/env bash
# The layer check refuses each include that points up or sideways, names its file and line, and lets
# through what may be included: each case is a one-file tree of its own.
#   tests/prueba_capas.sh <scripts/capas.sh>
set -uo pipefail
capas=$1
arbol=$(mktemp -d)
trap 'rm -rf "$arbol"' EXIT
fallos=0

# Lays `texto` as the one file `archivo` of the tree and runs the check over it.
poner_y_comprobar() {
  rm -rf "${arbol:?}"/*
  mkdir -p "$arbol/$(dirname "$1")"
  printf '%b' "$2" >"$arbol/$1"
  salida=$("$capas" "$arbol" 2>&1)
  codigo=$?
}

# rechaza <archivo> <line of the offending include> <texto>
rechaza() {
  poner_y_comprobar "$1" "$3"
  if [ $codigo -eq 0 ] || [[ "$salida" != *"  $1:$2 incluye "* ]]; then
    echo "FALLA: $1 con «$3» debía rechazarse por su línea $2; dijo ($codigo): $salida"
    fallos=$((fallos + 1))
  fi
}

# deja <archivo> <texto>
deja() {
  poner_y_comprobar "$1" "$2"
  if [ $codigo -ne 0 ]; then
    echo "FALLA: $1 con «$2» debía pasar; dijo ($codigo): $salida"
    fallos=$((fallos + 1))
  fi
}

rechaza core/zonas.h 1 '#include "records/rutas.h"\n'
rechaza core/combate.cpp 2 '#include <vector>\n#include "tablet/mesa.h"\n'
rechaza records/historial.cpp 2 '#include "core/json.h"\n#include "tablet/jueces.h"\n'
rechaza tablet/mesa.h 2 '#include "core/json.h"\n#include "app/version.h"\n'
rechaza tablet/servidor.cpp 1 '#include "qt_ui/app_qt.h"\n'
rechaza tablet/red.h 1 '  #  include "../qt_ui/estilos_qt.h"\n'
rechaza records/rutas.h 1 '#include <qt_ui/dialogos_qt.h>\n'
rechaza tools/ordenes.cpp 1 '#include "qt_ui/marcador_qt.h"\n'
rechaza qt_ui/app_qt.cpp 1 '#include "app/main.h"\n'
rechaza tablet/jueces.cpp 1 '#include "tests/comun/carpeta_temporal.h"\n'
rechaza core/version.h.in 1 '#include "qt_ui/catalogo.h"\n'
deja tablet/mesa.cpp '#include <vector>\n#include "core/json.h"\n#include "records/rutas.h"\n#include "tablet/mesa.h"\n'
deja qt_ui/refresco_qt.cpp '#include "tablet/mesa.h"\n#include "qt_ui/app_qt.h"\n'
deja app/main.cpp '#include "qt_ui/app_qt.h"\n'
deja tablet/pagina.h '// #include "qt_ui/app_qt.h" would point up\n#include "core/zonas.h"\n'
deja tests/qt_ui/prueba.cpp '#include "qt_ui/app_qt.h"\n#include "app/main.h"\n'

[ $fallos -eq 0 ] || exit 1
echo "La comprobación de capas rechaza lo que debe y deja pasar lo demás."
