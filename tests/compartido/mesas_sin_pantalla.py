"""Headless mats of the shared tournament for the tests: each a mesa_sin_pantalla with its own data folder,
driven one JSON order per line; and the test server's database made for them."""
import json
import os
import select
import subprocess
import tempfile
import time

CLAVE = "clave de prueba"


class Mesa:
    def __init__(self, programa, carpeta, conexion, nombre, prefijo=(), otras=()):
        os.makedirs(carpeta, exist_ok=True)
        clave = os.path.join(carpeta, "torneo_compartido.clave")
        with open(os.open(clave, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
            f.write("*:*:*:velkaro:%s\n" % CLAVE)
        self.carpeta = carpeta
        self.proceso = subprocess.Popen(
            [*prefijo, programa, "--carpeta", carpeta, "--puerto", "0", "--host", "127.0.0.1",
             "--torneo-compartido", conexion, "--mesa", nombre, *otras],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.linea(10)  # {"puerto": …}

    def linea(self, plazo):
        listo, _, _ = select.select([self.proceso.stdout], [], [], plazo)
        if not listo:
            raise TimeoutError("la mesa no contestó en %s s" % plazo)
        return json.loads(self.proceso.stdout.readline())

    def orden(self, op, plazo=30, **argumentos):
        self.proceso.stdin.write(json.dumps({"op": op, **argumentos}) + "\n")
        self.proceso.stdin.flush()
        return self.linea(plazo)

    def cerrar(self):
        try:
            self.orden("salir", plazo=5)
        except Exception:
            pass
        self.proceso.kill()
        self.proceso.wait()


def poner_torneo(carpeta, tipo, personas, vueltas=1):
    os.makedirs(carpeta, exist_ok=True)
    with open(os.path.join(carpeta, "torneo.json"), "w") as f:
        json.dump({"nombre": "Abierto", "tipo": tipo, "categoria": "Kumite", "participantes": personas,
                   "clubes": ["Club %d" % i for i in range(len(personas))], "combates_por_persona": vueltas}, f)


def base_nueva(host, puerto, prefijo=()):
    """A new database on the test server; its name is ours, never outside text."""
    nombre = "mesas_%d_%d" % (os.getpid(), time.monotonic_ns() % 10**9)
    with tempfile.NamedTemporaryFile("w", delete=False) as f:
        f.write("*:*:*:velkaro:%s\n" % CLAVE)
    os.chmod(f.name, 0o600)
    try:
        subprocess.run([*prefijo, "/usr/lib/postgresql/15/bin/psql", "-X", "-q", "-h", host, "-p", str(puerto),
                        "-U", "velkaro", "-d", "postgres", "-c", "CREATE DATABASE " + nombre],
                       check=True, env={**os.environ, "PGPASSFILE": f.name}, timeout=30)
    finally:
        os.unlink(f.name)
    return nombre
