#include "tablet/mesa.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/zonas.h"

namespace mesa {

using Cerrojo = std::lock_guard<std::recursive_mutex>;

Mesa::Mesa(combate::Combate el_combate, reloj::Cronometro cronometro, std::string nombre)
    : combate_(std::move(el_combate)), cronometro_(std::move(cronometro)), nombre_(std::move(nombre)) {}

long long Mesa::cambios() const {
  Cerrojo guarda(cerrojo_);
  return cambios_;
}

bool Mesa::se_puede_marcar() const {
  Cerrojo guarda(cerrojo_);
  return cronometro_.corriendo();
}

std::optional<combate::Golpe> Mesa::registrar(const std::string& rincon, const std::string& clave_de_zona,
                                              const std::string& juez) {
  Cerrojo guarda(cerrojo_);
  auto golpe = combate_.registrar(rincon, clave_de_zona, juez);
  if (golpe) ++cambios_;
  return golpe;
}

std::optional<combate::Golpe> Mesa::deshacer(std::optional<std::string> juez) {
  Cerrojo guarda(cerrojo_);
  auto golpe = combate_.deshacer(std::move(juez));
  if (golpe) ++cambios_;
  return golpe;
}

std::optional<combate::Golpe> Mesa::anular(long long id_de_golpe) {
  Cerrojo guarda(cerrojo_);
  auto golpe = combate_.anular(id_de_golpe);
  if (golpe) ++cambios_;
  return golpe;
}

std::optional<combate::Competidor> Mesa::nombrar(const std::string& rincon, const std::string& nombre,
                                                 const std::string& club) {
  Cerrojo guarda(cerrojo_);
  ++cambios_;
  return combate_.nombrar(rincon, nombre, club);
}

void Mesa::arrancar() {
  Cerrojo guarda(cerrojo_);
  cronometro_.arrancar();
  ++cambios_;
}

void Mesa::parar() {
  Cerrojo guarda(cerrojo_);
  cronometro_.parar();
  ++cambios_;
}

bool Mesa::alternar() {
  Cerrojo guarda(cerrojo_);
  cronometro_.alternar();
  ++cambios_;
  return cronometro_.corriendo();
}

void Mesa::poner_reloj(double segundos_restantes) {
  Cerrojo guarda(cerrojo_);
  cronometro_.poner(segundos_restantes);
  ++cambios_;
}

std::optional<int> Mesa::siguiente_asalto(std::optional<long long> segundos) {
  Cerrojo guarda(cerrojo_);
  const int antes = combate_.asalto();
  const int ahora = combate_.siguiente_asalto();
  cronometro_.reiniciar(segundos);
  ++cambios_;
  if (ahora == antes) return std::nullopt;
  return ahora;
}

int Mesa::poner_faltas(long long cuantas) {
  Cerrojo guarda(cerrojo_);
  ++cambios_;
  return combate_.poner_faltas(cuantas);
}

int Mesa::poner_asaltos(long long cuantos) {
  Cerrojo guarda(cerrojo_);
  ++cambios_;
  return combate_.poner_asaltos(cuantos);
}

void Mesa::reiniciar_reloj(std::optional<long long> segundos) {
  Cerrojo guarda(cerrojo_);
  cronometro_.reiniciar(segundos);
  ++cambios_;
}

bool Mesa::poner_duracion(long long segundos) {
  Cerrojo guarda(cerrojo_);
  if (cronometro_.corriendo() || cronometro_.gastado() > 0.0) return false;
  cronometro_.reiniciar(segundos);
  ++cambios_;
  return true;
}

void Mesa::reiniciar(bool nombres, std::optional<long long> segundos) {
  Cerrojo guarda(cerrojo_);
  combate_.reiniciar(nombres);
  cronometro_.reiniciar(segundos);
  ++cambios_;
}

std::optional<combate::Golpe> Mesa::ultimo_de(std::optional<std::string> juez) const {
  Cerrojo guarda(cerrojo_);
  const auto& golpes = combate_.golpes();
  const auto it = std::find_if(golpes.rbegin(), golpes.rend(),
                               [&](const combate::Golpe& g) { return !g.anulado && (!juez || g.juez == *juez); });
  if (it == golpes.rend()) return std::nullopt;
  return *it;
}

ResumenDeGolpe Mesa::del_golpe(const combate::Golpe& golpe) {
  return {golpe.id, golpe.rincon, golpe.zona, combate::nombre_de(golpe.zona), golpe.puntos, golpe.falta, golpe.cuando};
}

struct Mesa::Resumen {
  long long cambios;
  int puntos_de_amonestacion;  // process-wide, so it is no change of the table
  combate::Marcador marcador;
  std::optional<std::string> ganador;
  long long vivos;
  std::optional<combate::Golpe> ultimo;
};

std::shared_ptr<const Mesa::Resumen> Mesa::resumen_al_dia() const {
  const int por_amonestacion = combate::PUNTOS_DE_AMONESTACION;
  if (resumen_ && resumen_->cambios == cambios_ && resumen_->puntos_de_amonestacion == por_amonestacion)
    return resumen_;
  const auto& golpes = combate_.golpes();
  auto nuevo = std::make_shared<const Resumen>(Resumen{
      cambios_, por_amonestacion, combate_.tanteo(), combate_.ganador(),
      std::count_if(golpes.begin(), golpes.end(), [](const combate::Golpe& g) { return !g.anulado; }), ultimo_de()});
  // Should the points per warning have moved meanwhile, the next snapshot counts again.
  if (combate::PUNTOS_DE_AMONESTACION == por_amonestacion) resumen_ = nuevo;
  return nuevo;
}

Instantanea Mesa::instantanea(const std::string& juez) const {
  Instantanea foto;
  std::shared_ptr<const Resumen> resumen;
  std::optional<combate::Golpe> mio;
  {
    // One instant, read under the lock; the rest is filled in after it is released.
    Cerrojo guarda(cerrojo_);
    resumen = resumen_al_dia();
    foto.asalto = combate_.asalto();
    foto.asaltos = combate_.asaltos();
    foto.faltas_para_amonestacion = combate_.faltas_para_amonestacion();
    foto.reloj = cronometro_.lectura();
    foto.cambios = cambios_;
    foto.se_puede_marcar = cronometro_.corriendo();
    foto.zonas = zonas::sello();
    if (!juez.empty()) mio = ultimo_de(juez);
  }
  foto.marcador = resumen->marcador;
  foto.ganador = resumen->ganador;
  foto.golpes = resumen->vivos;
  if (resumen->ultimo) foto.ultimo = del_golpe(*resumen->ultimo);
  if (mio) foto.mi_ultimo = del_golpe(*mio);
  return foto;
}

void Mesa::movido() {
  Cerrojo guarda(cerrojo_);
  ++cambios_;
}

}  // namespace mesa
