#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencias.sh
instalar_paquetes "${PAQUETES_PARA_CONSTRUIR[@]}"
configurar_y_construir build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/bin/velkaro "$@"
