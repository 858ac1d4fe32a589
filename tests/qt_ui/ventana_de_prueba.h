/*
 * Reopens names of VentanaCombate as public through using-declarations, so a test can build the
 * real window and reach its parts by their own names. No data, override or new behaviour is added:
 * a call made through this class runs the window's own code on the window's own state. A name
 * removed or renamed in the window stops this header from compiling until its line here is changed
 * too.
 */
#pragma once
// The main window as the tests and the benchmarks drive it: the same window, with the parts they look at and
// press in reach. Nothing else reaches them: the window names this class its only friend.
#include "qt_ui/app_qt.h"

// A using-declaration changes access only where this class itself may name the member, so a
// private one depends on the friendship; without it the line would not compile. Each line brings
// in every overload of its name. The inherited constructors keep the access they have in the base,
// whatever section this line stands in, and since nothing is added here they leave no further
// state to set up.
class VentanaDePrueba : public VentanaCombate {
 public:
  using VentanaCombate::VentanaCombate;

  using VentanaCombate::_reloj;
  using VentanaCombate::accion_acerca;
  using VentanaCombate::accion_como_se_usa;
  using VentanaCombate::accion_competidores;
  using VentanaCombate::accion_consejos;
  using VentanaCombate::accion_guardados;
  using VentanaCombate::accion_jueces;
  using VentanaCombate::accion_marcador;
  using VentanaCombate::accion_mesa_de_resultados;
  using VentanaCombate::accion_nuevo;
  using VentanaCombate::accion_opciones;
  using VentanaCombate::accion_tablets;
  using VentanaCombate::accion_torneo;
  using VentanaCombate::accion_zonas;
  using VentanaCombate::ajustes;
  using VentanaCombate::aviso_de_sonido;
  using VentanaCombate::barra;
  using VentanaCombate::boton_asalto;
  using VentanaCombate::boton_ayuda;
  using VentanaCombate::boton_devolver;
  using VentanaCombate::boton_mas;
  using VentanaCombate::boton_menos;
  using VentanaCombate::boton_opciones;
  using VentanaCombate::boton_pausa;
  using VentanaCombate::boton_reiniciar;
  using VentanaCombate::boton_reloj;
  using VentanaCombate::boton_tardios;
  using VentanaCombate::botones_medico;
  using VentanaCombate::btn_actualizacion;
  using VentanaCombate::buscador_actualizaciones;
  using VentanaCombate::carpeta;
  using VentanaCombate::carpeta_de_torneos;
  using VentanaCombate::clubes;
  using VentanaCombate::competidores;
  using VentanaCombate::cuantos_asaltos;
  using VentanaCombate::etiqueta_asalto;
  using VentanaCombate::etiqueta_golpes;
  using VentanaCombate::etiqueta_pausa;
  using VentanaCombate::etiqueta_reloj;
  using VentanaCombate::jueces;
  using VentanaCombate::linea_de_estado;
  using VentanaCombate::luces;
  using VentanaCombate::marcador;
  using VentanaCombate::menu_ayuda;
  using VentanaCombate::menu_opciones;
  using VentanaCombate::mesa;
  using VentanaCombate::mesa_compartida;
  using VentanaCombate::mesa_de_resultados;
  using VentanaCombate::nombres;
  using VentanaCombate::pantalla;
  using VentanaCombate::pantallas;
  using VentanaCombate::pelea_en_curso;
  using VentanaCombate::reloj_a_la_vista;
  using VentanaCombate::ruta_de_ajustes;
  using VentanaCombate::ruta_del_torneo;
  using VentanaCombate::segundos;
  using VentanaCombate::servidor;
  using VentanaCombate::sonidos;
  using VentanaCombate::tabla;
  using VentanaCombate::tecla_del_reloj;
  using VentanaCombate::torneo;
};
