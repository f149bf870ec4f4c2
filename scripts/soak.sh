#!/bin/sh
# Soak: the sanitizer build of glowmites-mouse and glowmites-camera (made by
# scripts/sanitize.sh in ./build-asan) played at random for MINUTES each (1
# by default; fractions allowed, or --seconds S), both at once under private
# X servers, with a private PulseAudio for their music.  Prints the resident
# memory every 10 s, then the sanitizer reports, the exit status after Escape
# and the memory trend; fails on any report, a crash or a bad exit status,
# and memory that keeps growing.  tests/support/soak.py --help lists the
# options.
set -e
cd "$(dirname "$0")/.."
export PYTHONDONTWRITEBYTECODE=1
exec python3 tests/support/soak.py "$@"
