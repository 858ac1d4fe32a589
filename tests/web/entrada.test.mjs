// Entering the judge screen: from the address code, a typed code, the stored token; and leaving it.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import { Mesa, hastaQue } from './mesa.mjs';
import { abrirNavegador, darDeAlta, esperarMarcable, esperarPintado, nuevaPagina, tocar } from './navegador.mjs';

const DESVINCULADA = 'Esta tablet ya no está dada de alta. Pide un código nuevo.';
const GASTADO = 'El código ya no sirve. Pide uno nuevo en la computadora.';

let navegador;
let mesa;
before(async () => { navegador = await abrirNavegador(); });
after(async () => { await navegador.close(); });
beforeEach(async () => { mesa = await Mesa.abrir(); });
afterEach(async () => { await mesa.cerrar(); });

const texto = (pagina, selector) => pagina.locator(selector).textContent();
const token = (pagina) => pagina.evaluate(() => window.localStorage.getItem('combate.token'));

describe('entering', () => {
  it('shows the entry screen with its texts before anything else', async () => {
    const pagina = await nuevaPagina(navegador);
    await pagina.goto(mesa.direccion());
    assert.equal(await pagina.title(), 'Velkaro');
    assert.equal(await texto(pagina, '#entrada h1'), 'Velkaro');
    assert.equal(await texto(pagina, '#entrada p'),
      'Escribe el código que sale en la computadora, o vuelve a leer el código QR con la cámara de la tablet.');
    assert.equal(await pagina.getAttribute('#clave', 'placeholder'), 'Código');
    assert.equal(await pagina.getAttribute('#clave', 'aria-label'), 'Código');
    assert.equal(await pagina.getAttribute('#clave', 'inputmode'), 'text');
    assert.equal(await pagina.getAttribute('#nombre', 'placeholder'), 'Nombre del juez');
    assert.equal(await texto(pagina, '#entrar'), 'Entrar');
    assert.equal(await texto(pagina, '#quiensoy'), 'Sin dar de alta');
    assert.equal(await texto(pagina, '#reloj'), '--:--');
    assert.equal(await pagina.isDisabled('#deshacer'), true);
    assert.ok(await pagina.isVisible('#entrada'));
    assert.deepEqual(pagina.errores, []);
  });

  it('registers from the QR address, cleans the address bar and keeps the token', async () => {
    const pagina = await nuevaPagina(navegador);
    await darDeAlta(pagina, mesa, 'azul');
    assert.equal(new URL(pagina.url()).search, '', 'the code must leave the address bar');
    assert.equal(await texto(pagina, '#quiensoy'), 'JUEZ DEL AZUL · marca dónde pegó AZUL');
    assert.equal(await pagina.getAttribute('#quiensoy', 'class'), 'quiensoy azul');
    assert.match(await pagina.getAttribute('#azul', 'class'), /\bmio\b/);
    assert.doesNotMatch(await pagina.getAttribute('#rojo', 'class'), /\bmio\b/);
    assert.equal((await token(pagina)).length, 43);
    const { tablets } = await mesa.orden('tablets');
    assert.deepEqual(tablets.map((t) => [t.rincon, t.nombre]), [['azul', 'Juez del azul']]);
    // A reload enters again with the stored token, without a code.
    await pagina.reload();
    await pagina.waitForSelector('#entrada', { state: 'hidden' });
    await esperarPintado(pagina);
    assert.equal(await texto(pagina, '#quiensoy'), 'JUEZ DEL AZUL · marca dónde pegó AZUL');
  });

  it('keeps the screen awake and polls every 1200 ms once on the judge screen', async () => {
    const pagina = await nuevaPagina(navegador);
    await pagina.addInitScript(() => {
      window.candados = [];
      Object.defineProperty(navigator, 'wakeLock', {
        configurable: true,
        value: { request: (tipo) => { window.candados.push(tipo); return Promise.resolve(new EventTarget()); } },
      });
    });
    const sondeos = [];
    pagina.on('request', (r) => { if (r.url().endsWith('/estado')) sondeos.push(Date.now()); });
    await pagina.goto(mesa.direccion());
    await new Promise((r) => setTimeout(r, 1500));
    assert.deepEqual(sondeos, [], 'nothing is polled on the entry screen');
    assert.deepEqual(await pagina.evaluate(() => window.candados), []);

    const { direccion } = await mesa.alta('rojo');
    await pagina.goto(direccion);
    await pagina.waitForSelector('#entrada', { state: 'hidden' });
    await hastaQue(() => sondeos.length >= 4, { que: 'four polls' });
    const pausas = sondeos.slice(1).map((t, i) => t - sondeos[i]);
    for (const ms of pausas) assert.ok(ms >= 1100 && ms <= 1700, `polls ${pausas} ms apart`);
    assert.deepEqual(await pagina.evaluate(() => window.candados), ['screen']);
  });

  it('is heard by the table often enough never to look silent, until it stops asking', async () => {
    const pagina = await nuevaPagina(navegador);
    await darDeAlta(pagina, mesa, 'azul');
    await mesa.orden('arrancar');
    const visto = async () => (await mesa.orden('tablets')).tablets[0].visto_hace;
    // Six seconds of a healthy phone: the table's light would stay green (heard less than 3 s ago).
    const vistos = [];
    for (const fin = Date.now() + 6000; Date.now() < fin;) {
      vistos.push(await visto());
      await new Promise((r) => setTimeout(r, 200));
    }
    assert.ok(vistos.every((s) => typeof s === 'number' && s < 3), `heard ${vistos} s ago`);
    // The phone's network goes: the table sees the silence grow.
    await pagina.route('**/*', (ruta) => ruta.abort());
    await hastaQue(async () => (await visto()) >= 3, { ms: 10000, que: 'the silence noticed' });
    await pagina.unroute('**/*');
    await hastaQue(async () => (await visto()) < 3, { ms: 10000, que: 'the phone heard again' });
  });

  it('accepts a typed code in lower case with blanks around it, and the judge name', async () => {
    const { clave } = await mesa.alta('rojo');
    const pagina = await nuevaPagina(navegador);
    await pagina.goto(mesa.direccion());
    await pagina.fill('#clave', `  ${clave.toLowerCase()} `);
    await pagina.fill('#nombre', ' Ana Pérez ');
    await pagina.press('#clave', 'Enter');
    await pagina.waitForSelector('#entrada', { state: 'hidden' });
    assert.equal(await texto(pagina, '#quiensoy'), 'JUEZ DEL ROJO · marca dónde pegó ROJO');
    const { tablets } = await mesa.orden('tablets');
    assert.deepEqual(tablets.map((t) => [t.rincon, t.nombre]), [['rojo', 'Ana Pérez']]);
  });

  it('shows the refusal of a spent code, even on a device holding a valid token', async () => {
    const { direccion } = await mesa.alta('rojo');
    const primera = await nuevaPagina(navegador);
    await primera.goto(direccion);
    await primera.waitForSelector('#entrada', { state: 'hidden' });
    const guardado = await token(primera);

    // Another device reads the same QR code.
    const otra = await nuevaPagina(navegador);
    await otra.goto(direccion);
    await otra.waitForFunction((t) => document.getElementById('error').textContent === t, GASTADO);
    assert.ok(await otra.isVisible('#entrada'));

    // The registered device opens the spent address again: the code wins over its stored token...
    await primera.goto(direccion);
    await primera.waitForFunction((t) => document.getElementById('error').textContent === t, GASTADO);
    assert.ok(await primera.isVisible('#entrada'));
    assert.equal(new URL(primera.url()).search, '');
    assert.equal(await token(primera), guardado, 'a refused code leaves the stored token alone');
    // ...and since the address no longer holds it, a reload enters with the token.
    await primera.reload();
    await primera.waitForSelector('#entrada', { state: 'hidden' });
  });

  it('tells when the computer cannot be reached', async () => {
    const { clave } = await mesa.alta('rojo');
    const pagina = await nuevaPagina(navegador);
    await pagina.goto(mesa.direccion());
    await mesa.orden('apagar');
    await pagina.fill('#clave', clave);
    await pagina.click('#entrar');
    await pagina.waitForFunction(() =>
      document.getElementById('error').textContent === 'No se ve la computadora. Revisa el wifi.');
    assert.equal(await pagina.isDisabled('#entrar'), false, 'the judge can try again');
  });

  it('opens on the judge screen with the red band when the stored token meets no computer', async () => {
    const pagina = await nuevaPagina(navegador);
    await darDeAlta(pagina, mesa, 'azul');
    // The page itself comes from the browser's side while the service is off.
    const html = await (await fetch(mesa.direccion())).text();
    await mesa.orden('apagar');
    await pagina.route((url) => url.pathname === '/',
      (ruta) => ruta.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: html }));
    await pagina.reload();
    await pagina.waitForSelector('#entrada', { state: 'hidden' });
    assert.equal(await texto(pagina, '#quiensoy'), 'JUEZ DEL ROJO · marca dónde pegó ROJO');
    assert.equal(await texto(pagina, '#reloj'), '--:--');

    // Once the computer answers, marks count for the corner the token carries.
    await mesa.orden('encender');
    await mesa.orden('arrancar');
    await esperarMarcable(pagina);
    assert.equal(await texto(pagina, '#quiensoy'), 'JUEZ DEL AZUL · marca dónde pegó AZUL');
    await tocar(pagina, '[data-zona="pecho"]');
    const [golpe] = await hastaQue(async () => { const g = await mesa.golpes(); return g.length && g; });
    assert.equal(golpe.rincon, 'azul');
  });
});

