# The application's version (the project version) and its build number, for the program and for the
# Windows version resource: TALVO_VERSION and TALVO_BUILD_NUMBER.
#
# The build number is the cache variable TALVO_BUILD_NUMBER when it is set (release builds pass theirs);
# otherwise the number of commits of the checkout, and 0 where that cannot be known (a source archive,
# no git on the machine). It is read when CMake configures.

# talvo_commit_count(<out> <source dir>): the commit count of the checkout at <source dir>, or 0.
function(talvo_commit_count out source_dir)
  find_program(TALVO_GIT_EXECUTABLE git)
  set(count 0)
  if(TALVO_GIT_EXECUTABLE)
    execute_process(
      COMMAND ${TALVO_GIT_EXECUTABLE} -C ${source_dir} rev-list --count HEAD
      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(result EQUAL 0 AND output MATCHES "^[0-9]+$")
      set(count ${output})
    endif()
  endif()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# talvo_build_number(<out> <source dir> <given>): <given> when not empty, else the commit count.
function(talvo_build_number out source_dir given)
  if(NOT given STREQUAL "")
    if(NOT given MATCHES "^[0-9]+$")
      message(FATAL_ERROR "TALVO_BUILD_NUMBER must be a whole number, not \"${given}\"")
    endif()
    set(${out} ${given} PARENT_SCOPE)
  else()
    talvo_commit_count(count ${source_dir})
    set(${out} ${count} PARENT_SCOPE)
  endif()
endfunction()
