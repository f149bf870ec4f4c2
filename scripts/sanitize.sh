#!/bin/sh
# The sanitizer build: configures ./build-asan with AddressSanitizer (leak
# checking on) and UndefinedBehaviorSanitizer (GLOW_SANITIZE), builds the
# unit tests, the asset generator with the game's files it makes, and the
# two programs (for scripts/soak.sh), and runs the unit tests (CTest label
# "unit") under them.  Fails on a failing test and on any sanitizer report,
# whichever process made it.  Leaks that belong to other libraries are
# suppressed in tests/support/lsan.supp, each with its reason; the
# end-to-end and sound tests are left to the normal build (scripts/test.sh).
set -e
cd "$(dirname "$0")/.."
top=$(pwd)
sh scripts/install-deps.sh

# The same options for the build (the asset generator and the test listing
# run then) as for the tests.  A report stops the program that makes it.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
LSAN_OPTIONS="suppressions=$top/tests/support/lsan.supp"
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOW_SANITIZE=ON -DGLOW_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$(nproc)" --target unit_tests glowmites-mouse glowmites-camera assets

# Every AddressSanitizer and LeakSanitizer report goes to a file of its own
# in build-asan/sanitizer-reports, so that none is lost in a test's captured
# output, a child process or a test that expects a failure.
# UndefinedBehaviorSanitizer (in this runtime) writes only to standard error
# and ends the program there: CTest's log of every test's output is searched
# for its reports.  The asset generator already ran under the sanitizers to
# make build-asan/data; the test that runs it twice more to compare the
# files adds nothing here (the normal build runs it).
reports="$top/build-asan/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
status=0
(
    export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$reports/report"
    cd build-asan
    ctest -L unit -E '^Reproducible\.' --output-on-failure -j "$(nproc)"
) || status=$?

log="$top/build-asan/Testing/Temporary/LastTest.log"
if [ -f "$log" ] && grep -q -E 'runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer' "$log"; then
    grep -n -B 2 -A 20 -E 'runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer' "$log" \
        >"$reports/from-test-output.txt"
fi
found=$(find "$reports" -type f | sort)
if [ -n "$found" ]; then
    for f in $found; do
        echo "=== sanitizer report $f" >&2
        cat "$f" >&2
    done
    echo "sanitize: sanitizer report(s) in $reports" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "sanitize: unit tests failed under the sanitizers (ctest status $status)" >&2
    exit "$status"
fi
echo "sanitize: unit tests pass under AddressSanitizer and UndefinedBehaviorSanitizer, no reports"
