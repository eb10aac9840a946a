#!/usr/bin/env bash
# How quickly the viewer answers its keys while another client floods the screen's colour
# profile (an 8 MB _ICC_PROFILE appended to without pause): under Xvfb with no window
# manager, Ctrl+\ is pressed ROUNDS times, and the time from each press to the window's
# new geometry is measured, with and without the flood. Prints "quiet" and "flood" lines
# with the median and the longest answer in milliseconds (a key not answered within 5 s
# counts as 5000), and how many changes the flood made.
#   scripts/soak-display-profile.sh [ROUNDS] [VIEWER]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-10}
viewer=${2:-$here/build/bin/pellorin}
source "$here/tests/e2e/lib/xvfb.sh"
source "$here/tests/e2e/lib/viewer.sh"
pel_start_display || exit 1
pel_begin
pel_start_viewer "$viewer"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Prints the milliseconds from a Ctrl+\ to the window's geometry changing.
answer_ms() {
    local before start
    before=$(pel_geometry "$PEL_WINDOW")
    start=$(now_ms)
    xdotool key ctrl+backslash
    while [[ "$(pel_geometry "$PEL_WINDOW")" == "$before" ]]; do
        (($(now_ms) - start < 5000)) || break
    done
    echo $(($(now_ms) - start))
}
measure() {
    local i
    for ((i = 0; i < rounds; i++)); do
        answer_ms
        sleep 0.3
    done | sort -n | awk -v what="$1" '{ v[NR] = $1 } END { printf "%s: median %d ms, longest %d ms over %d presses\n", what, v[int((NR + 1) / 2)], v[NR], NR }'
}

measure quiet
python3 "$here/tests/e2e/lib/profile-flood.py" $((rounds * 2)) >"$PEL_TMP/flood.count" &
flood=$!
pel_track "$flood"
sleep 1
measure flood
wait "$flood"
echo "flood: $(cat "$PEL_TMP/flood.count") changes of _ICC_PROFILE"
