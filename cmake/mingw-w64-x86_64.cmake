# Cross-building the Windows programs with Debian's MinGW-w64 (the POSIX threads flavour, which
# has std::thread and friends for C++20).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TIMERCALC_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TIMERCALC_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TIMERCALC_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TIMERCALC_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TIMERCALC_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every .exe stands alone: the compiler's runtime and winpthread are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# GCC 12 warns falsely of overlapping copies inside std::string at -O2 and above (GCC bug 105329).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
