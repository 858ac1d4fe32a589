// Debian's Chromium driven by playwright-core: one browser per test file, a fresh context per test.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const RESULTADOS = path.join(path.dirname(fileURLToPath(import.meta.url)), 'resultados');

function chromiumDelSistema() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const nombre of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${nombre}`], { encoding: 'utf8' }).trim();
    } catch { /* try the next name */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

export async function abrirNavegador() {
  return chromium.launch({
    executablePath: chromiumDelSistema(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// A judge's phone held upright, touch screen, and the sizes the page is made for.
export const TELEFONO = { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
export const TABLETA = { viewport: { width: 800, height: 1280 }, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true };
export const TABLETA_TUMBADA = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true };

export async function nuevaPagina(navegador, forma = TELEFONO) {
  const contexto = await navegador.newContext({ ...forma, locale: 'es-ES' });
  const pagina = await contexto.newPage();
  pagina.errores = [];
  pagina.on('pageerror', (e) => pagina.errores.push(String(e)));
  return pagina;
}

export function rutaDeResultado(nombre) {
  fs.mkdirSync(RESULTADOS, { recursive: true });
  return path.join(RESULTADOS, nombre);
}

// Registers the page from the address of a fresh registration window and waits for the judge screen.
export async function darDeAlta(pagina, mesa, rincon = 'rojo', nombre) {
  const { direccion } = await mesa.alta(rincon, nombre);
  await pagina.goto(direccion);
  await pagina.waitForSelector('#entrada', { state: 'hidden' });
  await esperarPintado(pagina);
}

// The first snapshot has been painted (the clock shows a time).
export async function esperarPintado(pagina) {
  await pagina.waitForFunction(() => document.getElementById('reloj').textContent !== '--:--');
}

// Waits until the page knows whether marks are taken, as the last snapshot said.
export async function esperarMarcable(pagina, si = true) {
  await pagina.waitForFunction((si) => document.body.classList.contains('sinEmpezar') !== si, si);
}

// A finger on the element (a zone of the drawing, a loose button or a foul button).
export async function tocar(pagina, selector) {
  const caja = await pagina.locator(selector).first().boundingBox();
  if (!caja) throw new Error('nothing to touch at ' + selector);
  await pagina.touchscreen.tap(caja.x + caja.width / 2, caja.y + caja.height / 2);
}

// A finger that lands at (x, y) and slides dy pixels up or down before lifting, as a judge scrolls.
export async function arrastrar(pagina, x, y, dy) {
  const cdp = await pagina.context().newCDPSession(pagina);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  for (let paso = 1; paso <= 20; paso++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y + dy * paso / 20 }] });
    await pagina.waitForTimeout(16);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// The notice band's lines joined by " / ", or null while it is hidden.
export function laCinta(pagina) {
  return pagina.evaluate(() => {
    const c = document.getElementById('cinta');
    return c.classList.contains('puesta') ? [...c.children].map((l) => l.textContent).join(' / ') : null;
  });
}

// Waits until the band reads that (its lines joined by " / "), or is hidden for null.
export function esperarLaCinta(pagina, esperada) {
  return pagina.waitForFunction((t) => {
    const c = document.getElementById('cinta');
    const lineas = [...c.children].map((l) => l.textContent).join(' / ');
    return t === null ? !c.classList.contains('puesta') : c.classList.contains('puesta') && lineas === t;
  }, esperada);
}

// How many marks the device's stored queue holds.
export function enCola(pagina) {
  return pagina.evaluate(() =>
    (JSON.parse(window.localStorage.getItem('combate.pendientes') || '{}').golpes || []).length);
}
