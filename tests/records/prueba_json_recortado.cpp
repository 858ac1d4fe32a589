// One top-level member left out of a JSON text before parsing: brackets and quotes inside strings, escapes,
// members before and after, a key of the same name deeper down, and texts of another shape left alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/archivo_json.h"
#include "records/json_recortado.h"

namespace {

struct CasoRecorte {
  const char* que;
  std::string texto;
  std::optional<std::string> queda;
};

class Recortar : public testing::TestWithParam<CasoRecorte> {};

TEST_P(Recortar, DejaFueraSoloEseMiembro) {
  const auto& c = GetParam();
  const auto recortado = json_recortado::sin(c.texto, "golpes");
  EXPECT_EQ(recortado, c.queda);
  // What is left parses as the whole text with that member null.
  if (recortado) {
    auto entero = archivo_json::de_texto(c.texto);
    ASSERT_TRUE(entero.has_value());
    (*entero)["golpes"] = nullptr;
    EXPECT_EQ(archivo_json::de_texto(*recortado), entero);
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, Recortar,
                         testing::Values(CasoRecorte{"en_medio", R"({"a": 1, "golpes": [1, 2], "b": 2})",
                                                     R"({"a": 1, "golpes": null, "b": 2})"},
                                         CasoRecorte{"al_final_con_blancos", "{\"a\":1 ,\n \"golpes\" :\t[ {} ] \n}",
                                                     "{\"a\":1 ,\n \"golpes\" :\tnull \n}"},
                                         CasoRecorte{"corchetes_y_comillas_en_cadenas",
                                                     R"({"golpes": ["]}", "\"[", {"x": "\\"}], "c": "}"})",
                                                     R"({"golpes": null, "c": "}"})"},
                                         CasoRecorte{"mas_hondo_no_cuenta", R"({"c": {"golpes": [9]}, "golpes": 3})",
                                                     R"({"c": {"golpes": [9]}, "golpes": null})"},
                                         CasoRecorte{"numero_o_texto", R"({"golpes": 12.5e3})", R"({"golpes": null})"},
                                         CasoRecorte{"sin_ese_miembro", R"({"a": [1]})", std::nullopt},
                                         CasoRecorte{"clave_con_escapes", R"({"\u0067olpes": [1]})", std::nullopt},
                                         CasoRecorte{"una_lista", R"([{"golpes": 1}])", std::nullopt},
                                         CasoRecorte{"cortado", R"({"a": 1, "golpes": [1, 2)", std::nullopt},
                                         CasoRecorte{"cadena_sin_cerrar", R"({"golpes": ["x])", std::nullopt},
                                         CasoRecorte{"vacio", "", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.que); });

}  // namespace
