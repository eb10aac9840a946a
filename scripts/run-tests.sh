#!/bin/sh
# Builds, lints and runs every test suite: the normal build (unit, program and end-to-end
# tests), then the lint of the project's own code (scripts/lint.sh), the unit and program
# suites of a build without the optional libraries, every suite again under AddressSanitizer
# + UndefinedBehaviorSanitizer (the end-to-end tests included), the looper, program and GTK
# host suites under ThreadSanitizer, and last the fuzz target's replay of the picture corpus
# and of every regression input (with clang). Each build is a preset of CMakePresets.json in
# a directory of its own, and builds only what its suites run. A failing suite does not stop
# the later ones; a build that fails does. The end prints, per suite, how many tests ran and
# skipped and why (scripts/test-summary.py), and the line "N passed, N failed, N skipped".
# Nothing here explores at random: the same tree gets the same verdict every time.
# Open-ended fuzzing is `make fuzz`.
#   scripts/run-tests.sh          everything
#   scripts/run-tests.sh --check  the normal build and its suites but the end-to-end and
#                                 install ones (`make check`)
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=$(nproc)
RESULTS=$(mktemp -d "${TMPDIR:-/tmp}/pellorin-results.XXXXXX")
trap 'rm -rf "$RESULTS"' EXIT
failed=""
now() { date +%s; }
took() {   # what, when it started
    echo "== $1 took $(( $(now) - $2 )) s"
}

# The end-to-end tests drive real windows through the X server: they run after the others,
# a few at a time, so that a machine busy compiling or decoding cannot starve their input.
E2E_JOBS=$(( JOBS < 4 ? JOBS : 4 ))

# suite NAME BUILD_DIR [VARIABLE=VALUE...] -- CTEST_OPTIONS...: runs those tests of the build
# with the environment's settings; their results go to the summary as NAME.
suite() {
    name=$1 dir=$2
    shift 2
    settings=""
    while [ "$1" != -- ]; do
        settings="$settings $1"
        shift
    done
    shift
    echo "== $name"
    start=$(now)
    # shellcheck disable=SC2086
    if ! env $settings ctest --test-dir "$dir" --output-on-failure --output-junit "$RESULTS/$name.xml" "$@"; then
        failed="$failed $name"
    fi
    took "$name" "$start"
}

configure_and_build() {   # preset (CMakePresets.json)
    echo "== build: $1"
    start=$(now)
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$JOBS"
    took "build: $1" "$start"
}

# The summary's last line is the count of tests: "N passed, N failed, N skipped".
finish() {
    [ -z "$failed" ] || echo "== failed:$failed" >&2
    echo "== summary"
    python3 scripts/test-summary.py "$RESULTS" || failed="$failed summary"
    [ -z "$failed" ]
}

configure_and_build default
if [ "${1:-}" = --check ]; then
    suite default "$ROOT/build" -- -j "$JOBS" -LE 'e2e|install'
    finish
    exit
fi

echo "== lint"
start=$(now)
scripts/lint.sh build || failed="$failed lint"
took lint "$start"

suite default "$ROOT/build" -- -j "$JOBS" -LE e2e
suite default-e2e "$ROOT/build" -- -j "$E2E_JOBS" -L e2e

configure_and_build without-optional
suite without-optional "$ROOT/build-without-optional" -- -j "$JOBS" -LE e2e

configure_and_build asan
sanitizers="ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1"
# shellcheck disable=SC2086
suite asan "$ROOT/build-asan" $sanitizers -- -j "$JOBS" -LE e2e
# shellcheck disable=SC2086
suite asan-e2e "$ROOT/build-asan" $sanitizers -- -j "$E2E_JOBS" -L e2e

configure_and_build tsan
threads="TSAN_OPTIONS=halt_on_error=1:suppressions=$ROOT/tests/support/tsan.supp"
suite tsan "$ROOT/build-tsan" "$threads" -- -j "$JOBS" -L threads
suite tsan-gtk "$ROOT/build-tsan" "$threads" -- -j "$E2E_JOBS" -L gtk

echo "== the fuzz target's replay of the corpus and the regression inputs"
if command -v clang++ >/dev/null 2>&1; then
    start=$(now)
    scripts/fuzz.sh --replay --output-junit "$RESULTS/fuzz.xml" || failed="$failed fuzz"
    took "fuzz (build and replay)" "$start"
else
    echo "== fuzzing skipped: clang++ is not installed (libFuzzer comes with clang)"
fi
finish
