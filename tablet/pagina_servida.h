#pragma once
// A page as the service sends it: its text, the same text compressed once for browsers that ask for it,
// and a validator of this version, so that reloading a page that has not changed costs no body.
#include <string>

#include "tablet/servidor.h"

namespace servidor {

class PaginaServida {
 public:
  explicit PaginaServida(std::string html);

  const std::string& html() const { return html_; }

  // The answer to a GET of the page with these request headers: 304 without a body when If-None-Match
  // names the version the browser would get; otherwise 200 with the page, gzip-compressed when
  // Accept-Encoding allows it. The browser keeps it and asks again every time (no-cache), so a page
  // older than the zone values is never shown.
  Respuesta respuesta(const Cabeceras& pedidas) const;

 private:
  std::string html_;
  std::string gzip_;
  std::string etiqueta_;  // the ETag of the uncompressed page, quotes included
  std::string etiqueta_gzip_;
};

}  // namespace servidor
