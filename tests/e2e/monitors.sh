#!/usr/bin/env bash
# Monitors that come and go while the viewer runs (a projector plugged in during a show)
# change nothing but the screens' frames: the show goes on, and full screen still covers
# the monitor and gives back the window's frame.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3

show="$PEL_TMP/show"
mkdir "$show"
picture="$show/flower.jpg"
cp "$corpus/ok-jpeg-flower-pillow.jpg" "$picture"
echo "no picture" >"$show/notes.txt"

pel_start_viewer "$viewer"
before=$(pel_geometry "$PEL_WINDOW")
xdotool key ctrl+d
pel_choose_folder "$show"
xdotool key ctrl+p
# The picture is larger than the window: its centre lies at the view's centre.
showing() {
    pel_shoot
    local centre expected
    centre=$(pel_at $((PEL_X + PEL_W / 2)) $(((PEL_VIEW_TOP + PEL_Y + PEL_H - 1) / 2)))
    expected=$(convert "$picture" -depth 8 -format '%[hex:p{240,180}]' info: | cut -c1-6)
    pel_near "$centre" "$expected" 40
}
pel_wait_for 10 showing || pel_fail "the picture was never shown in the window"

python3 "$here/lib/monitor.py" off || pel_fail "could not turn the monitor off"
python3 "$here/lib/monitor.py" on || pel_fail "could not turn the monitor on again"

covers_screen() {
    local x y w h
    read -r x y w h < <(pel_geometry "$PEL_WINDOW")
    ((x <= 0 && y <= 0 && x + w >= PEL_SCREEN_W && y + h >= PEL_SCREEN_H)) || return 1
    pel_shoot
    pel_shows_picture "$picture" 0 0 $((PEL_SCREEN_W - 1)) $((PEL_SCREEN_H - 1))
}
xdotool key ctrl+backslash
pel_wait_for 10 covers_screen ||
    pel_fail "full screen after the monitor changes: window at $(pel_geometry "$PEL_WINDOW"), the picture not centred on the screen"
restored() {
    [[ "$(pel_geometry "$PEL_WINDOW")" == "$before" ]] && showing
}
xdotool key ctrl+backslash
pel_wait_for 10 restored ||
    pel_fail "leaving full screen after the monitor changes: window at $(pel_geometry "$PEL_WINDOW"); expected $before"
pel_quit_viewer "$close"
echo "PASS: monitors removed and added during a show; full screen and back to $before"
