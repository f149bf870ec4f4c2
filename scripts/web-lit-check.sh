#!/bin/sh
# The lighting on WebAssembly: builds the lit unit tests (every vector width
# the build has against the plain reference, texel by texel; the lit text
# strips) with Emscripten's -msimd128 (the project cmake/wasm-lit) and runs
# them in node, twice: with the lanes in WebAssembly's SIMD instructions
# (the browser build's code) and with the lanes' plain code (that of a
# processor lanes.h has no instructions for).  With --timing it then times
# the level renderer's two heaviest views (lit_timing) in node with both and
# natively (./build's lit_timing: the SSE2 path is the native 4-lane one),
# and prints each against the native SSE2 time.
#
#   sh scripts/web-lit-check.sh [--timing]
#
# Needs Debian's emscripten and the browser build's static Allegro, which
# scripts/web.sh builds: GLOW_WEB_PREFIX names its folder (build-web/deps/prefix
# unless told).  Builds in build-wasm-lit/lanes and build-wasm-lit/plain;
# --timing also builds the game's files and lit_timing in ./build
# (scripts/build.sh).  GLOW_JOBS: the build's jobs (as many as cores).
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=${GLOW_WEB_PREFIX:-$root/build-web/deps/prefix}
jobs=${GLOW_JOBS:-$(nproc)}
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# Debian's Emscripten finds acorn, for an optimised link, among Debian's
# node modules.
export NODE_PATH=/usr/share/nodejs

timing=false
if [ "$1" = "--timing" ]; then
    timing=true
fi
if ! command -v emcc >/dev/null; then
    echo "web-lit-check: no emcc: install Debian's emscripten (apt-get install emscripten)" >&2
    exit 1
fi
if [ ! -f "$prefix/lib/liballeg.a" ]; then
    echo "web-lit-check: no browser build of Allegro in $prefix: build it with sh scripts/web.sh," \
        "or name its folder in GLOW_WEB_PREFIX" >&2
    exit 1
fi

data=$root/build/data
if $timing; then
    sh scripts/build.sh assets lit_timing >/dev/null
fi

# Builds one variant: $1 its folder's name, $2 GLOW_WASM_LANES.
build() {
    b=$root/build-wasm-lit/$1
    if [ ! -f "$b/CMakeCache.txt" ]; then
        cmake -S cmake/wasm-lit -B "$b" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGLOW_WEB_PREFIX="$prefix" \
            -DGLOW_WASM_LANES="$2" -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build "$b" -j "$jobs" >"$b.log" 2>&1 || { tail -n 30 "$b.log" >&2; exit 1; }
}

# Runs a program of a variant in node, the source tree and the data mounted.
run() {
    program=$root/build-wasm-lit/$1/$2
    shift 2
    GLOW_NODE_MOUNTS="$root:$data" node --no-experimental-fetch "$program" "$@"
}

failed=false
for variant in lanes plain; do
    case $variant in
    lanes) build lanes ON ;;
    plain) build plain OFF ;;
    esac
    for program in lit_tests.js text_line_tests.js; do
        echo "web-lit-check: $variant: $program" >&2
        run "$variant" "$program" || failed=true
    done
done
if $failed; then
    echo "web-lit-check: a test failed" >&2
    exit 1
fi

if $timing; then
    out=$root/build-wasm-lit/timing
    mkdir -p "$out"
    build/bench/lit/lit_timing --data="$data" >"$out/native.txt"
    run lanes lit_timing.js --data="$data" >"$out/lanes.txt"
    run plain lit_timing.js --data="$data" >"$out/plain.txt"
    # VIEW WIDTH MICROSECONDS, each against the native SSE2 time of its view
    # (lighting_path_name calls the 4-lane path SSE2 everywhere; in node it
    # is shown as 4 lanes).
    awk '
        FILENAME ~ /native/ { if ($2 == "SSE2") native[$1] = $3; next }
        { kind = FILENAME ~ /lanes/ ? "node, SIMD lanes" : "node, plain lanes"
          width = $2 == "SSE2" ? "4 lanes" : $2
          row[++n] = sprintf("%-22s %-18s %-9s %9.1f us", $1, kind, width, $3); view[n] = $1; us[n] = $3 }
        END {
            for (v in native) printf "%-22s %-18s %-9s %9.1f us\n", v, "native", "SSE2", native[v]
            for (i = 1; i <= n; i++) printf "%s  %5.2fx native SSE2\n", row[i], us[i] / native[view[i]]
        }' "$out/native.txt" "$out/lanes.txt" "$out/plain.txt" | sort -s -k1,1
fi
