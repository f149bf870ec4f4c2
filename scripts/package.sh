#!/bin/sh
# Builds the Debian packages: installs what is missing, configures a separate
# tree (./build-deb) for the prefix /usr, so the programs have
# /usr/share/games/glowmites compiled in as their data folder, builds the
# programs and the game's files, and runs cpack, which makes three packages:
# glowmites (the mouse program), glowmites-camera (the camera program, with
# OpenCV) and glowmites-data (the game's files).  Tests and benchmarks are
# left out of this tree; ./build is not touched.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DBUILD_TESTING=OFF -DGLOW_BUILD_BENCH=OFF >/dev/null
cmake --build build-deb -j "$(nproc)"
cd build-deb
cpack -G DEB
ls -1 "$PWD"/glowmites_*.deb "$PWD"/glowmites-camera_*.deb "$PWD"/glowmites-data_*.deb
