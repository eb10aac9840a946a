#!/usr/bin/env bash
# Closing the window as a window manager does ends the program with status 0 within two
# seconds: under openbox through its Alt+F4 binding (sent again while the window stays on
# screen, since a busy desktop can drop a key), without one by WM_DELETE_WINDOW.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 request_close=$3

window_down() {
    ! xwininfo -id "$PEL_WINDOW" 2>/dev/null | grep -q "Map State: IsViewable"
}

pel_start_viewer "$viewer"
if [[ "$PEL_WM" == openbox ]]; then
    pel_send_until 3 2 window_down xdotool key alt+F4 || pel_fail "the window stayed on screen after Alt+F4"
else
    "$request_close" "$PEL_WINDOW" || pel_fail "could not send WM_DELETE_WINDOW"
fi

pel_wait_for 2 pel_gone "$PEL_VIEWER" || pel_fail "the viewer still runs two seconds after the close"
wait "$PEL_VIEWER"
status=$?
((status == 0)) || pel_fail "the viewer exited with status $status"
echo "PASS: closed with status 0"
