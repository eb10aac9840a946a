#!/usr/bin/env bash
# Every shortcut of the menus works on the us, fr, de and es keyboard layouts, whatever
# Shift or AltGr the layout needs for its character (Ctrl+. on AZERTY is Ctrl+Shift+;):
# Ctrl+D opens the chooser, Ctrl+P plays, Ctrl+F and Ctrl+B step, Ctrl+U pauses, Ctrl+.
# stops, Ctrl+\ enters and leaves full screen. On us, Ctrl+Shift+P and Ctrl+Alt+. do nothing.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3
command -v setxkbmap >/dev/null || { echo "SKIP: setxkbmap is not installed"; exit 77; }

show="$PEL_TMP/show"
pel_make_show "$corpus" "$show" a.jpg b.png c.jpg
# The show's order is the order the folder yields its entries.
mapfile -t order < <(ls -U "$show")
first=${order[0]} second=${order[1]} third=${order[2]}
pel_start_viewer "$viewer"
before=$(pel_geometry "$PEL_WINDOW")
right=$((PEL_X + PEL_W - 1)) bottom=$((PEL_Y + PEL_H - 1))
showing() {
    pel_shoot && pel_shows_picture "$show/$1" "$PEL_X" "$PEL_VIEW_TOP" "$right" "$bottom"
}
expect() {
    pel_wait_for 10 showing "$1" || pel_fail "$layout: $2 did not show $1"
}
# The show's period is three seconds: a picture that stays for four was not moved on from.
stays() {
    sleep 4
    showing "$1" || pel_fail "$layout: $2 did not keep $1 up"
}
restored() {
    [[ "$(pel_geometry "$PEL_WINDOW")" == "$before" ]]
}
covers_screen() {
    local x y w h
    read -r x y w h < <(pel_geometry "$PEL_WINDOW")
    ((x <= 0 && y <= 0 && x + w >= PEL_SCREEN_W && y + h >= PEL_SCREEN_H))
}

chosen=""
for layout in fr de es us; do
    setxkbmap "$layout" || pel_fail "setxkbmap $layout failed"
    pel_focus "$PEL_WINDOW"
    xdotool key ctrl+d
    if [[ -z "$chosen" ]]; then
        pel_choose_folder "$show"
        chosen=yes
    else
        [[ -n "$(pel_wait_window Open 10)" ]] || pel_fail "$layout: Ctrl+D did not open the chooser"
        pel_focus "$(pel_wait_window Open 1)"
        xdotool key Escape
        pel_wait_for 5 pel_window_gone Open || pel_fail "$layout: Escape did not close the chooser"
        pel_focus "$PEL_WINDOW"
    fi

    # Paused, the show steps only when told to. (Each Play here finds another picture on
    # the view than the first, so the first shows once the show has really started.)
    xdotool key ctrl+p
    expect "$first" "Ctrl+P"
    xdotool key ctrl+u
    stays "$first" "Ctrl+U"
    xdotool key ctrl+f
    expect "$second" "Ctrl+F"
    xdotool key ctrl+b
    expect "$first" "Ctrl+B"
    xdotool key ctrl+f
    expect "$second" "Ctrl+F"
    # Play after Stop starts again at the first picture; after a pause it would go on to
    # the third.
    xdotool key ctrl+period ctrl+p
    expect "$first" "Ctrl+. then Ctrl+P"
    xdotool key ctrl+u

    xdotool key ctrl+backslash
    pel_wait_for 10 covers_screen || pel_fail "$layout: Ctrl+\\ left the window at $(pel_geometry "$PEL_WINDOW")"
    xdotool key ctrl+backslash
    pel_wait_for 10 restored ||
        pel_fail "$layout: Ctrl+\\ again left the window at $(pel_geometry "$PEL_WINDOW"), not $before"
    pel_focus "$PEL_WINDOW"
    # Stopped on the second picture: the first is on the view again only once the next
    # Play has shown it.
    xdotool key ctrl+period ctrl+f
    expect "$second" "Ctrl+. then Ctrl+F"
done

# us: a further Shift or Alt makes another shortcut, which no item has. Stopped on the
# second picture, Ctrl+Shift+P does not play. Paused on the second, Ctrl+Alt+. does not
# stop: Play then goes on to the third, where after a Stop it would start at the first.
xdotool key ctrl+shift+p
stays "$second" "Ctrl+Shift+P"
xdotool key ctrl+p
expect "$first" "Ctrl+P"
xdotool key ctrl+u ctrl+f
expect "$second" "Ctrl+U then Ctrl+F"
xdotool key ctrl+alt+period ctrl+p
expect "$third" "Ctrl+Alt+. then Ctrl+P"
pel_quit_viewer "$close"
echo "PASS: every shortcut on the fr, de, es and us layouts"
