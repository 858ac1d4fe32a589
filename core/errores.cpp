/*
 * Picks the most specific text an exception offers: the folder's own refusal first, then a system
 * error's code message, otherwise plain what().
 */
#include "core/errores.h"

#include <system_error>

#include "core/carpeta_escribible.h"

std::string errores::texto_de(const std::exception& error) {
  if (const auto* de_la_carpeta = dynamic_cast<const ::carpeta_escribible::NoEscribible*>(&error))
    return de_la_carpeta->estorbo().mensaje();
  const auto* del_sistema = dynamic_cast<const std::system_error*>(&error);
  return del_sistema != nullptr ? del_sistema->code().message() : error.what();
}
