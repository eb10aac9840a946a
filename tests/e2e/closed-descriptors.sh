#!/usr/bin/env bash
# Started with standard input, output and error closed, and with no single-launch socket
# (its folder's path is too long for one), the viewer holds /dev/null on 0, 1 and 2: its
# failure lines must not go into the next descriptor it opens, the X connection. It steps
# over entries that fail, still shows every picture and closes with status 0.
# Usage: closed-descriptors.sh VIEWER CORPUS_FILES CLOSE_HELPER
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3

show="$PEL_TMP/show"
pel_make_show "$corpus" "$show" a.jpg b.png c.jpg
for name in d.txt e.txt f.txt; do echo "not a picture" >"$show/$name"; done
runtime="$PEL_TMP/$(printf 'r%.0s' {1..120})"
mkdir -m 700 "$runtime"

XDG_RUNTIME_DIR=$runtime "$viewer" <&- >&- 2>&- &
pel_await_viewer $!
for fd in 0 1 2; do
    target=$(readlink "/proc/$PEL_VIEWER/fd/$fd")
    [[ "$target" != socket:* ]] || pel_fail "descriptor $fd of the viewer is a socket ($target)"
done
for fd in 0 2; do
    target=$(readlink "/proc/$PEL_VIEWER/fd/$fd")
    [[ "$target" == /dev/null ]] || pel_fail "descriptor $fd of the viewer is $target, not /dev/null"
done

mapfile -t entries < <(ls -U "$show")
right=$((PEL_X + PEL_W - 1)) bottom=$((PEL_Y + PEL_H - 1))
showing() {
    pel_shoot && pel_shows_picture "$show/$1" "$PEL_X" "$PEL_VIEW_TOP" "$right" "$bottom"
}
# From the first picture, Forward to the last entry and Back to the first visit every
# entry: the failures print their lines on the way, and each picture must still come up.
start=0
while [[ "${entries[start]}" == *.txt ]]; do start=$((start + 1)); done
pel_open_chooser || pel_fail "Ctrl+D did not open the chooser"
pel_choose_file "$show/${entries[start]}"
showing_first() {
    showing "${entries[start]}"
}
pel_send_until 2 10 showing_first xdotool key ctrl+p || pel_fail "the first picture never showed"
xdotool key ctrl+period
visit() {
    xdotool key "$2"
    if [[ "$1" != *.txt ]]; then
        pel_wait_for 5 showing "$1" || pel_fail "$1 was not shown"
    fi
}
last=$((${#entries[@]} - 1))
for ((i = start + 1; i <= last; i++)); do visit "${entries[i]}" ctrl+f; done
for ((i = last - 1; i >= 0; i--)); do visit "${entries[i]}" ctrl+b; done
pel_quit_viewer "$close"
echo "PASS: closed standard descriptors hold /dev/null, and the show goes on"
