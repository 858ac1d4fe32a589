// The notice band during the bout's pauses: the rest between rounds and a corner's medical time.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';

import { Mesa } from './mesa.mjs';
import { abrirNavegador, darDeAlta, esperarMarcable, nuevaPagina, tocar } from './navegador.mjs';

let navegador;
let mesa;
let pagina;
before(async () => { navegador = await abrirNavegador(); });
after(async () => { await navegador.close(); });
afterEach(async () => {
  await pagina.context().close();
  await mesa.cerrar();
});

async function abrir(opciones) {
  mesa = await Mesa.abrir(['--segundos', '30', '--asaltos', '3', ...opciones]);
  pagina = await nuevaPagina(navegador);
  await darDeAlta(pagina, mesa, 'rojo');
}

// The band's text once it matches, as the page's own polls bring the snapshot.
async function esperarCinta(patron) {
  const hallado = await pagina.waitForFunction((fuente) => {
    const c = document.getElementById('cinta');
    return c.classList.contains('puesta') && new RegExp(fuente).test(c.textContent) && c.textContent;
  }, patron.source);
  return hallado.jsonValue();
}

describe('pauses', () => {
  it('shows the rest with its countdown and refuses marks through it', async () => {
    await abrir(['--descanso', '40']);
    await mesa.orden('arrancar');
    await esperarMarcable(pagina);
    await mesa.orden('corregir_reloj', { segundos: -1000 });
    const { estado } = await mesa.orden('parar');
    assert.equal(estado.pausa.tipo, 'descanso');
    assert.match(await esperarCinta(/^Descanso 0:[34]\d$/), /^Descanso 0:(40|3\d)$/);
    await tocar(pagina, '[data-zona="cabeza"]');
    assert.match(await pagina.locator('#aviso').textContent(), /^ESPERADescanso 0:[34]\d$/);
    assert.equal(await pagina.evaluate(() => document.body.classList.contains('sinEmpezar')), true);

    await mesa.orden('terminar_pausa');
    await esperarCinta(/^El combate no ha empezado$/);
    assert.equal(await pagina.locator('#asalto').textContent(), 'Asalto 2 de 3');
    assert.deepEqual(await mesa.golpes(), []);
    assert.deepEqual(pagina.errores, []);
  });

  it('shows the pause and the marks waiting together, and counts them when the clock runs again', async () => {
    await abrir(['--medico', '60']);
    await mesa.orden('arrancar');
    await esperarMarcable(pagina);
    const respuestas = [];
    pagina.on('response', async (r) => { if (r.url().endsWith('/golpe')) respuestas.push((await r.json()).error); });
    await pagina.route('**/golpe', (ruta) => ruta.abort());
    await tocar(pagina, '[data-zona="pecho"]');
    await tocar(pagina, '[data-zona="cabeza"]');
    // The medical time stops the clock with time left in the round: the marks wait, they are not late.
    await mesa.orden('tiempo_medico', { rincon: 'rojo' });
    await pagina.unroute('**/golpe');
    const lineas = await pagina.waitForFunction(() => {
      const l = [...document.getElementById('cinta').children].map((d) => d.textContent);
      return l.length === 2 && /^Tiempo médico · ROJO \d:\d\d$/.test(l[0]) && l;
    });
    assert.equal((await lineas.jsonValue())[1], '2 golpes sin mandar');
    await pagina.waitForFunction(() => document.getElementById('deshacer').textContent === 'Quitar Cabeza');
    assert.ok(respuestas.includes('Tiempo médico: no se marca'), respuestas.join());

    await mesa.orden('terminar_pausa');
    await mesa.orden('arrancar');
    await pagina.waitForFunction(() => !document.getElementById('cinta').classList.contains('puesta'));
    assert.deepEqual((await mesa.golpes()).map((g) => [g.zona, g.asalto]), [['pecho', 1], ['cabeza', 1]]);
    assert.deepEqual(pagina.errores, []);
  });

  it('shows a medical time with the corner, and when it ran out', async () => {
    await abrir(['--medico', '3']);
    await mesa.orden('arrancar');
    await esperarMarcable(pagina);
    await mesa.orden('tiempo_medico', { rincon: 'azul' });
    assert.match(await esperarCinta(/^Tiempo médico · AZUL 0:0\d$/), /^Tiempo médico · AZUL 0:0[0-3]$/);
    await esperarCinta(/^Tiempo médico agotado · AZUL$/);
    await tocar(pagina, '[data-zona="pecho"]');
    assert.equal(await pagina.locator('#aviso').textContent(), 'ESPERATiempo médico agotado · AZUL');

    await mesa.orden('terminar_pausa');
    await esperarCinta(/^Reloj parado$/);
    await mesa.orden('arrancar');
    await esperarMarcable(pagina);
    assert.equal(await pagina.evaluate(() => document.getElementById('cinta').classList.contains('puesta')), false);
    assert.deepEqual(pagina.errores, []);
  });
});
