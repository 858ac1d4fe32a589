/*
 * Cuts one member's value out of a JSON text without building a tree. `sin` walks the top-level
 * members with a `Lector`, whose single position moves through the text, and `valor` jumps over
 * each value whole. The text after the replaced value is copied without being scanned.
 */
#include "records/json_recortado.h"

#include <cstddef>

namespace json_recortado {

namespace {

// Holds only a view, so the text must outlive the reader. After a failed read the position is of
// no further use, and `sin` gives up at once.
class Lector {
 public:
  explicit Lector(std::string_view texto) : texto_(texto) {}

  std::size_t donde() const { return i_; }

  void blancos() {
    while (i_ < texto_.size() && (texto_[i_] == ' ' || texto_[i_] == '\t' || texto_[i_] == '\n' || texto_[i_] == '\r'))
      ++i_;
  }

  // On a mismatch only the blanks are consumed, so the character itself can still be tried as
  // something else.
  bool es(char c) {
    blancos();
    if (i_ >= texto_.size() || texto_[i_] != c) return false;
    ++i_;
    return true;
  }

  // A string starting at the quote; its raw contents, escapes as written.
  std::optional<std::string_view> cadena() {
    if (!es('"')) return std::nullopt;
    const std::size_t inicio = i_;
    for (; i_ < texto_.size(); ++i_) {
      // Steps over the escaped character, so that `\"` doesn't end the string.
      if (texto_[i_] == '\\') {
        ++i_;
      } else if (texto_[i_] == '"') {
        // The length is taken before the position moves past the closing quote: for `"ab"` that is
        // 3 - 1 = 2, leaving the position at 4.
        return texto_.substr(inicio, i_++ - inicio);
      }
    }
    return std::nullopt;
  }

  // Any value, without looking inside it beyond its brackets and strings.
  bool valor() {
    blancos();
    if (i_ >= texto_.size()) return false;
    if (texto_[i_] == '"') return cadena().has_value();
    if (texto_[i_] != '{' && texto_[i_] != '[') {
      while (i_ < texto_.size() && texto_[i_] != ',' && texto_[i_] != '}' && texto_[i_] != ']') ++i_;
      return true;
    }
    // Braces and brackets share one depth count; the value ends where it returns to zero.
    int profundidad = 0;
    for (; i_ < texto_.size(); ++i_) {
      const char c = texto_[i_];
      if (c == '"') {
        if (!cadena()) return false;
        // `cadena` stops past the closing quote and the loop advances once more; without this step
        // the `]` of `["a"]` would be skipped.
        --i_;
      } else if (c == '{' || c == '[') {
        ++profundidad;
      } else if ((c == '}' || c == ']') && --profundidad == 0) {
        ++i_;
        return true;
      }
    }
    return false;
  }

 private:
  std::string_view texto_;
  std::size_t i_ = 0;
};

}  // namespace

// With `golpes` as the key, `{"a":1,"golpes":[2]}` becomes `{"a":1,"golpes":null}`. A nested
// member of that name is not touched, because `valor` passes over it.
std::optional<std::string> sin(std::string_view texto, std::string_view clave) {
  Lector lector(texto);
  if (!lector.es('{')) return std::nullopt;
  do {
    const auto nombre = lector.cadena();
    if (!nombre || !lector.es(':')) return std::nullopt;
    lector.blancos();
    const std::size_t inicio = lector.donde();
    if (!lector.valor()) return std::nullopt;
    if (*nombre == clave)
      return std::string(texto.substr(0, inicio)) + "null" + std::string(texto.substr(lector.donde()));
  } while (lector.es(','));
  return std::nullopt;
}

}  // namespace json_recortado
