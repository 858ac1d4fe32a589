// One device, more than one page: a reload while offline and a second tab lose no mark and count none twice.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import { Mesa, hastaQue } from './mesa.mjs';
import { abrirNavegador, darDeAlta, esperarLaCinta, esperarMarcable, nuevaPagina, tocar } from './navegador.mjs';

const OTRA = 'Esta página ya está abierta en otra pestaña';
const SERVICIO = /\/(estado|golpe|deshacer|zonas)$/;

let navegador;
let mesa;
let pagina;
before(async () => { navegador = await abrirNavegador(); });
after(async () => { await navegador.close(); });
beforeEach(async () => {
  mesa = await Mesa.abrir(['--segundos', '300']);
  pagina = await nuevaPagina(navegador);
  await darDeAlta(pagina, mesa, 'rojo');
  await mesa.orden('arrancar');
  await esperarMarcable(pagina);
});
afterEach(async () => {
  await pagina.context().close();
  await mesa.cerrar();
});

const lineas = (p) => p.evaluate(() => [...document.getElementById('cinta').children].map((l) => l.textContent));
const golpesEn = (n) => hastaQue(async () => { const g = await mesa.golpes(); return g.length === n && g; },
  { que: `${n} marks at the table` });
const ids = (p) => {
  const vistos = [];
  p.on('request', (r) => { if (r.url().endsWith('/golpe')) vistos.push(JSON.parse(r.postData()).id); });
  return vistos;
};

async function otraPestana() {
  const nueva = await pagina.context().newPage();
  nueva.errores = [];
  nueva.on('pageerror', (e) => nueva.errores.push(String(e)));
  return nueva;
}

describe('reloads and tabs', () => {
  it('keeps the marks of a reload while offline and sends each once', async () => {
    await pagina.route(SERVICIO, (ruta) => ruta.abort());
    await tocar(pagina, '[data-zona="cabeza"]');
    await tocar(pagina, '[data-zona="pecho"]');
    await pagina.reload();
    await pagina.waitForSelector('#entrada', { state: 'hidden' });
    await esperarLaCinta(pagina, 'Sin conexión con la mesa / 2 golpes sin mandar');
    await pagina.unroute(SERVICIO);
    const golpes = await golpesEn(2);
    assert.deepEqual(golpes.map((g) => g.zona), ['cabeza', 'pecho']);
    await pagina.waitForFunction(() => !document.getElementById('cinta').classList.contains('puesta'));
    await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.equal((await mesa.golpes()).length, 2);
  });

  it('takes marks only in the newest tab, which sends what the older one had queued', async () => {
    const deLaPrimera = ids(pagina);
    await pagina.route('**/golpe', (ruta) => ruta.abort());
    await tocar(pagina, '[data-zona="cabeza"]');
    await tocar(pagina, '[data-zona="pecho"]');

    const segunda = await otraPestana();
    const deLaSegunda = ids(segunda);
    await segunda.goto(mesa.direccion());
    await segunda.waitForSelector('#entrada', { state: 'hidden' });
    await esperarLaCinta(pagina, OTRA + ' / 2 golpes sin mandar');
    // The older tab refuses a tap and queues nothing.
    await tocar(pagina, '[data-zona="abdomen"]');
    assert.equal(await pagina.textContent('#aviso'), 'ESPERA' + OTRA);

    const golpes = await golpesEn(2);
    assert.deepEqual(golpes.map((g) => g.zona), ['cabeza', 'pecho']);
    await esperarMarcable(segunda);
    await tocar(segunda, '[data-zona="cara"]');
    assert.deepEqual((await golpesEn(3)).map((g) => g.zona), ['cabeza', 'pecho', 'cara']);
    await segunda.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.equal((await mesa.golpes()).length, 3);
    // The ids of the two tabs, loaded within the same second or not, never meet: each tab has its own
    // random part, and the three marks three ids.
    const todos = new Set([...deLaPrimera, ...deLaSegunda]);
    assert.equal(todos.size, 3, [...todos].join(' '));
    assert.equal(new Set([...todos].map((id) => id.replace(/-\d+$/, ''))).size, 2);
    assert.deepEqual([...pagina.errores, ...segunda.errores], []);
  });

  it('merges the stored queue instead of writing over what another tab stored', async () => {
    // A mark of the first tab reaches the table, but its answer is held back.
    let soltar;
    const retenida = new Promise((r) => { soltar = r; });
    await pagina.route('**/golpe', async (ruta) => { await retenida; await ruta.fallback(); });
    await tocar(pagina, '[data-zona="cabeza"]');

    // The second tab opens, cannot send, and queues a mark of its own.
    const segunda = await otraPestana();
    await segunda.route('**/golpe', (ruta) => ruta.abort());
    await segunda.goto(mesa.direccion());
    await segunda.waitForSelector('#entrada', { state: 'hidden' });
    await esperarMarcable(segunda);
    await tocar(segunda, '[data-zona="pecho"]');
    await esperarLaCinta(segunda, '2 golpes sin mandar, reintentando...');

    // The first tab hears its answer and writes the queue: the second tab's mark must stay in it.
    soltar();
    await golpesEn(1);
    await esperarLaCinta(segunda, 'Un golpe sin mandar, reintentando...');
    await segunda.reload();
    await segunda.waitForSelector('#entrada', { state: 'hidden' });
    assert.deepEqual(await lineas(segunda), ['Un golpe sin mandar, reintentando...']);
    await segunda.unroute('**/golpe');
    assert.deepEqual((await golpesEn(2)).map((g) => g.zona), ['cabeza', 'pecho']);
    await segunda.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.equal((await mesa.golpes()).length, 2);
  });
});
