#!/bin/sh
# Set-up and play: installs, builds, generates the assets and starts the
# mouse program in the folder that holds the game's files.
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh
cd build/data
exec ../glowmites-mouse
