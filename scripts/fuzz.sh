#!/bin/sh
# Fuzzes the translation service: configures build-fuzz with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer), builds translate_fuzzer and runs it for SECONDS (600 unless
# given), seeded with a copy of the picture corpus (tests/corpus, or PELLORIN_CORPUS) and the
# regression inputs. New inputs stay in build-fuzz/corpus; a crash, leak, timeout or memory
# blow-up leaves its input in build-fuzz/artifacts and fails the run. Prints executions per
# second and coverage.
#
# With --replay [CTEST_OPTIONS...] it explores nothing: it builds the same target and runs
# the fuzz tests, which feed the picture corpus and every regression input through it once
# each. The verdict then depends on the tree alone, so the test gate runs this.
set -eu
cd "$(dirname "$0")/.."
REPLAY=false
SECONDS_TO_RUN=600
case "${1:-}" in
    --replay) REPLAY=true; shift ;;
    "") ;;
    *) SECONDS_TO_RUN=$1 ;;
esac
BUILD=build-fuzz
CORPUS=${PELLORIN_CORPUS:-$(pwd)/tests/corpus}/files
REGRESSIONS=tests/data/fuzz-regressions

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ is missing, so libFuzzer is not available: install clang to fuzz" >&2
    exit 2
fi

cmake --preset fuzz -DPELLORIN_CORPUS_DIR="$(dirname "$CORPUS")" >/dev/null
cmake --build --preset fuzz -j 8

if "$REPLAY"; then
    exec ctest --test-dir "$BUILD" --output-on-failure -L fuzz "$@"
fi

mkdir -p "$BUILD/corpus" "$BUILD/artifacts"
if [ -d "$CORPUS" ]; then
    # Plain files only: the corpus holds a directory entry, which is no input.
    find "$CORPUS" -maxdepth 1 -type f -exec cp -n -t "$BUILD/corpus" {} +
else
    echo "fuzz: no corpus at $CORPUS; seeding with the regression inputs only" >&2
fi

LOG="$BUILD/fuzz.log"
echo "fuzz: running translate_fuzzer for $SECONDS_TO_RUN s (log: $LOG)"
status=0
# Inputs of at most 64 KiB (seeds are cut to that) run about three times as fast as the
# default 1 MiB for the same coverage; whole files are replayed by the fuzz.translate.corpus
# test. No allocation may pass the largest picture the limits allow (1 GiB) by much.
"$BUILD/tests/translate_fuzzer" -max_total_time="$SECONDS_TO_RUN" -rss_limit_mb=2048 -timeout=10 \
    -malloc_limit_mb=1100 -max_len=65536 -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/" \
    "$BUILD/corpus" "$REGRESSIONS" >"$LOG" 2>&1 || status=$?

# libFuzzer's last status line, "#RUNS DONE cov: N ft: N corp: N/SIZE lim: N exec/s: N ...",
# and its final statistics.
grep -a -E '^#[0-9]+' "$LOG" | tail -n 1 | awk '
    { for (i = 1; i < NF; i++) value[$i] = $(i + 1); runs = substr($1, 2) }
    END { printf "fuzz: %s runs, %s exec/s, cov: %s, ft: %s, corpus: %s\n",
        runs, value["exec/s:"], value["cov:"], value["ft:"], value["corp:"] }'
grep -a '^stat::' "$LOG" || true
if [ "$status" -ne 0 ]; then
    echo "fuzz: translate_fuzzer failed (status $status); the end of $LOG (libjxl's traces left out):" >&2
    grep -v '^\./lib/jxl/' "$LOG" | tail -n 60 >&2
    exit 1
fi
