#!/usr/bin/env bash
# On sway, which tiles the window (and tells GTK 3 that it is maximized), the window stays
# in its tile at start; Ctrl+\ puts it in full screen with an idle inhibitor of the
# application's on it, so that the screen stays awake; Ctrl+\ again brings it back to its
# tile without the inhibitor. Closing it ends the viewer with status 0.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
source "$here/lib/sway.sh"
pel_begin
viewer=$1

pel_start_sway
pel_start_sway_viewer "$viewer"

# The window is tiled: mapped, focused, neither full screen nor inhibiting.
state_is() {   # fullscreen_mode, application idle inhibitor
    [[ "$(pel_sway_window fullscreen_mode)" == "$1" &&
        "$(pel_sway_window idle_inhibitors.application)" == "\"$2\"" ]]
}
# A window that zooms by itself does so within a few frames of its first configure.
stays_tiled() {
    local tries=20
    while ((tries-- > 0)); do
        state_is 0 none || return 1
        sleep 0.1
    done
}
focused() {
    [[ "$(pel_sway_window focused)" == true ]]
}
pel_wait_for 10 focused || pel_fail "sway did not focus the new window"
pel_wait_for 10 state_is 0 none || pel_fail "at start the window is in full screen mode $(pel_sway_window fullscreen_mode)"
stays_tiled || pel_fail "the window went to full screen by itself (mode $(pel_sway_window fullscreen_mode))"

# wtype's keymap reaches the window as its keyboard enters; the keys come after a pause.
toggle() {   # fullscreen_mode, application idle inhibitor wanted
    for _ in 1 2 3; do
        pel_sway_key -M ctrl -s 200 -k backslash -m ctrl
        pel_wait_for 5 state_is "$1" "$2" && return
    done
    pel_fail "Ctrl+\\ left the window in full screen mode $(pel_sway_window fullscreen_mode), application idle inhibitor $(pel_sway_window idle_inhibitors.application); expected $1, $2"
}
toggle 1 enabled
toggle 0 none
stays_tiled || pel_fail "after leaving full screen the window did not stay in its tile"

swaymsg -s "$PEL_SWAY_SOCK" "[title=\"^Pellorin$\"] kill" >/dev/null
pel_wait_for 10 pel_gone "$PEL_VIEWER" || pel_fail "the viewer still runs ten seconds after sway closed its window"
wait "$PEL_VIEWER"
status=$?
((status == 0)) || pel_fail "the viewer ended with status $status"
echo "PASS: on sway the window stayed tiled, full screen held an idle inhibitor and leaving it removed it"
