# The libraries of the 64-bit Windows build (scripts/windows.sh), included by
# the top-level CMakeLists.txt when cross-compiling for Windows.  Allegro,
# libvorbisfile and libmpg123 are the static builds scripts/windows.sh made
# in GLOW_WINDOWS_PREFIX; they are given the names pkg-config gives them on
# Linux, so the source folders link them the same way on both systems.
# Everything links statically, the C and C++ runtimes too: the programs need
# only Windows' own DLLs.  There is no OpenCV: the camera captures through
# Media Foundation.

if(NOT GLOW_WINDOWS_PREFIX OR NOT EXISTS ${GLOW_WINDOWS_PREFIX}/lib/liballeg.a)
  message(FATAL_ERROR "GLOW_WINDOWS_PREFIX names no folder of the static Windows libraries: "
                      "build with sh scripts/windows.sh")
endif()

add_link_options(-static -static-libgcc -static-libstdc++)

include(${CMAKE_CURRENT_LIST_DIR}/prefix_library.cmake)

# Allegro and what its Windows drivers (DirectDraw, DirectInput,
# DirectSound, waveOut, GDI) call.
glow_prefix_library(PkgConfig::ALLEGRO PREFIX ${GLOW_WINDOWS_PREFIX} LIBS alleg DEFINES ALLEGRO_STATICLINK
                    SYSTEM kernel32 user32 gdi32 comdlg32 ole32 dinput ddraw dxguid winmm dsound)
glow_prefix_library(PkgConfig::VORBISFILE PREFIX ${GLOW_WINDOWS_PREFIX} LIBS vorbisfile vorbis ogg)
# mpg123 opens files by their wide names through shlwapi.
glow_prefix_library(PkgConfig::MPG123 PREFIX ${GLOW_WINDOWS_PREFIX} LIBS mpg123 SYSTEM shlwapi)

# The camera's capture (src/platform/windows/capture.cpp): Media
# Foundation's source reader and the COM it runs on.  Import libraries add
# a DLL to a program only when it calls into it directly; a capture that
# loads Media Foundation at run time (so that Windows editions without it
# still play) uses only their GUIDs.
add_library(glow_media_foundation INTERFACE)
target_link_libraries(glow_media_foundation INTERFACE mfplat mfreadwrite mf mfuuid strmiids ole32 oleaut32 uuid)

# The unit tests run under Wine, in the build's own Wine prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_SOURCE_DIR}/tests/windows/wine_run.sh)
