# Test programs of the tablet service that use real sockets and threads.
foreach(programa red concurrencia hilos_del_bucle)
  programa_de_prueba(pruebas_${programa} GTEST CONCURRENCIA FUENTES prueba_${programa}.cpp
                     BIBLIOTECAS velkaro::tablet Boost::headers)
endforeach()
# The table without a screen, driven through its pipes; its end under load is a thread test too.
programa_de_prueba(pruebas_mesa_sin_pantalla GTEST FUENTES prueba_mesa_sin_pantalla.cpp
                   CONCURRENCIA_EN "^MesaSinPantalla\\.TerminaLimpioConPeticionesEnCurso$"
                   BIBLIOTECAS velkaro::tablet Boost::headers DEPENDE_DE mesa_sin_pantalla
                   DEFINICIONES MESA_SIN_PANTALLA="$<TARGET_FILE:mesa_sin_pantalla>")
