# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, the posix-thread
# compilers (the win32-thread ones have no std::thread or std::mutex).  Used
# by scripts/windows.sh for the game and for the libraries it builds (Allegro
# among them, whose own MinGW toolchain file names an old 32-bit compiler).
# Libraries are looked for in the cross prefix only: GLOW_WINDOWS_PREFIX (the
# static libraries scripts/windows.sh built), then MinGW-w64's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GLOW_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GLOW_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLOW_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GLOW_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${GLOW_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${GLOW_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "ranlib")

# try_compile projects see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLOW_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${GLOW_MINGW_TRIPLE})
if(GLOW_WINDOWS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${GLOW_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC on 64-bit Windows keeps the stack 16-byte aligned and does not realign
# it for the 32- and 64-byte vectors of AVX and AVX-512 it spills there, yet
# moves them with aligned instructions (GCC bug 54412): the assembler turns
# every aligned vector move into its unaligned form, which is as fast on
# aligned data.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
