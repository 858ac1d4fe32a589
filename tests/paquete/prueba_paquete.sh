#!/usr/bin/env bash
# The package as a gym gets it: built, installed with apt-get, asked its version, started under Xvfb by an
# ordinary user who saves a bout through the window, checked by lintian, and removed. Needs root.
#   prueba_paquete.sh <manos.so>   the hands loaded into the installed program (manos.cpp)
set -euo pipefail
manos_construidas=$1
raiz=$(cd "$(dirname "$0")/../.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "esta prueba instala un paquete: necesita root"; exit 1; }
# One installation at a time on this machine.
exec 9>/tmp/velkaro-prueba-paquete.lock
flock 9
if dpkg-query -W -f='${Status}' velkaro 2>/dev/null | grep -q "install ok installed"; then
  echo "velkaro ya está instalado en esta máquina: la prueba no lo toca"; exit 1
fi
trabajo=$(mktemp -d /tmp/velkaro-paquete.XXXXXX)
usuario=velkaro-prueba-$$
fallar() { echo "FALLO: $*"; [ -f "$trabajo/diario" ] && sed 's/^/  diario: /' "$trabajo/diario"; exit 1; }
limpiar() {
  pkill -u "$usuario" 2>/dev/null || true
  userdel -r "$usuario" 2>/dev/null || true
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq velkaro >/dev/null 2>&1 || true
  rm -rf "$trabajo"
}
trap limpiar EXIT

paquete=$("$raiz/scripts/paquete.sh" "$trabajo/construccion" | tail -1)
[[ "$(basename "$paquete")" == velkaro_*_amd64.deb ]] || fallar "paquete.sh no dio un paquete: $paquete"
lintian --fail-on error "$paquete" || fallar "lintian encontró errores"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$paquete" >/dev/null || fallar "apt-get install"
[ "$(velkaro --version)" = "Velkaro 1.3.0" ] || fallar "velkaro --version dio «$(velkaro --version)»"
appstreamcli validate --no-net /usr/share/metainfo/com.orvenda.velkaro.metainfo.xml >/dev/null ||
  fallar "appstreamcli rechaza la metainfo instalada"
desktop-file-validate /usr/share/applications/com.orvenda.velkaro.desktop || fallar "la entrada del menú no vale"
[ -f /usr/share/icons/hicolor/scalable/apps/velkaro.svg ] || fallar "falta el icono"

useradd -m -s /bin/bash "$usuario"
casa=$(getent passwd "$usuario" | cut -d: -f6)
datos="$casa/.local/share/velkaro"
chmod 755 "$trabajo"
install -m 644 "$manos_construidas" "$trabajo/manos.so"
# The tablet of the red judge and a port of its own; the service listens on loopback only.
puerto=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
token=prueba-$RANDOM$RANDOM
runuser -u "$usuario" -- mkdir -p "$datos"
printf '{"puerto": %s, "tablets_encendidas": true}\n' "$puerto" | runuser -u "$usuario" -- tee "$datos/ajustes.json" >/dev/null
printf '{"version": 1, "tablets": [{"nombre": "Juez de prueba", "token": "%s", "rincon": "rojo"}]}\n' "$token" |
  runuser -u "$usuario" -- tee "$datos/tablets.json" >/dev/null
touch "$trabajo/diario" && chown "$usuario" "$trabajo/diario"

runuser -u "$usuario" -- env -i HOME="$casa" PATH=/usr/bin:/bin LANG=C.UTF-8 COMBATE_SIN_RED=1 \
  LD_PRELOAD="$trabajo/manos.so" MANOS_DIARIO="$trabajo/diario" MANOS_SENAL="$trabajo/guardar" \
  xvfb-run -a -s "-screen 0 1280x1024x24" velkaro >"$trabajo/salida" 2>&1 &
programa=$!
for _ in $(seq 300); do grep -q "^arrancado" "$trabajo/diario" && break; sleep 0.1; done
grep -q "^arrancado" "$trabajo/diario" || fallar "la ventana no arrancó el reloj: $(cat "$trabajo/salida")"
python3 - "$puerto" "$token" <<'PY' || fallar "la tablet no pudo anotar"
import json, sys, urllib.request
puerto, token = sys.argv[1], sys.argv[2]
pedido = urllib.request.Request(f"http://127.0.0.1:{puerto}/golpe", data=json.dumps({"id": 1, "zona": "cabeza"}).encode(),
                                headers={"Authorization": f"Bearer {token}", "Content-Type": "application/json"})
with urllib.request.urlopen(pedido, timeout=10) as respuesta:
    assert respuesta.status == 200, respuesta.status
PY
touch "$trabajo/guardar"
for _ in $(seq 600); do kill -0 $programa 2>/dev/null || break; sleep 0.1; done
kill -0 $programa 2>/dev/null && fallar "el programa no se cerró tras guardar"
grep -q "^caja: Guardado | El combate quedó guardado en: $datos/combates/" "$trabajo/diario" ||
  fallar "no se vio el combate guardado en la carpeta del usuario"
guardado=$(find "$datos/combates" -name '*.json' | head -1)
[ -n "$guardado" ] || fallar "no hay combate en $datos/combates"
[ "$(stat -c %U "$guardado")" = "$usuario" ] || fallar "el combate no es del usuario"
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert [g["zona"] for g in d["golpes"]] == ["cabeza"], d' \
  "$guardado" || fallar "el combate guardado no tiene el golpe"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq velkaro >/dev/null || fallar "apt-get purge"
[ ! -e /usr/bin/velkaro ] || fallar "velkaro sigue instalado"
echo "paquete: construido, instalado, usado por $usuario, revisado y quitado"
