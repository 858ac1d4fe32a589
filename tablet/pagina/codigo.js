'use strict';
(function () {
  // Texts of the table (names of competitors, judges, zones) only ever reach the page through
  // textContent or attributes, never as markup: a name typed at the table cannot run script here.

  var LLAVE = 'combate.token';
  // The marks not yet counted, with the token they belong to, shared by every tab of this device.
  var LLAVE_PENDIENTES = 'combate.pendientes';
  // The newest tab of this device: the only one that takes marks.
  var LLAVE_PESTANA = 'combate.pestana';
  var MS_ENTRE_VISTAZOS = 1200;
  var MS_REINTENTO = 400;
  var MS_REINTENTO_SIN_RED = 900;
  // On a slow link the next mark goes before the previous one is answered, but never at the same instant:
  // the earlier request keeps a head start, so the table sees them in the order they were made.
  var MS_ESCALON = 250;
  var MS_SIN_CONEXION = 3000;
  var MS_AVISO = 700;
  var MS_TOCADA = 220;
  // A request that hangs (wifi gone quiet) counts as a network failure, so the queue moves on.
  var MS_LIMITE_PETICION = 5000;
  // Ids of marks already settled, kept so that another tab's older copy of the queue cannot bring them back.
  var HECHOS_RECORDADOS = 200;

  var TOKEN = null;
  var ZONAS = leerTabla();
  var VISTA = 'frente';
  var RINCON = null;
  // Each mark: id, zona, the bout and round it was tapped in, what the page flashed for it, when it was
  // tapped, and how far it got: 'nuevo' (never sent), 'rechazado' (refused, so not counted), 'incierto'
  // (sent without an answer: it may have been counted).
  var pendientes = [];
  var contador = 0;
  var ultimoGolpe = null;
  var arranque = Math.floor(Date.now() / 1000);
  // Beside the load time and the counter, so no two loads (tabs, reloads in the same second) share an id.
  var azar = textoAlAzar();
  var sePuedeMarcar = false;
  var pausa = null;  // the notice of a rest or a medical time under way
  var empezado = false;  // some of the round's time has run: a stop now is the referee's
  var combate = null;  // the bout and round of the last snapshot, sent with each mark tapped
  var asalto = null;
  var selloDeZonas = null;
  var trayendoZonas = false;

  var sondeo = null;
  var vigia = null;
  var mirando = false;
  var quitando = false;
  var entrando = false;
  var temporizadorAviso = null;
  var temporizadorCola = null;
  var ultimoEnvio = 0;
  var ultimaRespuesta = 0;
  var sinConexion = false;
  var otraPestana = false;
  var pestana = textoAlAzar();
  var tardios = 0;  // marks refused as late since the last tap
  var noQuitado = null;  // what an undo that could not be done says, until the next tap or undo
  // The page's id of each counted mark of this judge, by the table's number, to undo exactly that one.
  var contados = {};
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

  function textoAlAzar() {
    try {
      var bytes = new Uint32Array(2);
      window.crypto.getRandomValues(bytes);
      return bytes[0].toString(36) + bytes[1].toString(36);
    } catch (e) {
      return Math.random().toString(36).slice(2) + Math.random().toString(36).slice(2);
    }
  }

  // The queue outlives a reload and is shared by the tabs of this device: every tab writes the union of
  // what is stored and its own marks, less the marks any tab has settled, so no tab loses another's marks.
  function leerCola() {
    var guardados = null;
    try { guardados = JSON.parse(window.localStorage.getItem(LLAVE_PENDIENTES)); } catch (e) { /* none */ }
    var cola = { golpes: [], hechos: [] };
    if (!guardados || typeof guardados !== 'object' || !TOKEN || guardados.token !== TOKEN) return cola;
    if (Array.isArray(guardados.golpes)) {
      guardados.golpes.forEach(function (g) {
        if (g && typeof g.id === 'string' && typeof g.zona === 'string') cola.golpes.push(golpeGuardado(g));
      });
    }
    if (Array.isArray(guardados.hechos)) {
      cola.hechos = guardados.hechos.filter(function (id) { return typeof id === 'string'; });
    }
    return cola;
  }

  // A stored mark may have been sent by the tab that stored it: it is never taken back without the table.
  function golpeGuardado(g) {
    var golpe = { id: g.id, zona: g.zona, estado: 'incierto', t: typeof g.t === 'number' ? g.t : 0 };
    if (typeof g.combate === 'string') golpe.combate = g.combate;
    if (typeof g.asalto === 'number') golpe.asalto = g.asalto;
    var info = infoDe(g.zona);
    golpe.nombre = typeof g.nombre === 'string' ? g.nombre : info.nombre;
    golpe.puntos = typeof g.puntos === 'number' ? g.puntos : info.puntos;
    golpe.falta = typeof g.falta === 'boolean' ? g.falta : info.falta;
    return golpe;
  }

  // The page's own marks first, so the ones it is sending keep their place and state; oldest tap first.
  function unir(propios, otros, hechos) {
    var vistos = {};
    hechos.forEach(function (id) { vistos[id] = true; });
    var cola = [];
    propios.concat(otros).forEach(function (g) {
      if (vistos[g.id]) return;
      vistos[g.id] = true;
      cola.push(g);
    });
    return cola.sort(function (a, b) { return a.t - b.t; });
  }

  function guardarPendientes(hecho) {
    try {
      if (!TOKEN) { window.localStorage.removeItem(LLAVE_PENDIENTES); return; }
      var cola = leerCola();
      var hechos = cola.hechos.concat(hecho ? [hecho] : []).slice(-HECHOS_RECORDADOS);
      var golpes = unir(pendientes, cola.golpes, hechos).map(function (g) {
        var guardado = { id: g.id, zona: g.zona, t: g.t, nombre: g.nombre, puntos: g.puntos, falta: g.falta };
        if (g.combate !== undefined) guardado.combate = g.combate;
        if (g.asalto !== undefined) guardado.asalto = g.asalto;
        return guardado;
      });
      window.localStorage.setItem(LLAVE_PENDIENTES, JSON.stringify({ token: TOKEN, golpes: golpes, hechos: hechos }));
    } catch (e) { /* without memory */ }
  }

  // What other tabs stored joins this tab's queue; what they settled leaves it.
  function recuperarPendientes() {
    var cola = leerCola();
    pendientes = unir(pendientes, cola.golpes, cola.hechos);
  }

  // The newest tab says so; every other tab of this device hears it and stops taking marks.
  function anunciarPestana() {
    try { window.localStorage.setItem(LLAVE_PESTANA, pestana); } catch (e) { /* alone, as far as it knows */ }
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
        oida();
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

  // ---- The connection: any answer at all shows the table is there ----

  function oida() {
    ultimaRespuesta = Date.now();
    if (!sinConexion) return;
    sinConexion = false;
    refrescar();
  }

  function vigilarConexion() {
    ultimaRespuesta = Date.now();
    if (vigia !== null) clearInterval(vigia);
    vigia = setInterval(function () {
      if (sinConexion || !TOKEN || Date.now() - ultimaRespuesta < MS_SIN_CONEXION) return;
      sinConexion = true;
      refrescar();
    }, 250);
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
        pendientes = [];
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
    vigilarConexion();
    pedirPantallaEncendida();
    refrescar();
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
    if (!d || !d.marcador) return;
    pintarLado('rojo', d.marcador.rojo);
    pintarLado('azul', d.marcador.azul);

    var r = d.reloj;
    reloj.texto = r && typeof r.texto === 'string' ? r.texto : '--:--';
    reloj.clase = 'reloj' + (r && r.por_acabar === true ? ' final' : '') + (r && r.corriendo === false ? ' parado' : '');

    $('asalto').textContent = d.asaltos > 1 ? 'Asalto ' + d.asalto + ' de ' + d.asaltos : '';
    combate = typeof d.combate === 'string' ? d.combate : null;
    asalto = typeof d.asalto === 'number' ? d.asalto : null;

    if (d.zonas !== undefined && d.zonas !== null) {
      if (selloDeZonas === null) selloDeZonas = d.zonas;
      else if (d.zonas !== selloDeZonas) traerZonas(d.zonas);
    }

    sePuedeMarcar = d.se_puede_marcar === true;
    pausa = textoDePausa(d.pausa);
    empezado = !!r && typeof r.gastado === 'number' && r.gastado > 0;
    ultimoGolpe = d.mi_ultimo && typeof d.mi_ultimo === 'object' ? d.mi_ultimo : null;
    refrescar();
  }

  var reloj = { texto: '--:--', clase: 'reloj parado' };

  // Everything that follows from the page's state rather than from one snapshot.
  function refrescar() {
    var elemento = $('reloj');
    elemento.textContent = reloj.texto;
    // Without the table the clock is the last value heard, shown as not live.
    elemento.className = reloj.clase + (sinConexion ? ' sinConexion' : '');
    document.body.classList.toggle('sinEmpezar', !sePuedeMarcar || otraPestana);
    cinta();
    pintarQuitar();
  }

  // Why a tap cannot count now: the pause on, or the clock stopped before or during the round.
  function porQueNoSeMarca() {
    return pausa || (empezado ? 'Reloj parado' : 'El combate no ha empezado');
  }

  function porMandar() {
    return pendientes.filter(function (g) { return !g.quitar; }).length;
  }

  // The band: what stops the marks (no connection, another tab, a pause, the clock stopped) on one line,
  // and on the next what became of the judge's marks; the count of marks waiting is never left out.
  function cinta() {
    var banda = $('cinta');
    var n = porMandar();
    var motivo = '';
    if (sinConexion) motivo = 'Sin conexión con la mesa';
    else if (otraPestana) motivo = 'Esta página ya está abierta en otra pestaña';
    else if (!sePuedeMarcar) motivo = porQueNoSeMarca();
    var cuentas = [];
    if (n > 0 && !motivo) cuentas.push(n === 1 ? 'Un golpe sin mandar, reintentando...' : n + ' golpes sin mandar, reintentando...');
    else if (n > 0 || sinConexion) cuentas.push(n === 1 ? '1 golpe sin mandar' : n + ' golpes sin mandar');
    if (tardios > 0) {
      cuentas.push(tardios === 1 ? '1 golpe no contado: llegó tarde' : tardios + ' golpes no contados: llegaron tarde');
    }
    if (noQuitado) cuentas.push(noQuitado);
    banda.textContent = '';
    [motivo, cuentas.join(' · ')].forEach(function (texto) {
      if (!texto) return;
      var linea = document.createElement('div');
      linea.textContent = texto;
      banda.appendChild(linea);
    });
    banda.classList.toggle('puesta', banda.childNodes.length > 0);
    banda.classList.toggle('sinConexion', sinConexion);
    // The sheets start below the band, however many lines it has.
    var principal = document.querySelector('main');
    principal.classList.toggle('cintaDoble', banda.childNodes.length > 1);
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

  function infoDe(clave) {
    var info = Object.prototype.hasOwnProperty.call(ZONAS, clave) ? ZONAS[clave] : null;
    return {
      nombre: info && info.nombre ? String(info.nombre) : clave,
      puntos: info && typeof info.puntos === 'number' ? info.puntos : 0,
      falta: !!(info && info.falta),
    };
  }

  function avisarValor(nombre, puntos, falta) {
    if (falta) avisar('FALTA', nombre, 'falta');
    else if (puntos > 0) avisar('+' + puntos, nombre, 'suma');
    else avisar('0', nombre, '');
  }

  function tocar(elemento) {
    tardios = 0;
    noQuitado = null;
    if (!sePuedeMarcar || otraPestana) {
      vibrar([20, 60, 20]);
      avisar('ESPERA', otraPestana ? 'Esta página ya está abierta en otra pestaña' : porQueNoSeMarca(), 'falta');
      refrescar();
      return;
    }
    var clave = elemento.getAttribute('data-zona');
    var info = infoDe(clave);
    resaltar(elemento);
    vibrar(info.falta ? [25, 40, 25] : 30);
    avisarValor(info.nombre, info.puntos, info.falta);
    mandarGolpe(clave, info);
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

  // ---- Mark queue: oldest first, each resent until the table settles it, exactly once ----

  function mandarGolpe(clave, info) {
    contador += 1;
    var golpe = { id: 'g' + arranque + '-' + azar + '-' + contador, zona: clave, estado: 'nuevo', t: Date.now(),
      nombre: info.nombre, puntos: info.puntos, falta: info.falta };
    // Where it was tapped: the table counts it only there.
    if (combate !== null) golpe.combate = combate;
    if (asalto !== null) golpe.asalto = asalto;
    pendientes.push(golpe);
    guardarPendientes();
    refrescar();
    vaciar();
  }

  function sacar(golpe) {
    var en = pendientes.indexOf(golpe);
    if (en >= 0) pendientes.splice(en, 1);
    guardarPendientes(golpe.id);
  }

  function aLaEspera(golpe, ms) {
    golpe.espera = Date.now() + ms;
    vaciar();
  }

  // Sends the oldest mark not yet on its way. A mark waiting to be resent holds back the ones after it,
  // and a mark being taken back is never sent again.
  function vaciar() {
    if (temporizadorCola !== null) { clearTimeout(temporizadorCola); temporizadorCola = null; }
    if (!TOKEN || otraPestana) return;
    var ahora = Date.now();
    var enVuelo = false;
    for (var i = 0; i < pendientes.length; i++) {
      var golpe = pendientes[i];
      if (golpe.enVuelo) { enVuelo = true; continue; }
      if (golpe.quitar) continue;
      var desde = Math.max(golpe.espera || 0, enVuelo ? ultimoEnvio + MS_ESCALON : 0);
      if (desde > ahora) {
        temporizadorCola = setTimeout(vaciar, desde - ahora);
        return;
      }
      enviar(golpe);
      if (i + 1 < pendientes.length) temporizadorCola = setTimeout(vaciar, MS_ESCALON);
      return;
    }
  }

  function enviar(golpe) {
    golpe.enVuelo = true;
    golpe.estado = 'incierto';  // from now on only the table can say it was not counted
    var salida = Date.now();
    ultimoEnvio = salida;
    var cuerpo = { id: golpe.id, zona: golpe.zona };
    if (golpe.combate !== undefined) cuerpo.combate = golpe.combate;
    if (golpe.asalto !== undefined) cuerpo.asalto = golpe.asalto;
    pedir('/golpe', cuerpo).then(function (r) {
      golpe.enVuelo = false;
      contestado(golpe, r);
    }, function () {
      golpe.enVuelo = false;
      if (golpe.quitar) { quitarEnLaMesa(golpe); return; }
      refrescar();
      // Another answer since it left means the link works and only this request was lost: resend it now.
      aLaEspera(golpe, ultimaRespuesta > salida ? 0 : MS_REINTENTO_SIN_RED);
    });
  }

  function contestado(golpe, r) {
    var datos = r.datos;
    if (esRechazo(r)) {
      pendientes = [];
      sinVinculo();
      refrescar();
      return;
    }
    if (esRechazoViejo(r)) return;
    if (datos.estado && typeof datos.estado === 'object') pintar(datos.estado);
    if (datos.ok === true || datos.repetido === true) {
      if (typeof datos.golpe === 'number') contados[datos.golpe] = golpe.id;
      sacar(golpe);
      if (golpe.quitar) quitarEnLaMesa(golpe);
      else if (datos.repetido !== true && (datos.puntos !== golpe.puntos || datos.falta !== golpe.falta)) {
        // The zone values changed while it waited: the judge sees what it was counted at.
        avisarValor(typeof datos.nombre === 'string' ? datos.nombre : golpe.nombre,
          typeof datos.puntos === 'number' ? datos.puntos : 0, datos.falta === true);
      }
    } else if (datos.fallo === 410 || datos.tarde === true) {
      // Counted nowhere, and never will be: the table has it for the operator to decide.
      sacar(golpe);
      if (!golpe.quitar) tardios += 1;
    } else if (golpe.quitar) {
      // Refused, so not counted: nothing left to take back.
      if (datos.fallo === 409) sacar(golpe); else quitarEnLaMesa(golpe);
    } else {
      if (datos.fallo === 409) golpe.estado = 'rechazado';
      refrescar();
      aLaEspera(golpe, MS_REINTENTO);
      return;
    }
    refrescar();
    vaciar();
  }

  // ---- Undo: the newest of this judge's marks, waiting on the phone or counted ----

  function aQuitar() {
    for (var i = pendientes.length - 1; i >= 0; i--) {
      if (!pendientes[i].quitar) return { golpe: pendientes[i], nombre: pendientes[i].nombre, falta: pendientes[i].falta };
    }
    if (ultimoGolpe) return { nombre: ultimoGolpe.nombre, falta: ultimoGolpe.falta === true };
    return null;
  }

  function pintarQuitar() {
    var objetivo = aQuitar();
    var boton = $('deshacer');
    boton.disabled = !objetivo || quitando;
    boton.textContent = objetivo && objetivo.nombre ? 'Quitar ' + objetivo.nombre : 'Quitar';
  }

  function quitarUltimo() {
    var objetivo = aQuitar();
    if (!objetivo || quitando) return;
    if (objetivo.falta) {
      var pregunta = '¿Quitar la falta «' + (objetivo.nombre || '') + '»?\n\n' +
        'Una falta menos puede devolverle un punto al rival.';
      if (!window.confirm(pregunta)) return;
    }
    noQuitado = null;
    var golpe = objetivo.golpe;
    if (!golpe) { quitarEnLaMesa(null); return; }
    if (golpe.estado === 'nuevo' || golpe.estado === 'rechazado') {
      // It never reached the table: it is enough to forget it here.
      sacar(golpe);
      vibrar(60);
      refrescar();
      vaciar();
      return;
    }
    // It may have been counted: once its request settles, the table takes it back by its id.
    golpe.quitar = true;
    refrescar();
    if (!golpe.enVuelo) quitarEnLaMesa(golpe);
  }

  // Takes back at the table a queued mark that may have been counted (golpe), or this judge's last counted one.
  function quitarEnLaMesa(golpe) {
    var nombre = golpe ? golpe.nombre : ultimoGolpe && ultimoGolpe.nombre;
    var cuerpo = {};
    var id = golpe ? golpe.id : ultimoGolpe && contados[ultimoGolpe.id];
    if (id) cuerpo.id = id;
    // One undo at a time: a double tap must not take back two marks.
    quitando = true;
    refrescar();
    pedir('/deshacer', cuerpo).then(function (r) {
      quitando = false;
      if (esRechazo(r)) { sinVinculo(); return; }
      if (r.datos.estado && typeof r.datos.estado === 'object') pintar(r.datos.estado);
      if (r.datos.ok === true) {
        if (golpe) sacar(golpe);
        vibrar(60);
      } else {
        noSeQuito(golpe, nombre, typeof r.datos.error === 'string' && r.datos.error ? r.datos.error : 'la mesa no lo quitó');
      }
    }, function () {
      quitando = false;
      noSeQuito(golpe, nombre, 'sin conexión con la mesa');
    }).finally(function () {
      refrescar();
      vaciar();
    });
  }

  // The mark stays as it was (a queued one goes back to the queue) and the judge is told.
  function noSeQuito(golpe, nombre, porque) {
    if (golpe) golpe.quitar = false;
    noQuitado = 'No se pudo quitar ' + (nombre || 'el golpe') + ': ' + porque;
    vibrar([20, 60, 20]);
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

  // ---- New zone values: the body is drawn again in place, the queue and the clock untouched ----

  function traerZonas(sello) {
    if (trayendoZonas) return;
    trayendoZonas = true;
    pedir('/zonas').then(function (r) {
      if (esRechazo(r)) { sinVinculo(); return; }
      if (!Array.isArray(r.datos.zonas)) return;
      dibujarZonas(r.datos);
      selloDeZonas = sello;
    }, function () { /* the next snapshot still shows the new seal, and asks again */ }).finally(function () {
      trayendoZonas = false;
    });
  }

  // The namespace of the drawing the page came with: the page names no address of its own.
  var SVG = document.querySelector('main svg').namespaceURI;

  function elementoSvg(nombre, atributos) {
    var elemento = document.createElementNS(SVG, nombre);
    Object.keys(atributos).forEach(function (clave) { elemento.setAttribute(clave, String(atributos[clave])); });
    return elemento;
  }

  function formaSvg(f) {
    if (f.tipo === 'rect') return elementoSvg('rect', { x: f.x, y: f.y, width: f.ancho, height: f.alto, rx: f.r });
    if (f.tipo === 'elipse') return elementoSvg('ellipse', { cx: f.cx, cy: f.cy, rx: f.rx, ry: f.ry });
    // Half an oval: from the left end of the cut to its right end, over the top or under the bottom.
    return elementoSvg('path', { d: 'M ' + (f.cx - f.rx) + ' ' + f.cy + ' A ' + f.rx + ' ' + f.ry + ' 0 0 ' +
      (f.arriba ? 1 : 0) + ' ' + (f.cx + f.rx) + ' ' + f.cy + ' Z' });
  }

  function zonaSvg(z) {
    var grupo = elementoSvg('g', { 'class': 'zona ' + z.clase, 'data-zona': z.clave, role: 'button', tabindex: 0,
      'aria-label': z.nombre + ', ' + (z.falta ? 'prohibida' : z.puntos + ' puntos') });
    grupo.appendChild(formaSvg(z.forma));
    var valor = elementoSvg('text', { 'class': 'valor', x: z.centro[0], y: z.centro[1] });
    valor.textContent = z.valor;
    grupo.appendChild(valor);
    return grupo;
  }

  function botonSuelto(z) {
    var boton = document.createElement('button');
    boton.className = 'suelta ' + z.clase;
    boton.setAttribute('data-zona', z.clave);
    var nombre = document.createElement('span');
    nombre.textContent = z.nombre;
    var cuanto = document.createElement('small');
    cuanto.textContent = z.falta ? 'falta' : '+' + z.puntos;
    boton.appendChild(nombre);
    boton.appendChild(cuanto);
    return boton;
  }

  // The drawing table of the table's computer: the sheets of the body and the values a touch flashes.
  function dibujarZonas(tabla) {
    var nuevas = {};
    tabla.zonas.forEach(function (z) { nuevas[z.clave] = { nombre: z.nombre, puntos: z.puntos, falta: z.falta }; });
    (Array.isArray(tabla.faltas) ? tabla.faltas : []).forEach(function (f) {
      nuevas[f.clave] = { nombre: f.nombre, puntos: 0, falta: true };
    });
    ZONAS = nuevas;
    var lienzo = Array.isArray(tabla.lienzo) ? tabla.lienzo : [200, 385];
    var inertes = tabla.inertes && typeof tabla.inertes === 'object' ? tabla.inertes : {};
    (Array.isArray(tabla.vistas) ? tabla.vistas : []).forEach(function (vista) {
      var hoja = document.querySelector('main .hoja[data-vista="' + vista + '"]');
      if (!hoja) return;
      var svg = elementoSvg('svg', { viewBox: '0 0 ' + lienzo[0] + ' ' + lienzo[1], 'class': 'munieco', 'data-vista': vista });
      var inerte = elementoSvg('g', { 'class': 'inerte' });
      (inertes[vista] || []).forEach(function (f) { inerte.appendChild(formaSvg(f)); });
      svg.appendChild(inerte);
      var sueltas = document.createElement('div');
      sueltas.className = 'sueltas';
      tabla.zonas.forEach(function (z) {
        if (z.vista !== vista) return;
        if (z.forma) svg.appendChild(zonaSvg(z)); else sueltas.appendChild(botonSuelto(z));
      });
      hoja.textContent = '';
      hoja.appendChild(svg);
      if (sueltas.childNodes.length) hoja.appendChild(sueltas);
    });
  }

  // ---- Start ----

  function iniciar() {
    var principal = document.querySelector('main');
    refrescar();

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
    // Another tab of this device stored marks, settled some, or opened after this one.
    window.addEventListener('storage', function (evento) {
      if (evento.key === LLAVE_PESTANA && evento.newValue !== pestana && evento.newValue !== null && !otraPestana) {
        otraPestana = true;
        refrescar();
        vaciar();
      } else if (evento.key === LLAVE_PENDIENTES && TOKEN && !otraPestana) {
        recuperarPendientes();
        refrescar();
        vaciar();
      }
    });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState !== 'visible') {
        $('despierta').pause();
        return;
      }
      if (TOKEN) pedirPantallaEncendida();
      despertar();
    });

    anunciarPestana();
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
      recuperarPendientes();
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
