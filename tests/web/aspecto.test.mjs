// What the judge sees: every snapshot field painted, texts never taken as markup, the zone seal,
// and a layout that fits a phone held upright and a tablet held either way.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import { Mesa, hastaQue } from './mesa.mjs';
import {
  TABLETA, TABLETA_TUMBADA, TELEFONO, abrirNavegador, darDeAlta, esperarMarcable, nuevaPagina, rutaDeResultado, tocar,
} from './navegador.mjs';

let navegador;
let mesa;
before(async () => { navegador = await abrirNavegador(); });
after(async () => { await navegador.close(); });
beforeEach(async () => { mesa = await Mesa.abrir(['--asaltos', '3', '--segundos', '90']); });
afterEach(async () => { await mesa.cerrar(); });

const hasta = (pagina, selector, esperado) => pagina.waitForFunction(([s, t]) =>
  document.querySelector(s).textContent === t, [selector, esperado]);
const clase = (pagina, selector) => pagina.getAttribute(selector, 'class');

describe('painting the snapshot', () => {
  it('paints names, points, fouls, the clock and the round', async () => {
    const pagina = await nuevaPagina(navegador);
    await mesa.orden('nombrar', { rincon: 'rojo', nombre: 'Ana Pérez', club: 'Club Norte' });
    await darDeAlta(pagina, mesa, 'azul');
    assert.equal(await pagina.textContent('#rojo .nombre'), 'Ana Pérez');
    assert.equal(await pagina.textContent('#azul .nombre'), 'Azul');
    assert.equal(await pagina.textContent('#asalto'), 'Asalto 1 de 3');
    assert.equal(await pagina.textContent('#reloj'), '1:30');
    assert.equal(await clase(pagina, '#reloj'), 'reloj parado');
    assert.equal(await pagina.textContent('#azul .faltas'), '');

    await mesa.orden('arrancar');
    await esperarMarcable(pagina);
    assert.equal(await clase(pagina, '#reloj'), 'reloj');
    for (let i = 0; i < 3; i++) await tocar(pagina, '[data-zona="ingle"]');
    await hasta(pagina, '#azul .faltas', '3 faltas');
    // Three fouls are a warning: the other corner gets its point.
    await hasta(pagina, '#rojo .puntos', '1');

    await mesa.orden('siguiente_asalto');
    await hasta(pagina, '#asalto', 'Asalto 2 de 3');
    await mesa.orden('poner_reloj', { segundos: 8 });
    await pagina.waitForFunction(() => document.getElementById('reloj').className === 'reloj final parado');
    await mesa.orden('poner_asaltos', { cuantos: 1 });
    await hasta(pagina, '#asalto', '');
  });

  it('falls back to the corner key, 0 points and no clock when the snapshot lacks them', async () => {
    const pagina = await nuevaPagina(navegador);
    await darDeAlta(pagina, mesa, 'rojo');
    const escaso = { marcador: { rojo: { nombre: '', faltas: 1 }, azul: { nombre: 'Azul', puntos: 4, faltas: 0 } },
      asalto: 1, asaltos: 1, se_puede_marcar: false };
    await pagina.route('**/estado', (ruta) => ruta.fulfill({ status: 200, contentType: 'application/json',
      body: JSON.stringify(escaso) }));
    await hasta(pagina, '#rojo .nombre', 'rojo');
    assert.equal(await pagina.textContent('#rojo .puntos'), '0');
    assert.equal(await pagina.textContent('#rojo .faltas'), '1 falta');
    assert.equal(await pagina.textContent('#azul .puntos'), '4');
    assert.equal(await pagina.textContent('#reloj'), '--:--');
    assert.equal(await clase(pagina, '#reloj'), 'reloj');
    assert.equal(await pagina.textContent('#asalto'), '');
  });

  it('shows a competitor name holding markup as plain text', async () => {
    const nombre = '<img src=x onerror="window.atacado=1"><b>Eva</b>';
    await mesa.orden('nombrar', { rincon: 'rojo', nombre });
    await mesa.orden('nombrar', { rincon: 'azul', nombre: '<script>window.atacado=2</script>' });
    const pagina = await nuevaPagina(navegador);
    await darDeAlta(pagina, mesa, 'rojo', '<i>juez</i>');
    assert.equal(await pagina.textContent('#rojo .nombre'), nombre);
    assert.equal(await pagina.textContent('#azul .nombre'), '<script>window.atacado=2</script>');
    assert.equal(await pagina.locator('header img, header b, header script').count(), 0);
    assert.equal(await pagina.evaluate(() => window.atacado), undefined);
    assert.deepEqual(pagina.errores, []);
  });

  it('draws the body again in place with the new values when the zone table changes', async () => {
    const pagina = await nuevaPagina(navegador);
    await darDeAlta(pagina, mesa, 'rojo');
    assert.equal(await pagina.textContent('[data-zona="pecho"] .valor'), '2');
    let cargas = 0;
    pagina.on('load', () => { cargas += 1; });
    await pagina.evaluate(() => { window.sinRecargar = true; });
    await pagina.click('.vistas [data-vista="espalda"]');

    // Saved from the zone editor: the page served from now on holds the new values.
    await mesa.orden('zona', { clave: 'pecho', puntos: 3 });
    await mesa.orden('zona', { clave: 'espalda_alta', puntos: 3 });
    await mesa.orden('guardar_zonas');
    await hasta(pagina, '[data-zona="pecho"] .valor', '3');
    assert.equal(await clase(pagina, '[data-zona="pecho"]'), 'zona vale3');
    assert.equal(await pagina.getAttribute('[data-zona="pecho"]', 'aria-label'), 'Pecho, 3 puntos');
    await hasta(pagina, '[data-zona="espalda_alta"] .valor', '3');
    assert.ok(await pagina.isVisible('.hoja[data-vista="espalda"]'), 'the view shown stays');
    assert.equal(await pagina.evaluate(() => window.sinRecargar), true, 'no reload');
    // Drawn on the phone exactly as the computer draws it for a page loaded now.
    const hojas = () => [...document.querySelectorAll('main .hoja')].map((h) => h.innerHTML);
    const fresca = await nuevaPagina(navegador);
    await fresca.goto(mesa.direccion());
    assert.deepEqual(await pagina.evaluate(hojas), await fresca.evaluate(hojas));
    await fresca.context().close();

    // Changed live, not saved yet: the seal moves all the same, and the page must match it.
    await mesa.orden('zona', { clave: 'cara', legal: false });
    await pagina.click('.vistas [data-vista="frente"]');
    await hasta(pagina, '[data-zona="cara"] .valor', 'X');
    await mesa.orden('arrancar');
    await esperarMarcable(pagina);
    await tocar(pagina, '[data-zona="cara"]');
    assert.equal(await pagina.textContent('#aviso'), 'FALTACara');
    await tocar(pagina, '[data-zona="pecho"]');
    assert.equal(await pagina.textContent('#aviso'), '+3Pecho');
    const golpes = await hastaQue(async () => { const g = await mesa.golpes(); return g.length === 2 && g; });
    assert.deepEqual(golpes.map((g) => [g.zona, g.puntos, g.falta]), [['cara', 0, true], ['pecho', 3, false]]);
    assert.equal(cargas, 0);
    assert.deepEqual(pagina.errores, []);
  });
});

