#!/bin/sh
# Set-up and test: installs, builds, generates the assets and runs every test
# (unit tests headless, end-to-end tests under Xvfb).
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh
cd build
ctest --output-on-failure -j "$(nproc)"
