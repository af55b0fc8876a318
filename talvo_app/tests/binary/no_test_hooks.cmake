# cmake -DPROGRAM=<file> -P no_test_hooks.cmake
# Fails when the program carries a switch of the test harness: a shipped binary has no test hooks, so no
# environment variable can make it write out what its window shows or otherwise behave differently for a
# test. The harness's variables all begin with TALVO_E2E_.
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "no program at '${PROGRAM}'")
endif()
file(STRINGS "${PROGRAM}" hooks REGEX "TALVO_E2E_[A-Z_]*")
if(hooks)
  list(REMOVE_DUPLICATES hooks)
  message(FATAL_ERROR "${PROGRAM} carries test hooks: ${hooks}")
endif()
file(SIZE "${PROGRAM}" size)
message(STATUS "${PROGRAM}: no test hooks in ${size} bytes")
