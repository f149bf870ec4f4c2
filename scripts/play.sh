#!/bin/sh
# Set-up and play: installs what is missing, builds the mouse program and
# generates the assets (only what changed: on a tree already built, nothing),
# and starts the mouse program in the folder that holds the game's files.
# scripts/build.sh builds the rest (tests, benchmarks) as well.
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh glowmites-mouse assets
cd build/data
exec ../glowmites-mouse
