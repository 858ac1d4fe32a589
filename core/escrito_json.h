#pragma once
// Compact JSON written straight into its text, byte for byte what json::compacto gives for the
// same values: for the answers sent with every mark, where building a Json first would cost more
// than all the rest of the answer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace json {

class Escrito {
 public:
  // `previsto`: the room taken at once, so that a usual answer is written without growing.
  explicit Escrito(std::size_t previsto = 256);

  // An object begins or ends; objects nest up to 64 deep.
  Escrito& abrir();
  void cerrar();
  // The next member's key, then its value is written. Keys are this program's own names: nothing
  // in them to escape.
  Escrito& miembro(std::string_view clave);
  void entero(long long n);
  void logico(bool b);
  void nada();
  // As the library writes a number; what is no number (NaN, infinite) is null, as there too.
  void real(double x);
  // As json::poner_cadena writes it.
  void cadena(std::string_view texto);
  void cadena_o_nada(const std::optional<std::string>& texto);
  // A value whose JSON is written already.
  void escrito(std::string_view valor);

  std::string tomar();

 private:
  std::string texto_;
  std::uint64_t sin_miembros_ = 0;  // bit n: the object open at depth n has no member yet
  int hondo_ = 0;
};

}  // namespace json
