#!/bin/sh
# The level loading benchmark: for each level, the median of 7 loads in a
# fresh process each (beginlevel(level, 0) as the first level of the game)
# and the median of 7 loads after the other levels (one process that loaded
# every level once first), in milliseconds, against the 5 ms goal.
#
#   sh bench/level_load.sh [BUILD_FOLDER]      (default: build)
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
program=$build/bench/levels/level_load
[ -x "$program" ] || { echo "no $program: build the benchmarks first" >&2; exit 1; }
goal=5
runs=7

# The times of a run, one per line, in ms.
load_times() {
    "$program" --data "$build/data" "$@" 2>&1 >/dev/null | sed -n 's/^level_load: level \([0-9]*\): \([0-9.]*\) ms$/\1 \2/p'
}
median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

after=$(load_times --after $runs)
printf '%-6s %10s %10s   (median of %d, goal %d ms)\n' level "fresh ms" "after ms" $runs $goal
status=0
for level in 1 2 3 4 5 6; do
    fresh=$(for run in $(seq $runs); do load_times --fresh $level; done | awk '{ print $2 }' | median)
    later=$(echo "$after" | awk -v l=$level '$1 == l { print $2 }' | median)
    verdict=$(awk "BEGIN { print ($fresh < $goal && $later < $goal) ? \"ok\" : \"over\" }")
    [ "$verdict" = ok ] || status=1
    printf '%-6s %10s %10s   %s\n' $level "$fresh" "$later" $verdict
done
exit $status
