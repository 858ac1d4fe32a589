# The protocol's fuzz entry point, run over the seed corpus by every test run.
programa_de_prueba(repaso_corpus_protocolo PRUEBA ProtocoloSobreElCorpus
                   ARGUMENTOS ${CMAKE_CURRENT_SOURCE_DIR}/corpus_protocolo
                   FUENTES repaso_corpus.cpp fuzz_protocolo.cpp BIBLIOTECAS velkaro::tablet)

# The same entry point under libFuzzer, in a clang build of its own: ./test.sh --fuzz [seconds].
if(VELKARO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELKARO_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  set(sanitizadores -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # The code under test is instrumented too, or the fuzzer would see the coverage of this file only.
  foreach(biblioteca core records tablet)
    target_compile_options(${biblioteca} PRIVATE -fsanitize=fuzzer-no-link ${sanitizadores})
    target_link_options(${biblioteca} INTERFACE ${sanitizadores})
  endforeach()
  add_executable(fuzz_protocolo fuzz_protocolo.cpp)
  target_compile_options(fuzz_protocolo PRIVATE -fsanitize=fuzzer ${sanitizadores})
  target_link_options(fuzz_protocolo PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_protocolo PRIVATE velkaro::tablet)
endif()
