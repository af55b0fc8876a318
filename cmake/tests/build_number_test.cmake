# cmake -DTALVO_SOURCE_DIR=<root> -DWORK_DIR=<scratch> -P build_number_test.cmake
# The build number from a git checkout, from a directory that is no checkout, on a machine without git,
# and as given.
include(${TALVO_SOURCE_DIR}/cmake/TalvoVersion.cmake)

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}: expected \"${expected}\", got \"${actual}\"")
  endif()
  message(STATUS "${what}: ${actual}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
# The scratch directory may lie inside a checkout (the build tree of one): git must not look above it.
set(ENV{GIT_CEILING_DIRECTORIES} ${WORK_DIR})
set(clone ${WORK_DIR}/clone)
set(archive ${WORK_DIR}/archive)
file(MAKE_DIRECTORY ${clone} ${archive})

find_program(GIT git REQUIRED)
set(git ${GIT} -C ${clone} -c user.name=Test -c user.email=test@example.invalid)
execute_process(COMMAND ${GIT} init -q ${clone} COMMAND_ERROR_IS_FATAL ANY)
foreach(n 1 2 3)
  execute_process(COMMAND ${git} commit -q --allow-empty -m "commit ${n}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

talvo_build_number(number ${clone} "")
expect_equal("a checkout of three commits" "${number}" 3)
talvo_build_number(number ${archive} "")
expect_equal("a directory that is no checkout" "${number}" 0)
talvo_build_number(number ${clone} 4711)
expect_equal("a given build number" "${number}" 4711)

# No git anywhere on the search path.
unset(TALVO_GIT_EXECUTABLE CACHE)
set(ENV{PATH} ${archive})
talvo_build_number(number ${clone} "")
expect_equal("a machine without git" "${number}" 0)
