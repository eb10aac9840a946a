#!/usr/bin/env bash
# A file chosen by typing its path (Ctrl+L, the path, Return) is remembered by its folder:
# the next Ctrl+D opens the chooser there, not in the folder it showed before.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3

show="$PEL_TMP/show"
pel_make_show "$corpus" "$show" a.jpg b.png c.jpg

pel_start_viewer "$viewer"
xdotool key ctrl+d
pel_choose_file "$show/b.png"

xdotool key ctrl+d
chooser=$(pel_wait_window Open 20)
[[ -n "$chooser" ]] || pel_fail "the open chooser did not appear the second time"
read -r dx dy dw dh < <(pel_geometry "$chooser")
pel_wait_for 10 pel_chooser_lists "$dx" "$dy" "$dh" 3 ||
    pel_fail "the chooser did not open in $show, the folder of the file typed, with its three entries"
pel_focus "$chooser"
xdotool key Escape
pel_wait_for 5 pel_window_gone Open || pel_fail "Escape did not close the chooser"
pel_focus "$PEL_WINDOW"
pel_quit_viewer "$close"
echo "PASS: the chooser came back in the folder of the file whose path was typed"
