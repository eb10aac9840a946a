#!/usr/bin/env bash
# Ctrl+\ puts the picture view on the whole screen, the menu bar and title off it, with the
# picture centred on the screen; Ctrl+\ again gives back exactly the window's old frame.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3

# A picture larger than the window and smaller than the screen; the text file after it
# fails to translate and leaves the picture up.
show="$PEL_TMP/show"
mkdir "$show"
picture="$show/flower.jpg"
cp "$corpus/ok-jpeg-flower-pillow.jpg" "$picture"
echo "no picture" >"$show/notes.txt"

pel_start_viewer "$viewer"
before=$(pel_geometry "$PEL_WINDOW")
pel_open_chooser || pel_fail "Ctrl+D did not open the chooser"
pel_choose_folder "$show"

# Shown in the window, the picture's centre lies at the view's centre.
centred_in_window() {
    pel_shoot
    local centre expected
    centre=$(pel_at $((PEL_X + PEL_W / 2)) $(((PEL_VIEW_TOP + PEL_Y + PEL_H - 1) / 2)))
    expected=$(convert "$picture" -depth 8 -format '%[hex:p{240,180}]' info: | cut -c1-6)
    pel_near "$centre" "$expected" 40
}
pel_send_until 2 10 centred_in_window xdotool key ctrl+p || pel_fail "the picture was never shown in the window"

covers_screen() {
    local x y w h
    read -r x y w h < <(pel_geometry "$PEL_WINDOW")
    ((x <= 0 && y <= 0 && x + w >= PEL_SCREEN_W && y + h >= PEL_SCREEN_H)) || return 1
    pel_shoot
    pel_shows_picture "$picture" 0 0 $((PEL_SCREEN_W - 1)) $((PEL_SCREEN_H - 1))
}
pel_send_until 2 10 covers_screen xdotool key ctrl+backslash ||
    pel_fail "full screen: window at $(pel_geometry "$PEL_WINDOW"), the picture not centred on the screen"
# No light menu bar or title above the picture: the top rows are black.
top=$(pel_brightest 0 0 "$PEL_SCREEN_W" 30)
((top < 40)) || pel_fail "full screen: the top rows of the screen hold light pixels (grey $top)"

restored() {
    [[ "$(pel_geometry "$PEL_WINDOW")" == "$before" ]] || return 1
    pel_shoot
    pel_near "$(pel_at $((PEL_X + 2)) $((PEL_Y + 2)))" f0f0f0 20
}
pel_send_until 2 10 restored xdotool key ctrl+backslash ||
    pel_fail "leaving full screen: window at $(pel_geometry "$PEL_WINDOW"); expected $before with its bar"
pel_wait_for 10 centred_in_window || pel_fail "the picture is not centred in the restored window"
pel_quit_viewer "$close"
echo "PASS: full screen and back to $before"
