# The judge page's template, stylesheet and script are real files in tablet/pagina/; they are turned
# into byte arrays at build time (no size limit of string literals applies) and rebuilt when one changes.
set(pagina_textos
  ${CMAKE_CURRENT_SOURCE_DIR}/pagina/plantilla.html
  ${CMAKE_CURRENT_SOURCE_DIR}/pagina/estilos.css
  ${CMAKE_CURRENT_SOURCE_DIR}/pagina/codigo.js)
set(pagina_incrustada ${CMAKE_CURRENT_BINARY_DIR}/pagina_incrustada.cpp)
add_custom_command(
  OUTPUT ${pagina_incrustada}
  COMMAND ${CMAKE_COMMAND}
          -DPLANTILLA=${CMAKE_CURRENT_SOURCE_DIR}/pagina/plantilla.html
          -DESTILOS=${CMAKE_CURRENT_SOURCE_DIR}/pagina/estilos.css
          -DCODIGO=${CMAKE_CURRENT_SOURCE_DIR}/pagina/codigo.js
          -DSALIDA=${pagina_incrustada}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/pagina/incrustar.cmake
  DEPENDS ${pagina_textos} ${CMAKE_CURRENT_SOURCE_DIR}/pagina/incrustar.cmake
  COMMENT "Incrustando la página del juez"
  VERBATIM)
target_sources(tablet PRIVATE ${pagina_incrustada})