describe('unlinked', () => {
  it('returns a removed tablet to the entry screen with the unlinked message', async () => {
    const pagina = await nuevaPagina(navegador);
    await darDeAlta(pagina, mesa, 'rojo');
    assert.equal((await mesa.orden('olvidar', { indice: 0 })).quitada, true);
    await pagina.waitForSelector('#entrada', { state: 'visible' });
    assert.equal(await texto(pagina, '#error'), DESVINCULADA);
    assert.equal(await token(pagina), null);
  });

  it('gives way from a refused code to the unlinked message at the next poll', async () => {
    const pagina = await nuevaPagina(navegador);
    await darDeAlta(pagina, mesa, 'rojo');
    await mesa.orden('olvidar', { indice: 0 });
    await pagina.waitForSelector('#entrada', { state: 'visible' });
    await pagina.fill('#clave', 'NOSIRVE');
    await pagina.click('#entrar');
    await pagina.waitForFunction((t) => document.getElementById('error').textContent === t, GASTADO);
    await pagina.waitForFunction((t) => document.getElementById('error').textContent === t, DESVINCULADA,
      { timeout: 3000 });
  });

  it('is not undone by a late 401 that answers a poll sent before the new registration', async () => {
    const pagina = await nuevaPagina(navegador);
    await darDeAlta(pagina, mesa, 'rojo');
    await mesa.orden('olvidar', { indice: 0 });
    await pagina.waitForSelector('#entrada', { state: 'visible' });

    // Hold the next poll, sent without a token, until the new registration has succeeded.
    let soltar;
    const retenida = new Promise((r) => { soltar = r; });
    let avisarRetenida;
    const hayRetenida = new Promise((r) => { avisarRetenida = r; });
    await pagina.route('**/estado', async (ruta) => {
      if (ruta.request().headers().authorization) return ruta.fallback();
      avisarRetenida();
      await retenida;
      await ruta.fallback();
    });
    await hayRetenida;

    const { clave } = await mesa.alta('azul');
    await pagina.fill('#clave', clave);
    await pagina.click('#entrar');
    await pagina.waitForSelector('#entrada', { state: 'hidden' });
    const nuevo = await token(pagina);

    const respuesta = pagina.waitForResponse((r) => r.url().endsWith('/estado') && r.status() === 401);
    soltar();
    await respuesta;
    // The page has had the late answer's turn by the time its next poll comes back.
    await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.ok(await pagina.isHidden('#entrada'), 'the late 401 must not unlink the new registration');
    assert.equal(await token(pagina), nuevo);
    assert.equal(await texto(pagina, '#quiensoy'), 'JUEZ DEL AZUL · marca dónde pegó AZUL');
    await hastaQue(async () => (await mesa.orden('tablets')).tablets.length === 1, { que: 'one tablet' });
  });
});