describe('buttons under the finger', () => {
  it('show they are pressed, whatever view is selected', async () => {
    // A mouse held down keeps :active, which a synthetic touch does not.
    const pagina = await nuevaPagina(navegador, { ...TELEFONO, isMobile: false, hasTouch: false });
    await darDeAlta(pagina, mesa, 'rojo');
    await mesa.orden('arrancar');
    await esperarMarcable(pagina);
    await pagina.click('[data-zona="pecho"]');
    await pagina.waitForFunction(() => !document.getElementById('deshacer').disabled);
    // Stopped, so a foul button held down is not lit as touched; undo still works.
    await mesa.orden('parar');
    await esperarMarcable(pagina, false);
    const PULSADO = 'rgb(50, 59, 76)';  // #323b4c
    const casos = [
      // what, the view shown first, the button held down, its colour meanwhile
      ['the selected view button', 'frente', '.vistas [data-vista="frente"]', PULSADO],
      ['another view button', 'frente', '.vistas [data-vista="espalda"]', PULSADO],
      ['the fouls view button', 'frente', '.vistas [data-vista="faltas"]', PULSADO],
      ['the undo button', 'frente', '#deshacer', PULSADO],
      ['the selected fouls view button', 'faltas', '.vistas [data-vista="faltas"]', PULSADO],
      ['a foul button', 'faltas', '.falta[data-zona="salir"]', 'rgb(160, 64, 64)'],  // #a04040
    ];
    for (const [que, vista, selector, color] of casos) {
      await pagina.click(`.vistas [data-vista="${vista}"]`);
      const caja = await pagina.locator(selector).boundingBox();
      await pagina.mouse.move(caja.x + caja.width / 2, caja.y + caja.height / 2);
      await pagina.mouse.down();
      const visto = await pagina.evaluate((s) => getComputedStyle(document.querySelector(s)).backgroundColor, selector);
      await pagina.mouse.move(1, 1);  // away, so letting go clicks nothing
      await pagina.mouse.up();
      assert.equal(visto, color, que);
    }
  });
});

