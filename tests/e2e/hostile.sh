#!/usr/bin/env bash
# Stepping through a folder of hostile entries between real pictures: each bad entry prints
# its line within a second and leaves the previous picture up, each picture shows, and the
# viewer survives to be closed with status 0.
# Usage: hostile.sh VIEWER CORPUS_FILES CLOSE_HELPER
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3

show="$PEL_TMP/show"
pel_make_show "$corpus" "$show" a.jpg "$(printf 'n%.0s' {1..251}).png" $'\xff\xfe-not-utf8.jpg'
mkfifo "$show/fifo.jpg"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$show/socket.png"
ln -s /dev/zero "$show/zero.png"
ln -s self.png "$show/self.png"
ln -s nowhere.png "$show/dangling.png"
echo secret >"$show/unreadable.png" && chmod 0 "$show/unreadable.png"
mkdir "$show/subdirectory.jpg"
: >"$show/empty.png"
echo "not a picture" >"$show/text.jpg"
head -c 3000 "$corpus/ok-jpeg-hat-wuffs-wuffs.jpeg" >"$show/truncated.jpg"
python3 -c 'import struct, sys, zlib
ihdr = b"IHDR" + struct.pack(">IIBBBBB", 100000, 100000, 8, 2, 0, 0, 0)
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + ihdr + struct.pack(">I", zlib.crc32(ihdr)))' \
    >"$show/bomb.png"

mapfile -t entries < <(ls -U "$show")
pictures=("a.jpg" "$(printf 'n%.0s' {1..251}).png" $'\xff\xfe-not-utf8.jpg')
is_picture() {
    local p
    for p in "${pictures[@]}"; do [[ "$1" == "$p" ]] && return 0; done
    return 1
}
last=$((${#entries[@]} - 1))

pel_start_viewer "$viewer"
right=$((PEL_X + PEL_W - 1)) bottom=$((PEL_Y + PEL_H - 1))
showing() {
    pel_shoot && pel_shows_picture "$show/$1" "$PEL_X" "$PEL_VIEW_TOP" "$right" "$bottom"
}

# Start at the first picture in the folder's order, stop the clock, then step with Forward
# to the last entry and with Back to the first, so every entry takes its turn.
start=0
while ! is_picture "${entries[start]}"; do start=$((start + 1)); done
pel_open_chooser || pel_fail "Ctrl+D did not open the chooser"
pel_choose_file "$show/${entries[start]}"
showing_first() {
    showing "${entries[start]}"
}
pel_send_until 2 10 showing_first xdotool key ctrl+p || pel_fail "the first picture never showed"
xdotool key ctrl+period

on_screen=${entries[start]}
visit() {
    local name=$1 key=$2
    xdotool key "$key"
    if is_picture "$name"; then
        pel_wait_for 2 showing "$name" || pel_fail "$name was not shown"
        on_screen=$name
    elif [[ "$name" == truncated.jpg ]]; then
        # A truncated picture may show its decoded part or fail; either is right.
        sleep 0.5
        on_screen=""
    else
        pel_wait_for 2 pel_output_has "Complete failure in translation of '$name'!" ||
            pel_fail "no failure line within a second for $name; output: $(cat -v "$PEL_OUT")"
        if [[ -n "$on_screen" ]]; then
            showing "$on_screen" || pel_fail "$on_screen did not stay up after $name"
        fi
    fi
}
for ((i = start + 1; i <= last; i++)); do visit "${entries[i]}" ctrl+f; done
for ((i = last - 1; i >= 0; i--)); do visit "${entries[i]}" ctrl+b; done

kill -0 "$PEL_VIEWER" 2>/dev/null || pel_fail "the viewer died"
pel_quit_viewer "$close"
echo "PASS: stepped through ${#entries[@]} entries, every bad one reported in time"
