#!/usr/bin/env bash
# The open chooser belongs to the viewer's window (WM_TRANSIENT_FOR) and first opens
# centred on it, as far as the screen allows; asked for again after a choice, it opens in
# the folder and the place the user left it at, not back in the program's folder.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3

show="$PEL_TMP/show"
pel_make_show "$corpus" "$show" a.jpg b.png c.jpg

pel_start_viewer "$viewer"
# Away from the screen's corner, where a chooser placed by no rule would land too.
xdotool windowmove "$PEL_WINDOW" 400 300
moved() {
    read -r PEL_X PEL_Y PEL_W PEL_H < <(pel_geometry "$PEL_WINDOW")
    ((PEL_X >= 380 && PEL_Y >= 280))
}
pel_wait_for 10 moved || pel_fail "the viewer's window did not move to 400,300"
pel_wait_for 10 pel_bar_drawn || pel_fail "the menu bar was not drawn after the move"
pel_focus "$PEL_WINDOW"

pel_open_chooser || pel_fail "Ctrl+D did not open the chooser"
chooser=$(pel_wait_window Open 20)
[[ -n "$chooser" ]] || pel_fail "the open chooser did not appear"
transient=$(xprop -id "$chooser" WM_TRANSIENT_FOR)
[[ "$transient" == *"window id # $(printf '0x%x' "$PEL_WINDOW")" ]] ||
    pel_fail "the chooser is not transient for the viewer's window $(printf '0x%x' "$PEL_WINDOW"): $transient"

# The chooser's centre on the viewer's, moved only as far as keeps it on the screen; a
# window manager's title bar may shift it a little.
centred() {
    local x y w h want_x want_y
    read -r x y w h < <(pel_geometry "$chooser")
    want_x=$((PEL_X + PEL_W / 2 - w / 2)) want_y=$((PEL_Y + PEL_H / 2 - h / 2))
    ((want_x = want_x < 0 ? 0 : want_x + w > PEL_SCREEN_W ? PEL_SCREEN_W - w : want_x))
    ((want_y = want_y < 0 ? 0 : want_y + h > PEL_SCREEN_H ? PEL_SCREEN_H - h : want_y))
    ((x - want_x <= 30 && want_x - x <= 30 && y - want_y <= 30 && want_y - y <= 30))
}
pel_wait_for 10 centred ||
    pel_fail "the chooser at $(pel_geometry "$chooser") is not centred on the viewer at $PEL_X $PEL_Y $PEL_W $PEL_H"
first_place=$(pel_geometry "$chooser")
pel_choose_folder "$show"

# Again: it lists the show's folder, in the same place, and Use Folder takes that folder.
pel_open_chooser || pel_fail "Ctrl+D did not open the chooser"
chooser=$(pel_wait_window Open 20)
[[ -n "$chooser" ]] || pel_fail "the open chooser did not appear the second time"
read -r dx dy dw dh < <(pel_geometry "$chooser")
[[ "$dx $dy $dw $dh" == "$first_place" ]] ||
    pel_fail "the chooser came back at $dx $dy $dw $dh, not where the user left it ($first_place)"
pel_wait_for 10 pel_chooser_lists "$dx" "$dy" "$dh" 3 ||
    pel_fail "the chooser did not open in the show's folder with its three entries"
pel_wait_for 5 pel_use_folder_found "$dx" "$dy" "$dw" "$dh" || pel_fail "no button 'Use Folder' in the open chooser"
pel_click "$PEL_BUTTON_X" "$PEL_BUTTON_Y"
pel_wait_for 5 pel_window_gone Open || pel_fail "the open chooser stayed open after Use Folder"
pel_focus "$PEL_WINDOW"
right=$((PEL_X + PEL_W - 1)) bottom=$((PEL_Y + PEL_H - 1))
showing_a() {
    pel_shoot && pel_shows_picture "$show/a.jpg" "$PEL_X" "$PEL_VIEW_TOP" "$right" "$bottom"
}
pel_send_until 2 10 showing_a xdotool key ctrl+p || pel_fail "Play after the second choice does not show the show's a.jpg"
pel_quit_viewer "$close"
echo "PASS: the chooser belongs to the viewer, opens centred on it and comes back where it was left"
