#!/bin/sh
# Lints the project's own code (scripts/lint.sh), then builds and runs every test suite:
# the normal build (unit, program and end-to-end tests), then every suite again under
# AddressSanitizer + UndefinedBehaviorSanitizer (the end-to-end tests included), the looper
# and program suites under ThreadSanitizer, each in a build directory of its own, and last
# a minute of fuzzing the translation service (with clang).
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

configure_and_build() {   # dir, extra cmake flags...
    dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

echo "== lint"
cmake -S . -B build -G Ninja >/dev/null
scripts/lint.sh build

echo "== build"
configure_and_build build
echo "== tests"
run_suites build

echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug "-DPELLORIN_SANITIZE=address;undefined" \
    -DPELLORIN_WITH_BENCH=OFF
run_suites build-asan ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
if ! ctest --test-dir build-asan -N -L e2e | grep -q 'Total Tests: [1-9]'; then
    echo "== no end-to-end tests ran under AddressSanitizer: build-asan has no viewer (GTK missing?)" >&2
    exit 1
fi

echo "== tests under ThreadSanitizer"
configure_and_build build-tsan -DCMAKE_BUILD_TYPE=Debug -DPELLORIN_SANITIZE=thread \
    -DPELLORIN_WITH_BENCH=OFF -DPELLORIN_WITH_E2E=OFF -DPELLORIN_WITH_GTK=OFF
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$JOBS" -L "threads"

echo "== fuzzing the translation service"
if command -v clang++ >/dev/null 2>&1; then
    scripts/fuzz.sh 60
    ctest --test-dir build-fuzz --output-on-failure -L fuzz
else
    echo "== fuzzing skipped: clang++ is not installed (libFuzzer comes with clang)"
fi

echo "== all test suites passed"
