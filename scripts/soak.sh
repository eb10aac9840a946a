#!/bin/sh
# The headless soak: 10,000 slides at No Delay over the picture corpus's valid pictures
# (tests/corpus, or PELLORIN_CORPUS), once in the normal build (resident memory after
# the first 1,000 slides must stay within 5 %) and once under AddressSanitizer (its leak
# check must report nothing at exit).
#   scripts/soak.sh [SLIDES]
set -eu
cd "$(dirname "$0")/.."
SLIDES=${1:-10000}
CORPUS=${PELLORIN_CORPUS:-tests/corpus}/files

pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
# A mix of real pictures of every format, linked in place.
for f in "$CORPUS"/ok-*; do
    [ -f "$f" ] && ln -s "$(realpath "$f")" "$pictures/$(basename "$f")"
done
echo "soak over $(ls "$pictures" | wc -l) pictures, $SLIDES slides"

cmake --preset default >/dev/null
cmake --build build --target pellorin-soak
status=0
build/bin/pellorin-soak "$pictures" --slides "$SLIDES" >/dev/null || status=1

cmake --preset asan -DPELLORIN_WITH_BENCH=ON >/dev/null
cmake --build build-asan --target pellorin-soak
# Under the sanitizer only the leak check counts: its allocator keeps freed memory aside.
ASAN_OPTIONS=detect_leaks=1 build-asan/bin/pellorin-soak "$pictures" --slides "$SLIDES" \
    --tolerance 1000 >/dev/null || status=1
[ $status -eq 0 ] && echo "soak passed: memory flat, no leaks reported" || echo "soak FAILED"
exit $status