// Boxes of the screen's parts, in CSS pixels, and whether anything scrolls.
function medir() {
  const caja = (e) => { const r = e.getBoundingClientRect(); return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, height: r.height, width: r.width }; };
  const hoja = document.querySelector('.hoja:not(.oculto)');
  const svg = hoja.querySelector('svg');
  const s = svg ? caja(svg) : null;
  return {
    ancho: window.innerWidth,
    alto: window.innerHeight,
    desborda: document.documentElement.scrollHeight > window.innerHeight ||
      document.documentElement.scrollWidth > window.innerWidth ||
      document.body.scrollHeight > document.body.clientHeight,
    partes: ['header', '#quiensoy', 'main', 'footer'].map((s) => caja(document.querySelector(s))),
    hoja: caja(hoja),
    // The drawing keeps its proportions: it fills the height when the box is narrower than 200:385.
    dibujo: s && { ...s, altoDibujado: Math.min(s.height, s.width * 385 / 200) },
    botones: [...document.querySelectorAll('footer button')].map(caja),
    lados: ['#rojo', '.centro', '#azul'].map((s) => caja(document.querySelector(s))),
  };
}

const FORMAS = [['phone upright', TELEFONO], ['small phone', { ...TELEFONO, viewport: { width: 360, height: 600 } }],
  ['tablet upright', TABLETA], ['tablet on its side', TABLETA_TUMBADA]];

