# add_talvo_test(NAME <exe> SOURCES <files...> LIBS <targets...> LABELS <labels...>
#                [ENVIRONMENT <VAR=value...>] [TIMEOUT <seconds>] [WINDOWS [WINE_LAUNCHER <command...>]])
# One test executable per package, run by CTest with its labels. WINDOWS: the test also runs on Windows;
# the Windows cross build builds it and the native build's CTest runs it under Wine (label `windows`),
# through WINE_LAUNCHER when given (a Linux program that runs the rest of the command line).
set(TALVO_TEST_LANGUAGE_ENVIRONMENT "LC_ALL=;LC_MESSAGES=;LANG=de_DE.UTF-8;LANGUAGE=de")

function(add_talvo_test)
  cmake_parse_arguments(T "WINDOWS" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;WINE_LAUNCHER" ${ARGN})
  if(CMAKE_CROSSCOMPILING AND WIN32)
    if(T_WINDOWS AND TALVO_WINDOWS_TESTS)
      talvo_add_wine_qt_test(${T_NAME} "${T_SOURCES}" "${T_LIBS}" "${T_TIMEOUT}" "${T_ENVIRONMENT}"
        "${T_WINE_LAUNCHER}")
    endif()
    return()
  endif()
  if(NOT TALVO_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE talvo_policy ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
  # Tests assert the German texts: the desktop language is German for every test (and for the program the
  # end-to-end tests start), whatever the machine's locale. A test's own entries come later and win.
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${TALVO_TEST_LANGUAGE_ENVIRONMENT};${T_ENVIRONMENT}")
endfunction()

# A Qt test program of the Windows cross build, run under Wine with the SDK's DLLs and plugins found through
# packaging/windows/tests/wine-run (the program's own folder holds only what the build put there).
function(talvo_add_wine_qt_test name sources libs timeout environment launcher)
  add_executable(${name} ${sources})
  # Test files are written as translation units of their own (each with its own anonymous helpers).
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE talvo_policy ${libs})
  if(NOT timeout)
    set(timeout 300)
  endif()
  talvo_add_windows_test(windows_${name}
    COMMAND ${launcher} ${PROJECT_SOURCE_DIR}/packaging/windows/tests/wine-run ${TALVO_WINDOWS_SDK_PREFIX} ${environment}
      $<TARGET_FILE:${name}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${name}> TIMEOUT ${timeout})
endfunction()
