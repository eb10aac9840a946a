#!/usr/bin/env bash
# With a Wayland display only (headless weston, no X display) the viewer starts on GDK's
# Wayland backend and draws its bar over the black view, the content area 251 by 201
# pixels; with no display at all it names what is missing and ends with status 1.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
source "$here/lib/wayland.sh"
pel_begin
viewer=$1

# No display: nothing set, then a Wayland display that is not there.
mkdir -m 700 "$PEL_TMP/empty-runtime"
no_display() {   # expected message, then the environment's settings
    local expected=$1 status
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$PEL_TMP/empty-runtime" "$@" "$viewer" \
        >"$PEL_TMP/none.out" 2>"$PEL_TMP/none.err"
    status=$?
    ((status == 1)) || pel_fail "with $* the viewer ended with status $status, not 1"
    grep -qxF "$expected" "$PEL_TMP/none.err" ||
        pel_fail "with $* the viewer did not print '$expected': $(cat "$PEL_TMP/none.err")"
}
no_display "pellorin: no display: neither an X display (DISPLAY) nor a Wayland display (WAYLAND_DISPLAY) is set"
no_display "pellorin: cannot open the Wayland display 'nowhere' (and no X display is set)" WAYLAND_DISPLAY=nowhere

pel_start_weston headless
pel_start_wayland_viewer "$viewer"
((PEL_VIEW_TOP - PEL_Y >= 15)) || pel_fail "the bar is only $((PEL_VIEW_TOP - PEL_Y)) pixels high"
echo "PASS: on Wayland the window shows its bar over a ${PEL_W}-pixel-wide black view; without a display the viewer says so"
