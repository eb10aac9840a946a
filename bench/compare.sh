#!/usr/bin/env bash
# Pellorin side by side with feh, and with a minimal GTK 3 window, in one run on the same
# pictures, rounds interleaved (pellorin, peer, pellorin, peer, ...). Each viewer has an
# Xvfb screen of its own (1920x1080x24, no window manager); one watcher (watch-pixels.c)
# times both: it reads a few pixels, takes the time, sends the key or starts the program,
# and polls the pixels until they change. Figures:
#   first frame   exec to the window's first frame: pellorin against the minimal window
#   forward       a Forward key (pellorin Ctrl+F, feh Right) to the next picture on screen,
#                 during a 20-slide show of 12 MP and of 24 MP JPEGs, pellorin full screen
#   peak memory   VmHWM at the end of each show, and of the minimal window
#   idle CPU      utime + stime over 10 s after the 24 MP show, pellorin Stopped
#
#   bench/compare.sh [BUILD_DIR]      (COMPARE_ROUNDS, default 5; at least 5 for the figures)
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${COMPARE_ROUNDS:-5}
slides=20
pellorin="$build/bin/pellorin"
work="$build/compare"
background=204060   # the root windows' colour, so that any window's first frame differs

die() {
    echo "compare.sh: $*" >&2
    exit 1
}

[[ -x "$pellorin" ]] || die "no $pellorin: build first (make build, or cmake --build $build)"
if ! command -v feh >/dev/null; then
    if [[ $(id -u) == 0 ]]; then
        apt-get install -y -q feh >/dev/null || die "apt-get install feh failed"
    else
        die "feh is missing: sudo apt-get install feh"
    fi
fi
for tool in Xvfb xdotool xclip convert cc python3; do
    command -v "$tool" >/dev/null || die "$tool is missing (see scripts/ensure-deps.sh)"
done

mkdir -p "$work"
cc -O2 -o "$work/watch-pixels" "$root/bench/watch-pixels.c" -lX11 -lXtst || die "cannot build watch-pixels"
cc -O2 -o "$work/minimal-gtk-window" "$root/bench/minimal-gtk-window.c" $(pkg-config --cflags --libs gtk+-3.0) ||
    die "cannot build minimal-gtk-window"
watch="$work/watch-pixels"
minimal="$work/minimal-gtk-window"

# Shows of 20 slides: the picture and its negative in turn, in the order the directory
# yields its entries (which is not the order of their names), so every slide changes the
# screen's centre. feh is given the files in that same order.
"$root/bench/generate-pictures.sh" "$build/bench-pictures" || die "cannot generate the pictures"
for size in 12mp 24mp; do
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
# Two displays: pel_start_display keeps one temporary folder, so the first one's is kept
# here and removed at exit too.
PEL_SCREEN=1920x1080x24 pel_start_display || die "Xvfb did not start"
peerDisplay=$DISPLAY peerTmp=$PEL_TMP
PEL_SCREEN=1920x1080x24 pel_start_display || die "Xvfb did not start"
pellorinDisplay=$DISPLAY
trap 'pel_cleanup; rm -rf "$peerTmp"' EXIT
DISPLAY=$peerDisplay "$watch" root $background
DISPLAY=$pellorinDisplay "$watch" root $background
# What viewer.sh's helpers expect of pel_begin, which would make a third folder.
PEL_WM="" PEL_SCREEN_W=1920 PEL_SCREEN_H=1080

declare -A values   # figure name -> space-separated values

record() {
    values[$1]+=" $2"
}

