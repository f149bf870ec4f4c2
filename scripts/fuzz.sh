#!/bin/sh
# Fuzzing: builds the libFuzzer targets of fuzz/ with clang, the address and
# undefined-behaviour sanitizers in ./build-fuzz, makes their seeds from the
# generated game files (./build/data, made first when missing), runs every
# target for SECONDS (30 unless told) each, as many at once as there are
# cores, and prints one table: executions, speed, coverage, corpus and
# findings per target.
#
#   sh scripts/fuzz.sh [SECONDS]
#
# Everything lands in build-fuzz: corpora in corpus/<target>/ (kept and grown
# from run to run), findings in findings/<target>/ (crash-*, leak-*,
# timeout-*, oom-*; emptied at the start of each run), each target's output
# in logs/<target>.log.  Exit status 1 when anything was found, with the
# files that reproduce it named; HACKING.md says how to keep one as a
# regression test.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-fuzz

# One target, run by the pool below: sh scripts/fuzz.sh --one TARGET SECONDS.
if [ "$1" = "--one" ]; then
    target=$2
    seconds=$3
    # The largest input each target is given: enough for its seeds and for
    # pictures, files and replays of some size, small enough to stay fast.
    case $target in
        fuzz_font|fuzz_candle_search) max_len=65536 ;;
        fuzz_level_pictures|fuzz_sprite_strip|fuzz_music_ogg) max_len=32768 ;;
        *) max_len=16384 ;;
    esac
    mkdir -p "$out/corpus/$target" "$out/findings/$target"
    # libFuzzer reads every folder named; new inputs go to the first.
    set -- "$out/corpus/$target" "$out/seeds/$target"
    if [ -d "$root/fuzz/reproducers/$target" ]; then
        set -- "$@" "$root/fuzz/reproducers/$target"
    fi
    # The reproducers the tests kept before there was fuzzing.
    case $target in
        fuzz_level_pictures|fuzz_sprite_strip) set -- "$@" "$root/tests/lit/bad_pictures" ;;
        fuzz_font) set -- "$@" "$root/tests/lit/bad_pictures" "$root/tests/text/bad_fonts" ;;
    esac
    # A finding stops the target; its input is written to findings/.
    # Standard output (the game's console lines) is of no interest here.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "$out/fuzz/$target" -max_total_time="$seconds" -timeout=15 -rss_limit_mb=2048 \
        -max_len="$max_len" -print_final_stats=1 -detect_leaks=1 -artifact_prefix="$out/findings/$target/" \
        "$@" \
        >/dev/null 2>"$out/logs/$target.log" || true
    exit 0
fi

seconds=${1:-30}
case $seconds in
    ''|*[!0-9]*) echo "usage: sh scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
started=$(date +%s)

sh scripts/install-deps.sh

# The generated game files the seeds are made from.
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target assets -j "$(nproc)" >/dev/null

# The fuzz build: only the targets and the libraries they need.
CC=clang CXX=clang++ cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOW_FUZZ=ON \
    -DBUILD_TESTING=OFF -DGLOW_BUILD_BENCH=OFF >/dev/null
cmake --build "$out" --target fuzz_targets -j "$(nproc)" >/dev/null

python3 fuzz/make_seeds.py --data build/data --replays tests/game/golden --out "$out/seeds"

targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
rm -rf "$out/findings" "$out/logs"
mkdir -p "$out/findings" "$out/logs"
echo "fuzzing $(echo $targets | wc -w) targets for ${seconds}s each, $(nproc) at a time" >&2
printf '%s\n' $targets | xargs -P "$(nproc)" -I TARGET sh "$root/scripts/fuzz.sh" --one TARGET "$seconds"

# The table, from libFuzzer's final statistics and its last status line.
found=0
printf '%-22s %12s %8s %7s %8s %16s %8s\n' target executions exec/s cov ft corpus findings
for t in $targets; do
    log=$out/logs/$t.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    status=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1)
    cov=$(echo "$status" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
    ft=$(echo "$status" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
    corp=$(echo "$status" | sed -n 's/.* corp: \([^ ]*\).*/\1/p')
    n=$(find "$out/findings/$t" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    # A target that ran without saying its statistics stopped some other way.
    if [ -z "$runs" ] && [ "$n" -eq 0 ]; then
        n="?"
    fi
    printf '%-22s %12s %8s %7s %8s %16s %8s\n' "$t" "${runs:--}" "${speed:--}" "${cov:--}" "${ft:--}" \
        "${corp:--}" "$n"
    [ "$n" = 0 ] || found=1
done
echo "took $(( $(date +%s) - started ))s; corpora in $out/corpus, logs in $out/logs"

if [ "$found" -ne 0 ]; then
    echo "findings:" >&2
    for t in $targets; do
        files=$(find "$out/findings/$t" -type f | sort)
        for f in $files; do
            echo "  $f" >&2
        done
        if [ -z "$files" ] && ! grep -q '^stat::number_of_executed_units' "$out/logs/$t.log"; then
            echo "  $t stopped without a reproducer: see $out/logs/$t.log" >&2
        fi
    done
    exit 1
fi
