# Test programs of the tablet service that use real sockets and threads.
foreach(programa red concurrencia)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/prueba_${programa}.cpp)
    add_executable(pruebas_${programa} prueba_${programa}.cpp)
    target_link_libraries(pruebas_${programa} PRIVATE velkaro::tablet Boost::headers GTest::gtest_main)
    target_compile_definitions(pruebas_${programa} PRIVATE DATOS="${DATOS_DE_PRUEBA}")
    gtest_discover_tests(pruebas_${programa} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "sin_ui")
  endif()
endforeach()
# A list of labels does not survive the discovery script's arguments, so the second label is laid on
# the discovered tests afterwards, when ctest reads them.
set(etiquetas_de_hilos ${CMAKE_CURRENT_BINARY_DIR}/etiquetas_de_hilos.cmake)
file(WRITE ${etiquetas_de_hilos}
  "foreach(pruebas \${pruebas_red_TESTS} \${pruebas_concurrencia_TESTS})\n"
  "  set_tests_properties(\${pruebas} PROPERTIES LABELS \"sin_ui;concurrencia\")\n"
  "endforeach()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${etiquetas_de_hilos})
# The table without a screen, driven through its pipes.
if(TARGET mesa_sin_pantalla AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/prueba_mesa_sin_pantalla.cpp)
  add_executable(pruebas_mesa_sin_pantalla prueba_mesa_sin_pantalla.cpp)
  target_link_libraries(pruebas_mesa_sin_pantalla PRIVATE velkaro::tablet Boost::headers GTest::gtest_main)
  target_compile_definitions(pruebas_mesa_sin_pantalla PRIVATE MESA_SIN_PANTALLA="$<TARGET_FILE:mesa_sin_pantalla>")
  add_dependencies(pruebas_mesa_sin_pantalla mesa_sin_pantalla)
  gtest_discover_tests(pruebas_mesa_sin_pantalla DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "sin_ui")
endif()
