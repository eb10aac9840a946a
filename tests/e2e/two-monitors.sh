#!/usr/bin/env bash
# On a desktop of two monitors side by side (PEL_HEADS), full screen covers exactly the
# monitor that holds the window, with the picture centred and its caption on that monitor,
# and leaving it gives back exactly the window's old frame; on the right monitor first,
# then on the left. With PEL_SHOTS_DIR set, the full-screen screenshots are kept there.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3

# The monitors as Xinerama tells them: "WIDTH HEIGHT X Y" each, left to right.
mapfile -t heads < <(xdpyinfo -ext XINERAMA |
    awk '/head #[0-9]+:/ { split($3, s, "x"); split($5, o, ","); print s[1], s[2], o[1], o[2] }' | sort -n -k3)
((${#heads[@]} == 2)) || pel_fail "the display has ${#heads[@]} monitors, not two (set PEL_HEADS)"

show="$PEL_TMP/show"
mkdir "$show"
picture="$show/flower.jpg"
cp "$corpus/ok-jpeg-flower-pillow.jpg" "$picture"
echo "no picture" >"$show/notes.txt"

pel_start_viewer "$viewer"
bar_rows=$((PEL_VIEW_TOP - PEL_Y))
pel_open_chooser || pel_fail "Ctrl+D did not open the chooser"
pel_choose_folder "$show"

# Shown in the window, wherever it now is, under its bar: the picture's centre lies at the
# view's centre.
centred_in_window() {
    read -r PEL_X PEL_Y PEL_W PEL_H < <(pel_geometry "$PEL_WINDOW")
    pel_shoot
    pel_near "$(pel_at $((PEL_X + 2)) $((PEL_Y + 2)))" f0f0f0 20 || return 1
    local centre expected
    centre=$(pel_at $((PEL_X + PEL_W / 2)) $(((2 * PEL_Y + bar_rows + PEL_H - 1) / 2)))
    expected=$(convert "$picture" -depth 8 -format '%[hex:p{240,180}]' info: | cut -c1-6)
    pel_near "$centre" "$expected" 40
}
pel_send_until 2 10 centred_in_window xdotool key ctrl+p || pel_fail "the picture was never shown in the window"

# The monitor of this round, "WIDTH HEIGHT X Y", where the window goes on it, the window's
# frame before full screen, the client area that covers_head saw last, and the frame that
# a Ctrl+\ is to change.
head="" target_x=0 target_y=0 before="" seen="" from=""

# The window's client area lies at the target (a window manager's title bar above it).
at_target() {
    local x y
    read -r x y _ < <(pel_geometry "$PEL_WINDOW")
    ((x == target_x && y == target_y))
}

# Full screen on the monitor: what the desktop shows of the window is exactly the monitor
# (without a window manager the menu bar lies above the top edge, off the desktop), the
# picture lies centred on it, and the white caption near its bottom right corner.
covers_head() {
    local w h x y left top right bottom
    read -r w h x y <<<"$head"
    seen=$(pel_geometry "$PEL_WINDOW")
    read -r left top right bottom <<<"$seen"
    ((right += left, bottom += top, left = left < 0 ? 0 : left, top = top < 0 ? 0 : top))
    ((right = right > PEL_SCREEN_W ? PEL_SCREEN_W : right, bottom = bottom > PEL_SCREEN_H ? PEL_SCREEN_H : bottom))
    [[ "$left $top $((right - left)) $((bottom - top))" == "$x $y $w $h" ]] || return 1
    pel_shoot
    pel_shows_picture "$picture" "$x" "$y" $((x + w - 1)) $((y + h - 1)) || return 1
    (($(pel_brightest $((x + w - 120)) $((y + h - 40)) 115 35) >= 220))
}

# The window has left the frame "from".
moved_from() {
    [[ "$(pel_geometry "$PEL_WINDOW")" != "$from" ]]
}

restored() {
    [[ "$(pel_geometry "$PEL_WINDOW")" == "$before" ]] && centred_in_window
}

for side in right left; do
    head=${heads[1]}
    [[ $side == left ]] && head=${heads[0]}
    read -r hw hh hx hy <<<"$head"
    # Onto the monitor, clear of its edges; a window manager may take a moment to move it,
    # and the viewer takes the move for the user's once it has settled.
    target_x=$((hx + 150)) target_y=$((hy + 150))
    pel_send_until 3 5 at_target xdotool windowmove "$PEL_WINDOW" "$target_x" "$target_y" ||
        pel_fail "could not move the window to $target_x,$target_y on the $side monitor: it is at $(pel_geometry "$PEL_WINDOW")"
    pel_wait_for 10 centred_in_window || pel_fail "the picture is not centred in the window moved to the $side monitor"
    before=$(pel_geometry "$PEL_WINDOW") from=$before
    pel_focus "$PEL_WINDOW"

    # Ctrl+\ is sent again only while the window keeps its frame: a key that came through
    # and toggled the wrong way must not be undone.
    pel_send_until 3 5 moved_from xdotool key ctrl+backslash || pel_fail "Ctrl+\\ never changed the window's frame"
    pel_wait_for 10 covers_head ||
        pel_fail "full screen on the $side monitor (${hw}x$hh at $hx,$hy): window at $seen, the picture or its caption not on that monitor"
    if [[ -n "${PEL_SHOTS_DIR:-}" ]]; then
        mkdir -p "$PEL_SHOTS_DIR" && cp "$PEL_SHOT" "$PEL_SHOTS_DIR/full-screen-$side-${PEL_WM:-bare}.png"
    fi

    from=$seen
    pel_send_until 3 5 moved_from xdotool key ctrl+backslash || pel_fail "Ctrl+\\ never left full screen"
    pel_wait_for 10 restored ||
        pel_fail "leaving full screen on the $side monitor: window at $(pel_geometry "$PEL_WINDOW"); expected $before with its bar and the picture centred"
done
pel_quit_viewer "$close"
echo "PASS: full screen on each of two monitors and back"
