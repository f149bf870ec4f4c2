#!/bin/sh
# Runs a Windows program under Wine with the Windows build's private Wine
# prefix: the cross build's emulator for its unit tests, and what the
# end-to-end tests of this folder start the programs with.
#
#   sh tests/windows/wine_run.sh PROGRAM.exe [ARGUMENT...]
#
# The prefix is GLOW_WINEPREFIX (build-windows/wine unless told); the first
# run creates it (wineboot, one at a time).  Wine is never asked for Mono or
# Gecko, and says nothing of its own unless WINEDEBUG says otherwise.
# Wine links the prefix user's Desktop, Pictures and other folders to the
# home folder's, so the prefix has a home of its own beside it: what the
# programs save in Pictures stays in the build tree.
set -e
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX="${GLOW_WINEPREFIX:-$here/../../build-windows/wine}"
export HOME="$WINEPREFIX.home"
mkdir -p "$HOME"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree=;mshtml=}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            wineboot -i >/dev/null 2>&1 || true
            wineserver -w
        fi
    ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
