// Marks from the judge's thumb to the table: values, fouls, the queue under failures, undo.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import { Mesa, hastaQue } from './mesa.mjs';
import {
  TELEFONO, abrirNavegador, arrastrar, darDeAlta, esperarLaCinta, esperarMarcable, laCinta, nuevaPagina, tocar,
} from './navegador.mjs';

let navegador;
let mesa;
let pagina;
before(async () => { navegador = await abrirNavegador(); });
after(async () => { await navegador.close(); });
beforeEach(async () => {
  mesa = await Mesa.abrir();
  pagina = await nuevaPagina(navegador);
});
afterEach(async () => {
  await pagina.context().close();
  await mesa.cerrar();
});

const texto = (selector) => pagina.locator(selector).textContent();
const cinta = () => laCinta(pagina);
const esperarCinta = (esperada) => esperarLaCinta(pagina, esperada);
const vivos = async () => (await mesa.golpes()).filter((g) => !g.anulado);
const cuantos = (n) => hastaQue(async () => { const g = await mesa.golpes(); return g.length === n && g; },
  { que: `${n} marks at the table` });

async function juezListo(rincon = 'azul') {
  await darDeAlta(pagina, mesa, rincon);
  await mesa.orden('arrancar');
  await esperarMarcable(pagina);
}

