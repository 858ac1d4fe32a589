#!/usr/bin/env bash
# Runs a test program as an ordinary user: as root (CI) through the user "nobody", since root writes anywhere
# and a case about a folder without permission would only be skipped.
#   como_usuario_comun.sh <programa> [argumentos…]
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then exec "$@"; fi
cd /tmp
exec setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env "$@"
