# Test programs of the tablet service that use real sockets and threads.
foreach(programa red concurrencia)
  add_executable(pruebas_${programa} prueba_${programa}.cpp)
  target_link_libraries(pruebas_${programa} PRIVATE velkaro::tablet Boost::headers GTest::gtest_main)
  target_compile_definitions(pruebas_${programa} PRIVATE DATOS="${DATOS_DE_PRUEBA}")
  gtest_discover_tests(pruebas_${programa} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "sin_ui")
  etiquetar_concurrencia(pruebas_${programa})
endforeach()
# The table without a screen, driven through its pipes.
add_executable(pruebas_mesa_sin_pantalla prueba_mesa_sin_pantalla.cpp)
target_link_libraries(pruebas_mesa_sin_pantalla PRIVATE velkaro::tablet Boost::headers GTest::gtest_main)
target_compile_definitions(pruebas_mesa_sin_pantalla PRIVATE MESA_SIN_PANTALLA="$<TARGET_FILE:mesa_sin_pantalla>")
add_dependencies(pruebas_mesa_sin_pantalla mesa_sin_pantalla)
gtest_discover_tests(pruebas_mesa_sin_pantalla DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "sin_ui")
