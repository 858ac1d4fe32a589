#pragma once
// The texts of the help pages: plain data, painted by ayuda_qt.
#include <string>
#include <vector>

namespace contenido_ayuda {

// One card of the guidelines or the tips. An empty `icono` shows no icon.
struct Tarjeta {
  std::string titulo;
  std::string icono;  // one emoji, possibly a sequence joined by a zero-width joiner
  std::string texto;  // one paragraph
};

// The card about the program and its maker.
struct Nosotros {
  std::string marca;
  std::string subtitulo;
  std::vector<std::string> programa;  // what the program does, before the maker's paragraphs
  std::vector<std::string> parrafos;
  std::string mision_titulo;
  std::string mision_texto;
  std::string cierre;
};

// How the program is used, screen by screen.
extern const std::vector<Tarjeta> COMO_SE_USA;
// What to do before and during a tournament.
extern const std::vector<Tarjeta> CONSEJOS;
extern const Nosotros NOSOTROS;

}  // namespace contenido_ayuda
