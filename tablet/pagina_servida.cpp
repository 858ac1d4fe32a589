#include "tablet/pagina_servida.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tablet/comprimido.h"

namespace servidor {
namespace {

constexpr std::string_view BLANCOS = " \t";

std::string_view sin_blancos(std::string_view texto) {
  const auto desde = texto.find_first_not_of(BLANCOS);
  if (desde == std::string_view::npos) return {};
  return texto.substr(desde, texto.find_last_not_of(BLANCOS) - desde + 1);
}

// Each item of a comma-separated header value, without the blanks around it.
template <class Cada>
void por_cada_uno(std::string_view lista, Cada cada) {
  for (;;) {
    const auto coma = lista.find(',');
    if (const auto uno = sin_blancos(lista.substr(0, coma)); !uno.empty()) cada(uno);
    if (coma == std::string_view::npos) return;
    lista.remove_prefix(coma + 1);
  }
}

// FNV-1a: the versions of one page only need to tell themselves apart.
std::string etiqueta_de(std::string_view texto) {
  std::uint64_t huella = 14695981039346656037ull;
  for (const char c : texto) huella = (huella ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char cifras[16];
  const auto fin = std::to_chars(cifras, cifras + sizeof cifras, huella, 16).ptr;
  return "\"" + std::string(cifras, fin) + "\"";
}

// The weight of an Accept-Encoding item ("gzip;q=0.5"): 1 unless its "q" says otherwise.
double peso_de(std::string_view item) {
  double peso = 1.0;
  for (auto punto_y_coma = item.find(';'); punto_y_coma != std::string_view::npos; punto_y_coma = item.find(';')) {
    item.remove_prefix(punto_y_coma + 1);
    const std::string_view parametro = sin_blancos(item.substr(0, item.find(';')));
    if (!parametro.starts_with("q=") && !parametro.starts_with("Q=")) continue;
    const std::string_view cifras = parametro.substr(2);
    std::from_chars(cifras.data(), cifras.data() + cifras.size(), peso);
  }
  return peso;
}

// Whether the browser takes gzip: named with a weight above 0, or "*" so when gzip is not named.
bool toma_gzip(const std::string* aceptadas) {
  if (!aceptadas) return false;
  std::optional<double> gzip, cualquiera;
  por_cada_uno(*aceptadas, [&](std::string_view item) {
    const std::string_view codificacion = sin_blancos(item.substr(0, item.find(';')));
    const double peso = peso_de(item);
    if (sin_mayusculas_iguales(codificacion, "gzip") || sin_mayusculas_iguales(codificacion, "x-gzip")) gzip = peso;
    if (codificacion == "*") cualquiera = peso;
  });
  return gzip ? *gzip > 0 : cualquiera && *cualquiera > 0;
}

// Whether If-None-Match names `etiqueta` (weakly: a W/ before it counts the same) or is "*".
bool la_tiene(const std::string* nombradas, const std::string& etiqueta) {
  if (!nombradas) return false;
  bool tiene = false;
  por_cada_uno(*nombradas, [&](std::string_view una) {
    if (una.starts_with("W/")) una.remove_prefix(2);
    tiene = tiene || una == "*" || una == etiqueta;
  });
  return tiene;
}

}  // namespace

PaginaServida::PaginaServida(std::string html)
    : html_(std::move(html)),
      gzip_(en_gzip(html_)),
      etiqueta_(etiqueta_de(html_)),
      etiqueta_gzip_(etiqueta_.substr(0, etiqueta_.size() - 1) + "-gz\"") {}

Respuesta PaginaServida::respuesta(const Cabeceras& pedidas) const {
  const bool comprimida = toma_gzip(cabecera(pedidas, "Accept-Encoding"));
  const std::string& etiqueta = comprimida ? etiqueta_gzip_ : etiqueta_;
  // Caches must keep the compressed and the plain page apart.
  Cabeceras validacion = {{"Cache-Control", "no-cache"}, {"ETag", etiqueta}, {"Vary", "Accept-Encoding"}};
  if (la_tiene(cabecera(pedidas, "If-None-Match"), etiqueta)) return {304, std::move(validacion), ""};
  const std::string& cuerpo = comprimida ? gzip_ : html_;
  Cabeceras cabeceras = {{"Content-Type", "text/html; charset=utf-8"},
                         {"Content-Length", std::to_string(cuerpo.size())}};
  cabeceras.insert(cabeceras.end(), validacion.begin(), validacion.end());
  if (comprimida) cabeceras.emplace_back("Content-Encoding", "gzip");
  return {200, std::move(cabeceras), cuerpo};
}

}  // namespace servidor
