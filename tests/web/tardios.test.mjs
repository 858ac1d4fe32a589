// A mark tapped in one round that reaches the table after that round is over: refused for good, dropped
// from the phone's queue, and told to the judge, in the rest, in the next round and in the next bout.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import { Mesa, hastaQue } from './mesa.mjs';
import { abrirNavegador, darDeAlta, enCola, esperarLaCinta, esperarMarcable, nuevaPagina, tocar } from './navegador.mjs';

let navegador;
let mesa;
let pagina;
before(async () => { navegador = await abrirNavegador(); });
after(async () => { await navegador.close(); });
beforeEach(async () => {
  mesa = await Mesa.abrir(['--segundos', '30', '--asaltos', '3', '--descanso', '60']);
  pagina = await nuevaPagina(navegador);
});
afterEach(async () => {
  await pagina.context().close();
  await mesa.cerrar();
});

const lineas = () => pagina.evaluate(() => {
  const c = document.getElementById('cinta');
  return c.classList.contains('puesta') ? [...c.children].map((l) => l.textContent) : [];
});
const esperarLinea = (texto) => pagina.waitForFunction((t) =>
  [...document.getElementById('cinta').children].some((l) => l.textContent === t), texto);
// The round's time runs out and the operator stops the clock: the rest begins.
async function acabarAsalto() {
  await mesa.orden('corregir_reloj', { segundos: -1000 });
  await mesa.orden('parar');
}

describe('late marks', () => {
  const casos = [
    // what happens at the table while the marks cannot get through, and what the page shows then
    { que: 'delivered in the rest', entre: acabarAsalto, motivo: /^Descanso \d:\d\d$/, otroCombate: false },
    {
      que: 'delivered in the next round',
      entre: async () => { await acabarAsalto(); await mesa.orden('terminar_pausa'); await mesa.orden('arrancar'); },
      motivo: null,
      otroCombate: false,
    },
    {
      que: 'delivered in a new bout, for another competitor',
      entre: async () => {
        await mesa.orden('reiniciar', { nombres: false });
        await mesa.orden('nombrar', { rincon: 'rojo', nombre: 'Otra Persona' });
        await mesa.orden('arrancar');
      },
      motivo: null,
      otroCombate: true,
    },
  ];
  for (const caso of casos) {
    it(`drops and tells of marks tapped before the end of a round and ${caso.que}`, async () => {
      await darDeAlta(pagina, mesa, 'rojo');
      await mesa.orden('arrancar');
      await esperarMarcable(pagina);
      const enviados = [];
      pagina.on('request', (r) => { if (r.url().endsWith('/golpe')) enviados.push(JSON.parse(r.postData())); });
      const { estado } = await mesa.orden('estado');
      await pagina.route('**/golpe', (ruta) => ruta.abort());
      await tocar(pagina, '[data-zona="cabeza"]');
      await tocar(pagina, '[data-zona="pecho"]');
      await hastaQue(() => enviados.length > 0, { que: 'the first mark tried' });
      await esperarLinea('2 golpes sin mandar, reintentando...');

      await caso.entre();
      const tarde = [];
      pagina.on('response', (r) => { if (r.url().endsWith('/golpe')) tarde.push(r.status()); });
      await pagina.unroute('**/golpe');
      await esperarLinea('2 golpes no contados: llegaron tarde');
      const vistas = await lineas();
      if (caso.motivo) assert.match(vistas[0], caso.motivo);
      assert.equal(vistas.length, caso.motivo ? 2 : 1, vistas.join(' / '));
      assert.equal(await enCola(pagina), 0, 'the queue is empty');
      assert.deepEqual(tarde, [410, 410]);
      // Each said where it was tapped.
      const ultimos = enviados.slice(-2);
      assert.deepEqual(ultimos.map((c) => Object.keys(c)), [['id', 'zona', 'combate', 'asalto'],
        ['id', 'zona', 'combate', 'asalto']]);
      assert.deepEqual(ultimos.map((c) => [c.zona, c.combate, c.asalto]),
        [['cabeza', estado.combate, 1], ['pecho', estado.combate, 1]]);
      assert.deepEqual(await mesa.golpes(), [], 'nothing counted by itself');
      // Nothing is sent again afterwards.
      await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
      await pagina.waitForResponse((r) => r.url().endsWith('/estado'));
      assert.equal(tarde.length, 2);

      // Listed for the operator, who counts each in its own round, or cannot for an earlier bout.
      const { tardios } = await mesa.orden('tardios');
      assert.deepEqual(tardios.map((l) => [l.zona, l.asalto, l.rincon, l.de_otro_combate]),
        [['cabeza', 1, 'rojo', caso.otroCombate], ['pecho', 1, 'rojo', caso.otroCombate]]);
      if (caso.otroCombate) {
        await assert.rejects(mesa.orden('contar_tardio', { indice: 0 }));
      } else {
        await mesa.orden('contar_tardio', { indice: 1 });
        const contados = await mesa.golpes();
        assert.deepEqual(contados.map((g) => [g.zona, g.asalto, g.rincon]), [['pecho', 1, 'rojo']]);
        await pagina.waitForFunction(() => document.querySelector('#rojo .puntos').textContent === '2');
      }

      // The notice stays until the next tap.
      if (!caso.motivo) {
        await esperarMarcable(pagina);
        const antes = (await mesa.golpes()).length;
        await tocar(pagina, '[data-zona="abdomen"]');
        await hastaQue(async () => (await mesa.golpes()).length === antes + 1, { que: 'the new mark counted' });
        await pagina.waitForFunction(() => !document.getElementById('cinta').classList.contains('puesta'));
      }
      assert.deepEqual(pagina.errores, []);
    });
  }

  it('says one late mark in the singular', async () => {
    await darDeAlta(pagina, mesa, 'azul');
    await mesa.orden('arrancar');
    await esperarMarcable(pagina);
    await pagina.route('**/golpe', (ruta) => ruta.abort());
    await tocar(pagina, '[data-zona="cara"]');
    await acabarAsalto();
    await pagina.unroute('**/golpe');
    await esperarLinea('1 golpe no contado: llegó tarde');
  });

  it('keeps a mark through a referee\'s stop and counts it in its own round when the clock runs again', async () => {
    await darDeAlta(pagina, mesa, 'rojo');
    await mesa.orden('arrancar');
    await esperarMarcable(pagina);
    await pagina.route('**/golpe', (ruta) => ruta.abort());
    await tocar(pagina, '[data-zona="pecho"]');
    await mesa.orden('parar');
    await pagina.unroute('**/golpe');
    await esperarLaCinta(pagina, 'Reloj parado / 1 golpe sin mandar');
    await mesa.orden('arrancar');
    const [golpe] = await hastaQue(async () => { const g = await mesa.golpes(); return g.length === 1 && g; });
    assert.deepEqual([golpe.zona, golpe.asalto], ['pecho', 1]);
    await pagina.waitForFunction(() => !document.getElementById('cinta').classList.contains('puesta'));
  });
});
