#!/bin/sh
# Installs the Debian packages glowmites needs to build, run, test and
# package (clang with libclang-rt-14-dev, which holds libFuzzer: the fuzz
# targets of scripts/fuzz.sh).
# Safe to run again: only what is missing is installed.
#
#   sh scripts/install-deps.sh [--windows | --web]
#
# --windows adds what the Windows build and its tests need (scripts/windows.sh):
# the MinGW-w64 cross compilers with posix threads, Wine (64-bit), NSIS, zip.
# --web adds what the browser build and its tests need (scripts/web.sh):
# Debian's Emscripten (it works offline, with its own prebuilt system
# libraries), autotools-dev, whose config.sub knows wasm32-unknown-emscripten
# where the libraries' own are too old, and Chromium, which the page tests
# drive (with playwright-core from npm, which scripts/web.sh --test
# installs).
set -e

PACKAGES="
build-essential cmake pkg-config
libgtest-dev libgmock-dev libbenchmark-dev
liballegro4-dev libx11-dev
libopencv-videoio-dev libopencv-imgcodecs-dev libopencv-imgproc-dev libopencv-core-dev
libvorbis-dev libogg-dev libmpg123-dev libmp3lame-dev
libpng-dev
dpkg-dev desktop-file-utils appstream man-db lintian
xvfb xdotool x11-utils imagemagick python3 openbox wmctrl
pulseaudio pulseaudio-utils libasound2-plugins alsa-utils sox
clang libclang-rt-14-dev clang-format
"
# Wine comes with what it recommends (its X11 extensions, Vulkan, GStreamer
# and the rest): the Windows tests run on that Wine.
WITH_RECOMMENDS=""
if [ "$1" = "--windows" ]; then
    PACKAGES="$PACKAGES
mingw-w64 gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
googletest nsis zip
"
    WITH_RECOMMENDS="wine wine64"
elif [ "$1" = "--web" ]; then
    PACKAGES="$PACKAGES
emscripten autotools-dev zip chromium
"
fi

# One question to dpkg for all of them: a package it has never heard of is
# missing too (dpkg-query names it on standard error, silenced here).
# shellcheck disable=SC2086
installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' $PACKAGES $WITH_RECOMMENDS 2>/dev/null | awk '$2 == "ii" {print $1}') || true
missing=""
missing_with_recommends=""
for p in $PACKAGES $WITH_RECOMMENDS; do
    case " $(echo $installed) " in
    *" $p "*) ;;
    *)
        case " $WITH_RECOMMENDS " in
        *" $p "*) missing_with_recommends="$missing_with_recommends $p" ;;
        *) missing="$missing $p" ;;
        esac
        ;;
    esac
done

if [ -n "$missing$missing_with_recommends" ]; then
    echo "installing:$missing$missing_with_recommends" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    if [ -n "$missing" ]; then
        # shellcheck disable=SC2086
        apt-get install -y -qq --no-install-recommends $missing >&2
    fi
    if [ -n "$missing_with_recommends" ]; then
        # shellcheck disable=SC2086
        apt-get install -y -qq $missing_with_recommends >&2
    fi
fi
