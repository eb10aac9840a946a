#!/usr/bin/env bash
# Menus opened while the window decodes show the show's true states: an opening that the
# busy window cannot answer in time first shows the states it had, then changes in place,
# while still open, once the answer comes. The show plays two large pictures at No Delay
# with loop on, so that the window's thread is decoding nearly all the time.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 close=$3

# Black, so the view stays black behind the menus; b.png has a grey bar where it shows,
# left of the menus. 35 million pixels, interlaced and every row Paeth-filtered, take longer
# to decode than a pulse period, so the decodes follow one another with no pause, and each
# far longer than a menu waits for fresh states.
show="$PEL_TMP/show"
mkdir "$show"
slow_png=(-define png:color-type=2 -define png:compression-filter=4 -interlace PNG)
convert -size 7000x5000 xc:black "${slow_png[@]}" "$show/a.png" &&
    convert -size 7000x5000 xc:black -fill gray50 -draw "rectangle 3360,2000 3460,3000" \
        "${slow_png[@]}" "$show/b.png" || pel_fail "cannot make the large pictures"

pel_start_viewer "$viewer"
pel_open_chooser || pel_fail "Ctrl+D did not open the chooser"
pel_choose_folder "$show"

# The Controls items, top to bottom, as enabled (1) or greyed (0): Full Screen, Display
# File Names, Loop Directory, Period, Play | Stop, Pause, Forward, Back.
controls_states() {
    pel_shoot && pel_menu_rows | awk '{ printf "%s", ($3 < 100 ? 1 : ($3 > 120 ? 0 : "?")) }'
}
controls_show() {
    [[ "$(controls_states)" == $1 ]]
}
# Opens Controls and walks the keyboard down to an item: Loop Directory, or No Delay in the
# Period submenu.
controls_key() {
    pel_open_menu 3
    pel_wait_for 5 controls_show 111110000 ||
        pel_fail "before Play the Controls items are $(controls_states); expected 111110000"
    xdotool key "$@" Return
    pel_wait_for 5 pel_menu_closed || pel_fail "the Controls menu stayed open after Return"
}
controls_key Down Down Down
controls_key Down Down Down Down Right
xdotool key ctrl+p

# Once b.png shows, the next tick is due at once: a.png is decoding. A menu opened now
# cannot be answered in time; it first shows the states that the window gave last, before
# Ctrl+P started the show (Play enabled, Stop, Pause, Forward and Back greyed), and then,
# once a.png is decoded, those of the show at its first picture: Play greyed, Stop, Pause
# and Forward enabled.
marker_x=$((PEL_X + 20)) marker_y=$(((PEL_VIEW_TOP + PEL_Y + PEL_H) / 2))
b_shown() {
    pel_shoot && pel_near "$(pel_at "$marker_x" "$marker_y")" 7f7f7f 16
}
pel_wait_for 30 b_shown || pel_fail "b.png never showed"
pel_click $((PEL_MENU_X + 10)) $(((PEL_Y + PEL_VIEW_TOP) / 2))
pel_wait_for 5 pel_menu_shown || pel_fail "the Controls menu did not open during the show"
pel_wait_for 20 controls_show 111101110 ||
    pel_fail "the open Controls menu shows $(controls_states) after the decode; expected 111101110"
pel_close_menu || pel_fail "Escape left the Controls menu open"
! grep -q "failure\|No bitmap" "$PEL_OUT" || pel_fail "a large picture did not decode: $(cat "$PEL_OUT")"
pel_quit_viewer "$close"
echo "PASS: menus opened during decodes showed the running show's states"
