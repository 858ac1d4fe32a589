// The public scoreboard: any phone or television on the hall's network follows the bout at /marcador, which
// polls /publico. Both are open to strangers, so neither may tell anything of the judges or the registration.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import { Mesa, hastaQue } from './mesa.mjs';
import { TELEFONO, abrirNavegador, nuevaPagina, rutaDeResultado } from './navegador.mjs';

const TELEVISOR = { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 };
const PUBLICO = ['nombre', 'marcador', 'asalto', 'asaltos', 'faltas_para_amonestacion', 'reloj', 'ganador', 'ultimo',
  'pausa'];

let navegador;
let mesa;
before(async () => { navegador = await abrirNavegador(); });
after(async () => { await navegador.close(); });
beforeEach(async () => { mesa = await Mesa.abrir(['--asaltos', '3']); });
afterEach(async () => { await mesa.cerrar(); });

const texto = (pagina, selector) => pagina.locator(selector).textContent();
const hasta = (pagina, selector, esperado) => pagina.waitForFunction(([s, t]) =>
  document.querySelector(s).textContent === t, [selector, esperado]);

// Ana (red) leads Lucía (blue) 8 to 4; blue has a warning for three fouls and its last mark was just made.
async function combateAMedias() {
  await mesa.orden('nombrar', { rincon: 'rojo', nombre: 'Ana Pérez', club: 'Tigres del Norte' });
  await mesa.orden('nombrar', { rincon: 'azul', nombre: 'Lucía Fernández', club: 'Club Halcón' });
  const laura = await mesa.tablet('rojo', 'Laura Gómez');
  const pedro = await mesa.tablet('azul', 'Pedro Ruiz');
  await mesa.orden('arrancar');
  for (const zona of ['cabeza', 'cara', 'muslo_izq']) await laura.marcar(zona);
  for (const zona of ['pecho', 'agarrar', 'salir', 'empujar', 'espalda_alta']) await pedro.marcar(zona);
  return { laura, pedro };
}

// Boxes of the page's parts, and what spills out of its box sideways (the names in the bands are cut with an
// ellipsis on purpose).
function medir() {
  const caja = (s) => { const r = document.querySelector(s).getBoundingClientRect(); return { top: r.top, bottom: r.bottom, left: r.left, right: r.right }; };
  const desborda = (e) => e.scrollWidth > e.clientWidth + 1;
  return {
    ancho: innerWidth,
    alto: innerHeight,
    pagina: document.documentElement.scrollWidth > innerWidth || document.documentElement.scrollHeight > innerHeight,
    partes: Object.fromEntries(['#titulo', '#rojo', '#centro', '#azul', '#abajo'].map((s) => [s, caja(s)])),
    derramados: [...document.querySelectorAll('.puntos, .faltas, .centro, .asalto, .abajo, .titulo')].filter(desborda)
      .map((e) => e.className),
  };
}

