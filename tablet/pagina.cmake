# The judge page's template, stylesheet, script and video, and the public scoreboard page, are real files in
# tablet/pagina/; they are turned into byte arrays at build time (no size limit of string literals applies)
# and rebuilt when one changes.
# despierta.mp4 is the video that keeps a judge's screen on where no wake lock is granted: two seconds of
# the page's background colour with a silent track, 2 KB, made once with Debian's ffmpeg:
#   ffmpeg -f lavfi -i color=c=0x11141a:s=64x64:r=4:d=2 -f lavfi -i anullsrc=r=8000:cl=mono -t 2
#     -c:v libx264 -profile:v baseline -level 3.0 -pix_fmt yuv420p -preset veryslow -crf 40 -g 8
#     -c:a aac -b:a 8k -movflags +faststart -map_metadata -1 -fflags +bitexact despierta.mp4
# H.264 and AAC in MP4 are what every phone's browser plays, Safari on iPhones included.
set(pagina_textos
  ${CMAKE_CURRENT_SOURCE_DIR}/pagina/plantilla.html
  ${CMAKE_CURRENT_SOURCE_DIR}/pagina/estilos.css
  ${CMAKE_CURRENT_SOURCE_DIR}/pagina/codigo.js
  ${CMAKE_CURRENT_SOURCE_DIR}/pagina/despierta.mp4
  ${CMAKE_CURRENT_SOURCE_DIR}/pagina/marcador.html)
set(pagina_incrustada ${CMAKE_CURRENT_BINARY_DIR}/pagina_incrustada.cpp)
add_custom_command(
  OUTPUT ${pagina_incrustada}
  COMMAND ${CMAKE_COMMAND}
          -DPLANTILLA=${CMAKE_CURRENT_SOURCE_DIR}/pagina/plantilla.html
          -DESTILOS=${CMAKE_CURRENT_SOURCE_DIR}/pagina/estilos.css
          -DCODIGO=${CMAKE_CURRENT_SOURCE_DIR}/pagina/codigo.js
          -DDESPIERTA=${CMAKE_CURRENT_SOURCE_DIR}/pagina/despierta.mp4
          -DMARCADOR=${CMAKE_CURRENT_SOURCE_DIR}/pagina/marcador.html
          -DSALIDA=${pagina_incrustada}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/pagina/incrustar.cmake
  DEPENDS ${pagina_textos} ${CMAKE_CURRENT_SOURCE_DIR}/pagina/incrustar.cmake
  COMMENT "Incrustando la página del juez"
  VERBATIM)
target_sources(tablet PRIVATE ${pagina_incrustada})
