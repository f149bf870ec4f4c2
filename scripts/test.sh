#!/bin/sh
# Set-up and test: installs, builds, generates the assets and runs every test
# (unit tests headless, end-to-end tests under Xvfb).
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh
cd build
ctest --output-on-failure -j "$(nproc)"

# Fuzzing: every fuzz target for 30 seconds under the sanitizers (the
# reproducers they found before are already among the tests above).  From
# the top folder, which fuzz.sh finds itself.
sh "$(cd .. && pwd)/scripts/fuzz.sh" 30