describe('touching', () => {
  it('waits while the clock is stopped and records nothing', async () => {
    await darDeAlta(pagina, mesa, 'rojo');
    await esperarCinta('El combate no ha empezado');
    await tocar(pagina, '[data-zona="cabeza"]');
    assert.equal(await texto('#aviso'), 'ESPERAEl combate no ha empezado');
    assert.equal(await pagina.getAttribute('#aviso', 'class'), 'aviso visible falta');
    assert.doesNotMatch(await pagina.getAttribute('[data-zona="cabeza"]', 'class'), /tocada/);
    assert.equal(await pagina.evaluate(() => getComputedStyle(document.querySelector('.munieco')).opacity), '0.35');

    // Had the touch been queued it would reach the table before this later one.
    await mesa.orden('arrancar');
    await esperarMarcable(pagina);
    await tocar(pagina, '[data-zona="pecho"]');
    const golpes = await cuantos(1);
    assert.equal(golpes[0].zona, 'pecho');
  });

  it('records marks for its own corner with the values of the zone table', async () => {
    await juezListo('azul');
    const tocadas = [['cabeza', 3, '+3'], ['pecho', 2, '+2'], ['muslo_izq', 1, '+1'], ['brazo_der', 0, '0'],
      ['cuello', 0, 'FALTA'], ['gluteos', 1, null]];
    for (const [zona, , grande] of tocadas) {
      if (zona === 'gluteos') await pagina.click('.vistas [data-vista="espalda"]');
      await tocar(pagina, `[data-zona="${zona}"]`);
      if (grande) assert.equal(await pagina.locator('#aviso > div').first().textContent(), grande);
    }
    const golpes = await cuantos(tocadas.length);
    assert.deepEqual(golpes.map((g) => [g.zona, g.puntos, g.rincon]), tocadas.map(([z, p]) => [z, p, 'azul']));
    assert.equal(golpes.find((g) => g.zona === 'cuello').falta, true);
    await pagina.waitForFunction(() => document.querySelector('#azul .puntos').textContent === '7');
    assert.equal(await texto('#rojo .puntos'), '0');
    assert.equal(await texto('#azul .faltas'), '1 falta');
    assert.equal(await texto('#deshacer'), 'Quitar Glúteos');
    assert.deepEqual(pagina.errores, []);
  });

  it('records a foul from the fouls sheet', async () => {
    await juezListo('rojo');
    await pagina.click('.vistas [data-vista="faltas"]');
    assert.ok(await pagina.isVisible('.hoja[data-vista="faltas"]'));
    assert.ok(await pagina.isHidden('.hoja[data-vista="frente"]'));
    assert.match(await pagina.getAttribute('.vistas [data-vista="faltas"]', 'class'), /\bpuesta\b/);
    assert.doesNotMatch(await pagina.getAttribute('.vistas [data-vista="frente"]', 'class'), /\bpuesta\b/);
    await tocar(pagina, '.falta[data-zona="agarrar"]');
    assert.equal(await texto('#aviso'), 'FALTAAgarrar');
    const [golpe] = await cuantos(1);
    assert.deepEqual([golpe.zona, golpe.falta, golpe.puntos, golpe.rincon], ['agarrar', true, 0, 'rojo']);
    await pagina.waitForFunction(() => document.querySelector('#rojo .faltas').textContent === '1 falta');
  });

  it('scrolls a fouls sheet taller than the screen without marking the foul the finger lands on', async () => {
    const corta = await nuevaPagina(navegador, { ...TELEFONO, viewport: { width: 360, height: 520 } });
    await darDeAlta(corta, mesa, 'rojo');
    await mesa.orden('arrancar');
    await esperarMarcable(corta);
    await corta.click('.vistas [data-vista="faltas"]');
    const desplazado = () => corta.evaluate(() => document.querySelector('.hoja[data-vista="faltas"]').scrollTop);
    assert.ok(await corta.evaluate(() => {
      const hoja = document.querySelector('.hoja[data-vista="faltas"]');
      return hoja.scrollHeight > hoja.clientHeight;
    }), 'the sheet is taller than its room');

    const caja = await corta.locator('.falta[data-zona="dar_espalda"]').boundingBox();
    await arrastrar(corta, caja.x + caja.width / 2, caja.y + caja.height / 2, -200);
    assert.ok(await desplazado() > 0, 'the sheet scrolled');
    await corta.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.deepEqual((await mesa.golpes()).map((g) => g.zona), [], 'a scroll marks nothing');

    // A tap on a foul of the scrolled sheet marks it, once.
    await tocar(corta, '.falta[data-zona="fingir"]');
    assert.equal(await corta.textContent('#aviso'), 'FALTAFingir un golpe');
    const [golpe] = await cuantos(1);
    assert.deepEqual([golpe.zona, golpe.falta], ['fingir', true]);
    await corta.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.equal((await mesa.golpes()).length, 1);
    await corta.context().close();
  });

  it('vibrates and flashes as each kind of touch calls for', async () => {
    await pagina.addInitScript(() => {
      window.vibraciones = [];
      Object.defineProperty(Navigator.prototype, 'vibrate',
        { configurable: true, value: (patron) => { window.vibraciones.push(patron); return true; } });
    });
    await darDeAlta(pagina, mesa, 'rojo');
    const casos = [
      // what, the finger's target (or the undo button), the pattern, the flash's class
      { que: 'a touch while the clock is stopped', zona: 'pecho', patron: [20, 60, 20], aviso: 'aviso visible falta' },
      { que: 'a forbidden zone', zona: 'cuello', patron: [25, 40, 25], aviso: 'aviso visible falta' },
      { que: 'a zone worth nothing', zona: 'brazo_der', patron: 30, aviso: 'aviso visible' },
      { que: 'a zone worth points', zona: 'pecho', patron: 30, aviso: 'aviso visible suma' },
      { que: 'undoing the point', patron: 60 },
    ];
    for (const caso of casos) {
      if (caso.que === 'a forbidden zone') {
        await mesa.orden('arrancar');
        await esperarMarcable(pagina);
      }
      const antes = await pagina.evaluate(() => window.vibraciones.length);
      if (caso.zona) {
        await tocar(pagina, `[data-zona="${caso.zona}"]`);
        assert.equal(await pagina.getAttribute('#aviso', 'class'), caso.aviso, caso.que);
      } else {
        await pagina.waitForFunction(() => document.getElementById('deshacer').textContent === 'Quitar Pecho');
        await pagina.click('#deshacer');
      }
      const vibraciones = await pagina.waitForFunction((n) => window.vibraciones.length > n && window.vibraciones, antes);
      assert.deepEqual((await vibraciones.jsonValue()).slice(antes), [caso.patron], caso.que);
    }
    await hastaQue(async () => (await vivos()).length === 2, { que: 'the point voided' });
  });

  it('lights the zone and flashes in the same frame, before any answer', async () => {
    await juezListo('rojo');
    let soltar;
    const retenida = new Promise((r) => { soltar = r; });
    await pagina.route('**/golpe', async (ruta) => { await retenida; await ruta.fallback(); });
    // Runs after the page's own handler, in the same task: what it sees is what that frame paints.
    await pagina.evaluate(() => {
      window.addEventListener('pointerdown', () => {
        window.visto = {
          tocada: document.querySelector('[data-zona="cara"]').classList.contains('tocada'),
          aviso: document.getElementById('aviso').className,
          texto: document.getElementById('aviso').textContent,
        };
      }, { once: true });
    });
    await tocar(pagina, '[data-zona="cara"]');
    assert.deepEqual(await pagina.evaluate(() => window.visto),
      { tocada: true, aviso: 'aviso visible suma', texto: '+3Cara' });
    assert.equal((await mesa.golpes()).length, 0, 'the answer is still held');
    soltar();
    await cuantos(1);
    // The highlight and the flash go away by themselves.
    await pagina.waitForFunction(() => !document.querySelector('[data-zona="cara"]').classList.contains('tocada'));
    await pagina.waitForFunction(() => document.getElementById('aviso').className === 'aviso');
  });
});

