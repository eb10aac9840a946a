#!/usr/bin/env bash
# Help > About Pellorin... shows the modal box titled "about"; Return dismisses it and the
# window goes on answering: its menus open again.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 close=$3

pel_start_viewer "$viewer"
pel_open_menu 4
pel_wait_for 5 pel_menu_has 2 || pel_fail "the Help menu does not show two items"
read -r second _ < <(pel_menu_rows | sed -n 2p)
pel_click $((PEL_MENU_X + 40)) $((second + 5))

about=$(pel_wait_window about 10)
[[ -n "$about" ]] || pel_fail "no window titled 'about' appeared"
pel_focus "$about"
about_gone() {
    pel_window_gone about
}
pel_send_until 3 3 about_gone xdotool key Return || pel_fail "Return did not dismiss the about box"
! pel_gone "$PEL_VIEWER" || pel_fail "the viewer ended with the about box"

pel_focus "$PEL_WINDOW"
pel_open_menu 3
pel_wait_for 5 pel_menu_has 9 || pel_fail "the Controls menu does not open after the about box"
pel_close_menu || pel_fail "the Controls menu stayed open after Escape"
pel_quit_viewer "$close"
echo "PASS: about box shown and dismissed"
