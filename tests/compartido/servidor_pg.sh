#!/usr/bin/env bash
# A throwaway PostgreSQL for the shared tournament's tests: no system service is used.
#   servidor_pg.sh arrancar <carpeta>   initdb in a new temporary folder (as "nobody" when run as root, since the
#                                       server refuses root; a folder of its own, since nobody may not reach the
#                                       build), then pg_ctl on a free port of 127.0.0.1 with the socket in that
#                                       folder; writes <carpeta>/puerto and <carpeta>/datos (the folder's path)
#   servidor_pg.sh parar <carpeta>      stops it and removes both folders
# PG_DIRECCION: the address to listen on instead of 127.0.0.1 (inside a network namespace of the test); clients
# of its own network are then let in too.
# The tests connect over TCP as "velkaro" (password "clave de prueba", checked by SCRAM) and may create databases.
set -euo pipefail
orden=$1
carpeta=$(realpath -m "$2")
BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
como=()
if [ "$(id -u)" -eq 0 ]; then como=(runuser -u nobody --); fi

if [ "$orden" = parar ]; then
  if [ -f "$carpeta/datos" ]; then
    datos=$(cat "$carpeta/datos")
    "${como[@]}" "$BIN/pg_ctl" -D "$datos/base" -m immediate -w -t 10 stop >/dev/null 2>&1 || true
    rm -rf "$datos"
  fi
  rm -rf "$carpeta"
  exit 0
fi

"$0" parar "$carpeta"
mkdir -p "$carpeta"
datos=$(mktemp -d /tmp/velkaro_pg.XXXXXX)
echo "$datos" >"$carpeta/datos"
[ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$datos"
direccion=${PG_DIRECCION:-127.0.0.1}
puerto=$(python3 -c 'import socket, sys; s=socket.socket(); s.bind((sys.argv[1], 0)); print(s.getsockname()[1])' "$direccion")
"${como[@]}" "$BIN/initdb" -D "$datos/base" -U postgres -A trust --auth-host=scram-sha-256 -E UTF8 \
  --no-locale --no-sync >/dev/null
cat >>"$datos/base/postgresql.conf" <<CONF
listen_addresses = '$direccion'
port = $puerto
unix_socket_directories = '$datos'
fsync = off
max_connections = 200
CONF
[ -n "${PG_DIRECCION:-}" ] && echo "host all velkaro samenet scram-sha-256" >>"$datos/base/pg_hba.conf"
"${como[@]}" "$BIN/pg_ctl" -D "$datos/base" -l "$datos/registro" -w -t 20 start >/dev/null
"$BIN/psql" -X -q -h "$datos" -p "$puerto" -U postgres -d postgres \
  -c "CREATE ROLE velkaro LOGIN CREATEDB PASSWORD 'clave de prueba'" >/dev/null
echo "$puerto" >"$carpeta/puerto"
