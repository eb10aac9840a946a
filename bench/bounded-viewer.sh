#!/usr/bin/env bash
# The real viewer stepping Forward through the files of bench/bounded-decoding.sh on a
# private Xvfb display: for each file, the time from Forward until the viewer answers a key
# pressed a moment after it, once the decode has begun (Full Screen, seen as the window
# covering the screen), and the viewer's peak resident memory at the end. Every file must
# be answered within the deadline.
#
#   bench/bounded-viewer.sh [BUILD_DIR]       (after bench/bounded-decoding.sh BUILD_DIR)
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
if [[ "${PEL_BOUNDED_ON_DISPLAY:-}" != 1 ]]; then
    cmake --build "$build" -j "$(nproc)" --target pellorin pellorin_request_close >/dev/null || exit 1
    [[ -d "$build/bounded-pictures" ]] || "$root/bench/bounded-decoding.sh" "$build" >/dev/null || exit 1
    PEL_BOUNDED_ON_DISPLAY=1 exec "$root/tests/e2e/lib/with-xvfb.sh" "$0" "$build"
fi
source "$root/tests/e2e/lib/xvfb.sh"
source "$root/tests/e2e/lib/viewer.sh"
pel_begin
deadline=10

show="$PEL_TMP/show"
mkdir "$show"
corpus=${PELLORIN_CORPUS:-$root/tests/corpus}
cp "$corpus/files/ok-jpeg-hat-wuffs-wuffs.jpeg" "$show/a.jpg" || pel_fail "no corpus picture in $corpus"
for file in "$build"/bounded-pictures/*; do ln -s "$file" "$show/$(basename "$file")"; done
mapfile -t entries < <(ls -U "$show")
start=0
while [[ "${entries[start]}" != a.jpg ]]; do start=$((start + 1)); done

pel_start_viewer "$build/bin/pellorin"
xdotool key ctrl+d
pel_choose_file "$show/a.jpg"
xdotool key ctrl+p
showing_first() {
    pel_shoot && pel_shows_picture "$show/a.jpg" "$PEL_X" "$PEL_VIEW_TOP" $((PEL_X + PEL_W - 1)) $((PEL_Y + PEL_H - 1))
}
pel_wait_for 10 showing_first || pel_fail "the first picture never showed"
xdotool key ctrl+period
covers_screen() {
    local x y w h
    read -r x y w h < <(pel_geometry "$PEL_WINDOW")
    ((x <= 0 && y <= 0 && x + w >= PEL_SCREEN_W && y + h >= PEL_SCREEN_H))
}
windowed() { ! covers_screen; }

printf '%-40s %9s  %s\n' file seconds target
# One step (KEY onto entry NAME), timed when MEASURE is 1.
step() {
    local name=$1 key=$2 measure=$3 begin end
    begin=$(date +%s.%N)
    xdotool key "$key"
    sleep 0.2
    xdotool key ctrl+backslash
    pel_wait_for 120 covers_screen || pel_fail "Full Screen was not answered after a step onto $name"
    end=$(date +%s.%N)
    ((measure)) && awk -v name="$name" -v b="$begin" -v e="$end" -v limit="$deadline" \
        'BEGIN { s = e - b; printf "%-40s %9.2f  %s\n", name, s, s <= limit ? "met" : "MISSED" }'
    xdotool key ctrl+backslash
    pel_wait_for 20 windowed || pel_fail "Full Screen was not left after $name"
}
# Forward to the folder's last entry, then Back to its first: every entry but the first
# picture is timed once.
last=$((${#entries[@]} - 1))
for ((i = start + 1; i <= last; i++)); do step "${entries[i]}" ctrl+f 1; done
for ((i = last - 1; i >= 0; i--)); do step "${entries[i]}" ctrl+b $((i < start)); done
peak=$(awk '/VmHWM/ { printf "%.0f MB", $2 / 1024 }' "/proc/$PEL_VIEWER/status")
pel_quit_viewer "$build/tests/pellorin_request_close"
echo "viewer peak memory: $peak; failure lines printed: $(grep -c '^Complete failure in translation of' "$PEL_OUT")"
