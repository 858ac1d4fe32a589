#pragma once
// The one byte range of an HTTP Range header ("bytes=0-1", "bytes=100-", "bytes=-500"). Safari asks for
// ranges before it plays a video, and plays none from a server that only ever sends the whole file.
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

namespace servidor {

struct Tramo {
  std::size_t desde = 0;  // first byte
  std::size_t hasta = 0;  // last byte, included
};

// A range that starts past the end (or the last 0 bytes): nothing of the body can be sent for it (416).
struct FueraDelCuerpo {};

// What a Range header asks of a body of `largo` bytes: one range of it, a range outside it, or nothing
// this server serves (several ranges, another unit, a range written wrong), and then the whole body is
// sent, as a server may always do. The unit is read without regard to case.
using Pedido = std::variant<std::monostate, Tramo, FueraDelCuerpo>;
Pedido tramo_pedido(std::string_view valor, std::size_t largo);

}  // namespace servidor
