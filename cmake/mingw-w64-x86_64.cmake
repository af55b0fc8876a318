# Cross build for 64-bit Windows with mingw-w64; the results run under Wine.
#   Only the Qt-free pieces (plugin and its tests):
#     cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTALVO_NATIVE_ONLY=ON
#   The whole program, against the unpacked Windows SDK (Qt and the other libraries built for mingw-w64):
#     cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTALVO_NATIVE_ONLY=OFF \
#       -DTALVO_WINDOWS_SDK_PREFIX=<cache>/prefix
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TALVO_MINGW_PREFIX x86_64-w64-mingw32)

# The -posix variants: the -win32 ones lack std::thread and std::mutex.
set(CMAKE_C_COMPILER ${TALVO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVO_MINGW_PREFIX}-windres)

# try_compile projects read this file again: hand them the SDK path.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TALVO_WINDOWS_SDK_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${TALVO_MINGW_PREFIX})
if(TALVO_WINDOWS_SDK_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TALVO_WINDOWS_SDK_PREFIX})
  # moc, rcc and uic come from the build machine's Qt of the same version.
  set(QT_HOST_PATH /usr CACHE PATH "")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake CACHE PATH "")
  # The .pc files of the SDK are relative to their folder.
  set(ENV{PKG_CONFIG_LIBDIR} ${TALVO_WINDOWS_SDK_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A static runtime for the DLL: the plugin must load next to any program. Executables link the runtime
# statically only without the SDK; with it, the Qt DLLs bring libstdc++-6.dll anyway, and one copy of the
# C++ runtime in the process keeps exceptions and allocations in one place.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
if(NOT TALVO_WINDOWS_SDK_PREFIX)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