describe('the mark queue', () => {
  it('keeps marks touched while the service is off and sends each once, in order', async () => {
    await juezListo('rojo');
    await mesa.orden('apagar');
    const zonas = ['cabeza', 'pecho', 'abdomen'];
    await tocar(pagina, '[data-zona="cabeza"]');
    await esperarCinta('Un golpe sin mandar, reintentando...');
    await tocar(pagina, '[data-zona="pecho"]');
    await tocar(pagina, '[data-zona="abdomen"]');
    await esperarCinta('3 golpes sin mandar, reintentando...');
    await mesa.orden('encender');
    const golpes = await cuantos(3);
    assert.deepEqual(golpes.map((g) => g.zona), zonas);
    await esperarCinta(null);
    // Nothing more trickles in afterwards.
    await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.equal((await mesa.golpes()).length, 3);
  });

  it('keeps a mark refused with 409 and counts it once when the clock runs again', async () => {
    await juezListo('azul');
    // The page must not learn from a poll that the clock stopped: only the refusal tells it.
    await pagina.route('**/estado', (ruta) => ruta.abort());
    await mesa.orden('parar');
    const refusals = [];
    pagina.on('response', (r) => { if (r.url().endsWith('/golpe') && r.status() === 409) refusals.push(r); });
    await tocar(pagina, '[data-zona="pecho"]');
    await hastaQue(() => refusals.length >= 2, { que: 'the refused mark being sent again' });
    await esperarCinta('Reloj parado / 1 golpe sin mandar');
    assert.equal((await mesa.golpes()).length, 0);
    await mesa.orden('arrancar');
    const [golpe] = await cuantos(1);
    assert.deepEqual([golpe.zona, golpe.rincon, golpe.puntos], ['pecho', 'azul', 2]);
    await pagina.unroute('**/estado');
    await esperarCinta(null);
    assert.equal((await mesa.golpes()).length, 1);
  });

  it('waits 400 ms before sending a refused mark again, and 900 ms after no answer', async () => {
    await juezListo('rojo');
    await pagina.route('**/estado', (ruta) => ruta.abort());
    const sucesos = [];
    pagina.on('request', (r) => { if (r.url().endsWith('/golpe')) sucesos.push(['envio', Date.now()]); });
    pagina.on('requestfinished', (r) => { if (r.url().endsWith('/golpe')) sucesos.push(['fin', Date.now()]); });
    pagina.on('requestfailed', (r) => { if (r.url().endsWith('/golpe')) sucesos.push(['fin', Date.now()]); });
    // From each answer (or failure) to the next sending of the same mark.
    const pausas = () => sucesos.flatMap(([que, t], i) =>
      que === 'envio' && i > 0 && sucesos[i - 1][0] === 'fin' ? [t - sucesos[i - 1][1]] : []);

    const casos = [
      { que: 'refused with 409', preparar: () => mesa.orden('parar'), desde: 350, hasta: 800 },
      { que: 'the computer unreachable', preparar: () => mesa.orden('apagar'), desde: 850, hasta: 1600 },
    ];
    for (const caso of casos) {
      await caso.preparar();
      sucesos.length = 0;
      await tocar(pagina, '[data-zona="pecho"]');
      await hastaQue(() => pausas().length >= 3, { que: `three resends, ${caso.que}` });
      for (const ms of pausas()) assert.ok(ms >= caso.desde && ms <= caso.hasta, `${caso.que}: ${pausas()}`);
      await mesa.orden('encender');
      await mesa.orden('arrancar');
      await cuantos(casos.indexOf(caso) + 1);
    }
  });

  it('drops the queued marks when one meets a removed tablet', async () => {
    await juezListo('rojo');
    await pagina.route('**/estado', (ruta) => ruta.abort());
    await mesa.orden('apagar');
    await tocar(pagina, '[data-zona="pecho"]');
    await tocar(pagina, '[data-zona="cabeza"]');
    await esperarCinta('2 golpes sin mandar, reintentando...');
    await mesa.orden('olvidar', { indice: 0 });
    await mesa.orden('encender');
    // Only a mark can have met the 401: the polls never reach the table.
    await pagina.waitForSelector('#entrada', { state: 'visible' });
    assert.equal(await texto('#error'), 'Esta tablet ya no está dada de alta. Pide un código nuevo.');

    // Registered again, the page sends nothing of what it had queued.
    await pagina.unroute('**/estado');
    const { clave } = await mesa.alta('rojo');
    await pagina.fill('#clave', clave);
    await pagina.click('#entrar');
    await pagina.waitForSelector('#entrada', { state: 'hidden' });
    await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
    await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.equal(await cinta(), null);
    assert.equal((await mesa.golpes()).length, 0);
  });

  it('counts once a mark whose answer was lost and that was sent again', async () => {
    await juezListo('rojo');
    let perdidas = 0;
    await pagina.route('**/golpe', async (ruta) => {
      if (perdidas++ > 0) return ruta.fallback();
      await ruta.fetch();  // reaches the table...
      await ruta.abort();  // ...but the answer never comes back
    });
    const repetidos = [];
    pagina.on('response', async (r) => {
      if (r.url().endsWith('/golpe')) repetidos.push((await r.json()).repetido === true);
    });
    await tocar(pagina, '[data-zona="abdomen"]');
    await hastaQue(() => repetidos.length === 1, { que: 'the mark sent again' });
    assert.deepEqual(repetidos, [true]);
    await esperarCinta(null);
    assert.equal((await mesa.golpes()).length, 1);
  });

  it('keeps marks queued through a zone change and a reload, and sends each once with its own number', async () => {
    await juezListo('rojo');
    await pagina.evaluate(() => { window.sinRecargar = true; });
    // The marks cannot get through; the polls still can, so the page sees the zone values change.
    await pagina.route('**/golpe', (ruta) => ruta.abort());
    const salidos = [];
    const contados = [];
    pagina.on('request', (r) => { if (r.url().endsWith('/golpe')) salidos.push(JSON.parse(r.postData()).id); });
    pagina.on('response', async (r) => {
      if (!r.url().endsWith('/golpe')) return;
      const datos = await r.json();
      if (datos.ok === true) contados.push([JSON.parse(r.request().postData()).id, datos.repetido === true]);
    });
    for (const zona of ['cabeza', 'pecho', 'abdomen']) await tocar(pagina, `[data-zona="${zona}"]`);
    await esperarCinta('3 golpes sin mandar, reintentando...');
    await hastaQue(() => salidos.length > 0, { que: 'the first mark tried' });
    const [, carga] = /^(g\d+-[0-9a-z]+)-1$/.exec(salidos[0]);

    // The zone editor saves: the page draws the new values without reloading, and keeps its queue.
    await mesa.orden('zona', { clave: 'pecho', puntos: 3 });
    await pagina.waitForFunction(() => document.querySelector('[data-zona="pecho"] .valor').textContent === '3');
    assert.equal(await pagina.evaluate(() => window.sinRecargar), true);
    assert.equal(await cinta(), '3 golpes sin mandar, reintentando...');
    // And the judge reloads by hand.
    const recarga = pagina.waitForEvent('load');
    await pagina.reload();
    await recarga;
    await pagina.waitForSelector('#entrada', { state: 'hidden' });
    await esperarCinta('3 golpes sin mandar, reintentando...');
    assert.equal((await mesa.golpes()).length, 0);

    await pagina.unroute('**/golpe');
    const golpes = await cuantos(3);
    assert.deepEqual(golpes.map((g) => [g.zona, g.puntos, g.rincon]), [['cabeza', 3, 'rojo'], ['pecho', 3, 'rojo'],
      ['abdomen', 2, 'rojo']]);
    await esperarCinta(null);
    await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.equal((await mesa.golpes()).length, 3, 'nothing sent twice is counted twice');
    // Each counted under the number it was given before the reload, once.
    await hastaQue(() => contados.length >= 3, { que: 'the three answers seen' });
    assert.deepEqual(contados, [1, 2, 3].map((n) => [`${carga}-${n}`, false]));

    // A mark made after the reload does not take the number of one made before it.
    await tocar(pagina, '[data-zona="cara"]');
    await cuantos(4);
    await hastaQue(() => contados.length >= 4, { que: 'the fourth answer seen' });
    assert.equal(new Set(contados.map(([id]) => id)).size, 4);
    assert.deepEqual(pagina.errores, []);
  });

  it('drops the marks kept for a token that is no longer the page\'s own', async () => {
    await juezListo('rojo');
    await pagina.route('**/golpe', (ruta) => ruta.abort());
    await tocar(pagina, '[data-zona="cabeza"]');
    await tocar(pagina, '[data-zona="pecho"]');
    await esperarCinta('2 golpes sin mandar, reintentando...');
    // The phone is registered again, for the other corner, from a new code: the red tablet still exists, but
    // these marks were red's, not the page's any more.
    const { direccion } = await mesa.alta('azul');
    await pagina.goto(direccion);
    await pagina.waitForSelector('#entrada', { state: 'hidden' });
    await pagina.unroute('**/golpe');
    await pagina.reload();
    await pagina.waitForSelector('#entrada', { state: 'hidden' });
    await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
    await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.equal(await cinta(), null);
    assert.equal((await mesa.golpes()).length, 0);
  });

  it('numbers marks with the load time, a random part and a counter', async () => {
    await juezListo('rojo');
    const ids = [];
    pagina.on('request', (r) => { if (r.url().endsWith('/golpe')) ids.push(JSON.parse(r.postData()).id); });
    const arranque = await pagina.evaluate(() => Math.floor(performance.timeOrigin / 1000));
    await tocar(pagina, '[data-zona="cabeza"]');
    await cuantos(1);
    await tocar(pagina, '[data-zona="cara"]');
    await cuantos(2);
    // The browser's request events may reach the test after the table has the mark.
    await hastaQue(() => ids.length >= 2, { que: 'both marks seen leaving' });
    assert.equal(ids.length, 2);
    const [a, b] = ids.map((id) => /^g(\d+)-([0-9a-z]{8,})-(\d+)$/.exec(id));
    assert.ok(Math.abs(Number(a[1]) - arranque) <= 1, `${ids[0]} carries the load time ${arranque}`);
    assert.deepEqual([a[1], a[2]], [b[1], b[2]]);
    assert.deepEqual([a[3], b[3]], ['1', '2']);
  });
});

