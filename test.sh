#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
#   ./test.sh             every test
#   ./test.sh --sanitize  non-UI tests under ASan+UBSan, concurrency tests under TSan
#   ./test.sh --fuzz [S]  the tablet protocol under libFuzzer for S seconds (660 by default)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencias.sh
instalar_paquetes "${PAQUETES_PARA_CONSTRUIR[@]}" "${PAQUETES_PARA_PROBAR[@]}"
export QT_QPA_PLATFORM=offscreen
if [ "${1:-}" = "--fuzz" ]; then
  # New inputs are kept in the build folder; the seed corpus in tests/ stays small.
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVELKARO_UI=OFF -DVELKARO_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$(nproc)" --target fuzz_protocolo
  mkdir -p build-fuzz/corpus_protocolo
  build-fuzz/bin/fuzz_protocolo -max_total_time="${2:-660}" build-fuzz/corpus_protocolo tests/tablet/corpus_protocolo
  exit 0
fi
if [ "${1:-}" = "--sanitize" ]; then
  configurar_y_construir build-asan -DCMAKE_BUILD_TYPE=Debug -DVELKARO_UI=OFF -DVELKARO_SANITIZAR=address
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -L sin_ui
  # g++ warns that TSan does not model Asio's fences; each socket is used by one thread only.
  configurar_y_construir build-tsan -DCMAKE_BUILD_TYPE=Debug -DVELKARO_UI=OFF -DVELKARO_SANITIZAR=thread \
    -DCMAKE_CXX_FLAGS=-Wno-tsan
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/supresiones_tsan.txt" \
    ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -L concurrencia
  exit 0
fi
# Only the browser tests need the node modules.
if [ -f tests/web/package.json ]; then
  instalar_node
  (cd tests/web && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error; })
fi
configurar_y_construir build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build --output-on-failure -j "$(nproc)"
