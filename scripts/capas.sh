#!/usr/bin/env bash
# The layers point only down: a file includes headers of its own folder and of the folders below it.
#   scripts/capas.sh [carpeta]   checks the tree at carpeta (the repository by default), lists every
#                                include that points up or sideways and fails when there is one
set -euo pipefail
raiz=${1:-"$(dirname "$0")/.."}
# The folders whose headers each folder may include; app/ (the entry), tests/ and bench/ may include any.
declare -A PERMITIDAS=(
  [core]="core"
  [records]="core records"
  [compartido]="core records compartido"
  [tablet]="core records tablet"
  [tools]="core records compartido tablet tools"
  [qt_ui]="core records compartido tablet qt_ui"
)
CARPETAS="core records compartido tablet tools qt_ui app tests bench"
mal=""
for capa in "${!PERMITIDAS[@]}"; do
  [ -d "$raiz/$capa" ] || continue
  while IFS= read -r -d '' archivo; do
    # "line:target" for each include, with any leading ./ and ../ taken off the target.
    while IFS=: read -r linea destino; do
      carpeta=${destino%%/*}
      [[ " $CARPETAS " == *" $carpeta "* && " ${PERMITIDAS[$capa]} " != *" $carpeta "* ]] || continue
      mal+="  ${archivo#"$raiz"/}:$linea incluye $destino"$'\n'
    done < <(awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*["<][^">]*[">]/) {
        destino = substr($0, RSTART, RLENGTH)
        sub(/^[^"<]*["<]/, "", destino); sub(/[">]$/, "", destino)
        while (destino ~ /^\.\.?\//) sub(/^\.\.?\//, "", destino)
        print FNR ":" destino
      }' "$archivo")
  done < <(find "$raiz/$capa" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) -print0)
done
if [ -n "$mal" ]; then
  echo "Inclusiones que apuntan hacia arriba o de lado entre capas:"
  printf '%s' "$mal" | sort
  exit 1
fi
