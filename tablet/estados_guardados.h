#pragma once
// Each tablet's answer to /estado, and the public scoreboard's /publico, kept while nothing they show
// changes: the many tablets and screens that ask again and again get the same text without the snapshot
// being written out anew.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "tablet/instantanea.h"

namespace servidor {

class EstadosGuardados {
 public:
  // The answer to the tablet of `token`: its snapshot `foto` with its corner and judge's name.
  // Written out again whenever anything of it differs from the last one kept, save the fractions
  // of a second of a running clock or pause: what they show is always the present second.
  std::string texto(const std::string& token, mesa::Instantanea foto, const std::string& rincon,
                    const std::string& juez);
  // The answer to /publico: what the hall's screen shows of `foto` under the table's `nombre` at `ahora`
  // (wall-clock seconds, which tell whether the last mark is still shown), kept in the same way.
  std::string texto_publico(mesa::Instantanea foto, const std::string& nombre, double ahora);

 private:
  struct Guardado {
    mesa::Instantanea foto;  // without the fractions of a second
    std::string rincon, juez;
    std::string texto;
  };
  // Taken alone, never while another lock is held.
  std::mutex cerrojo_;
  std::unordered_map<std::string, std::shared_ptr<const Guardado>> por_token_;
  struct Publico {
    mesa::Instantanea foto;  // without the fractions of a second
    std::string nombre;
    bool con_ultimo = false;  // whether it tells the last mark
    std::string texto;
  };
  std::shared_ptr<const Publico> publico_;
};

}  // namespace servidor
