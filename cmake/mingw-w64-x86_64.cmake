# Cross-builds lightstring as a 64-bit Windows program with Debian's mingw-w64
# (g++-mingw-w64-x86-64), statically linked so that the program needs no DLL beyond the system's
# own. Programs that the build runs (the icon writer, the tests) run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LIGHTSTRING_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix threading model: GoogleTest needs std::mutex, which the win32 model lacks in g++ 12.
# winpthread is linked statically with the rest.
find_program(CMAKE_CXX_COMPILER NAMES ${LIGHTSTRING_MINGW_TRIPLET}-g++-posix REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${LIGHTSTRING_MINGW_TRIPLET}-gcc-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${LIGHTSTRING_MINGW_TRIPLET}-windres REQUIRED)

# Libraries and headers come from the cross compiler's own sysroot only; tools from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc, libstdc++ or winpthread DLL beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine runs what the build makes: the icon writer during the build, the tests under ctest. With
# LIGHTSTRING_WINEPREFIX set, every such run uses that prefix, quietly, whatever the caller's
# environment says; without it, Wine's own defaults apply.
find_program(LIGHTSTRING_WINE NAMES wine wine64)
if(LIGHTSTRING_WINE)
  if(LIGHTSTRING_WINEPREFIX)
    # mscoree and mshtml off: a fresh prefix would otherwise offer to install Mono and Gecko.
    set(CMAKE_CROSSCOMPILING_EMULATOR env "WINEPREFIX=${LIGHTSTRING_WINEPREFIX}" WINEDEBUG=-all
                                      "WINEDLLOVERRIDES=mscoree,mshtml=" ${LIGHTSTRING_WINE})
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${LIGHTSTRING_WINE})
  endif()
endif()
