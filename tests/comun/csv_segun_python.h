#pragma once
// A CSV file read by Python's own csv module, standing for the spreadsheets: the rows it reads, as a JSON
// array of arrays of texts, or absent when Python could not read the file.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "core/json.h"

namespace prueba {

inline std::optional<Json> csv_segun_python(const std::filesystem::path& ruta, char separador = ';') {
  const std::string orden = std::string(
                                "python3 -c \"import csv,json,sys; "
                                "print(json.dumps(list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', "
                                "newline=''), delimiter=sys.argv[2]))))\" '") +
                            ruta.string() + "' '" + separador + "'";
  FILE* tubo = popen(orden.c_str(), "r");
  if (tubo == nullptr) return std::nullopt;
  std::string salida;
  char trozo[4096];
  for (std::size_t n; (n = fread(trozo, 1, sizeof trozo, tubo)) > 0;) salida.append(trozo, n);
  if (pclose(tubo) != 0) return std::nullopt;
  try {
    return Json::parse(salida);
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

}  // namespace prueba
