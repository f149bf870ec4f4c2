#!/bin/sh
# Windows: cross-builds both programs for 64-bit Windows with Debian's
# MinGW-w64 (the posix-thread compilers), statically linked, so that they
# need only Windows' own DLLs; with --test it then runs the Windows tests
# under Wine on a private Xvfb.
#
#   sh scripts/windows.sh [--test] [TARGET...]
#
# What it does, each step skipped when its result is already there:
#  1. installs the cross compilers, Wine, NSIS and zip (scripts/install-deps.sh
#     --windows) and builds the Linux asset generator's data (build/data:
#     the same bytes serve both systems), with --test also the sound tests'
#     music (build/tests/sound/music, read by both systems' tests);
#  2. fetches the Debian sources of Allegro 4.4, libogg, libvorbis and mpg123
#     (adding a deb-src entry beside the deb one when there is none), checks
#     each .dsc against apt's signed index and each tarball against its .dsc,
#     applies Debian's patches where they could be fetched and ours from
#     dist/windows/patches (scripts/lib/debian_sources.sh, shared with
#     scripts/web.sh), and builds the four libraries static into
#     build-windows/deps/prefix.  A stamp there holds a hash of what builds
#     them (the shared steps and this script's library part without their
#     comments, the toolchain file, the patches, the source versions and the
#     compiler): nothing is rebuilt while it matches;
#  3. configures (cmake/mingw-w64-x86_64.cmake) and builds both programs,
#     the game's files, the installer and the zip (build-windows/packages)
#     in build-windows (with --test the unit tests too,
#     GoogleTest built from Debian's /usr/src/googletest), or only the
#     targets named;
#  4. with --test: ctest in build-windows (the unit tests run under Wine
#     through tests/windows/wine_run.sh, the end-to-end tests of
#     tests/windows).
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-windows
deps=$out/deps
prefix=$deps/prefix
jobs=$(nproc)
triple=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake

run_tests=false
if [ "$1" = "--test" ]; then
    run_tests=true
    shift
fi

# The Debian sources' fetching, checks, patches and stamp, shared with
# scripts/web.sh.
who=windows
patches=$root/dist/windows/patches
. "$root/scripts/lib/debian_sources.sh"

sh scripts/install-deps.sh --windows

# --- 2. the libraries' sources ---------------------------------------------

PACKAGES="libogg libvorbis mpg123 allegro4.4"

cross_env() {
    export CC="$triple-gcc-posix" CXX="$triple-g++-posix" AR="$triple-gcc-ar-posix" \
        RANLIB="$triple-gcc-ranlib-posix" PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=
    export CFLAGS="-O2 -ffp-contract=off" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
}

# The autotools libraries (scripts/lib/debian_sources.sh): mpg123 uses
# Windows' shlwapi for its Unicode file names.
host=$triple
lib_env=cross_env
lib_unpack=unpack_source
mpg123_cpu=x86-64
mpg123_libs=-lshlwapi

# Allegro 4.4: the library only, with CMake and our toolchain file.
build_allegro() {
    src=$(unpack_source allegro4.4)
    b=$deps/build/allegro
    rm -rf "$b"
    cmake -S "$src" -B "$b" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS="-ffp-contract=off" -DSHARED=OFF -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF \
        -DWANT_TESTS=OFF -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF -DWANT_LOGG=OFF -DWANT_JPGALLEG=OFF \
        >"$b.log" 2>&1 || { tail -n 30 "$b.log" >&2; exit 1; }
    cmake --build "$b" --target allegro -j "$jobs" >>"$b.log" 2>&1 || { tail -n 30 "$b.log" >&2; exit 1; }
    mkdir -p "$prefix/lib" "$prefix/include"
    cp "$b/lib/liballeg.a" "$prefix/lib/"
    cp -R "$src/include/allegro" "$src/include/allegro.h" "$src/include/winalleg.h" "$prefix/include/"
    cp "$b/include/allegro/platform/alplatf.h" "$prefix/include/allegro/platform/"
}

# The stamp: a hash of what builds the libraries (library_recipe: the shared
# source steps, this script's library part, our patches), the toolchain
# file, the source versions apt offers and the compiler's version.
deps_stamp() {
    {
        library_recipe scripts/windows.sh
        cat "$toolchain"
        for pkg in $PACKAGES; do source_files "$pkg"; done
        "$triple-gcc-posix" --version
    } | sha256sum | cut -d' ' -f1
}

# --- 1, 2, 3 ---------------------------------------------------------------

# The game's files; for the tests also the Linux programs the Windows ones
# are compared with, close_window, and the sound tests' music (encoded here:
# the Windows build has no encoders).
if $run_tests; then
    sh scripts/build.sh assets glowmites-mouse glowmites-camera close_window sound_music_fixtures >/dev/null
else
    sh scripts/build.sh assets >/dev/null
fi
build_deps

started=$(date +%s)
if [ ! -f "$out/Makefile" ]; then
    cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGLOW_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOW_LINUX_BUILD_DIR="$root/build" >/dev/null
fi
# The programs, the game's files, the installer and the zip; with --test
# the unit tests too.
if [ $# -eq 0 ]; then
    set -- glowmites-mouse glowmites-camera assets windows-packages
    if $run_tests; then
        set -- "$@" unit_tests
    fi
fi
cmake --build "$out" -j "$jobs" --target "$@"
say "game built in $(seconds_since "$started") s"
for exe in "$out"/glowmites-mouse.exe "$out"/glowmites-camera.exe "$out"/packages/*.exe "$out"/packages/*.zip; do
    [ -f "$exe" ] && echo "windows: $exe" >&2
done

# --- 4. the tests under Wine ------------------------------------------------

if $run_tests; then
    started=$(date +%s)
    # The Wine prefix is made once, before the tests start at once.
    GLOW_WINEPREFIX="$out/wine" sh tests/windows/wine_run.sh cmd /c exit >/dev/null 2>&1 || true
    (cd "$out" && ctest --output-on-failure -j "$jobs")
    say "tests under Wine took $(seconds_since "$started") s"
fi
