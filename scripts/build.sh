#!/bin/sh
# Installs what is missing, then configures and builds glowmites (programs,
# asset generator, tests, benchmarks) in ./build, or only the targets named:
#
#   sh scripts/build.sh [TARGET...]
#
# The generated assets land in ./build/data, the folder the game runs in.
# On a tree already built it installs nothing, configures nothing (the build
# configures again by itself when a CMakeLists.txt changed) and compiles
# nothing that did not change.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ $# -gt 0 ]; then
    cmake --build build -j "$(nproc)" --target "$@"
else
    cmake --build build -j "$(nproc)"
fi
