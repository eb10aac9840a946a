#!/usr/bin/env bash
# On Wayland (weston nested in the X display, the title bar drawn by GTK) the window's
# maximize stands for the zoom button: double-clicking the title bar, which maximizes a
# window, puts the view on the whole output instead, and Ctrl+\ brings the window back.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
source "$here/lib/wayland.sh"
pel_begin
viewer=$1

pel_start_weston nested
pel_start_wayland_viewer "$viewer"
read -r x0 y0 < <(echo "$PEL_X $PEL_Y")
# The compositor gives the keyboard to the window clicked (the view ignores clicks).
pel_click_at $((PEL_X + PEL_W / 2)) $(((PEL_VIEW_TOP + PEL_Y + PEL_H) / 2))

full_screen() {
    [[ "$(pel_view_box)" == "$PEL_SCREEN_W $PEL_SCREEN_H 0 0" ]]
}
# The title bar's empty left end, where a double click is GTK's maximize.
for _ in 1 2 3; do
    pel_point_at $((PEL_X + 20)) $((PEL_Y - 15))
    xdotool click --repeat 2 --delay 80 1
    pel_wait_for 5 full_screen && break
done
full_screen || pel_fail "a double click on the title bar did not put the view on the whole output"
restored() {
    pel_window_found && [[ "$PEL_X $PEL_Y" == "$x0 $y0" ]]
}
for _ in 1 2 3; do
    xdotool key ctrl+backslash
    pel_wait_for 5 restored && break
done
restored || pel_fail "Ctrl+\\ did not bring the window back to $x0,$y0"
echo "PASS: on Wayland a maximize of the window is the zoom button"
