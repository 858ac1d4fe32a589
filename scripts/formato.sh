#!/usr/bin/env bash
# The one style of the C++ sources (.clang-format, clang-format 14).
#   scripts/formato.sh          lists the files that are not formatted and fails when there is one
#   scripts/formato.sh --poner  formats them in place
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format-14 >/dev/null || { echo "Falta clang-format-14 (apt-get install clang-format-14)"; exit 1; }
fuentes() { git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h'; }
if [ "${1:-}" = "--poner" ]; then
  fuentes | xargs -0 -r clang-format-14 -i
  exit 0
fi
# xargs fails when a file is off: the list of files is the verdict.
mal=$({ fuentes | xargs -0 -r -P "$(nproc)" -n 16 clang-format-14 --dry-run --Werror 2>&1 || true; } |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if [ -n "$mal" ]; then
  echo "Sin el formato de .clang-format (arréglalo con scripts/formato.sh --poner):"
  echo "$mal" | sed 's/^/  /'
  exit 1
fi
