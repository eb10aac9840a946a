#!/usr/bin/env bash
# On Wayland (weston nested in the X display, keys and clicks from xdotool, the viewer with
# no X display): a file chosen in the real chooser starts the show of its folder, each
# picture centred at its natural size; full screen covers the whole output with the view
# (the bar off screen) and leaving it restores the window where it was; F10 opens the
# menus; the window's close button ends the viewer with status 0.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
source "$here/lib/wayland.sh"
pel_begin
viewer=$1 corpus=$2

show="$PEL_TMP/show"
pel_make_show "$corpus" "$show" a.jpg b.png c.jpg
mapfile -t order < <(ls -U "$show")

pel_start_weston nested
pel_start_wayland_viewer "$viewer"
read -r x0 y0 < <(echo "$PEL_X $PEL_Y")
right=$((PEL_X + PEL_W - 1)) bottom=$((PEL_Y + PEL_H - 1))
view_x=$(((PEL_X + right) / 2)) view_y=$(((PEL_VIEW_TOP + bottom) / 2))
# The compositor gives the keyboard to the window clicked (the view ignores clicks).
click_view() {
    pel_click_at "$view_x" "$view_y"
}

# A dialog of the viewer's (the chooser) takes the keyboard: the window's title then shows
# in the light grey of an inactive window.
window_active() {
    pel_shoot && (($(convert "$PEL_SHOT" -crop "130x22+$((PEL_X + 60))+$((PEL_Y - 30))" +repage \
        -colorspace gray -format '%[fx:int(255 * minima)]' info:) < 90))
}
dialog_shown() {
    ! window_active
}

# F10 opens the File menu over the view's top rows; Escape closes it.
menu_shown() {
    pel_shoot && ! pel_near "$(pel_at $((PEL_X + 20)) $((PEL_VIEW_TOP + 10)))" 000000 16
}
menu_closed() {
    ! menu_shown
}
pel_send_until 3 5 window_active click_view || pel_fail "the window did not take the keyboard when clicked"
pel_send_until 3 3 menu_shown xdotool key F10 || pel_fail "F10 did not open the File menu"
pel_send_until 3 3 menu_closed xdotool key Escape || pel_fail "Escape did not close the menu F10 opened"

# The path typed into the chooser's file list opens its location entry with the leading
# slash; Ctrl+A first makes a second try replace what an entry that has the focus holds.
pel_send_until 2 10 dialog_shown xdotool key ctrl+d || pel_fail "the chooser did not open"
enter_path() {
    xdotool key ctrl+a
    xdotool type --delay 20 "$show/${order[1]}"
    xdotool key Return
}
# No event tells when the chooser has put the focus in its file list: keys typed before
# that go nowhere, so the path is typed again while the chooser stays open.
pel_send_until 3 10 pel_window_found enter_path ||
    pel_fail "the chooser did not close after Return on $show/${order[1]}"
pel_send_until 3 5 window_active click_view || pel_fail "the window did not take the keyboard back from the chooser"

shown=""
showing_any() {   # left top right bottom of the view
    pel_shoot
    local name
    for name in "${order[@]}"; do
        if pel_shows_picture "$show/$name" "$@"; then
            shown=$name
            return 0
        fi
    done
    return 1
}
showing_in_window() {
    showing_any "$PEL_X" "$PEL_VIEW_TOP" "$right" "$bottom"
}
pel_send_until 2 10 showing_in_window xdotool key ctrl+p || pel_fail "no picture was shown after Play"
[[ "$shown" == "${order[1]}" ]] || pel_fail "the show started at $shown, not at the chosen ${order[1]}"
showing_next() {
    showing_any "$PEL_X" "$PEL_VIEW_TOP" "$right" "$bottom" && [[ "$shown" == "${order[2]}" ]]
}
pel_wait_for 10 showing_next || pel_fail "${order[2]} did not follow ${order[1]}"

full_screen() {
    [[ "$(pel_view_box)" == "$PEL_SCREEN_W $PEL_SCREEN_H 0 0" ]] &&
        showing_any 0 0 $((PEL_SCREEN_W - 1)) $((PEL_SCREEN_H - 1))
}
pel_send_until 2 10 full_screen xdotool key ctrl+backslash ||
    pel_fail "full screen does not show the view alone over the whole output"
restored() {
    pel_window_found && [[ "$PEL_X $PEL_Y" == "$x0 $y0" ]]
}
pel_send_until 2 10 restored xdotool key ctrl+backslash || pel_fail "leaving full screen did not restore the window at $x0,$y0 (it is at $PEL_X,$PEL_Y)"

pel_click_close
pel_wait_for 10 pel_gone "$PEL_VIEWER" || pel_fail "the viewer still runs ten seconds after its close button"
wait "$PEL_VIEWER"
status=$?
((status == 0)) || pel_fail "the viewer ended with status $status"
echo "PASS: on Wayland the show played from ${order[1]}, went full screen and back, and closed with status 0"