describe('undo', () => {
  it('takes back a point without asking', async () => {
    await juezListo('rojo');
    pagina.on('dialog', (d) => { d.dismiss(); assert.fail('no question for a point: ' + d.message()); });
    await tocar(pagina, '[data-zona="pecho"]');
    await cuantos(1);
    await pagina.waitForFunction(() => document.getElementById('deshacer').textContent === 'Quitar Pecho');
    assert.equal(await pagina.isEnabled('#deshacer'), true);
    await pagina.click('#deshacer');
    await hastaQue(async () => (await vivos()).length === 0, { que: 'the mark voided' });
    await pagina.waitForFunction(() => document.getElementById('deshacer').textContent === 'Quitar');
    assert.equal(await pagina.isDisabled('#deshacer'), true);
    assert.equal(await texto('#rojo .puntos'), '0');
  });

  it('asks before taking back a foul, and declining keeps it', async () => {
    await juezListo('azul');
    await pagina.click('.vistas [data-vista="faltas"]');
    await tocar(pagina, '.falta[data-zona="salir"]');
    await cuantos(1);
    await pagina.waitForFunction(() => document.getElementById('deshacer').textContent === 'Quitar Salir del área');
    const preguntas = [];
    let respuesta = false;
    pagina.on('dialog', (d) => {
      preguntas.push([d.type(), d.message()]);
      respuesta ? d.accept() : d.dismiss();
    });
    const pregunta = ['confirm',
      '¿Quitar la falta «Salir del área»?\n\nUna falta menos puede devolverle un punto al rival.'];

    await pagina.click('#deshacer');
    await hastaQue(() => preguntas.length === 1, { que: 'the question' });
    assert.deepEqual(preguntas[0], pregunta);
    assert.equal((await vivos()).length, 1, 'declining does nothing');

    respuesta = true;
    await pagina.click('#deshacer');
    await hastaQue(async () => (await vivos()).length === 0, { que: 'the foul voided' });
    assert.deepEqual(preguntas, [pregunta, pregunta]);
    await pagina.waitForFunction(() => document.querySelector('#azul .faltas').textContent === '');
  });

  it('forgets on the phone a mark never sent, and says so when it cannot reach the table', async () => {
    await juezListo('rojo');
    const quitados = [];
    pagina.on('request', (r) => { if (r.url().endsWith('/deshacer')) quitados.push(JSON.parse(r.postData())); });
    // Nothing reaches the table: the first mark is tried, the second waits behind it, never sent.
    await pagina.route(/\/(golpe|deshacer|estado)$/, (ruta) => ruta.abort());
    const enviados = [];
    pagina.on('request', (r) => { if (r.url().endsWith('/golpe')) enviados.push(JSON.parse(r.postData()).zona); });
    const fallido = pagina.waitForEvent('requestfailed', (r) => r.url().endsWith('/golpe'));
    await tocar(pagina, '[data-zona="cabeza"]');
    // Just failed, the first waits 900 ms before it is tried again: the second, tapped now, waits behind it.
    await fallido;
    await tocar(pagina, '[data-zona="pecho"]');
    assert.equal(await texto('#deshacer'), 'Quitar Pecho');
    await pagina.click('#deshacer');
    await pagina.waitForFunction(() => document.getElementById('deshacer').textContent === 'Quitar Cabeza');
    assert.deepEqual(quitados, [], 'the table is not asked about a mark it never saw');
    assert.equal(enviados.includes('pecho'), false);

    // The first may have been counted: only the table can take it back, and it cannot be reached.
    await pagina.click('#deshacer');
    await hastaQue(() => quitados.length === 1, { que: 'the undo tried' });
    assert.equal(Object.keys(quitados[0]).join(), 'id');
    await pagina.waitForFunction(() => [...document.getElementById('cinta').children].some((l) =>
      l.textContent.endsWith('No se pudo quitar Cabeza: sin conexión con la mesa')));
    assert.equal(await texto('#deshacer'), 'Quitar Cabeza', 'still there to take back');

    await pagina.unroute(/\/(golpe|deshacer|estado)$/);
    const [golpe] = await cuantos(1);
    assert.deepEqual([golpe.zona, golpe.anulado], ['cabeza', false]);
    await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.equal((await mesa.golpes()).length, 1, 'the mark forgotten on the phone never arrives');
  });

  it('takes back the mark in flight, by its id, once the table has it', async () => {
    await juezListo('rojo');
    await tocar(pagina, '[data-zona="cabeza"]');
    await cuantos(1);
    const golpes = [];
    const quitados = [];
    pagina.on('request', (r) => {
      if (r.url().endsWith('/golpe')) golpes.push(JSON.parse(r.postData()).id);
      if (r.url().endsWith('/deshacer')) quitados.push(JSON.parse(r.postData()));
    });
    let soltar;
    const retenida = new Promise((r) => { soltar = r; });
    await pagina.route('**/golpe', async (ruta) => { await retenida; await ruta.fallback(); });
    await tocar(pagina, '[data-zona="pecho"]');
    await hastaQue(() => golpes.length === 1, { que: 'the mark on its way' });
    assert.equal(await texto('#deshacer'), 'Quitar Pecho');
    await pagina.click('#deshacer');
    await pagina.waitForFunction(() => document.getElementById('deshacer').textContent === 'Quitar Cabeza');
    assert.deepEqual(quitados, [], 'nothing to take back before the table has it');

    soltar();
    await hastaQue(() => quitados.length === 1, { que: 'the undo sent' });
    assert.deepEqual(quitados, [{ id: golpes[0] }]);
    const despues = await hastaQue(async () => {
      const g = await mesa.golpes();
      return g.length === 2 && g.some((x) => x.anulado) && g;
    }, { que: 'the mark in flight voided' });
    assert.deepEqual(despues.map((g) => [g.zona, g.anulado]), [['cabeza', false], ['pecho', true]]);
    await pagina.waitForFunction(() => document.querySelector('#rojo .puntos').textContent === '3');
    // The counted one is next, and it goes by its own id too.
    await pagina.click('#deshacer');
    await hastaQue(async () => (await vivos()).length === 0, { que: 'the first voided' });
    assert.equal(quitados.length, 2);
    assert.match(quitados[1].id, /^g\d+-[0-9a-z]+-1$/);
  });

  it('takes back only this judge\'s own newest mark', async () => {
    await juezListo('rojo');
    const otra = await nuevaPagina(navegador);
    await darDeAlta(otra, mesa, 'azul');
    await esperarMarcable(otra);
    await tocar(pagina, '[data-zona="cabeza"]');
    await cuantos(1);
    await tocar(otra, '[data-zona="pecho"]');
    await cuantos(2);
    await pagina.waitForFunction(() => document.getElementById('deshacer').textContent === 'Quitar Cabeza');
    await pagina.click('#deshacer');
    const quedan = await hastaQue(async () => { const v = await vivos(); return v.length === 1 && v; });
    assert.deepEqual([quedan[0].zona, quedan[0].rincon], ['pecho', 'azul']);
    await otra.context().close();
  });
});
