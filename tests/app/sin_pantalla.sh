#!/usr/bin/env bash
# `velkaro --version` and `--help` answer with no display at all, and a bad option fails with a hint.
#   sin_pantalla.sh <velkaro>
set -euo pipefail
velkaro=$1
sin_pantalla=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
version=$("${sin_pantalla[@]}" "$velkaro" --version)
[ "$version" = "Velkaro 1.3.0" ] || { echo "--version dio: $version"; exit 1; }
ayuda=$("${sin_pantalla[@]}" "$velkaro" --help)
grep -q -- "--carpeta CARPETA" <<<"$ayuda" || { echo "--help no nombra --carpeta: $ayuda"; exit 1; }
set +e
error=$("${sin_pantalla[@]}" "$velkaro" --no-existe 2>&1 >/dev/null)
codigo=$?
set -e
[ $codigo -eq 2 ] || { echo "una opción desconocida salió con $codigo"; exit 1; }
grep -q "opción desconocida «--no-existe»" <<<"$error" && grep -q -- "--help" <<<"$error" ||
  { echo "el error no se entiende: $error"; exit 1; }
