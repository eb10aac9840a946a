#!/bin/sh
# `make bench`: builds the benchmarks in BUILD_DIR, generates their pictures there, runs
# the Google Benchmarks with their repetitions interleaved and prints each figure with its
# ratio and target. The side-by-side comparison with feh is bench/compare.sh.
#
#   scripts/bench.sh [BUILD_DIR]      (BENCH_REPETITIONS, default 5; BENCH_FILTER, a regex)
set -eu

build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
repetitions=${BENCH_REPETITIONS:-5}
filter=${BENCH_FILTER:-.}
pictures="$build/bench-pictures"
results="$build/bench-slide.json"

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target pellorin-bench-slide pellorin-bench-translation
"$root/bench/generate-pictures.sh" "$pictures"

echo "== One slide's work against the bare decode ($(date -u +%F), $(nproc) cores, $repetitions interleaved repetitions)"
"$build/bin/pellorin-bench-slide" --pictures "$pictures" --benchmark_filter="$filter" \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_out="$results" --benchmark_out_format=json \
    >"$build/bench-slide.txt"
echo "(every run: $build/bench-slide.txt and $results)"

# Medians of the interleaved repetitions, and the ratios against their targets.
python3 - "$results" <<'EOF'
import json, sys

runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "aggregate":
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        name = b["run_name"].split("/real_time")[0].split("/process_time")[0]
        runs.setdefault(name, {})[b["aggregate_name"]] = (b["real_time"] * scale, b["cpu_time"] * scale)

def median(name, cpu=False):
    value = runs.get(name, {}).get("median")
    return None if value is None else value[1 if cpu else 0]

def verdict(ok):
    return "met" if ok else "MISSED"

print("%-22s %10s %10s %8s  %s" % ("picture", "bare ms", "slide ms", "ratio", "target"))
for name in sorted(n.split("/", 1)[1] for n in runs if n.startswith("Slide/")):
    bare, slide = median("Bare/" + name), median("Slide/" + name)
    if bare is None or slide is None:
        continue
    ratio = slide / bare
    target = "none" if name.endswith(".webp") else "<= 1.15 " + verdict(ratio <= 1.15)
    print("%-22s %10.2f %10.2f %8.3f  %s" % (name, bare, slide, ratio, target))
for name, limit in (("Play/entries-1000", None), ("Play/entries-100000", 100.0)):
    value = median(name)
    if value is not None:
        target = "<= %.0f ms %s" % (limit, verdict(value <= limit)) if limit else "none"
        print("%-36s %8.2f ms  target %s" % (name, value, target))
value = median("Resize/1920x1080")
if value is not None:
    print("%-36s %8.2f ms" % ("Resize/1920x1080 (resize + update)", value))
pulse = median("Pulse/idle", cpu=True)
if pulse is not None:
    share = pulse * 2 / 1000 * 100   # CPU ms of two pulses a second, as a share of one core
    print("%-36s %8.1f us CPU each: %.4f %% of one core at 2 pulses/s, target <= 0.2 %% %s"
          % ("Pulse/idle", pulse * 1000, share, verdict(share <= 0.2)))
EOF

echo "== The translation kit's decode against the bare decoders (bench/translation)"
"$build/bin/pellorin-bench-translation" --pictures "$pictures" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true >"$build/bench-translation.txt"
grep -E "x the bare decode|x the same untagged|x gdk-pixbuf" "$build/bench-translation.txt"
