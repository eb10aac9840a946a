#!/usr/bin/env bash
# Pellorin's memory over a show, under Xvfb (1920x1080x24, no window manager): full screen,
# stepped with Forward through slides of 1 MP and of 24 MP JPEGs (the picture and its
# negative in turn), the resident memory (VmRSS) sampled between slides, once the slide is on
# screen and the process has settled, and the peak (VmHWM) at the end. Compared with the
# minimal GTK window (minimal-gtk-window.c) and with what one decoded picture takes; and the
# proportional set size of the viewer and its decoder process together, between slides.
#
#   bench/memory.sh [BUILD_DIR]      (MEMORY_SLIDES, default 12)
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
slides=${MEMORY_SLIDES:-12}
pellorin="$build/bin/pellorin"
work="$build/memory"

die() {
    echo "memory.sh: $*" >&2
    exit 1
}

[[ -x "$pellorin" ]] || die "no $pellorin: build first (make build, or cmake --build $build)"
for tool in Xvfb xdotool xclip convert cc python3; do
    command -v "$tool" >/dev/null || die "$tool is missing (see scripts/ensure-deps.sh)"
done
mkdir -p "$work"
cc -O2 -o "$work/watch-pixels" "$root/bench/watch-pixels.c" -lX11 -lXtst || die "cannot build watch-pixels"
cc -O2 -o "$work/minimal-gtk-window" "$root/bench/minimal-gtk-window.c" $(pkg-config --cflags --libs gtk+-3.0) ||
    die "cannot build minimal-gtk-window"
watch="$work/watch-pixels"

"$root/bench/generate-pictures.sh" "$build/bench-pictures" || die "cannot generate the pictures"
for size in 1mp 24mp; do
    show="$work/show-$size"
    [[ -s "$work/$size-negative.jpg" ]] || convert "$build/bench-pictures/$size.jpg" -negate -quality 90 \
        "$work/$size-negative.jpg"
    rm -rf "$show"
    mkdir -p "$show"
    for ((i = 1; i <= slides; i++)); do touch "$show/$(printf %02d $i).jpg"; done
    pictures=("$build/bench-pictures/$size.jpg" "$work/$size-negative.jpg")
    i=0
    while IFS= read -r name; do
        ln -f "${pictures[i++ % 2]}" "$show/$name"
    done < <(ls -U "$show")
done

source "$root/tests/e2e/lib/xvfb.sh"
source "$root/tests/e2e/lib/viewer.sh"
PEL_SCREEN=1920x1080x24 pel_start_display || die "Xvfb did not start"
PEL_WM="" PEL_SCREEN_W=1920 PEL_SCREEN_H=1080
"$watch" root 204060   # a colour no first frame has

status_kb() {
    awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/status"
}

# The proportional set size of the viewer and its decoder process together: every page the
# show holds counted once, the bitmaps they share included.
show_pss_kb() {
    local pid total=0
    for pid in "$1" $(pgrep -P "$1" -x pellorin-decode); do
        total=$((total + $(awk '$1 == "Pss:" { print $2 }' "/proc/$pid/smaps_rollup")))
    done
    echo $total
}

# The minimal window's resident memory once its first frame is up. The first GTK client of
# a fresh display takes far more (about 75 MB) than any later one: a first run warms up.
minimal_rss() {
    local ms minimal
    read -r ms minimal < <("$watch" 175 150 exec "$work/minimal-gtk-window" 2>/dev/null)
    [[ -n "${minimal:-}" && $ms != timeout ]] || die "the minimal window showed no first frame"
    sleep 1
    status_kb "$minimal" VmRSS
    kill "$minimal"
    while kill -0 "$minimal" 2>/dev/null; do sleep 0.01; done
    "$watch" -t 5 175 150 wait 204060 >/dev/null
}

{
minimal_rss >/dev/null
echo "rss.minimal $(minimal_rss)"

for size in 1mp 24mp; do
    show="$work/show-$size"
    echo "$slides slides of $size..." >&2
    pel_start_viewer "$pellorin"
    xdotool key ctrl+d
    pel_choose_file "$show/$(ls -U "$show" | head -n 1)"
    xdotool key ctrl+backslash
    "$watch" -t 10 1910 5 wait 000000 >/dev/null || die "pellorin did not go full screen"
    xdotool mousemove 1919 1079
    "$watch" 960 540 key ctrl+p >/dev/null || die "pellorin did not show the first slide of $show"
    xdotool key ctrl+period
    sleep 1
    samples="" pss=""
    for ((i = 2; i <= slides; i++)); do
        "$watch" 960 540 key ctrl+f >/dev/null || die "pellorin: no slide $i of $size"
        sleep 0.5
        samples+=" $(status_kb "$PEL_VIEWER" VmRSS)"
        pss+=" $(show_pss_kb "$PEL_VIEWER")"
    done
    echo "rss.$size$samples"
    echo "pss.$size$pss"
    echo "hwm.$size $(status_kb "$PEL_VIEWER" VmHWM)"
    kill "$PEL_VIEWER"
    while kill -0 "$PEL_VIEWER" 2>/dev/null; do sleep 0.01; done
done
} | python3 -c '
import statistics, sys
v = {}
for line in sys.stdin:
    name, *numbers = line.split()
    v[name] = [float(n) * 1024 / 1e6 for n in numbers]
minimal = v["rss.minimal"][0]
print("minimal GTK window, RSS after its first frame   %6.1f MB" % minimal)
for size, pixels in (("1mp", 1152 * 864), ("24mp", 6000 * 4000)):
    bitmap = pixels * 4 / 1e6
    xs = v["rss." + size]
    rss = statistics.median(xs)
    print("%-4s show: RSS between slides median %6.1f  min %6.1f  max %6.1f MB, peak %6.1f MB; one bitmap %.1f MB"
          % (size, rss, min(xs), max(xs), v["hwm." + size][0], bitmap))
    print("      between slides: one bitmap + %.1f MB, %.1f MB over the minimal window" % (rss - bitmap, rss - minimal))
    pss = statistics.median(v["pss." + size])
    print("      with the decoder process (PSS of both, between slides): %.1f MB, one bitmap + %.1f MB" % (pss, pss - bitmap))
'
