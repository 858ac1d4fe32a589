#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <thread>
#include <vector>

#include "core/zonas.h"

namespace {

// One writer flips a zone between two states while readers watch: no reader may ever catch the zone half
// changed (forbidden with points), nor a seal of a table that never existed.
TEST(ZonasEntreHilos, LosLectoresNuncaVenUnaZonaAMedioCambiar) {
  zonas::restaurar();
  zonas::cambiar("pecho", 5, true);
  const auto sello_legal = zonas::sello();
  zonas::cambiar("pecho", std::nullopt, false);
  const auto sello_prohibida = zonas::sello();
  ASSERT_NE(sello_legal, sello_prohibida);

  std::atomic<bool> fin{false};
  std::atomic<long> lecturas{0};
  std::atomic<long> mezcladas{0};
  std::atomic<long> sellos_ajenos{0};
  // The writer starts once every reader has read: on a busy machine they could otherwise start after it ends.
  std::latch leyendo(4);
  std::vector<std::thread> lectores;
  for (int i = 0; i < 4; ++i) {
    lectores.emplace_back([&] {
      for (bool primera = true; !fin.load(); primera = false) {
        const auto z = zonas::zona("pecho");
        if (!z || (z->prohibida() && z->puntos != 0) || (!z->prohibida() && z->puntos != 5)) ++mezcladas;
        const int puntos = zonas::puntos_de("pecho");
        if (puntos != 0 && puntos != 5) ++mezcladas;
        const auto s = zonas::sello();
        if (s != sello_legal && s != sello_prohibida) ++sellos_ajenos;
        ++lecturas;
        if (primera) leyendo.count_down();
      }
    });
  }
  leyendo.wait();
  for (int vuelta = 0; vuelta < 20000; ++vuelta) {
    zonas::cambiar("pecho", 5, true);
    // Flag first, points after: without the lock a reader could catch the zone forbidden with 5 points.
    zonas::cambiar("pecho", std::nullopt, false);
  }
  fin = true;
  for (auto& hilo : lectores) hilo.join();

  EXPECT_GT(lecturas.load(), 0);
  EXPECT_EQ(mezcladas.load(), 0);
  EXPECT_EQ(sellos_ajenos.load(), 0);
  zonas::restaurar();
}

// A load lays several zones at once: readers see the table before it or after it, never half of it.
TEST(ZonasEntreHilos, UnaCargaNoSeVeAMedias) {
  const auto archivo = std::filesystem::path(DATOS) / "zonas" / "tras_cambios.json";
  zonas::restaurar();
  const auto sello_de_fabrica = zonas::sello();
  zonas::cargar(archivo);
  const auto sello_cargado = zonas::sello();
  ASSERT_NE(sello_de_fabrica, sello_cargado);

  std::atomic<bool> fin{false};
  std::atomic<long> sellos_ajenos{0};
  std::latch leyendo(4);
  std::vector<std::thread> lectores;
  for (int i = 0; i < 4; ++i) {
    lectores.emplace_back([&] {
      for (bool primera = true; !fin.load(); primera = false) {
        const auto s = zonas::sello();
        if (s != sello_de_fabrica && s != sello_cargado) ++sellos_ajenos;
        if (primera) leyendo.count_down();
      }
    });
  }
  leyendo.wait();
  for (int vuelta = 0; vuelta < 300; ++vuelta) zonas::cargar(archivo);
  fin = true;
  for (auto& hilo : lectores) hilo.join();
  EXPECT_EQ(sellos_ajenos.load(), 0);
  zonas::restaurar();
}

}  // namespace
