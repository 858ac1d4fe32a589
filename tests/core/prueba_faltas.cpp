/*
 * Checks the table of fouls that are not tied to a forbidden zone: which keys it knows, the JSON
 * list made from it, and that its keys stay apart from those of the zones.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/faltas.h"
#include "core/zonas.h"

namespace {

TEST(Faltas, EsFaltaSoloParaLasClavesDeLaTabla) {
  EXPECT_TRUE(faltas::es_falta("salir"));
  EXPECT_TRUE(faltas::es_falta("fingir"));
  EXPECT_FALSE(faltas::es_falta("cuello")) << "a forbidden zone is not a foul of this table";
  EXPECT_FALSE(faltas::es_falta(""));
  EXPECT_FALSE(faltas::es_falta("Salir"));
  // An unknown key gives an empty result, not a foul with blank fields.
  EXPECT_FALSE(faltas::falta("rodilla"));
  EXPECT_EQ(faltas::falta("salir")->nombre, "Salir del área");
}

TEST(Faltas, LaTablaParaLasTabletsVaEnOrdenConNotasVacias) {
  const Json tabla = faltas::tabla();
  ASSERT_TRUE(tabla.is_array());
  ASSERT_EQ(tabla.size(), 8u);
  std::vector<std::string> claves;
  for (const Json& f : tabla) {
    ASSERT_TRUE(f.is_object());
    // Collected in a vector so that the order of the members is checked along with their names.
    std::vector<std::string> miembros;
    for (const auto& [clave, valor] : f.items()) {
      miembros.push_back(clave);
      EXPECT_TRUE(valor.is_string()) << clave;
    }
    EXPECT_EQ(miembros, (std::vector<std::string>{"clave", "nombre", "nota"}));
    claves.push_back(f["clave"]);
  }
  EXPECT_EQ(claves, (std::vector<std::string>{"salir", "agarrar", "empujar", "caer", "dar_espalda", "contacto",
                                              "desobedecer", "fingir"}));
  // A foul without a note still carries the member, as an empty string.
  EXPECT_EQ(tabla[2]["nota"], "");
  EXPECT_EQ(tabla[6]["nota"], "");
  EXPECT_EQ(tabla[6]["nombre"], "Desobedecer al árbitro");
  EXPECT_EQ(tabla[5]["nota"], "Más fuerza de la que permite el reglamento.");
}

// Combate::registrar takes zones and fouls through the same argument, so a shared key would be
// ambiguous.
TEST(Faltas, NingunaClaveEsTambienDeUnaZona) {
  std::set<std::string> vistas;
  const zonas::Tabla de_fabrica;
  for (const auto& z : de_fabrica.todas()) vistas.insert(z.clave);
  for (const auto& f : faltas::FALTAS()) {
    EXPECT_FALSE(zonas::nombre(f.clave)) << f.clave;
    // insert reports false for a key already seen, which catches a clash with a zone and also a
    // foul listed twice.
    EXPECT_TRUE(vistas.insert(f.clave).second) << "repeated key " << f.clave;
  }
}

}  // namespace
