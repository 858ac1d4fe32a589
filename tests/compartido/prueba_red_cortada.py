#!/usr/bin/env python3
"""The link between a mat and the server cut for 10 s while a result is on its way, with and without the
connection's time-outs: nothing lost, nothing doubled, the outbox empty after. Root only: the server and the mat
live in two network namespaces the test makes, joined by a veth pair, and nftables drops what the server sends
to the mat, so the result commits and its answer is lost (the case in doubt).
   prueba_red_cortada.py <mesa_sin_pantalla> <servidor_pg.sh>"""
import os
import subprocess
import sys
import tempfile
import threading
import time

from mesas_sin_pantalla import Mesa, base_nueva, poner_torneo

if os.geteuid() != 0:
    print("hace falta root para las redes de la prueba")
    sys.exit(77)

programa, servidor_pg = sys.argv[1], sys.argv[2]
SEGUNDOS_DE_CORTE = 10
n = os.getpid()
SRV, MESA = "vk_srv_%d" % n, "vk_mesa_%d" % n
VS, VM = "vks%d" % n, "vkm%d" % n
DIR_SRV = "10.231.7.1"
fallos = []


def ip(*argumentos):
    subprocess.run(["ip", *argumentos], check=True)


def en(ns, *orden, **kw):
    return subprocess.run(["ip", "netns", "exec", ns, *orden], check=True, timeout=60, **kw)


def preparar_red():
    ip("netns", "add", SRV)
    ip("netns", "add", MESA)
    ip("link", "add", VS, "type", "veth", "peer", "name", VM)
    ip("link", "set", VS, "netns", SRV)
    ip("link", "set", VM, "netns", MESA)
    ip("-n", SRV, "addr", "add", DIR_SRV + "/24", "dev", VS)
    ip("-n", MESA, "addr", "add", "10.231.7.2/24", "dev", VM)
    for ns, dispositivo in ((SRV, VS), (MESA, VM)):
        ip("-n", ns, "link", "set", dispositivo, "up")
        ip("-n", ns, "link", "set", "lo", "up")


def cortar():
    en(SRV, "nft", "add table inet corte")
    en(SRV, "nft", "add chain inet corte salida { type filter hook output priority 0 ; policy accept ; }")
    en(SRV, "nft", "add rule inet corte salida oifname %s drop" % VS)


def unir():
    en(SRV, "nft", "delete table inet corte")


def psql(puerto, base, sql, carpeta):
    clave = os.path.join(carpeta, "clave_psql")
    with open(os.open(clave, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
        f.write("*:*:*:velkaro:clave de prueba\n")
    salida = en(SRV, "/usr/lib/postgresql/15/bin/psql", "-X", "-At", "-h", DIR_SRV, "-p", str(puerto), "-U",
                "velkaro", "-d", base, "-c", sql, capture_output=True, text=True, env={**os.environ, "PGPASSFILE": clave})
    return salida.stdout.strip()


def una_vuelta(puerto, carpeta, con_plazos):
    modo = "con plazos" if con_plazos else "sin plazos"
    base = base_nueva(DIR_SRV, puerto, prefijo=("ip", "netns", "exec", SRV))
    mat = os.path.join(carpeta, base)
    poner_torneo(mat, "puntuacion", ["Ana", "Bea", "Cris", "Dani"], 3)
    mesa = Mesa(programa, mat, "velkaro@%s:%d/%s" % (DIR_SRV, puerto, base), "Tatami 1",
                prefijo=("ip", "netns", "exec", MESA), otras=() if con_plazos else ("--sin-plazos",))
    try:
        mesa.orden("subir_torneo")
        jugadas = 0
        inicio = time.monotonic()
        while jugadas < 6 and time.monotonic() - inicio < 120:
            tomada = mesa.orden("tomar_pelea")
            if "error" in tomada:  # reconnecting after the cut
                time.sleep(0.5)
                continue
            if jugadas == 2:
                cortar()
                threading.Timer(SEGUNDOS_DE_CORTE, unir).start()
                antes = time.monotonic()
                guardado = mesa.orden("guardar", plazo=60)
                print("%s: guardar durante el corte contestó en %.1f s: %s" % (modo, time.monotonic() - antes,
                                                                          guardado), flush=True)
                while mesa.orden("pendientes")["pendientes"] and time.monotonic() - antes < 60:
                    time.sleep(0.5)
                print("%s: el buzón quedó vacío %.1f s después de guardar" % (modo, time.monotonic() - antes),
                      flush=True)
            else:
                mesa.orden("guardar")
            jugadas += 1
        if mesa.orden("pendientes")["pendientes"]:
            fallos.append("%s: quedan resultados en el buzón" % modo)
        peleas = mesa.orden("peleas")["peleas"]
        if len(peleas) != 6 or any(p["estado"] != "terminada" for p in peleas):
            fallos.append("%s: peleas sin terminar: %s" % (modo, peleas))
        if psql(puerto, base, "SELECT count(*) FROM resultado_enviado", carpeta) != "6":
            fallos.append("%s: no hay seis resultados" % modo)
        if len(os.listdir(os.path.join(mat, "combates"))) != 6:
            fallos.append("%s: no hay seis combates guardados" % modo)
    finally:
        mesa.cerrar()


with tempfile.TemporaryDirectory() as carpeta:
    servidor = os.path.join(carpeta, "servidor")
    try:
        try:
            preparar_red()
        except subprocess.CalledProcessError as e:
            print("no se pueden hacer las redes de la prueba aquí (%s)" % e)
            sys.exit(77)
        en(SRV, "env", "PG_DIRECCION=" + DIR_SRV, servidor_pg, "arrancar", servidor)
        puerto = int(open(os.path.join(servidor, "puerto")).read())
        empieza = time.monotonic()
        una_vuelta(puerto, carpeta, con_plazos=True)
        una_vuelta(puerto, carpeta, con_plazos=False)
        print("las dos vueltas: %.0f s" % (time.monotonic() - empieza))
    finally:
        subprocess.run(["ip", "netns", "exec", SRV, servidor_pg, "parar", servidor])
        subprocess.run(["ip", "netns", "del", SRV])
        subprocess.run(["ip", "netns", "del", MESA])

for f in fallos:
    print("FALLO:", f)
sys.exit(1 if fallos else 0)
