// Keeping the judge's screen on: the wake lock where the browser grants one, else the tiny muted video the
// service serves, played after the judge's first touch and only while the page is shown.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import { Mesa, hastaQue } from './mesa.mjs';
import { abrirNavegador, darDeAlta, nuevaPagina, tocar } from './navegador.mjs';

let navegador;
let mesa;
before(async () => { navegador = await abrirNavegador(); });
after(async () => { await navegador.close(); });
beforeEach(async () => { mesa = await Mesa.abrir(); });
afterEach(async () => { await mesa.cerrar(); });

// Before the page's own script: the browser's wake lock as each case has it, and a page whose shown or hidden
// state the test sets (a headless browser never hides its tabs).
function prepararNavegador({ candado }) {
  window.candados = [];
  if (candado === 'sin') {
    delete Navigator.prototype.wakeLock;
  } else {
    const request = (tipo) => {
      window.candados.push(tipo);
      return candado === 'concedido' ? Promise.resolve(new EventTarget())
        : Promise.reject(new DOMException('Sólo en páginas seguras', 'NotAllowedError'));
    };
    Object.defineProperty(Navigator.prototype, 'wakeLock', { configurable: true, get: () => ({ request }) });
  }
  window.oculta = false;
  Object.defineProperty(Document.prototype, 'visibilityState',
    { configurable: true, get: () => (window.oculta ? 'hidden' : 'visible') });
  Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => window.oculta });
}

const video = (pagina) => pagina.evaluate(() => {
  const v = document.getElementById('despierta');
  return { pausado: v.paused, mudo: v.muted, enBucle: v.loop, enLinea: v.playsInline, fuente: v.currentSrc,
    tiempo: v.currentTime };
});
const corriendo = (pagina) => hastaQue(async () => { const v = await video(pagina); return !v.pausado && v.tiempo > 0 && v; },
  { que: 'the video playing' });
const mostrar = (pagina, oculta) => pagina.evaluate((oculta) => {
  window.oculta = oculta;
  document.dispatchEvent(new Event('visibilitychange'));
}, oculta);

describe('keeping the screen on', () => {
  it('takes the wake lock where the browser grants it, and plays no video', async () => {
    const pagina = await nuevaPagina(navegador);
    await pagina.addInitScript(prepararNavegador, { candado: 'concedido' });
    const pedidos = [];
    pagina.on('request', (r) => { if (r.url().endsWith('/despierta.mp4')) pedidos.push(r.url()); });
    await darDeAlta(pagina, mesa, 'rojo');
    await tocar(pagina, '[data-zona="pecho"]');
    await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.deepEqual(await pagina.evaluate(() => window.candados), ['screen']);
    assert.equal((await video(pagina)).pausado, true);
    assert.deepEqual(pedidos, [], 'the video is not even loaded');
  });

  for (const [caso, candado] of [['without the Wake Lock API', 'sin'], ['with the wake lock refused', 'negado']]) {
    it(`${caso}, plays the muted video after the first touch, and only while the page is shown`, async () => {
      const pagina = await nuevaPagina(navegador);
      await pagina.addInitScript(prepararNavegador, { candado });
      const respuestas = [];
      pagina.on('response', (r) => { if (r.url().includes('despierta')) respuestas.push([r.url(), r.status()]); });
      await darDeAlta(pagina, mesa, 'rojo');
      await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
      assert.equal((await video(pagina)).pausado, true, 'nothing plays before the judge touches the page');

      await tocar(pagina, '[data-zona="pecho"]');  // the clock is stopped: a touch all the same
      const v = await corriendo(pagina);
      assert.deepEqual([v.mudo, v.enBucle, v.enLinea], [true, true, true]);
      assert.equal(v.fuente, mesa.direccion('/despierta.mp4'), 'the video comes from the service itself');
      assert.ok(respuestas.length > 0 && respuestas.every(([url, estado]) =>
        url === mesa.direccion('/despierta.mp4') && (estado === 200 || estado === 206)), JSON.stringify(respuestas));

      await mostrar(pagina, true);
      assert.equal((await video(pagina)).pausado, true, 'hidden, the page stops the video');
      await mostrar(pagina, false);
      await corriendo(pagina);
      assert.deepEqual(pagina.errores, []);
    });
  }
});
