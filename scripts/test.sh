#!/bin/sh
# Set-up and test: installs, builds, generates the assets and runs every test
# (unit tests headless, end-to-end tests under Xvfb).
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh
# The C++ lines changed since .clang-format was added follow it.
sh scripts/check-format.sh
(cd build && ctest --output-on-failure -j "$(nproc)")

# Sanitizers: the unit tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer in ./build-asan, then a minute of random play of
# each program built so (both at once).
sh scripts/sanitize.sh
sh scripts/soak.sh --seconds 60

# Fuzzing: every fuzz target for 30 seconds under the sanitizers (the
# reproducers they found before are already among the tests above).
sh scripts/fuzz.sh 30

# Windows: both programs cross-built for 64-bit Windows (static, MinGW-w64)
# in ./build-windows, their unit tests and end-to-end tests run under Wine
# on Xvfb (the golden routes' frames, screenshots against the Linux
# replays, level 1's music).
sh scripts/windows.sh --test

# The browser: both programs built as WebAssembly in ./build-web, the
# golden routes played in node and in the page in Chromium (headless, the
# pages served from 127.0.0.1 only) against the Linux frames, and the
# page's start, sound, storage, recording and camera.
sh scripts/web.sh --test
