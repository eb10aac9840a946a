# Shell helpers for the viewer on a Wayland compositor: weston with no panel and a plain
# background, either headless (no input devices; screenshots through its screenshooter)
# or nested in a window on the X display that with-xvfb.sh made (input from xdotool;
# screenshots of the X screen, which weston's window covers). The viewer itself gets the
# Wayland display only. Source after xvfb.sh and viewer.sh, and call pel_begin first.
#
#   pel_start_weston headless|nested  start weston on a socket of its own (PEL_WAYLAND);
#                                     skip (exit 77) when weston is not installed
#   pel_start_wayland_viewer EXE      start EXE with DISPLAY unset and wait until its window
#                                     shows the bar over the black view: PEL_VIEWER (pid),
#                                     PEL_X PEL_Y PEL_W PEL_H (content area, found on the
#                                     screen: the compositor places windows), PEL_VIEW_TOP
#   pel_view_box                      take a screenshot: "WIDTH HEIGHT LEFT TOP" of the
#                                     black view (the largest black area; a pointer's thin
#                                     black outline does not count)
#   pel_click_at X Y                  click there, the pointer coming from the output's corner
#   pel_click_close                   once GTK has drawn the window's title bar and shows the
#                                     pointer over its close button, click that button

PEL_WAYLAND=""
PEL_WESTON_MODE=""

pel_start_weston() {
    PEL_WESTON_MODE=$1
    if ! command -v weston >/dev/null; then
        echo "SKIP: weston is not installed (scripts/ensure-deps.sh installs it)"
        exit 77
    fi
    local backend=headless-backend.so
    [[ "$PEL_WESTON_MODE" == nested ]] && backend=x11-backend.so
    printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff204060\n' >"$PEL_TMP/weston.ini"
    PEL_WAYLAND="pellorin-wayland-$$"
    weston --config="$PEL_TMP/weston.ini" --backend="$backend" --use-pixman --width="$PEL_SCREEN_W" \
        --height="$PEL_SCREEN_H" --socket="$PEL_WAYLAND" --debug >"$PEL_TMP/weston.log" 2>&1 &
    pel_track $!
    mkdir -p "$PEL_TMP/shots"
    PEL_SHOT="$PEL_TMP/shots/screen.png"
    # The shell's background shows once weston and its shell client are up.
    pel_wait_for 30 pel_desktop_shown || {
        cat "$PEL_TMP/weston.log" >&2
        pel_fail "weston ($PEL_WESTON_MODE) did not show its desktop"
    }
}

# Two corners, one of which the pointer may cover.
pel_desktop_shown() {
    local corners
    pel_shoot || return 1
    corners=$(pel_at 1 1 $((PEL_SCREEN_W - 2)) $((PEL_SCREEN_H - 2)))
    pel_near "$(head -n 1 <<<"$corners")" 204060 8 || pel_near "$(tail -n 1 <<<"$corners")" 204060 8
}

# Headless weston has no X screen to take: its screenshooter (allowed by --debug) writes
# into the current folder.
pel_screenshot() {
    if [[ "$PEL_WESTON_MODE" != headless ]]; then
        import -window root "$1"
        return
    fi
    local dir="$PEL_TMP/screenshooter"
    rm -rf "$dir" && mkdir -p "$dir" || return 1
    (cd "$dir" && WAYLAND_DISPLAY="$PEL_WAYLAND" weston-screenshooter) >/dev/null 2>&1 || return 1
    mv "$dir"/wayland-screenshot-*.png "$1"
}

pel_view_box() {
    pel_shoot || return 1
    # Black pixels as the foreground, eroded by 2 (thin lines go), measured, grown back.
    convert "$PEL_SHOT" -fill white +opaque black -negate -bordercolor black -border 3 \
        -morphology Erode Square:2 -trim -format '%[fx:w + 4] %[fx:h + 4] %[fx:page.x - 5] %[fx:page.y - 5]\n' info:
}

# The window's view is 251 pixels wide below the bar, which is light.
pel_window_found() {
    local height
    read -r PEL_W height PEL_X PEL_VIEW_TOP < <(pel_view_box) || return 1
    ((PEL_W == 251)) || return 1
    PEL_H=201
    PEL_Y=$((PEL_VIEW_TOP + height - PEL_H))
    ((PEL_Y < PEL_VIEW_TOP)) && pel_near "$(pel_at $((PEL_X + 2)) "$PEL_Y")" f0f0f0 20
}

pel_start_wayland_viewer() {
    PEL_OUT="$PEL_TMP/viewer.out"
    local lsan=${LSAN_OPTIONS:-}
    lsan=${lsan//lsan.supp/lsan-wayland.supp}
    env -u DISPLAY WAYLAND_DISPLAY="$PEL_WAYLAND" LSAN_OPTIONS="$lsan" "$1" >"$PEL_OUT" 2>"$PEL_TMP/viewer.err" &
    PEL_VIEWER=$!
    pel_track "$PEL_VIEWER"
    pel_wait_for 20 pel_window_found || pel_fail "no window with the bar over a 251-pixel-wide black view appeared"
}

# The close button's glyph: one small dark blob in the light title bar, right of the title.
# Until GTK has drawn the title bar (after leaving full screen it comes a frame late, and
# the desktop's dark background shows there) there is none.
pel_close_button_found() {
    local right=$((PEL_X + PEL_W - 1)) columns rows first last top bottom
    pel_shoot || return 1
    columns=$(pel_bands cols $((right - 40)) $((PEL_Y - 34)) 40 30 100 2)
    rows=$(pel_bands rows $((right - 40)) $((PEL_Y - 34)) 40 30 100 2)
    [[ $(wc -l <<<"$columns") -eq 1 && $(wc -l <<<"$rows") -eq 1 && -n "$columns" && -n "$rows" ]] || return 1
    read -r first last _ <<<"$columns"
    read -r top bottom _ <<<"$rows"
    ((last - first <= 16 && bottom - top <= 16)) || return 1
    PEL_CLOSE_X=$(((first + last) / 2)) PEL_CLOSE_Y=$(((top + bottom) / 2))
}

# Nested weston gives a surface the pointer only once it saw the pointer come from outside
# it: a pointer that only jumps between places on the viewer's window never enters it, and
# its clicks go nowhere. So each move starts from the output's corner, over the desktop.
pel_point_at() {
    xdotool mousemove 0 0
    xdotool mousemove "$1" "$2"
}

pel_click_at() {
    pel_point_at "$1" "$2"
    xdotool click 1
}

# GTK rings the close button in white while the pointer is over it (fading in, so it is
# read without moving the pointer again).
pel_close_button_hovered() {
    pel_shoot || return 1
    pel_near "$(pel_at $((PEL_CLOSE_X - 10)) "$PEL_CLOSE_Y")" f8f8f7 8
}

# The pointer is brought over the button again only when a few seconds show no ring.
pel_click_close() {
    pel_wait_for 10 pel_close_button_found || pel_fail "no close button drawn in the title bar"
    for _ in 1 2 3; do
        pel_point_at "$PEL_CLOSE_X" "$PEL_CLOSE_Y"
        if pel_wait_for 3 pel_close_button_hovered; then
            xdotool click 1
            return
        fi
    done
    pel_fail "the close button never showed the pointer over it"
}
