#include "tablet/instantanea.h"

#include <utility>

#include "core/escrito_json.h"
#include "core/version.h"

namespace mesa {

namespace {

using json::Escrito;

void escribir(Escrito& e, const combate::Marcador& marcador) {
  e.abrir();
  for (std::size_t i = 0; i < combate::RINCONES.size(); ++i) {
    const combate::Tanteo& t = marcador.rincones[i];
    e.miembro(combate::RINCONES[i]).abrir();
    e.miembro("nombre").cadena(t.nombre);
    e.miembro("club").cadena(t.club);
    e.miembro("puntos").entero(t.puntos);
    e.miembro("faltas").entero(t.faltas);
    e.miembro("amonestaciones").entero(t.amonestaciones);
    e.cerrar();
  }
  e.cerrar();
}

void escribir(Escrito& e, const reloj::Lectura& reloj) {
  e.abrir();
  e.miembro("corriendo").logico(reloj.corriendo);
  e.miembro("queda").real(reloj.queda);
  e.miembro("gastado").real(reloj.gastado);
  e.miembro("duracion").entero(reloj.duracion);
  e.miembro("texto").cadena(reloj.texto);
  e.miembro("se_acabo").logico(reloj.se_acabo);
  e.miembro("por_acabar").logico(reloj.por_acabar);
  e.miembro("bajo_el_minuto").logico(reloj.bajo_el_minuto);
  e.cerrar();
}

void escribir(Escrito& e, const ResumenDeGolpe& golpe) {
  e.abrir();
  e.miembro("id").entero(golpe.id);
  e.miembro("rincon").cadena(golpe.rincon);
  e.miembro("zona").cadena(golpe.zona);
  e.miembro("nombre").cadena(golpe.nombre);
  e.miembro("puntos").entero(golpe.puntos);
  e.miembro("falta").logico(golpe.falta);
  e.miembro("cuando").real(golpe.cuando);
  e.cerrar();
}

void escribir(Escrito& e, const pausa::Lectura& pausa) {
  e.abrir();
  e.miembro("tipo").cadena(pausa.tipo);
  e.miembro("rincon").cadena_o_nada(pausa.rincon);
  e.miembro("queda").real(pausa.queda);
  e.miembro("texto").cadena(pausa.texto);
  e.miembro("agotado").logico(pausa.agotado);
  e.cerrar();
}

}  // namespace

std::string ResumenDeGolpe::a_texto() const {
  Escrito e(256);
  escribir(e, *this);
  return e.tomar();
}

Json ResumenDeGolpe::a_dict() const { return Json::parse(a_texto()); }

Json Instantanea::a_dict() const { return Json::parse(a_texto()); }

std::string Instantanea::a_texto() const {
  // Room for a snapshot with both last marks and a pause, long names aside.
  Escrito e(1024);
  e.abrir();
  e.miembro("tipo").cadena(version::RESPUESTA);
  e.miembro("version").entero(version::VERSION_PROTOCOLO);
  escribir(e.miembro("marcador"), marcador);
  e.miembro("asalto").entero(asalto);
  e.miembro("asaltos").entero(asaltos);
  e.miembro("faltas_para_amonestacion").entero(faltas_para_amonestacion);
  escribir(e.miembro("reloj"), reloj);
  e.miembro("cambios").entero(cambios);
  e.miembro("se_puede_marcar").logico(se_puede_marcar);
  e.miembro("zonas").entero(zonas);
  e.miembro("ganador").cadena_o_nada(ganador);
  e.miembro("golpes").entero(golpes);
  if (ultimo) escribir(e.miembro("ultimo"), *ultimo);
  if (mi_ultimo) escribir(e.miembro("mi_ultimo"), *mi_ultimo);
  if (pausa)
    escribir(e.miembro("pausa"), *pausa);
  else
    e.miembro("pausa").nada();
  e.miembro("combate").cadena(combate);
  e.cerrar();
  return e.tomar();
}

}  // namespace mesa
