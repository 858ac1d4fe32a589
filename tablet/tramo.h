#pragma once
// The one byte range of an HTTP Range header ("bytes=0-1", "bytes=100-", "bytes=-500"). Safari asks for
// ranges before it plays a video, and plays none from a server that only ever sends the whole file.
#include <cstddef>
#include <optional>
#include <string_view>

namespace servidor {

struct Tramo {
  std::size_t desde = 0;  // first byte
  std::size_t hasta = 0;  // last byte, included
};

// The range asked for in a body of `largo` bytes; absent for anything else (several ranges, another unit, a
// range past the end), and then the whole body is sent, as a server may always do.
std::optional<Tramo> tramo_pedido(std::string_view valor, std::size_t largo);

}  // namespace servidor
