#!/usr/bin/env bash
# Builds the Debian package of the program in a folder of its own (never build/) and prints the package's
# path as its last line.
#   scripts/paquete.sh [carpeta]   the folder of the build, build-paquete/ by default
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencias.sh
instalar_paquetes "${PAQUETES_PARA_CONSTRUIR[@]}" "${PAQUETES_PARA_EMPAQUETAR[@]}"
carpeta=$(realpath -m "${1:-build-paquete}")
[ "$carpeta" != "$(realpath -m build)" ] || { echo "paquete.sh: build/ es de las pruebas, elige otra carpeta" >&2; exit 2; }
# Debian's own hardening flags, as a package built by Debian gets them.
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B "$carpeta" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVELKARO_PORTABLE=OFF -DVELKARO_PRUEBAS=OFF >/dev/null
cmake --build "$carpeta" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
rm -f "$carpeta"/velkaro_*.deb
(cd "$carpeta" && cpack -G DEB >/dev/null)
ls "$carpeta"/velkaro_*_amd64.deb