describe('layout', () => {
  for (const [nombre, forma] of FORMAS) {
    it(`fits a ${nombre} with nothing scrolling or overlapping`, async () => {
      const pagina = await nuevaPagina(navegador, forma);
      await mesa.orden('nombrar', { rincon: 'rojo', nombre: 'Maximiliana de los Ángeles Fernández Villanueva' });
      await darDeAlta(pagina, mesa, 'rojo');
      await tocar(pagina, '[data-zona="cabeza"]');  // clock stopped: the notice band shows
      const m = await pagina.evaluate(medir);
      assert.equal(m.desborda, false, 'the page itself never scrolls');
      for (let i = 1; i < m.partes.length; i++) assert.ok(m.partes[i].top >= m.partes[i - 1].bottom - 0.5, `part ${i} overlaps`);
      assert.ok(m.partes.at(-1).bottom <= m.alto + 0.5, 'the footer is on screen');
      assert.ok(m.hoja.top >= m.partes[2].top + 22, 'the notice band has its own slot above the drawing');
      assert.ok(m.dibujo.altoDibujado >= m.dibujo.height - 0.5 && m.dibujo.height >= m.hoja.height - 6,
        `the drawing fills the height: ${JSON.stringify([m.dibujo, m.hoja])}`);
      assert.ok(m.dibujo.altoDibujado >= 0.55 * m.alto, 'the drawing takes most of the screen');
      for (let i = 1; i < m.lados.length; i++) assert.ok(m.lados[i].left >= m.lados[i - 1].right, 'header sides overlap');
      assert.ok(m.lados.at(-1).right <= m.ancho, 'a long name pushes nothing off screen');
      for (const b of m.botones) assert.ok(b.height >= 44 && b.width >= 60, 'buttons fit a thumb');

      // The fouls sheet fits or scrolls on its own; the page still does not.
      await pagina.click('.vistas [data-vista="faltas"]');
      const f = await pagina.evaluate(() => {
        const hoja = document.querySelector('.hoja[data-vista="faltas"]');
        const ultima = [...hoja.querySelectorAll('.falta')].at(-1);
        hoja.scrollTop = hoja.scrollHeight;
        const r = ultima.getBoundingClientRect(), h = hoja.getBoundingClientRect();
        return { dentro: r.bottom <= h.bottom + 0.5 && r.top >= h.top - 0.5, pagina: document.documentElement.scrollHeight <= innerHeight };
      });
      assert.deepEqual(f, { dentro: true, pagina: true });

      // The entry screen fits as well.
      await mesa.orden('olvidar', { indice: 0 });
      await pagina.waitForSelector('#entrada', { state: 'visible' });
      const e = await pagina.evaluate(() => [...document.querySelectorAll('#entrada > *')].every((el) => {
        const r = el.getBoundingClientRect();
        return r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth;
      }));
      assert.equal(e, true, 'every part of the entry screen is on screen');
      assert.deepEqual(pagina.errores, []);
    });
  }
});

describe('pictures for the people who hand phones to judges', () => {
  for (const [archivo, forma] of [['juez_telefono.png', TELEFONO], ['juez_tableta.png', TABLETA]]) {
    it(`takes ${archivo}`, async () => {
      const pagina = await nuevaPagina(navegador, forma);
      await mesa.orden('nombrar', { rincon: 'rojo', nombre: 'Lucía Gómez' });
      await mesa.orden('nombrar', { rincon: 'azul', nombre: 'Marta Ríos' });
      await darDeAlta(pagina, mesa, 'azul', 'Pedro');
      await mesa.orden('arrancar');
      await esperarMarcable(pagina);
      for (const zona of ['pecho', 'cabeza', 'muslo_der']) await tocar(pagina, `[data-zona="${zona}"]`);
      await hasta(pagina, '#azul .puntos', '6');
      await mesa.orden('parar');
      await mesa.orden('poner_reloj', { segundos: 64 });
      await mesa.orden('arrancar');
      await pagina.waitForFunction(() => document.getElementById('aviso').className === 'aviso');
      await hasta(pagina, '#deshacer', 'Quitar Muslo derecho');
      await pagina.screenshot({ path: rutaDeResultado(archivo) });
    });
  }

  it('takes juez_sin_conexion.png', async () => {
    const pagina = await nuevaPagina(navegador, TELEFONO);
    await mesa.orden('nombrar', { rincon: 'rojo', nombre: 'Lucía Gómez' });
    await mesa.orden('nombrar', { rincon: 'azul', nombre: 'Marta Ríos' });
    await darDeAlta(pagina, mesa, 'azul', 'Pedro');
    await mesa.orden('arrancar');
    await esperarMarcable(pagina);
    await tocar(pagina, '[data-zona="pecho"]');
    await hasta(pagina, '#azul .puntos', '2');
    await pagina.route(/\/(estado|golpe|deshacer|zonas)$/, (ruta) => ruta.abort());
    for (const zona of ['cabeza', 'muslo_der']) await tocar(pagina, `[data-zona="${zona}"]`);
    await pagina.waitForFunction(() => document.getElementById('cinta').textContent ===
      'Sin conexión con la mesa2 golpes sin mandar');
    await pagina.waitForFunction(() => document.getElementById('aviso').className === 'aviso');
    assert.equal(await pagina.textContent('#deshacer'), 'Quitar Muslo derecho');
    await pagina.screenshot({ path: rutaDeResultado('juez_sin_conexion.png') });
  });
});
