// The table without a screen, driven by JSON lines: one answer line per command, in order.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

const PROGRAMA = process.env.MESA_SIN_PANTALLA;

export class Mesa {
  static async abrir(opciones = []) {
    if (!PROGRAMA) throw new Error('MESA_SIN_PANTALLA must name the mesa_sin_pantalla program');
    const carpeta = fs.mkdtempSync(path.join(os.tmpdir(), 'velkaro-web-'));
    const mesa = new Mesa(carpeta, opciones);
    mesa.puerto = (await mesa.linea()).puerto;
    return mesa;
  }

  constructor(carpeta, opciones) {
    this.carpeta = carpeta;
    this.errores = '';
    this.esperando = [];
    this.lineas = [];
    this.proceso = spawn(PROGRAMA, ['--carpeta', carpeta, '--puerto', '0', '--host', '127.0.0.1', ...opciones],
      { stdio: ['pipe', 'pipe', 'pipe'] });
    this.proceso.stderr.on('data', (d) => { this.errores += d; });
    this.terminado = new Promise((resolver) => this.proceso.on('exit', resolver));
    this.proceso.on('exit', () => {
      for (const { rechazar } of this.esperando.splice(0)) {
        rechazar(new Error('mesa_sin_pantalla ended: ' + this.errores));
      }
    });
    readline.createInterface({ input: this.proceso.stdout }).on('line', (linea) => {
      const datos = JSON.parse(linea);
      const quien = this.esperando.shift();
      if (quien) quien.resolver(datos); else this.lineas.push(datos);
    });
  }

  linea() {
    if (this.lineas.length) return Promise.resolve(this.lineas.shift());
    return new Promise((resolver, rechazar) => this.esperando.push({ resolver, rechazar }));
  }

  // Sends one command and gives its answer; a refused command fails the test.
  async orden(op, argumentos = {}) {
    const respuesta = this.linea();
    this.proceso.stdin.write(JSON.stringify({ op, ...argumentos }) + '\n');
    const datos = await respuesta;
    if (datos.error) throw new Error(`${op}: ${datos.error}`);
    return datos;
  }

  direccion(ruta = '/') { return `http://127.0.0.1:${this.puerto}${ruta}`; }

  // A registration window for that corner; its address on this machine, carrying the code.
  async alta(rincon, nombre) {
    const { clave } = await this.orden('alta', nombre === undefined ? { rincon } : { rincon, nombre });
    return { clave, direccion: this.direccion('/?c=' + encodeURIComponent(clave)) };
  }

  // A judge's tablet registered over HTTP, as the Android client does: its token, and marks sent with it.
  async tablet(rincon, nombre) {
    const { clave } = await this.orden('alta', { rincon, nombre });
    const alta = await fetch(this.direccion('/vincular'), { method: 'POST', body: JSON.stringify({ clave }) });
    const { token } = await alta.json();
    let numero = 0;
    const marcar = async (zona) => {
      numero += 1;
      const r = await fetch(this.direccion('/golpe'), { method: 'POST', headers: { Authorization: `Bearer ${token}` },
        body: JSON.stringify({ id: `t${numero}`, zona }) });
      return r.json();
    };
    return { token, marcar };
  }

  async golpes() { return (await this.orden('golpes')).golpes; }
  async estado() { return (await this.orden('estado')).estado; }

  async cerrar() {
    if (this.proceso.exitCode === null) {
      this.proceso.stdin.end();
      const limite = setTimeout(() => this.proceso.kill('SIGKILL'), 5000);
      await this.terminado;
      clearTimeout(limite);
    }
    fs.rmSync(this.carpeta, { recursive: true, force: true });
  }
}

// Polls a condition of the table (or anything on the test's side) until it holds.
export async function hastaQue(condicion, { ms = 8000, cada = 50, que = 'the condition' } = {}) {
  const fin = Date.now() + ms;
  let ultimo;
  for (;;) {
    ultimo = await condicion();
    if (ultimo) return ultimo;
    if (Date.now() > fin) throw new Error(`${que} did not hold within ${ms} ms`);
    await new Promise((r) => setTimeout(r, cada));
  }
}
