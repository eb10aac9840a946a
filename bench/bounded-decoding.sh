#!/bin/sh
# Decodes each file whose header or metadata asks for far more than its picture, at the size
# it was measured at, with pellorin-decode under /usr/bin/time, and prints its verdict, peak
# memory and time against the targets: decoded or refused within the deadline (10 s), in at
# most its bitmap + 64 MiB (+ a few MB for an SVG drawing's filters: it is rendered
# smaller when they ask for more);
# and a file of under 1 MB whose metadata asks for the work in under 1 s and 150 MB. A
# baseline JPEG of the largest size is decoded for comparison.
#
#   bench/bounded-decoding.sh [BUILD_DIR]      (pictures in BUILD_DIR/bounded-pictures)
set -eu

build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
pictures="$build/bounded-pictures"

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target pellorin-decode pellorin-write-hostile-pictures >/dev/null
mkdir -p "$pictures"
"$build/bin/pellorin-write-hostile-pictures" "$pictures"
cp "$root/tests/data/fuzz-regressions/png-scal-chunk-length-allocates-1600mb.png" "$root"/tests/data/bounded/*.jxl \
    "$root"/tests/data/bounded/*.png \
    "$pictures/"
echo "== Decoding files that ask for more than their picture ($(date -u +%F), $(nproc) cores)"
printf '%-40s %10s %-12s %9s %9s %7s  %s\n' file bytes verdict "peak MB" "bound MB" seconds target
# file, bitmap side (0 when refused before the bitmap), extra MB allowed (a full plane), seconds allowed
while read -r name side plane seconds; do
    file="$pictures/$name"
    out=$(/usr/bin/time -f '%M %e' -o "$pictures/time.txt" "$build/bin/pellorin-decode" "$file" | sed 's/^[^:]*: //')
    read -r kilobytes elapsed <"$pictures/time.txt"
    bound=$(( side * side * 4 / 1048576 + plane + 64 ))
    size=$(stat -c %s "$file")
    awk -v name="$name" -v size="$size" -v out="$out" -v kb="$kilobytes" -v bound="$bound" -v s="$elapsed" \
        -v limit="$seconds" 'BEGIN {
            mb = kb / 1024
            met = (mb <= bound && s <= limit) ? "met" : "MISSED"
            printf "%-40s %10d %-12s %9.0f %9d %7.2f  %s\n", name, size, substr(out, 1, 12), mb, bound, s, met
        }'
done <<'LIST'
png-scal-chunk-length-allocates-1600mb.png 0 86 1
png-icc-10000-processing-stages.png 0 0 1
jpeg-progressive-16384-492-scans.jpg 0 0 1
jxl-lossless-grey-16384.jxl 0 0 10
jxl-lossless-grey-8192.jxl 8192 0 10
jxl-grey-300-layers-1024.jxl 0 0 10
svg-turbulence-16384.svg 1448 8 10
svg-blur-4000.svg 1448 8 10
svg-uses-of-dashed-strokes-4096.svg 0 0 10
svg-gradient-of-200000-stops.svg 0 0 10
svg-embedding-three-16384.svg 0 0 10
gif-junk-64mb.gif 0 0 10
gif-junk-512mb.gif 0 0 10
gif-screen-16384.gif 16384 0 10
bmp-rle8-16384.bmp 16384 0 10
tiff-no-directory-500mb.tif 0 0 10
tga-pixels-past-end-500mb.tga 0 0 10
icns-empty-elements-500mb.icns 0 0 10
jpeg-baseline-16384.jpg 16384 0 10
LIST
rm -f "$pictures/time.txt"
