#!/bin/sh
# Installs what is missing, then configures and builds glowmites (programs,
# asset generator, tests, benchmarks) in ./build.  The generated assets land
# in ./build/data, the folder the game runs in.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
