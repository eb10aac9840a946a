#!/bin/sh
# Builds and runs every test suite: the normal build (unit, program and end-to-end tests),
# then the kits and program suites under AddressSanitizer + UndefinedBehaviorSanitizer and
# under ThreadSanitizer, each in a build directory of its own.
set -eu
cd "$(dirname "$0")/.."
JOBS=$(nproc)

configure_and_build() {   # dir, extra cmake flags...
    dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

echo "== build"
configure_and_build build
echo "== tests"
ctest --test-dir build --output-on-failure -j "$JOBS"

echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug "-DPELLORIN_SANITIZE=address;undefined" \
    -DPELLORIN_WITH_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$JOBS" -LE "e2e-plain"

echo "== tests under ThreadSanitizer"
configure_and_build build-tsan -DCMAKE_BUILD_TYPE=Debug -DPELLORIN_SANITIZE=thread \
    -DPELLORIN_WITH_BENCH=OFF -DPELLORIN_WITH_E2E=OFF -DPELLORIN_WITH_GTK=OFF
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$JOBS" -L "threads"

echo "== all test suites passed"
