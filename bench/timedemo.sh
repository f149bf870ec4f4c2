#!/bin/sh
# The whole-game benchmark: the timedemo of every golden route, played by
# glowmites-mouse and by glowmites-mouse-plain (the plain reference
# renderers), each three times; prints microseconds per pass (the best of
# the three) per route and the ratio, and checks that both show the same
# frames.
#
#   sh bench/timedemo.sh [BUILD_FOLDER]      (default: build)
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
golden=tests/game/golden
fast=$build/glowmites-mouse
plain=$build/bench/game/glowmites-mouse-plain
for program in "$fast" "$plain"; do
    [ -x "$program" ] || { echo "no $program: build the benchmarks first" >&2; exit 1; }
done

# The best "us per pass" of three timedemos, and the frame hash.
best() {
    program=$1 replay=$2
    for run in 1 2 3; do
        "$program" --data "$build/data" --replay "$replay" --timedemo 2>&1 >/dev/null | grep '^timedemo'
    done | sed -E 's/.*: ([0-9]+) passes, .* ([0-9.]+) us per pass .*frames ([0-9a-f]+)$/\2 \1 \3/' | sort -n | head -1
}

printf '%-10s %7s %12s %12s %7s\n' route passes "us/pass" "plain us" ratio
status=0
for replay in "$golden"/route_*.glr; do
    route=$(basename "$replay" .glr | sed 's/route_//')
    set -- $(best "$fast" "$replay")
    fast_us=$1 passes=$2 fast_hash=$3
    set -- $(best "$plain" "$replay")
    plain_us=$1 plain_hash=$3
    ratio=$(awk "BEGIN { printf \"%.1f\", $plain_us / $fast_us }")
    printf '%-10s %7s %12s %12s %6sx\n' "$route" "$passes" "$fast_us" "$plain_us" "$ratio"
    if [ "$fast_hash" != "$plain_hash" ]; then
        echo "  the frames differ: $fast_hash against $plain_hash" >&2
        status=1
    fi
done
exit $status
