// The judge and a bad link: the band says when the table does not answer, taps queue, and the queue keeps
// up with a slow, lossy wifi and empties once it heals.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import { Mesa, hastaQue } from './mesa.mjs';
import {
  abrirNavegador, darDeAlta, enCola, esperarLaCinta, esperarMarcable, laCinta, nuevaPagina, tocar,
} from './navegador.mjs';

let navegador;
let mesa;
let pagina;
before(async () => { navegador = await abrirNavegador(); });
after(async () => { await navegador.close(); });
beforeEach(async () => {
  mesa = await Mesa.abrir(['--segundos', '300']);
  pagina = await nuevaPagina(navegador);
});
afterEach(async () => {
  await pagina.context().close();
  await mesa.cerrar();
});

// Every request to the table's service; the page itself and its video are left alone.
const SERVICIO = /\/(estado|golpe|deshacer|zonas)$/;
const esperar = (ms) => new Promise((r) => setTimeout(r, ms));
const cinta = () => laCinta(pagina);
const esperarCinta = (esperada) => esperarLaCinta(pagina, esperada);

async function juezListo() {
  await darDeAlta(pagina, mesa, 'rojo');
  await mesa.orden('arrancar');
  await esperarMarcable(pagina);
}

// Every flash the page shows, in order.
async function anotarAvisos() {
  await pagina.evaluate(() => {
    window.avisos = [];
    const aviso = document.getElementById('aviso');
    new MutationObserver(() => {
      if (aviso.classList.contains('visible')) window.avisos.push(aviso.textContent);
    }).observe(aviso, { attributes: true, attributeFilter: ['class'] });
  });
}

describe('without the table', () => {
  it('says so after 3 s with the marks waiting, greys the clock, queues taps and clears at the first answer',
    async () => {
      await juezListo();
      let ultima = Date.now();
      pagina.on('response', (r) => { if (SERVICIO.test(r.url())) ultima = Date.now(); });
      const reloj = await pagina.textContent('#reloj');
      await pagina.route(SERVICIO, (ruta) => ruta.abort());
      await tocar(pagina, '[data-zona="cabeza"]');
      await esperarCinta('Sin conexión con la mesa / 1 golpe sin mandar');
      const tras = Date.now() - ultima;
      assert.ok(tras >= 2900 && tras <= 3800, `the band came ${tras} ms after the last answer`);
      assert.match(await pagina.getAttribute('#reloj', 'class'), /\bsinConexion\b/);
      assert.equal(await pagina.textContent('#reloj'), reloj, 'the last value heard stays');
      const estilo = await pagina.evaluate(() => getComputedStyle(document.getElementById('reloj')).textDecorationLine);
      assert.equal(estilo, 'line-through');
      await tocar(pagina, '[data-zona="pecho"]');
      assert.equal(await pagina.textContent('#aviso'), '+2Pecho', 'taps still flash and queue');
      await esperarCinta('Sin conexión con la mesa / 2 golpes sin mandar');

      await pagina.unroute(SERVICIO);
      await esperarCinta(null);
      assert.doesNotMatch(await pagina.getAttribute('#reloj', 'class'), /sinConexion/);
      const golpes = await hastaQue(async () => { const g = await mesa.golpes(); return g.length === 2 && g; });
      assert.deepEqual(golpes.map((g) => g.zona), ['cabeza', 'pecho']);
      assert.deepEqual(pagina.errores, []);
    });

  it('keeps 20 s of taps through a zone change and shows the value each was counted at', async () => {
    await juezListo();
    await anotarAvisos();
    await pagina.route(SERVICIO, (ruta) => ruta.abort());
    const zonas = ['pecho', 'cabeza', 'pecho', 'abdomen', 'pecho', 'cara', 'pecho', 'abdomen'];
    const inicio = Date.now();
    for (const [i, zona] of zonas.entries()) {
      await tocar(pagina, `[data-zona="${zona}"]`);
      if (i === 3) await mesa.orden('zona', { clave: 'pecho', puntos: 3 });  // while the phone cannot hear it
      await esperar(2500);
    }
    assert.ok(Date.now() - inicio >= 20000);
    assert.equal(await cinta(), `Sin conexión con la mesa / ${zonas.length} golpes sin mandar`);
    assert.equal(await pagina.textContent('[data-zona="pecho"] .valor'), '2', 'the old values until it hears');
    assert.deepEqual((await mesa.golpes()).length, 0);

    await pagina.evaluate(() => { window.avisos.length = 0; });
    await pagina.unroute(SERVICIO);
    const golpes = await hastaQue(async () => { const g = await mesa.golpes(); return g.length === zonas.length && g; });
    assert.deepEqual(golpes.map((g) => [g.zona, g.puntos]), zonas.map((z) => [z, { pecho: 3, cabeza: 3, cara: 3,
      abdomen: 2 }[z]]));
    await esperarCinta(null);
    await pagina.waitForFunction(() => document.querySelector('[data-zona="pecho"] .valor').textContent === '3');
    // Flashed +2, counted +3: the judge sees what counted, once per such mark.
    const avisos = await pagina.evaluate(() => window.avisos);
    assert.deepEqual(avisos.filter((a) => a.startsWith('+')), ['+3Pecho', '+3Pecho', '+3Pecho', '+3Pecho']);
    await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
    assert.equal((await mesa.golpes()).length, zonas.length);
    assert.deepEqual(pagina.errores, []);
  });
});

