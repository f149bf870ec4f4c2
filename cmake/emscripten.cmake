# Building for the browser (WebAssembly) with Debian's Emscripten: its own
# toolchain file, and libraries looked for in GLOW_WEB_PREFIX (the static
# libraries scripts/web.sh built) besides Emscripten's own.  Used by
# scripts/web.sh for the game and for the libraries it builds.  Debian's
# Emscripten works offline with its prebuilt system libraries; its ports
# (which download) are never asked for.
set(GLOW_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Emscripten's folder")
include(${GLOW_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLOW_WEB_PREFIX)
if(GLOW_WEB_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${GLOW_WEB_PREFIX})
endif()
