#!/bin/sh
# The browser: builds both programs as WebAssembly with Debian's Emscripten,
# with statically linked libraries built here from Debian's sources; with
# --test it then runs the browser build's tests (the golden routes'
# timedemo in node against the real files).
#
#   sh scripts/web.sh [--test] [TARGET...]
#   sh scripts/web.sh --serve [PORT]
#
# What it does, each step skipped when its result is already there:
#  1. installs Emscripten, autotools-dev and Chromium (scripts/install-deps.sh --web)
#     and builds the Linux asset generator's data (build/data: the same
#     bytes serve every system), with --test also the Linux programs the
#     web ones are compared with;
#  2. fetches the Debian sources of Allegro 4.4, libogg, libvorbis and mpg123
#     and checks them as scripts/windows.sh does (the shared steps of
#     scripts/lib/debian_sources.sh), applies Debian's patches and ours from
#     dist/web/patches, gives the autotools libraries autotools-dev's
#     config.sub and config.guess (theirs are too old for
#     wasm32-unknown-emscripten), and builds the four libraries static into
#     build-web/deps/prefix: libogg, libvorbis and mpg123 with their own
#     configure, Allegro's portable core with our drivers of
#     src/platform/web/allegro (its own CMake project).  A stamp there holds
#     a hash of what builds them (the shared steps and this script's
#     library part without their comments, our patches, our Allegro
#     drivers, the source versions and Emscripten's version): nothing is
#     rebuilt while it matches;
#  3. configures (cmake/emscripten.cmake) and builds both programs for node
#     (build-web/glowmites-mouse.js and .wasm, glowmites-camera likewise),
#     the game's files and the site (build-web/site, dist/web: the landing
#     page, each program's page with the programs built for the browser,
#     the game's files in one package) and its zip
#     (build-web/packages/glowmites-VERSION-web.zip) in build-web, or only
#     the targets named;
#  4. with --test: playwright-core from npm into build-web/node (once), then
#     ctest in build-web (tests/web: the programs in node, the site in
#     Chromium), and the lighting's WebAssembly lanes against the plain
#     reference in node (scripts/web-lit-check.sh).
# --serve serves build-web/site (built first) on 127.0.0.1 only, at PORT
# (8028 unless told), and prints the address; Ctrl+C ends it.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-web
deps=$out/deps
prefix=$deps/prefix
# As many jobs as cores unless told (GLOW_JOBS).
jobs=${GLOW_JOBS:-$(nproc)}
toolchain=$root/cmake/emscripten.cmake
# Debian's Emscripten finds its JavaScript tools (acorn, for an optimised
# link) among Debian's node modules.
export NODE_PATH=/usr/share/nodejs

# The version of playwright-core the page tests are written against.
PLAYWRIGHT_VERSION=1.66.1

run_tests=false
serve=false
if [ "$1" = "--test" ]; then
    run_tests=true
    shift
elif [ "$1" = "--serve" ]; then
    serve=true
    port=${2:-8028}
    set --
fi

# The Debian sources' fetching, checks, patches and stamp, shared with
# scripts/windows.sh.
who=web
patches=$root/dist/web/patches
. "$root/scripts/lib/debian_sources.sh"

sh scripts/install-deps.sh --web

# --- 2. the libraries' sources ---------------------------------------------

PACKAGES="libogg libvorbis mpg123 allegro4.4"
host=wasm32-unknown-emscripten

web_env() {
    export CC=emcc CXX=em++ AR=emar RANLIB=emranlib PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=
    export CFLAGS="-O2 -ffp-contract=off" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
}

# Unpacks an autotools library and gives it autotools-dev's config.sub and
# config.guess, which know Emscripten's triple.  Prints the folder.
unpack_autotools() {
    src=$(unpack_source "$1")
    find "$src" -name config.sub | while read -r f; do
        cp /usr/share/misc/config.sub "$f"
        cp /usr/share/misc/config.guess "$(dirname "$f")/config.guess"
    done
    echo "$src"
}

# The autotools libraries (scripts/lib/debian_sources.sh), unpacked with
# autotools-dev's config.sub and config.guess; mpg123 in plain C (no
# assembler for WebAssembly).
lib_env=web_env
lib_unpack=unpack_autotools
mpg123_cpu=generic_fpu
mpg123_libs=

# Allegro 4.4: its portable core and our drivers, with our CMake project.
build_allegro() {
    src=$(unpack_source allegro4.4)
    b=$deps/build/allegro
    rm -rf "$b"
    cmake -S "$root/src/platform/web/allegro" -B "$b" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DALLEGRO_SOURCE_DIR="$src" -DCMAKE_INSTALL_PREFIX="$prefix" \
        >"$b.log" 2>&1 || { tail -n 30 "$b.log" >&2; exit 1; }
    cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 || { tail -n 30 "$b.log" >&2; exit 1; }
    cmake --install "$b" >>"$b.log" 2>&1 || { tail -n 30 "$b.log" >&2; exit 1; }
}

# The stamp: a hash of what builds the libraries (library_recipe: the shared
# source steps, this script's library part, our patches), our Allegro
# drivers and their project, the toolchain file, the source versions apt
# offers and Emscripten's version.
deps_stamp() {
    {
        library_recipe scripts/web.sh
        cat "$toolchain" src/platform/web/allegro/CMakeLists.txt src/platform/web/allegro/*.[ch] \
            src/platform/web/allegro/include/allegro/platform/*.h
        for pkg in $PACKAGES; do source_files "$pkg"; done
        emcc --version
    } | sha256sum | cut -d' ' -f1
}

# --- 1, 2, 3 ---------------------------------------------------------------

# The game's files; for the tests also the Linux programs the web ones are
# compared with.
if $run_tests; then
    sh scripts/build.sh assets glowmites-mouse glowmites-camera >/dev/null
else
    sh scripts/build.sh assets >/dev/null
fi
build_deps

started=$(date +%s)
if [ ! -f "$out/Makefile" ]; then
    cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGLOW_WEB_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DGLOW_LINUX_BUILD_DIR="$root/build" >/dev/null
fi
if [ $# -eq 0 ]; then
    set -- glowmites-mouse glowmites-camera assets site web-zip
fi
cmake --build "$out" -j "$jobs" --target "$@"
say "game built in $(seconds_since "$started") s"
for f in "$out"/glowmites-mouse.js "$out"/glowmites-camera.js "$out"/site/index.html "$out"/packages/*.zip; do
    [ -f "$f" ] && echo "web: $f" >&2
done

if $serve; then
    say "serving $out/site at http://127.0.0.1:$port/ (Ctrl+C ends it)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out/site"
fi

# --- 4. the tests -------------------------------------------------------------

if $run_tests; then
    started=$(date +%s)
    # Playwright's own part, from npm: it drives Debian's Chromium.
    if [ ! -f "$out/node/node_modules/playwright-core/package.json" ]; then
        mkdir -p "$out/node"
        npm install --no-audit --no-fund --prefix "$out/node" playwright-core@$PLAYWRIGHT_VERSION >&2
    fi
    (cd "$out" && ctest --output-on-failure -j "$jobs")
    # The lighting's WebAssembly lanes against the plain reference, in node.
    GLOW_WEB_PREFIX=$prefix GLOW_JOBS=$jobs sh scripts/web-lit-check.sh
    say "tests took $(seconds_since "$started") s"
fi
