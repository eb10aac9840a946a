#!/usr/bin/env bash
# F10 opens the File menu from the keyboard; Down and Return take its item (the chooser
# opens), and Escape closes the menu with nothing done.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 close=$3

pel_start_viewer "$viewer"
PEL_MENU_X=$(pel_bands cols "$PEL_X" "$PEL_Y" "$PEL_W" $((PEL_VIEW_TOP - PEL_Y)) 128 8 | awk 'NR == 1 { print $1 }')

pel_send_until 3 3 pel_menu_shown xdotool key F10 || pel_fail "F10 did not open the File menu"
pel_wait_for 5 pel_menu_has 1 || pel_fail "the File menu opened by F10 does not show its one item"
pel_window_gone Open || pel_fail "F10 alone opened the chooser"
xdotool key Down Return
[[ -n "$(pel_wait_window Open 10)" ]] || pel_fail "Down and Return in the File menu did not open the chooser"
pel_focus "$(pel_wait_window Open 1)"
xdotool key Escape
pel_wait_for 5 pel_window_gone Open || pel_fail "Escape did not close the chooser"
pel_focus "$PEL_WINDOW"

pel_send_until 3 3 pel_menu_shown xdotool key F10 || pel_fail "F10 did not open the File menu a second time"
pel_close_menu || pel_fail "Escape left the menu opened by F10 open"
pel_window_gone Open || pel_fail "Escape in the menu opened the chooser"
! pel_gone "$PEL_VIEWER" || pel_fail "the viewer ended"
pel_quit_viewer "$close"
echo "PASS: F10 opens the menus; Down, Return take an item; Escape closes them"
