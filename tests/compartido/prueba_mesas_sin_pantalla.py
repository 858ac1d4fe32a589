#!/usr/bin/env python3
"""Two headless mats and the desk's give-back, on the test server: the orders of the shared tournament.
   prueba_mesas_sin_pantalla.py <mesa_sin_pantalla> <carpeta del servidor de prueba>"""
import os
import sys
import tempfile

from mesas_sin_pantalla import Mesa, base_nueva, poner_torneo

programa, servidor = sys.argv[1], sys.argv[2]
puerto = int(open(os.path.join(servidor, "puerto")).read())
base = base_nueva("127.0.0.1", puerto)
conexion = "velkaro@127.0.0.1:%d/%s" % (puerto, base)
fallos = []


def esperar(condicion, que):
    if not condicion:
        fallos.append(que)


with tempfile.TemporaryDirectory() as carpeta:
    # A round robin: with no tablets the bouts end 0-0, and a tie counts there.
    poner_torneo(os.path.join(carpeta, "uno"), "puntuacion", ["Ana", "Bea", "Cris", "Dani"], 1)
    uno = Mesa(programa, os.path.join(carpeta, "uno"), conexion, "Tatami 1")
    dos = Mesa(programa, os.path.join(carpeta, "dos"), conexion, "Tatami 2")
    try:
        esperar(uno.orden("subir_torneo").get("categoria") == "Kumite", "subir_torneo")
        esperar("error" in uno.orden("subir_torneo"), "una categoría subida dos veces")
        a = uno.orden("tomar_pelea")["pelea"]
        b = dos.orden("tomar_pelea")["pelea"]
        esperar(a["rojo"] == "Ana" and a["azul"] == "Dani" and a["club_rojo"] == "Club 0", "los rincones: %s" % a)
        esperar({b["rojo"], b["azul"]} == {"Bea", "Cris"}, "la otra pelea: %s" % b)
        esperar(uno.orden("estado")["estado"]["marcador"]["rojo"]["nombre"] == "Ana", "el nombre en la mesa")
        esperar(dos.orden("tomar_pelea")["pelea"]["numero"] == b["numero"], "la pelea que ya tenía")
        guardado = dos.orden("guardar")
        esperar(guardado.get("enviado") is True and guardado.get("pendientes") == 0, "guardar: %s" % guardado)
        # The desk takes the first mat's fight back; its late result is not counted, and it is told.
        esperar(dos.orden("devolver_pelea", numero=a["numero"]) == {"ok": True, "devuelta": True}, "devolver")
        tarde = uno.orden("guardar")
        esperar(any("ya no era de esta mesa" in aviso for aviso in tarde.get("avisos", [])), "tarde: %s" % tarde)
        esperar(uno.orden("pendientes")["pendientes"] == [], "el buzón vacío")
        peleas = {p["numero"]: p for p in dos.orden("peleas")["peleas"]}
        esperar(peleas[b["numero"]]["estado"] == "terminada" and peleas[b["numero"]]["ganador"] == "empate",
                "la pelea jugada: %s" % peleas[b["numero"]])
        esperar(peleas[a["numero"]]["estado"] == "lista" and peleas[a["numero"]]["mesa"] is None,
                "la pelea devuelta: %s" % peleas[a["numero"]])
        esperar(list(peleas[a["numero"]])[:8] == ["numero", "categoria", "ronda", "rojo", "azul", "estado", "mesa",
                                                   "ganador"], "los miembros de peleas")
    finally:
        uno.cerrar()
        dos.cerrar()

for f in fallos:
    print("FALLO:", f)
sys.exit(1 if fallos else 0)
