#!/usr/bin/env bash
# The window comes up titled "Pellorin" with its content area at (50, 50), 251 by 201
# pixels, and size limits of 250..10000 units (one pixel more each); the menus show the
# states of a window that has shown nothing yet, and Escape closes an open menu.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 close=$3

pel_start_viewer "$viewer"
[[ "$PEL_X $PEL_Y $PEL_W $PEL_H" == "50 50 251 201" ]] ||
    pel_fail "content area at $PEL_X,$PEL_Y, ${PEL_W}x$PEL_H; expected 50,50, 251x201"
hints=$(xprop -id "$PEL_WINDOW" WM_NORMAL_HINTS)
grep -q "minimum size: 251 by 201" <<<"$hints" || pel_fail "minimum size hint wrong: $hints"
grep -q "maximum size: 10001 by 10001" <<<"$hints" || pel_fail "maximum size hint wrong: $hints"

# The item rows of menu N, top to bottom, as enabled (1) or greyed (0): enabled labels
# are dark, insensitive ones light grey.
expect_menu() {
    local n=$1 name=$2 expected=$3 states
    pel_open_menu "$n"
    pel_wait_for 5 pel_menu_has ${#expected} ||
        pel_fail "the $name menu does not show ${#expected} items: $(pel_menu_rows | tr '\n' ';')"
    states=$(pel_menu_rows | awk '{ printf "%s", ($3 < 100 ? 1 : ($3 > 120 ? 0 : "?")) }')
    [[ "$states" == "$expected" ]] ||
        pel_fail "$name menu items (1 enabled, 0 greyed) are $states; expected $expected"
    pel_close_menu || pel_fail "Escape left the $name menu open"
}

# Full Screen, Display File Names, Loop Directory, Period, Play | Stop, Pause, Forward, Back.
expect_menu 3 Controls 111110000
# Cut, Copy, Paste, Clear, Select All: never enabled.
expect_menu 2 Edit 00000
pel_quit_viewer "$close"
echo "PASS: window, size limits and menu states"