// A small seeded generator, so a failure can be run again as it was.
function azar(semilla) {
  let s = semilla >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

describe('a slow link', () => {
  const casos = [
    // what, the share of requests lost, the most marks the phone holds and the most the table lacks
    { que: 'slow', perdidas: 0, enElTelefono: 3, sinLlegar: 3 },
    // A lost request keeps its mark on the phone until it is sent again and answered, up to 3 s: then the
    // phone may hold a fourth, while the table still lacks no more than 3.
    { que: 'slow and lossy', perdidas: 1 / 7, enElTelefono: null, sinLlegar: 3 },
  ];
  for (const caso of casos) {
    it(`keeps up with a judge tapping every 0.7 s on a ${caso.que} link and empties within 2 s of it healing`,
      async (t) => {
        await juezListo();
        const numero = azar(21);
        const cifras = { peticiones: 0, perdidas: 0 };
        // Each request takes 300 to 1,500 ms, half on the way there and half back; of those lost, half are
        // lost before reaching the table and half have their answer lost on the way back.
        let sano = false;
        await pagina.route(SERVICIO, async (ruta) => {
          if (sano) return ruta.fallback();
          cifras.peticiones += 1;
          const ms = 300 + numero() * 1200;
          const perdida = numero() < caso.perdidas;
          const antes = numero() < 0.5;
          await esperar(ms / 2);
          if (perdida && antes) { cifras.perdidas += 1; return ruta.abort('connectionreset'); }
          const respuesta = await ruta.fetch();
          await esperar(ms / 2);
          if (perdida) { cifras.perdidas += 1; return ruta.abort('connectionreset'); }
          return ruta.fulfill({ response: respuesta });
        });

        const zonas = ['cabeza', 'pecho', 'abdomen', 'muslo_izq', 'cara'];
        const toques = 30;
        let tocados = 0;
        const mayor = { telefono: 0, mesa: 0 };
        let suma = 0;
        let muestras = 0;
        let tocando = true;
        const vigia = (async () => {
          while (tocando) {
            const antes = tocados;
            const n = await enCola(pagina);
            const llegados = (await mesa.golpes()).length;
            mayor.telefono = Math.max(mayor.telefono, n);
            mayor.mesa = Math.max(mayor.mesa, antes - llegados);
            suma += n;
            muestras += 1;
            await esperar(30);
          }
        })();
        for (let i = 0; i < toques; i++) {
          const siguiente = Date.now() + 700;
          await tocar(pagina, `[data-zona="${zonas[i % zonas.length]}"]`);
          tocados += 1;
          await esperar(siguiente - Date.now());
        }
        tocando = false;
        await vigia;

        // The requests already on their way still take their time.
        sano = true;
        const curado = Date.now();
        await hastaQue(async () => (await enCola(pagina)) === 0, { cada: 20, que: 'the queue emptied' });
        const vaciado = Date.now() - curado;

        const golpes = await hastaQue(async () => { const g = await mesa.golpes(); return g.length >= toques && g; });
        await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
        assert.equal((await mesa.golpes()).length, toques, 'every tap counted exactly once');
        const esperadas = Array.from({ length: toques }, (_, i) => zonas[i % zonas.length]);
        let fuera = 0;
        for (let i = 0; i < toques; i++) if (golpes[i].zona !== esperadas[i]) fuera += 1;
        t.diagnostic(`${caso.que}: at most ${mayor.telefono} marks on the phone ` +
          `(${(suma / muestras).toFixed(2)} on average), at most ${mayor.mesa} tapped and not at the table yet; ` +
          `emptied ${vaciado} ms after healing; ${cifras.perdidas} of ${cifras.peticiones} requests lost; ` +
          `${fuera} marks out of place`);
        if (caso.enElTelefono !== null) assert.ok(mayor.telefono <= caso.enElTelefono, `${mayor.telefono} on the phone`);
        assert.ok(mayor.mesa <= caso.sinLlegar, `${mayor.mesa} not at the table`);
        assert.ok(vaciado <= 2000, `emptied ${vaciado} ms after healing`);
        assert.deepEqual([...golpes.map((g) => g.zona)].sort(), [...esperadas].sort());
        if (caso.perdidas === 0) assert.equal(fuera, 0, 'in the order tapped');
        assert.deepEqual(pagina.errores, []);
      });
  }
});
