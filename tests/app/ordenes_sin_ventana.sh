#!/usr/bin/env bash
# The desk's orders from the command line, with no display at all: a list's preview and its import into the
# folder given by --carpeta, the tournament written as PDF and CSV, and a Spanish message with exit 1 when
# an order cannot be done.
#   ordenes_sin_ventana.sh <velkaro> <carpeta de fixturas>
set -euo pipefail
velkaro=$1
datos=$2
sin_pantalla=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
carpeta=$(mktemp -d)
trap 'rm -rf "$carpeta"' EXIT
falla() { echo "$*"; exit 1; }

vista=$("${sin_pantalla[@]}" "$velkaro" --carpeta "$carpeta" --importar "$datos/csv/dos_jose_garcia.csv")
grep -q "UTF-8 · separado por punto y coma · con cabecera" <<<"$vista" || falla "sin cómo se leyó: $vista"
grep -q "Se añaden 2 · 1 repetida en el archivo · 1 fila sin nombre" <<<"$vista" || falla "sin resumen: $vista"
grep -q "Línea 4: repetida, como la línea 2" <<<"$vista" || falla "sin la fila repetida: $vista"
[ ! -e "$carpeta/competidores.json" ] || falla "sin --aplicar se escribió la lista"

"${sin_pantalla[@]}" "$velkaro" --carpeta "$carpeta" --importar "$datos/csv/dos_jose_garcia.csv" --aplicar >/dev/null
grep -q "Tigres" "$carpeta/competidores.json" || falla "--aplicar no añadió a los competidores"
"${sin_pantalla[@]}" "$velkaro" --carpeta "$carpeta" --importar "$datos/csv/sin_cabecera.csv" --aplicar --jueces >/dev/null
grep -q "Zoe Ruiz" "$carpeta/jueces_dados_de_alta.json" || falla "--jueces no añadió a los jueces"

intenta() {
  set +e
  error=$("${sin_pantalla[@]}" "$velkaro" --carpeta "$carpeta" "$@" 2>&1 >/dev/null)
  codigo=$?
  set -e
  [ $codigo -eq 1 ] || falla "$* salió con $codigo"
}
intenta --exportar-cuadro "$carpeta/cuadro.pdf"
grep -q "No hay ningún torneo en" <<<"$error" || falla "sin torneo: $error"
intenta --importar "$datos/csv/libro_xlsx.csv"
grep -q "no es una lista CSV" <<<"$error" || falla "un libro de cálculo: $error"
intenta --aplicar
grep -q "van con «--importar" <<<"$error" || falla "--aplicar solo: $error"

cp "$datos/torneo/cuadro_a_medias.json" "$carpeta/torneo.json"
"${sin_pantalla[@]}" "$velkaro" --carpeta "$carpeta" --exportar-cuadro "$carpeta/cuadro.pdf" >/dev/null
pdftotext "$carpeta/cuadro.pdf" - | grep -q "Por definir" || falla "el PDF no tiene el cuadro"
"${sin_pantalla[@]}" "$velkaro" --carpeta "$carpeta" --exportar-cuadro "$carpeta/cuadro.csv" >/dev/null
grep -q "Puntos rojo" "$carpeta/cuadro.csv" && grep -q "Perdidos" "$carpeta/cuadro.csv" || falla "el CSV no tiene combates y tabla"
intenta --exportar-cuadro "$carpeta/cuadro.txt"
grep -q "tiene que terminar en .pdf" <<<"$error" || falla "otra extensión: $error"
