# The libraries of the browser build (scripts/web.sh), included by the
# top-level CMakeLists.txt when building with Emscripten.  Allegro (the
# portable core with our drivers of src/platform/web/allegro),
# libvorbisfile and libmpg123 are the static builds scripts/web.sh made in
# GLOW_WEB_PREFIX; they are given the names pkg-config gives them on Linux,
# so the source folders link them the same way on every system.  Emscripten
# brings OpenAL (Web Audio) and html5.h itself.
#
# The programs are WebAssembly, run by node against the real files or by a
# page (dist/web says which).  There are no threads: the game's loop gives
# the browser its turn in its waits (Asyncify), where Allegro's timers catch
# up and the music is fed.
if(NOT GLOW_WEB_PREFIX OR NOT EXISTS ${GLOW_WEB_PREFIX}/lib/liballeg.a)
  message(FATAL_ERROR "GLOW_WEB_PREFIX names no folder of the static browser libraries: build with sh scripts/web.sh")
endif()

# The game throws and catches C++ exceptions (a picture too large, no memory).
# The lighting's vector lanes (GCC's vector types, src/lit/lanes.h) become
# WebAssembly SIMD: the same 32-bit operations lane by lane as the scalar
# formula, so the same bits (the golden routes say so), at a fraction of
# the time the lanes take split into scalar code.
add_compile_options(-fexceptions -msimd128)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sASYNCIFY
                 "-sASYNCIFY_IMPORTS=['web_next_frame']")

include(${CMAKE_CURRENT_LIST_DIR}/prefix_library.cmake)

glow_prefix_library(PkgConfig::ALLEGRO PREFIX ${GLOW_WEB_PREFIX} LIBS alleg SYSTEM -lopenal)
glow_prefix_library(PkgConfig::VORBISFILE PREFIX ${GLOW_WEB_PREFIX} LIBS vorbisfile vorbis ogg)
glow_prefix_library(PkgConfig::MPG123 PREFIX ${GLOW_WEB_PREFIX} LIBS mpg123)