describe('the public scoreboard', () => {
  for (const [archivo, forma, tumbada] of [['marcador_publico_telefono.png', TELEFONO, false],
    ['marcador_publico_tv.png', TELEVISOR, true]]) {
    it(`shows the bout as the hall's screen does, fitted to a ${tumbada ? 'television' : 'phone held upright'}`,
      async () => {
        await combateAMedias();
        const pagina = await nuevaPagina(navegador, forma);
        await pagina.goto(mesa.direccion('/marcador'));
        await hasta(pagina, '#azul .puntos', '4');
        assert.equal(await pagina.title(), 'Velkaro');
        assert.equal(await texto(pagina, '#titulo'), 'Velkaro');
        assert.equal(await texto(pagina, '#rojo .nombre'), 'Ana Pérez');
        assert.equal(await texto(pagina, '#rojo .club'), 'Tigres del Norte');
        assert.equal(await texto(pagina, '#azul .nombre'), 'Lucía Fernández');
        assert.equal(await texto(pagina, '#azul .club'), 'Club Halcón');
        assert.equal(await texto(pagina, '#rojo .puntos'), '8');
        // Three fouls are a warning: three dots full and "1×" beside them; red has none.
        assert.equal(await pagina.locator('#azul .punto.llena').count(), 3);
        assert.equal(await pagina.locator('#azul .punto').count(), 3);
        assert.equal(await texto(pagina, '#azul .avisos'), '1×');
        assert.equal(await pagina.locator('#rojo .punto.llena').count(), 0);
        assert.match(await texto(pagina, '#reloj'), /^[12]:\d\d$/);
        assert.equal(await pagina.getAttribute('#reloj', 'class'), 'reloj corre');
        assert.equal(await texto(pagina, '#asalto'), 'ASALTO 1 DE 3');
        assert.equal(await texto(pagina, '#ventaja'), '+4');
        assert.equal(await pagina.getAttribute('#ventaja', 'class'), 'ventaja deRojo');
        assert.equal(await texto(pagina, '#abajo'), 'LUCÍA FERNÁNDEZ +2 · ESPALDA ALTA');
        assert.equal(await pagina.getAttribute('#abajo', 'class'), 'abajo deAzul');

        const m = await pagina.evaluate(medir);
        assert.equal(m.pagina, false, 'the page never scrolls');
        assert.deepEqual(m.derramados, [], 'no text spills out of its box');
        const { '#titulo': titulo, '#rojo': rojo, '#centro': centro, '#azul': azul, '#abajo': abajo } = m.partes;
        for (const parte of Object.values(m.partes)) {
          assert.ok(parte.left >= 0 && parte.right <= m.ancho && parte.top >= 0 && parte.bottom <= m.alto, 'on screen');
        }
        assert.ok(titulo.bottom <= Math.min(rojo.top, centro.top) && Math.max(rojo.bottom, azul.bottom) <= abajo.top + 0.5);
        assert.ok(rojo.right <= azul.left, 'red on the left, blue on the right');
        if (tumbada) {
          assert.ok(rojo.right <= centro.left && centro.right <= azul.left, 'the clock between the corners');
        } else {
          assert.ok(centro.bottom <= rojo.top && centro.bottom <= azul.top, 'the clock above the corners');
        }
        // Read from afar: the scores take a good part of the screen's height.
        const alturaDeLosPuntos = await pagina.evaluate(() =>
          parseFloat(getComputedStyle(document.querySelector('#rojo .puntos')).fontSize));
        assert.ok(alturaDeLosPuntos >= (tumbada ? 0.4 : 0.14) * m.alto, `points at ${alturaDeLosPuntos} px`);

        await pagina.screenshot({ path: rutaDeResultado(archivo) });
        assert.deepEqual(pagina.errores, []);
        await pagina.context().close();
      });
  }

  it('tells a foul, the result, the rest and the medical time', async () => {
    const { laura } = await combateAMedias();
    const pagina = await nuevaPagina(navegador, TELEVISOR);
    await pagina.goto(mesa.direccion('/marcador'));
    await hasta(pagina, '#rojo .puntos', '8');
    // A score that rises lights its corner's panel for a moment.
    await laura.marcar('pecho');
    await pagina.waitForFunction(() => document.getElementById('rojo').classList.contains('lit'));
    assert.equal(await texto(pagina, '#rojo .puntos'), '10');
    assert.equal(await pagina.evaluate(() => document.getElementById('azul').classList.contains('lit')), false);
    await pagina.waitForFunction(() => !document.getElementById('rojo').classList.contains('lit'));
    await laura.marcar('cuello');
    await hasta(pagina, '#abajo', 'FALTA DE ANA PÉREZ · CUELLO');
    assert.equal(await pagina.getAttribute('#abajo', 'class'), 'abajo deFalta');
    // The line tells the last mark for five seconds, as on the hall's screen.
    await pagina.waitForFunction(() => document.getElementById('abajo').textContent === '', null, { timeout: 9000 });

    await mesa.orden('poner_reloj', { segundos: 0 });
    await hasta(pagina, '#abajo', 'GANA ANA PÉREZ');
    assert.equal(await pagina.getAttribute('#abajo', 'class'), 'abajo resultado deRojo');

    // Stopped at zero with rounds left: the rest begins.
    await mesa.orden('parar');
    await hasta(pagina, '#pausa', 'DESCANSO');
    assert.match(await texto(pagina, '#reloj'), /^(1:00|\d\d)$/);
    assert.equal(await pagina.getAttribute('#centro', 'class'), 'centro conPausa');
    // The round clock stands at zero through the rest, but the bout goes on: no result is told, as on the hall's
    // screen.
    assert.equal(await texto(pagina, '#abajo'), '');
    assert.equal(await pagina.getAttribute('#abajo', 'class'), 'abajo');
    await mesa.orden('terminar_pausa');
    await hasta(pagina, '#pausa', '');
    assert.equal(await texto(pagina, '#asalto'), 'ASALTO 2 DE 3');
    assert.equal(await texto(pagina, '#reloj'), '2:00');

    await mesa.orden('tiempo_medico', { rincon: 'azul' });
    await hasta(pagina, '#pausa', 'TIEMPO MÉDICOLUCÍA FERNÁNDEZ');
    assert.equal(await texto(pagina, '#pausa bdi'), 'LUCÍA FERNÁNDEZ', 'whose medical time, on its own line');
    assert.equal(await pagina.getAttribute('#pausa bdi', 'class'), 'deAzul');
    assert.equal(await texto(pagina, '#reloj'), '2:00', "the medical time's own countdown");
    assert.deepEqual(pagina.errores, []);
  });

  // Long names and clubs, a lead and a medical time: what is shown stays in its own box on every screen.
  for (const [forma, tumbada] of [[TELEVISOR, true], [{ ...TELEFONO, viewport: { width: 390, height: 844 } }, false]]) {
    it(`keeps the pause off the clock and the lead off the names on a ${tumbada ? 'television' : '390×844 phone'}`,
      async () => {
        await mesa.orden('nombrar', { rincon: 'rojo', nombre: 'María Fernanda Castañeda Rivas',
          club: 'Club Deportivo Tigres del Norte de Monterrey' });
        await mesa.orden('nombrar', { rincon: 'azul', nombre: 'Lucía Fernández de la Vega', club: 'Academia Halcón' });
        const laura = await mesa.tablet('rojo', 'Laura Gómez');
        await mesa.orden('arrancar');
        for (let i = 0; i < 4; i++) await laura.marcar('cabeza');
        const pagina = await nuevaPagina(navegador, forma);
        await pagina.goto(mesa.direccion('/marcador'));
        await hasta(pagina, '#ventaja', '+12');
        const cajas = () => pagina.evaluate(() => {
          const caja = (s) => document.querySelector(s).getBoundingClientRect().toJSON();
          const pausa = document.getElementById('pausa');
          return {
            pausa: caja('#pausa'), reloj: caja('#reloj'), ventaja: caja('#ventaja'),
            bandas: [caja('#rojo .banda'), caja('#azul .banda')],
            pausaDerrama: pausa.scrollHeight > pausa.clientHeight + 1 || pausa.scrollWidth > pausa.clientWidth + 1,
            clubCortado: [...document.querySelectorAll('.club')].map((c) => c.scrollWidth > c.clientWidth + 1),
          };
        });
        for (const [pausa, esperado] of [[null, ''], [{ rincon: 'azul' }, 'TIEMPO MÉDICOLUCÍA FERNÁNDEZ DE LA VEGA'],
          ['descanso', 'DESCANSO']]) {
          if (pausa === 'descanso') {
            await mesa.orden('terminar_pausa');
            await mesa.orden('arrancar');
            await mesa.orden('poner_reloj', { segundos: 0 });
            await mesa.orden('parar');
          } else if (pausa) {
            await mesa.orden('tiempo_medico', pausa);
          }
          await hasta(pagina, '#pausa', esperado);
          const m = await cajas();
          assert.ok(m.pausa.bottom <= m.reloj.top + 0.5, `the pause ${JSON.stringify(m.pausa)} reaches the clock ${JSON.stringify(m.reloj)}`);
          assert.equal(m.pausaDerrama, false, 'the pause text stays within its room');
          for (const banda of m.bandas) {
            assert.ok(m.ventaja.bottom <= banda.top + 0.5 || m.ventaja.right <= banda.left || m.ventaja.left >= banda.right,
              `the lead ${JSON.stringify(m.ventaja)} covers a name band ${JSON.stringify(banda)}`);
          }
          // A club that fits is shown whole; one longer than its band is cut with an ellipsis.
          assert.deepEqual(m.clubCortado, [true, false]);
          if (esperado === 'TIEMPO MÉDICOLUCÍA FERNÁNDEZ DE LA VEGA') {
            await pagina.screenshot({ path: rutaDeResultado(`marcador_publico_medico_${tumbada ? 'tv' : 'telefono'}.png`) });
          }
        }
        assert.deepEqual(pagina.errores, []);
        await pagina.context().close();
      });
  }

  it('keeps each name and club to itself in right-to-left text', async () => {
    const laura = await mesa.tablet('rojo', 'Laura Gómez');
    const pagina = await nuevaPagina(navegador, TELEVISOR);
    await pagina.goto(mesa.direccion('/marcador'));
    await mesa.orden('arrancar');
    // The same screen with a plain name and with one ending in RIGHT-TO-LEFT OVERRIDE, which draws nothing
    // itself: isolated, nothing beside it may change.
    const vistas = [];
    for (const nombre of ['Ana', 'Ana\u202E']) {
      await mesa.orden('nombrar', { rincon: 'rojo', nombre, club: 'Tigres del Norte' });
      await laura.marcar('cabeza');
      await hasta(pagina, '#rojo .nombre', nombre);
      await hasta(pagina, '#abajo', `${nombre.toUpperCase()} +3 · CABEZA`);
      vistas.push({ club: await pagina.locator('#rojo .club').screenshot(), abajo: await pagina.locator('#abajo').screenshot() });
    }
    assert.ok(vistas[0].club.equals(vistas[1].club), 'the club was reordered by the name before it');
    assert.ok(vistas[0].abajo.equals(vistas[1].abajo), 'the last mark\'s line was reordered by the name in it');
    const aislados = await pagina.evaluate(() => [...document.querySelectorAll('.nombre, .club, #abajo bdi')]
      .map((e) => getComputedStyle(e).unicodeBidi));
    assert.ok(aislados.length >= 5 && aislados.every((u) => u === 'isolate'), aislados.join());
    assert.deepEqual(pagina.errores, []);
  });

  it('shows names holding markup as plain text', async () => {
    const nombre = '<img src=x onerror="window.atacado=1"><b>Eva</b>';
    await mesa.orden('nombrar', { rincon: 'rojo', nombre, club: '<script>window.atacado=2</script>' });
    const pagina = await nuevaPagina(navegador);
    await pagina.goto(mesa.direccion('/marcador'));
    await hasta(pagina, '#rojo .nombre', nombre);
    assert.equal(await texto(pagina, '#rojo .club'), '<script>window.atacado=2</script>');
    assert.equal(await pagina.locator('body img, body b, .banda script').count(), 0);
    assert.equal(await pagina.evaluate(() => window.atacado), undefined);
    assert.deepEqual(pagina.errores, []);
  });

  it('gives a stranger on the hall\'s network nothing of the judges, their tablets or the registration', async () => {
    const { laura, pedro } = await combateAMedias();
    const { clave } = await mesa.orden('alta', { rincon: 'azul', nombre: 'Carla Díaz' });
    const secretos = [laura.token, pedro.token, clave, 'Laura', 'Pedro', 'Carla', 'token', 'juez', 'alta_abierta'];

    const r = await fetch(mesa.direccion('/publico'));
    assert.equal(r.status, 200);
    assert.equal(r.headers.get('cache-control'), 'no-store');
    const cuerpo = await r.text();
    assert.deepEqual(Object.keys(JSON.parse(cuerpo)), PUBLICO);
    for (const secreto of secretos) assert.ok(!cuerpo.includes(secreto), `/publico holds ${secreto}`);

    const pagina = await nuevaPagina(navegador);
    const respuestas = [];
    pagina.on('response', async (res) => { respuestas.push(await res.text()); });
    await pagina.goto(mesa.direccion('/marcador'));
    await hasta(pagina, '#rojo .puntos', '8');
    await hastaQue(() => respuestas.length >= 3, { que: 'the page polling' });
    const todo = respuestas.join('\n') + await pagina.content();
    for (const secreto of secretos) assert.ok(!todo.includes(secreto), `the public page holds ${secreto}`);
  });

  it('answers only GET, polls about twice a second, and is gone when switched off', async () => {
    for (const ruta of ['/publico', '/marcador']) {
      for (const method of ['POST', 'PUT', 'DELETE']) {
        const r = await fetch(mesa.direccion(ruta), { method, body: method === 'DELETE' ? undefined : '{}' });
        assert.equal(r.status, 501, `${method} ${ruta}`);
      }
    }
    const pagina = await nuevaPagina(navegador);
    const sondeos = [];
    pagina.on('request', (r) => { if (r.url().endsWith('/publico')) sondeos.push(Date.now()); });
    await pagina.goto(mesa.direccion('/marcador'));
    await hastaQue(() => sondeos.length >= 5, { que: 'five polls' });
    const pausas = sondeos.slice(1).map((t, i) => t - sondeos[i]);
    for (const ms of pausas) assert.ok(ms >= 450 && ms <= 1500, `polls ${pausas} ms apart`);

    assert.deepEqual(await mesa.orden('marcador_publico', { servido: false }), { ok: true, marcador_publico: false });
    for (const ruta of ['/publico', '/marcador']) assert.equal((await fetch(mesa.direccion(ruta))).status, 404, ruta);
    await hasta(pagina, '#titulo', 'Sin conexión con la mesa');
    await mesa.orden('marcador_publico', { servido: true });
    await hasta(pagina, '#titulo', 'Velkaro');
    assert.deepEqual(pagina.errores, []);
  });
});
