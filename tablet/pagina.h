#pragma once
// The judge page: one self-contained HTML document built from the embedded template,
// stylesheet and script, the body drawing and the zone table.
#include <string>

namespace pagina {

// The whole page; `nombre` fills the document title and the entry heading.
std::string html(const std::string& nombre);

}  // namespace pagina
