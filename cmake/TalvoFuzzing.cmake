# add_talvo_fuzzer(NAME <exe> SOURCES <files...> LIBS <targets...> CORPUS <dir>)
# libFuzzer targets, built only with TALVO_FUZZ=ON (clang). The code they reach is instrumented through
# talvo_policy, so the fuzzers link the ordinary package libraries. CORPUS is the seed corpus kept in the
# repository; `scripts/test --fuzz` starts each run from a copy of it (build-fuzz/corpus/<exe>), so what a
# run discovers never lands in the sources unless someone copies it there on purpose.
if(TALVO_FUZZ AND NOT TARGET talvo_fuzzers)
  add_custom_target(talvo_fuzzers)
endif()

function(add_talvo_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT TALVO_FUZZ)
    return()
  endif()
  if(NOT IS_DIRECTORY "${F_CORPUS}")
    message(FATAL_ERROR "${F_NAME}: the seed corpus ${F_CORPUS} does not exist")
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE talvo_policy ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  add_dependencies(talvo_fuzzers ${F_NAME})
  set_property(GLOBAL APPEND_STRING PROPERTY TALVO_FUZZER_LINES "$<TARGET_FILE:${F_NAME}> ${F_CORPUS}\n")
endfunction()

# Called once at the end of the top-level CMakeLists.txt: build-fuzz/fuzzers.txt lists
# "<executable> <seed corpus>" per line for scripts/test.
function(talvo_write_fuzzer_list)
  if(NOT TALVO_FUZZ)
    return()
  endif()
  get_property(lines GLOBAL PROPERTY TALVO_FUZZER_LINES)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${lines}")
endfunction()
