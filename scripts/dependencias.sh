# Installs the Debian packages the project needs that are missing (sourced by run.sh and test.sh).
PAQUETES_PARA_CONSTRUIR=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins
  libboost-dev nlohmann-json3-dev libsodium-dev libutf8proc-dev libqrcodegencpp-dev
  zlib1g-dev  # the judge page and the public page are sent gzip-compressed
  libpq-dev   # the shared tournament on PostgreSQL
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-color-emoji qt6-translations-l10n
  qt6-l10n-tools  # lrelease builds the program's own translation file (qt_ui/traducciones) at build time
)
# What scripts/paquete.sh needs besides: dpkg-shlibdeps works out the package's dependencies.
PAQUETES_PARA_EMPAQUETAR=(dpkg-dev file)
PAQUETES_PARA_PROBAR=(
  xvfb xauth clang libclang-rt-14-dev clang-format-14 chromium zbar-tools poppler-utils python3
  pulseaudio pulseaudio-utils
  postgresql-15 nftables iproute2  # a throwaway server for the shared tournament, and a link to cut
  "${PAQUETES_PARA_EMPAQUETAR[@]}" lintian appstream desktop-file-utils libqt6svg6
)

instalar_paquetes() {
  local faltan=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
  done
  [ ${#faltan[@]} -eq 0 ] && return 0
  echo "Instalando: ${faltan[*]}"
  local como=()
  [ "$(id -u)" -ne 0 ] && como=(sudo)
  "${como[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${como[@]}" apt-get install -y -qq --no-install-recommends "${faltan[@]}"
}

# Node.js may come from elsewhere than Debian (with its own npm): install Debian's only when missing.
instalar_node() {
  command -v node >/dev/null && command -v npm >/dev/null && return 0
  instalar_paquetes nodejs npm
}

configurar_y_construir() {  # carpeta, opciones de cmake...
  local carpeta="$1"; shift
  cmake -S . -B "$carpeta" "$@" >/dev/null
  cmake --build "$carpeta" -j "$(nproc)"
}
