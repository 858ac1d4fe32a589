#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <thread>
#include <vector>

#include "core/zonas.h"
#include "tablet/mesa.h"

namespace {

// One writer flips a zone of the table's rules between two states while readers watch, as the service's
// threads do while the operator edits: no reader may ever catch the zone half changed (forbidden with
// points), a mark valued from half of it, nor a seal of a table that never existed.
TEST(ReglasEntreHilos, LosLectoresNuncaVenUnaZonaAMedioCambiar) {
  mesa::Mesa la_mesa;
  la_mesa.cambiar_zona("pecho", 5, true);
  const auto sello_legal = la_mesa.sello_de_las_zonas();
  la_mesa.cambiar_zona("pecho", std::nullopt, false);
  const auto sello_prohibida = la_mesa.sello_de_las_zonas();
  ASSERT_NE(sello_legal, sello_prohibida);

  std::atomic<bool> fin{false};
  std::atomic<long> lecturas{0};
  std::atomic<long> mezcladas{0};
  std::atomic<long> sellos_ajenos{0};
  // The writer starts once every reader has read: on a busy machine they could otherwise start after it ends.
  std::latch leyendo(4);
  std::vector<std::thread> lectores;
  for (int i = 0; i < 4; ++i) {
    lectores.emplace_back([&, i] {
      int marcas = 0;  // a few hundred: every change of the rules counts the bout again
      for (bool primera = true; !fin.load(); primera = false) {
        const auto z = la_mesa.reglas().zonas.zona("pecho");
        if (!z || (z->prohibida() && z->puntos != 0) || (!z->prohibida() && z->puntos != 5)) ++mezcladas;
        if (i == 0 && marcas++ < 500) {
          const auto golpe = la_mesa.registrar(combate::ROJO, "pecho");
          if (!golpe || (golpe->falta ? golpe->puntos != 0 : golpe->puntos != 5)) ++mezcladas;
        }
        const auto s = la_mesa.instantanea().zonas;
        if (s != sello_legal && s != sello_prohibida) ++sellos_ajenos;
        ++lecturas;
        if (primera) leyendo.count_down();
      }
    });
  }
  leyendo.wait();
  for (int vuelta = 0; vuelta < 20000; ++vuelta) {
    la_mesa.cambiar_zona("pecho", 5, true);
    la_mesa.cambiar_zona("pecho", std::nullopt, false);
  }
  fin = true;
  for (auto& hilo : lectores) hilo.join();

  EXPECT_GT(lecturas.load(), 0);
  EXPECT_EQ(mezcladas.load(), 0);
  EXPECT_EQ(sellos_ajenos.load(), 0);
}

// A loaded table lays several zones at once: readers see the table before it or after it, never half of it.
TEST(ReglasEntreHilos, UnaTablaNuevaNoSeVeAMedias) {
  const auto cargada = zonas::cargar(std::filesystem::path(DATOS) / "zonas" / "tras_cambios.json");
  const zonas::Tabla de_fabrica;
  ASSERT_NE(de_fabrica.sello(), cargada.sello());
  mesa::Mesa la_mesa;

  std::atomic<bool> fin{false};
  std::atomic<long> sellos_ajenos{0};
  std::latch leyendo(4);
  std::vector<std::thread> lectores;
  for (int i = 0; i < 4; ++i) {
    lectores.emplace_back([&] {
      for (bool primera = true; !fin.load(); primera = false) {
        const auto s = la_mesa.reglas().zonas.sello();
        if (s != de_fabrica.sello() && s != cargada.sello()) ++sellos_ajenos;
        if (primera) leyendo.count_down();
      }
    });
  }
  leyendo.wait();
  for (int vuelta = 0; vuelta < 300; ++vuelta) la_mesa.poner_zonas(vuelta % 2 ? de_fabrica : cargada);
  fin = true;
  for (auto& hilo : lectores) hilo.join();
  EXPECT_EQ(sellos_ajenos.load(), 0);
}

}  // namespace