hwm_kb() {
    awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Ends a process by its pid and waits until the screen's centre shows the root again.
finish() {
    local pid=$1 x=$2 y=$3
    kill "$pid" 2>/dev/null
    while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
    "$watch" -t 5 "$x" "$y" wait $background >/dev/null
}

# exec to first frame at the windows' centre: both open a 250x200 content area at (50, 50).
first_frame() {
    local name=$1 program=$2 ms pid
    read -r ms pid < <("$watch" 175 150 exec "$program" 2>/dev/null)
    [[ -n "${pid:-}" && $ms != timeout ]] || die "$name showed no first frame"
    sleep 0.5
    [[ -n $3 ]] && record "$3" "$(hwm_kb "$pid")"
    finish "$pid" 175 150
    [[ -n $4 ]] && record "$4" "$ms"
}

echo "first frames ($rounds rounds)..." >&2
export DISPLAY=$pellorinDisplay
first_frame pellorin "$pellorin" "" ""   # warm-up: caches of fonts and loaders
first_frame minimal "$minimal" "" ""
for ((r = 1; r <= rounds; r++)); do
    first_frame pellorin "$pellorin" "" first.pellorin
    first_frame minimal "$minimal" hwm.minimal first.minimal
done

# Pellorin full screen on its display, showing the first slide of the show, Stopped.
start_pellorin() {
    local show=$1
    export DISPLAY=$pellorinDisplay
    pel_start_viewer "$pellorin"
    xdotool key ctrl+d
    pel_choose_file "$show/$(ls -U "$show" | head -n 1)"
    # Full screen, the empty view black across the whole screen.
    xdotool key ctrl+backslash
    "$watch" -t 10 1910 5 wait 000000 >/dev/null || die "pellorin did not go full screen"
    xdotool mousemove 1919 1079
    "$watch" 960 540 key ctrl+p >/dev/null || die "pellorin did not show the first slide of $show"
    xdotool key ctrl+period
}

start_feh() {
    export DISPLAY=$peerDisplay
    local ms
    local -a files
    mapfile -t files < <(ls -U "$1")
    read -r ms feh < <(cd "$1" && "$watch" 960 540 exec feh --geometry 1920x1080 "${files[@]}")
    [[ -n "${feh:-}" && $ms != timeout ]] || die "feh showed nothing"
    pel_track "$feh"
    xdotool mousemove 1919 1079
}

for ((r = 1; r <= rounds; r++)); do
    for size in 12mp 24mp; do
        echo "round $r: $slides slides of $size..." >&2
        start_pellorin "$work/show-$size"
        start_feh "$work/show-$size"
        for ((i = 2; i <= slides; i++)); do
            ms=$(DISPLAY=$pellorinDisplay "$watch" 960 540 key ctrl+f) || die "pellorin: no slide $i"
            record "forward.$size.pellorin" "$ms"
            ms=$(DISPLAY=$peerDisplay "$watch" 960 540 key Right) || die "feh: no slide $i"
            record "forward.$size.feh" "$ms"
        done
        record "hwm.$size.pellorin" "$(hwm_kb "$PEL_VIEWER")"
        record "hwm.$size.feh" "$(hwm_kb "$feh")"
        if [[ $size == 24mp ]]; then
            before=$(cpu_ticks "$PEL_VIEWER") peerBefore=$(cpu_ticks "$feh")
            sleep 10
            record idle.pellorin "$(($(cpu_ticks "$PEL_VIEWER") - before))"
            record idle.feh "$(($(cpu_ticks "$feh") - peerBefore))"
        fi
        DISPLAY=$pellorinDisplay finish "$PEL_VIEWER" 960 540
        DISPLAY=$peerDisplay finish "$feh" 960 540
    done
done

# One line per figure: median, min and max, then the ratios and their targets.
{
    for key in "${!values[@]}"; do
        echo "$key${values[$key]}"
    done
} | python3 -c '
import os, statistics, sys
v = {}
for line in sys.stdin:
    name, *numbers = line.split()
    v[name] = [float(n) for n in numbers]
hz = os.sysconf("SC_CLK_TCK")
def line(label, name, unit, scale=1.0):
    xs = [x * scale for x in v[name]]
    print("%-34s median %9.1f  min %9.1f  max %9.1f %s  (%d)" % (label, statistics.median(xs), min(xs), max(xs), unit, len(xs)))
    return statistics.median(xs)
def verdict(ok):
    return "met" if ok else "MISSED"
mb = 1024 / 1e6
p = line("first frame, pellorin", "first.pellorin", "ms")
m = line("first frame, minimal GTK window", "first.minimal", "ms")
print("  ratio pellorin/minimal %.2f  target <= 1.3 %s" % (p / m, verdict(p / m <= 1.3)))
for size, bitmap in (("12mp", 4000 * 3000 * 4 / 1e6), ("24mp", 6000 * 4000 * 4 / 1e6)):
    p = line("forward %s, pellorin" % size, "forward.%s.pellorin" % size, "ms")
    f = line("forward %s, feh" % size, "forward.%s.feh" % size, "ms")
    print("  ratio pellorin/feh %.2f  target <= 0.8 %s" % (p / f, verdict(p / f <= 0.8)))
minimal = line("peak RSS, minimal GTK window", "hwm.minimal", "MB", mb)
for size, bitmap in (("12mp", 4000 * 3000 * 4 / 1e6), ("24mp", 6000 * 4000 * 4 / 1e6)):
    p = line("peak RSS %s show, pellorin" % size, "hwm.%s.pellorin" % size, "MB", mb)
    f = line("peak RSS %s show, feh" % size, "hwm.%s.feh" % size, "MB", mb)
    print("  pellorin/feh %.2f; over the minimal window %.0f MB = two bitmaps + %.0f MB%s"
          % (p / f, p - minimal, p - minimal - 2 * bitmap,
             "  target <= two bitmaps + 60 MB " + verdict(p - minimal <= 2 * bitmap + 60) if size == "24mp" else ""))
share = 100.0 / hz / 10
p = line("idle CPU Stopped 10 s, pellorin", "idle.pellorin", "% of a core", share)
line("idle CPU 10 s, feh", "idle.feh", "% of a core", share)
print("  target <= 0.2 %% %s" % verdict(p <= 0.2))
'
