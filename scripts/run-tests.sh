#!/bin/sh
# Lints the project's own code (scripts/lint.sh), then builds and runs every test suite:
# the normal build (unit, program and end-to-end tests), the unit and program suites of a
# build without the optional libraries, every suite again under AddressSanitizer +
# UndefinedBehaviorSanitizer (the end-to-end tests included), the looper and program suites
# under ThreadSanitizer, each build a preset of CMakePresets.json in a directory of its own,
# and last the fuzz target's replay of the picture corpus and of every regression input
# (with clang). Nothing here explores at random: the same tree gets the same verdict every
# time. Open-ended fuzzing is `make fuzz`.
set -eu
cd "$(dirname "$0")/.."
JOBS=$(nproc)

# The end-to-end tests drive real windows through the X server: they run after the others,
# a few at a time, so that a machine busy compiling or decoding cannot starve their input.
E2E_JOBS=$(( JOBS < 4 ? JOBS : 4 ))
run_suites() {   # build dir, environment settings...
    dir=$1; shift
    env "$@" ctest --test-dir "$dir" --output-on-failure -j "$JOBS" -LE e2e
    env "$@" ctest --test-dir "$dir" --output-on-failure -j "$E2E_JOBS" -L e2e
}

configure_and_build() {   # preset (CMakePresets.json)
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$JOBS"
}

echo "== lint"
cmake --preset default >/dev/null
scripts/lint.sh build

echo "== build"
configure_and_build default
echo "== tests"
run_suites build

echo "== unit and program tests without the optional libraries (JPEG XL, AVIF, XScreenSaver)"
configure_and_build without-optional
ctest --test-dir build-without-optional --output-on-failure -j "$JOBS" -LE e2e

echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
configure_and_build asan
run_suites build-asan ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
if ! ctest --test-dir build-asan -N -L e2e | grep -q 'Total Tests: [1-9]'; then
    echo "== no end-to-end tests ran under AddressSanitizer: build-asan has no viewer (GTK missing?)" >&2
    exit 1
fi

echo "== tests under ThreadSanitizer"
configure_and_build tsan
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$JOBS" -L "threads"

echo "== the fuzz target's replay of the corpus and the regression inputs"
if command -v clang++ >/dev/null 2>&1; then
    scripts/fuzz.sh --replay
else
    echo "== fuzzing skipped: clang++ is not installed (libFuzzer comes with clang)"
fi

echo "== all test suites passed"
