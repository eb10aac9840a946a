#!/usr/bin/env bash
# Pellorin's start against the minimal GTK 3 window (minimal-gtk-window.c), the floor any
# GTK program's start sits on: exec to the first frame at the window's centre, timed by
# watch-pixels.c, in interleaved rounds (pellorin, minimal, pellorin, ...) on one Xvfb
# screen without a window manager, and the resident memory of each half a second after it.
# The same window with a menu bar of four labels (minimal-gtk-window.c menu-bar) is timed in the
# same rounds: the floor of a window that shows text, which waits for fontconfig and Pango.
# Prints the medians and the ratios. START_BEFORE names another build of the viewer, timed in
# the same rounds, to compare a change with what it changes; START_DISPLAY_PROFILE an ICC
# profile published as the screen's, as on a colour-managed desktop.
#
#   bench/start.sh [BUILD_DIR]      (START_ROUNDS, default 40; START_BEFORE, an executable;
#                                    START_DISPLAY_PROFILE, an ICC file)
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${START_ROUNDS:-40}
before=${START_BEFORE:-}
pellorin="$build/bin/pellorin"
work="$build/compare"
background=204060   # the root window's colour, so that any window's first frame differs

die() {
    echo "start.sh: $*" >&2
    exit 1
}

[[ -x "$pellorin" ]] || die "no $pellorin: build first (make build, or cmake --build $build)"
[[ -z "$before" || -x "$before" ]] || die "START_BEFORE: no executable $before"
for tool in Xvfb cc python3; do
    command -v "$tool" >/dev/null || die "$tool is missing (see scripts/ensure-deps.sh)"
done
mkdir -p "$work"
cc -O2 -o "$work/watch-pixels" "$root/bench/watch-pixels.c" -lX11 -lXtst || die "cannot build watch-pixels"
cc -O2 -o "$work/minimal-gtk-window" "$root/bench/minimal-gtk-window.c" $(pkg-config --cflags --libs gtk+-3.0) ||
    die "cannot build minimal-gtk-window"
watch="$work/watch-pixels"

source "$root/tests/e2e/lib/xvfb.sh"
PEL_SCREEN=1920x1080x24 pel_start_display || die "Xvfb did not start"
"$watch" root $background
if [[ -n "${START_DISPLAY_PROFILE:-}" ]]; then
    cc -O2 -o "$work/publish-display-profile" "$root/bench/publish-display-profile.c" -lX11 ||
        die "cannot build publish-display-profile"
    "$work/publish-display-profile" "$START_DISPLAY_PROFILE" || die "cannot publish $START_DISPLAY_PROFILE"
fi

declare -A values   # figure name -> space-separated values

# exec to first frame at the window's centre: both open a 250x200 content area at (50, 50).
first_frame() {
    local name=$1 ms pid
    shift
    read -r ms pid < <("$watch" 175 150 exec "$@" 2>/dev/null)
    [[ -n "${pid:-}" && $ms != timeout ]] || die "$name showed no first frame"
    sleep 0.5
    values[rss.$name]+=" $(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
    kill "$pid" 2>/dev/null
    while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
    "$watch" -t 5 175 150 wait $background >/dev/null
    values[first.$name]+=" $ms"
}

echo "first frames ($rounds rounds)..." >&2
first_frame pellorin "$pellorin"   # warm-up: caches of fonts and loaders
first_frame minimal "$work/minimal-gtk-window"
first_frame menu "$work/minimal-gtk-window" menu-bar
values=()
for ((r = 1; r <= rounds; r++)); do
    first_frame pellorin "$pellorin"
    first_frame minimal "$work/minimal-gtk-window"
    first_frame menu "$work/minimal-gtk-window" menu-bar
    [[ -z "$before" ]] || first_frame before "$before"
done

for key in "${!values[@]}"; do
    echo "$key${values[$key]}"
done | python3 -c '
import statistics, sys
v = {}
for line in sys.stdin:
    name, *numbers = line.split()
    v[name] = [float(n) for n in numbers]
def line(label, name, unit, scale=1.0):
    xs = [x * scale for x in v[name]]
    print("%-32s median %7.1f  min %7.1f  max %7.1f %s  (%d)" % (label, statistics.median(xs), min(xs), max(xs), unit, len(xs)))
    return statistics.median(xs)
p = line("first frame, pellorin", "first.pellorin", "ms")
m = line("first frame, minimal GTK window", "first.minimal", "ms")
print("  ratio pellorin/minimal %.2f  target <= 1.2 %s" % (p / m, "met" if p / m <= 1.2 else "MISSED"))
t = line("first frame, with a menu bar", "first.menu", "ms")
print("  ratio pellorin/with a menu bar %.2f; with a menu bar/minimal %.2f" % (p / t, t / m))
line("RSS after it, pellorin", "rss.pellorin", "MB", 1024 / 1e6)
line("RSS after it, minimal GTK window", "rss.minimal", "MB", 1024 / 1e6)
line("RSS after it, with a menu bar", "rss.menu", "MB", 1024 / 1e6)
if "first.before" in v:
    b = line("first frame, START_BEFORE", "first.before", "ms")
    print("  ratio START_BEFORE/minimal %.2f; pellorin/START_BEFORE %.3f" % (b / m, p / b))
    line("RSS after it, START_BEFORE", "rss.before", "MB", 1024 / 1e6)
'
