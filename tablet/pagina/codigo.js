'use strict';
(function () {
  // Texts of the table (names of competitors, judges, zones) only ever reach the page through
  // textContent or attributes, never as markup: a name typed at the table cannot run script here.

  var LLAVE = 'combate.token';
  // The marks not yet counted, with the token they belong to and the numbering they came from.
  var LLAVE_PENDIENTES = 'combate.pendientes';
  var MS_ENTRE_VISTAZOS = 1200;
  var MS_REINTENTO = 400;
  var MS_REINTENTO_SIN_RED = 900;
  var MS_AVISO = 700;
  var MS_TOCADA = 220;
  // A request that hangs (wifi gone quiet) counts as a network failure, so the queue moves on.
  var MS_LIMITE_PETICION = 5000;

  var TOKEN = null;
  var ZONAS = leerTabla();
  var VISTA = 'frente';
  var RINCON = null;
  var pendientes = [];
  var mandando = false;
  var contador = 0;
  var ultimoGolpe = null;
  var arranque = Math.floor(Date.now() / 1000);
  var sePuedeMarcar = false;
  var pausa = null;  // the notice of a rest or a medical time under way
  var selloDeZonas = null;

  var sondeo = null;
  var mirando = false;
  var quitando = false;
  var entrando = false;
  var temporizadorAviso = null;
  var recargando = false;
  var candado = null;
  // Without a wake lock (missing, or refused on a plain http page) a tiny muted video keeps the screen on;
  // browsers let it play only after the judge has touched the page.
  var conVideo = false;
  var tocada = false;

  function $(id) { return document.getElementById(id); }

  function leerTabla() {
    try {
      var tabla = JSON.parse($('tabla-de-zonas').textContent);
      return tabla && typeof tabla === 'object' ? tabla : {};
    } catch (e) {
      return {};
    }
  }

  // Storage may be missing or refuse (private mode): the page works, only without memory.
  function guardado() {
    try { return window.localStorage.getItem(LLAVE); } catch (e) { return null; }
  }
  function guardar(token) {
    try { window.localStorage.setItem(LLAVE, token); } catch (e) { /* without memory */ }
  }
  function olvidarGuardado() {
    try { window.localStorage.removeItem(LLAVE); } catch (e) { /* without memory */ }
  }

  // The queue outlives a reload (the page reloads itself when the zone values change), so each mark still
  // goes out once, with the number it was given. The counter is kept too: a page reloaded within the same
  // second has the same load time, and must not give a new mark the number of one already counted.
  function guardarPendientes() {
    try {
      if (!TOKEN) window.localStorage.removeItem(LLAVE_PENDIENTES);
      else {
        window.localStorage.setItem(LLAVE_PENDIENTES, JSON.stringify(
          { token: TOKEN, arranque: arranque, contador: contador, golpes: pendientes }));
      }
    } catch (e) { /* without memory */ }
  }
  // Marks kept for another token are not this tablet's any more, and are dropped.
  function recuperarPendientes(token) {
    var guardados = null;
    try { guardados = JSON.parse(window.localStorage.getItem(LLAVE_PENDIENTES)); } catch (e) { /* none */ }
    if (!guardados || typeof guardados !== 'object' || guardados.token !== token) return;
    if (Array.isArray(guardados.golpes)) {
      guardados.golpes.forEach(function (g) {
        if (g && typeof g.id === 'string' && typeof g.zona === 'string') pendientes.push({ id: g.id, zona: g.zona });
      });
    }
    if (guardados.arranque === arranque && typeof guardados.contador === 'number') {
      contador = Math.max(contador, guardados.contador);
    }
  }

  function vibrar(patron) {
    try { if (navigator.vibrate) navigator.vibrate(patron); } catch (e) { /* no vibration */ }
  }

  // Resolves to {datos, token}: the answer as an object (status in "fallo" when not 2xx) and the
  // token the request went out with. Rejects on a network failure or a body that is not JSON.
  function pedir(ruta, cuerpo) {
    var token = TOKEN;
    var opciones = { method: cuerpo === undefined ? 'GET' : 'POST', headers: {}, cache: 'no-store' };
    if (cuerpo !== undefined) {
      opciones.headers['Content-Type'] = 'application/json';
      opciones.body = JSON.stringify(cuerpo);
    }
    if (token) opciones.headers.Authorization = 'Bearer ' + token;
    var limite = null;
    if (typeof AbortController === 'function') {
      var corte = new AbortController();
      opciones.signal = corte.signal;
      limite = setTimeout(function () { corte.abort(); }, MS_LIMITE_PETICION);
    }
    return fetch(ruta, opciones).then(function (r) {
      return r.json().then(function (datos) {
        if (datos === null || typeof datos !== 'object' || Array.isArray(datos)) datos = {};
        if (!r.ok) datos.fallo = r.status;
        return { datos: datos, token: token };
      });
    }).finally(function () {
      if (limite !== null) clearTimeout(limite);
    });
  }

  // A 401 unlinks only when it answers the credentials held now: a poll sent while unlinked whose
  // answer arrives after a new registration must not undo that registration.
  function esRechazo(respuesta) {
    return respuesta.datos.fallo === 401 && respuesta.token === TOKEN;
  }
  function esRechazoViejo(respuesta) {
    return respuesta.datos.fallo === 401 && respuesta.token !== TOKEN;
  }

  // ---- Entering ----

  function codigoDeLaDireccion() {
    var hallado = /[?&]c=([^&#]*)/.exec(window.location.search);
    if (!hallado) return null;
    try {
      return decodeURIComponent(hallado[1]);
    } catch (e) {
      return hallado[1];
    }
  }

  function mostrarError(texto) {
    $('error').textContent = texto;
  }

  function entrar(clave) {
    if (entrando) return;
    entrando = true;
    $('entrar').disabled = true;
    mostrarError('');
    pedir('/vincular', { clave: clave, nombre: $('nombre').value.trim() }).then(function (r) {
      var datos = r.datos;
      if (typeof datos.token === 'string' && datos.token) {
        TOKEN = datos.token;
        if (typeof datos.rincon === 'string') RINCON = datos.rincon;
        guardar(TOKEN);
        // Marks still queued were made under the token this registration replaces.
        pendientes.length = 0;
        guardarPendientes();
        arrancarApp(datos);
      } else {
        mostrarError(typeof datos.error === 'string' && datos.error ? datos.error
          : 'No se pudo entrar. Pide otro código en la computadora.');
      }
    }, function () {
      mostrarError('No se ve la computadora. Revisa el wifi.');
    }).finally(function () {
      entrando = false;
      $('entrar').disabled = false;
    });
  }

  function ponerRincon(rincon) {
    RINCON = rincon;
    var banda = $('quiensoy');
    banda.className = 'quiensoy ' + rincon;
    banda.textContent = rincon === 'azul' ? 'JUEZ DEL AZUL · marca dónde pegó AZUL'
      : 'JUEZ DEL ROJO · marca dónde pegó ROJO';
    ['rojo', 'azul'].forEach(function (lado) {
      $(lado).classList.toggle('mio', lado === rincon);
    });
  }

  function arrancarApp(datos) {
    datos = datos || {};
    ponerRincon(typeof datos.rincon === 'string' && datos.rincon ? datos.rincon : (RINCON || 'rojo'));
    $('entrada').classList.add('oculto');
    if (datos.marcador) pintar(datos); else mirar();
    if (sondeo !== null) clearInterval(sondeo);
    sondeo = setInterval(mirar, MS_ENTRE_VISTAZOS);
    pedirPantallaEncendida();
    cinta();
    vaciar();
  }

  function sinVinculo() {
    TOKEN = null;
    olvidarGuardado();
    guardarPendientes();
    $('entrada').classList.remove('oculto');
    mostrarError('Esta tablet ya no está dada de alta. Pide un código nuevo.');
  }

  function pedirPantallaEncendida() {
    if (candado) return;
    var pedido = null;
    try {
      if (navigator.wakeLock && typeof navigator.wakeLock.request === 'function') {
        pedido = navigator.wakeLock.request('screen');
      }
    } catch (e) { /* unsupported */ }
    if (!pedido || typeof pedido.then !== 'function') { usarVideo(); return; }
    pedido.then(function (c) {
      candado = c;
      conVideo = false;
      $('despierta').pause();
      c.addEventListener('release', function () { candado = null; });
    }, usarVideo);
  }

  function usarVideo() {
    conVideo = true;
    despertar();
  }

  function despertar() {
    var video = $('despierta');
    if (!conVideo || !tocada || document.visibilityState !== 'visible' || !video.paused) return;
    video.muted = true;
    try {
      var juego = video.play();
      if (juego && typeof juego.catch === 'function') juego.catch(function () { /* the next touch tries again */ });
    } catch (e) { /* no video here */ }
  }

  // ---- Polling and painting ----

  function mirar() {
    if (mirando) return;
    mirando = true;
    pedir('/estado').then(function (r) {
      if (esRechazo(r)) { sinVinculo(); return; }
      if (esRechazoViejo(r)) return;
      if (TOKEN && typeof r.datos.rincon === 'string' && r.datos.rincon && r.datos.rincon !== RINCON &&
          r.token === TOKEN) {
        ponerRincon(r.datos.rincon);
      }
      pintar(r.datos);
    }, function () { /* the next poll tries again */ }).finally(function () {
      mirando = false;
    });
  }

  function textoDeFaltas(n) {
    if (!n) return '';
    return n === 1 ? '1 falta' : n + ' faltas';
  }

  function minutosYSegundos(segundos) {
    var s = typeof segundos === 'number' && segundos > 0 ? Math.ceil(segundos - 1e-9) : 0;
    return Math.floor(s / 60) + ':' + (s % 60 < 10 ? '0' : '') + (s % 60);
  }

  // "Descanso 0:45", "Tiempo médico · ROJO 1:37", "Tiempo médico agotado · ROJO"; null without a pause.
  function textoDePausa(p) {
    if (!p || typeof p !== 'object') return null;
    if (p.tipo === 'descanso') return 'Descanso ' + minutosYSegundos(p.queda);
    if (p.tipo !== 'medico') return null;
    var rincon = typeof p.rincon === 'string' ? p.rincon.toUpperCase() : '';
    if (p.agotado === true) return 'Tiempo médico agotado · ' + rincon;
    return 'Tiempo médico · ' + rincon + ' ' + minutosYSegundos(p.queda);
  }

  function pintarLado(lado, datos) {
    datos = datos || {};
    var panel = $(lado);
    panel.querySelector('.nombre').textContent = datos.nombre ? String(datos.nombre) : lado;
    panel.querySelector('.puntos').textContent = String(typeof datos.puntos === 'number' ? datos.puntos : 0);
    panel.querySelector('.faltas').textContent = textoDeFaltas(typeof datos.faltas === 'number' ? datos.faltas : 0);
  }

  function pintar(d) {
    if (recargando || !d || !d.marcador) return;
    pintarLado('rojo', d.marcador.rojo);
    pintarLado('azul', d.marcador.azul);

    var reloj = $('reloj');
    var r = d.reloj;
    reloj.textContent = r && typeof r.texto === 'string' ? r.texto : '--:--';
    reloj.className = 'reloj' + (r && r.por_acabar === true ? ' final' : '') +
      (r && r.corriendo === false ? ' parado' : '');

    $('asalto').textContent = d.asaltos > 1 ? 'Asalto ' + d.asalto + ' de ' + d.asaltos : '';

    if (d.zonas !== undefined && d.zonas !== null) {
      if (selloDeZonas === null) {
        selloDeZonas = d.zonas;
      } else if (d.zonas !== selloDeZonas) {
        recargando = true;
        window.location.reload();
        return;
      }
    }

    sePuedeMarcar = d.se_puede_marcar === true;
    pausa = textoDePausa(d.pausa);
    document.body.classList.toggle('sinEmpezar', !sePuedeMarcar);
    cinta();

    ultimoGolpe = d.mi_ultimo && typeof d.mi_ultimo === 'object' ? d.mi_ultimo : null;
    var quitar = $('deshacer');
    quitar.disabled = !ultimoGolpe || quitando;
    quitar.textContent = ultimoGolpe && ultimoGolpe.nombre ? 'Quitar ' + ultimoGolpe.nombre : 'Quitar';
  }

  function cinta() {
    var banda = $('cinta');
    var texto = '';
    if (!sePuedeMarcar) texto = pausa || 'El combate no ha empezado';
    else if (pendientes.length === 1) texto = 'Un golpe sin mandar, reintentando...';
    else if (pendientes.length > 1) texto = pendientes.length + ' golpes sin mandar, reintentando...';
    banda.textContent = texto;
    banda.classList.toggle('puesta', texto !== '');
  }

  // ---- Touching ----

  function avisar(grande, nombre, clase) {
    var aviso = $('aviso');
    var arriba = document.createElement('div');
    arriba.textContent = grande;
    var abajo = document.createElement('div');
    abajo.className = 'nombre';
    abajo.textContent = nombre;
    aviso.textContent = '';
    aviso.appendChild(arriba);
    aviso.appendChild(abajo);
    aviso.className = 'aviso';
    void aviso.offsetWidth;  // restarts the entrance when flashes follow each other
    aviso.className = 'aviso visible' + (clase ? ' ' + clase : '');
    if (temporizadorAviso !== null) clearTimeout(temporizadorAviso);
    temporizadorAviso = setTimeout(function () {
      temporizadorAviso = null;
      aviso.className = 'aviso';
    }, MS_AVISO);
  }

  function resaltar(elemento) {
    elemento.classList.add('tocada');
    if (elemento._tocada) clearTimeout(elemento._tocada);
    elemento._tocada = setTimeout(function () {
      elemento._tocada = null;
      elemento.classList.remove('tocada');
    }, MS_TOCADA);
  }

  function tocar(elemento) {
    if (!sePuedeMarcar) {
      vibrar([20, 60, 20]);
      avisar('ESPERA', pausa || 'El combate no ha empezado', 'falta');
      return;
    }
    var clave = elemento.getAttribute('data-zona');
    var info = Object.prototype.hasOwnProperty.call(ZONAS, clave) ? ZONAS[clave] : null;
    var nombre = info && info.nombre ? String(info.nombre) : clave;
    var puntos = info && typeof info.puntos === 'number' ? info.puntos : 0;
    var falta = !!(info && info.falta);
    resaltar(elemento);
    vibrar(falta ? [25, 40, 25] : 30);
    if (falta) avisar('FALTA', nombre, 'falta');
    else if (puntos > 0) avisar('+' + puntos, nombre, 'suma');
    else avisar('0', nombre, '');
    mandarGolpe(clave);
  }

  function marcable(destino) {
    var elemento = destino && destino.closest ? destino.closest('[data-zona]') : null;
    return elemento && document.querySelector('main').contains(elemento) ? elemento : null;
  }

  // The fouls sheet is the one part that scrolls, and only when it is taller than its room.
  function enHojaQueDesliza(elemento) {
    var hoja = elemento.closest('.hoja[data-vista="faltas"]');
    return !!hoja && hoja.scrollHeight > hoja.clientHeight;
  }

  // ---- Mark queue: one request in flight, oldest first, resent until counted ----

  function mandarGolpe(clave) {
    contador += 1;
    pendientes.push({ id: 'g' + arranque + '-' + contador, zona: clave });
    guardarPendientes();
    vaciar();
  }

  function vaciar() {
    if (mandando || pendientes.length === 0) return;
    mandando = true;
    var golpe = pendientes[0];
    pedir('/golpe', { id: golpe.id, zona: golpe.zona }).then(function (r) {
      mandando = false;
      var datos = r.datos;
      if (esRechazo(r)) {
        pendientes.length = 0;
        sinVinculo();
      } else if (!esRechazoViejo(r)) {
        if (datos.ok === true || datos.repetido === true) {
          if (pendientes[0] === golpe) pendientes.shift();
          guardarPendientes();
        }
        if (datos.estado && typeof datos.estado === 'object') pintar(datos.estado);
      }
      cinta();
      if (pendientes.length) setTimeout(vaciar, MS_REINTENTO);
    }, function () {
      mandando = false;
      cinta();
      setTimeout(vaciar, MS_REINTENTO_SIN_RED);
    });
  }

  // ---- Undo ----

  function quitarUltimo() {
    var golpe = ultimoGolpe;
    if (!golpe || quitando) return;
    if (golpe.falta === true) {
      var pregunta = '¿Quitar la falta «' + (golpe.nombre || '') + '»?\n\n' +
        'Una falta menos puede devolverle un punto al rival.';
      if (!window.confirm(pregunta)) return;
    }
    // One undo at a time: a double tap must not take back two marks.
    quitando = true;
    $('deshacer').disabled = true;
    pedir('/deshacer', {}).then(function (r) {
      quitando = false;
      if (r.datos.estado && typeof r.datos.estado === 'object') pintar(r.datos.estado);
      else $('deshacer').disabled = !ultimoGolpe;
      vibrar(60);
    }, function () {
      quitando = false;
      $('deshacer').disabled = !ultimoGolpe;
    });
  }

  // ---- Views ----

  function ponerVista(vista) {
    VISTA = vista;
    var hojas = document.querySelectorAll('main .hoja');
    for (var i = 0; i < hojas.length; i++) {
      hojas[i].classList.toggle('oculto', hojas[i].getAttribute('data-vista') !== vista);
    }
    var botones = document.querySelectorAll('.vistas [data-vista]');
    for (var j = 0; j < botones.length; j++) {
      botones[j].classList.toggle('puesta', botones[j].getAttribute('data-vista') === vista);
    }
  }

  // ---- Start ----

  function iniciar() {
    var principal = document.querySelector('main');
    document.body.classList.toggle('sinEmpezar', !sePuedeMarcar);
    cinta();

    // A finger that lands on a foul of a sheet that scrolls may be starting to scroll it: that touch
    // counts when the finger lifts on the same foul, and not at all when the browser takes it for a scroll.
    var enVilo = null;
    principal.addEventListener('pointerdown', function (evento) {
      var elemento = marcable(evento.target);
      if (!elemento) return;
      if (evento.pointerType === 'touch' && enHojaQueDesliza(elemento)) {
        enVilo = { dedo: evento.pointerId, elemento: elemento };
        return;
      }
      evento.preventDefault();
      tocar(elemento);
    });
    principal.addEventListener('pointerup', function (evento) {
      if (!enVilo || enVilo.dedo !== evento.pointerId) return;
      var elemento = enVilo.elemento;
      enVilo = null;
      if (marcable(document.elementFromPoint(evento.clientX, evento.clientY)) === elemento) tocar(elemento);
    });
    principal.addEventListener('pointercancel', function (evento) {
      if (enVilo && enVilo.dedo === evento.pointerId) enVilo = null;
    });
    // Keyboard users reach the zones by tab; Enter or Space marks like a touch.
    principal.addEventListener('keydown', function (evento) {
      if (evento.key !== 'Enter' && evento.key !== ' ') return;
      var elemento = marcable(evento.target);
      if (!elemento) return;
      evento.preventDefault();
      tocar(elemento);
    });
    principal.addEventListener('contextmenu', function (evento) { evento.preventDefault(); });

    var botones = document.querySelectorAll('.vistas [data-vista]');
    for (var i = 0; i < botones.length; i++) {
      botones[i].addEventListener('click', function (evento) {
        ponerVista(evento.currentTarget.getAttribute('data-vista'));
      });
    }
    $('deshacer').addEventListener('click', quitarUltimo);
    $('entrada').addEventListener('submit', function (evento) {
      evento.preventDefault();
      entrar($('clave').value.trim());
    });
    ['pointerdown', 'pointerup', 'keydown'].forEach(function (tipo) {
      document.addEventListener(tipo, function () {
        tocada = true;
        despertar();
      }, { capture: true, passive: true });
    });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState !== 'visible') {
        $('despierta').pause();
        return;
      }
      if (TOKEN) pedirPantallaEncendida();
      despertar();
    });

    var clave = codigoDeLaDireccion();
    if (clave !== null) {
      // A reload must not present the spent code again.
      try { window.history.replaceState(null, '', window.location.pathname); } catch (e) { /* keep going */ }
      entrar(clave);
      return;
    }
    var token = guardado();
    if (token) {
      TOKEN = token;
      recuperarPendientes(token);
      pedir('/estado').then(function (r) {
        if (r.token !== TOKEN) return;  // registered anew meanwhile
        if (r.datos.fallo === 401) sinVinculo();
        else arrancarApp(r.datos);
      }, function () {
        if (TOKEN === token) arrancarApp({});
      });
    }
  }

  iniciar();
})();
