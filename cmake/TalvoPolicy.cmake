# One INTERFACE target carries the compile policy of every target of ours.
add_library(talvo_policy INTERFACE)
target_compile_features(talvo_policy INTERFACE cxx_std_20)
if(MSVC)
  # The same intent for cl: warnings, standard conformance, UTF-8 sources (the German texts).
  target_compile_options(talvo_policy INTERFACE /W4 /permissive- /Zc:__cplusplus /utf-8 /GS)
else()
  target_compile_options(talvo_policy INTERFACE
    -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:GNU>:-fcoroutines>
    -fstack-protector-strong)
endif()
target_compile_definitions(talvo_policy INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  $<$<AND:$<NOT:$<CONFIG:Debug>>,$<NOT:$<CXX_COMPILER_ID:MSVC>>>:_FORTIFY_SOURCE=2>)

if(TALVO_SANITIZE)
  target_compile_options(talvo_policy INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(talvo_policy INTERFACE -fsanitize=address,undefined)
endif()

if(TALVO_TSAN)
  target_compile_options(talvo_policy INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(talvo_policy INTERFACE -fsanitize=thread)
endif()

# Every target of the fuzz build carries the coverage instrumentation and the sanitizers, so a fuzzer that
# links a package library explores that library's branches; only the fuzzers link libFuzzer's main.
# clang 14 cannot emit the function-type checks of UBSan for coroutines ("Cannot represent a difference
# across sections"), so that one check is left out.
if(TALVO_FUZZ)
  target_compile_options(talvo_policy INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
    -fno-omit-frame-pointer)
  target_link_options(talvo_policy INTERFACE -fsanitize=address,undefined)
endif()

# mingw-w64 keeps the stack protector's runtime in a library of its own.
if(MINGW)
  target_link_libraries(talvo_policy INTERFACE ssp)
endif()
