#pragma once
// Texts compressed as browsers take them (gzip): the judge page and the public page travel as a quarter
// of their bytes over a hall's busy wireless network.
#include <string>
#include <string_view>

namespace servidor {

// `texto` in the gzip format, at zlib's best compression: it is made once per page, not per request.
std::string en_gzip(std::string_view texto);

}  // namespace servidor
