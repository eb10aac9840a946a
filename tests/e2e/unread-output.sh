#!/usr/bin/env bash
# Standard output is a pipe that nobody reads while the show prints far more failure lines
# than the pipe holds: the window still answers its shortcuts and its close button. Then
# the reader drains the pipe and finds every line whole, with a count in place of the ones
# that were dropped, and the viewer ends with status 0.
# Usage: unread-output.sh VIEWER CORPUS_FILES CLOSE_HELPER
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 close=$3

# Two entries that fail, with names long enough for lines of almost 300 bytes.
show="$PEL_TMP/show"
mkdir "$show"
long=$(printf 'x%.0s' {1..247})
for name in "a$long.txt" "b$long.txt"; do echo "not a picture" >"$show/$name"; done

fifo="$PEL_TMP/output"
mkfifo "$fifo"
"$viewer" >"$fifo" 2>"$PEL_TMP/viewer.err" &
pid=$!
exec 3<"$fifo"   # the read end, left unread until the end
pel_await_viewer "$pid"

pel_open_chooser || pel_fail "Ctrl+D did not open the chooser"
pel_choose_folder "$show"
# Play reads the folder and Stop ends the clock; the first entry may or may not come up
# in between. Then Forward and Back alternate, each printing a line (but the first Back,
# when the first entry did not come up): 1000 lines of some 290 KB. (Keys sent a millisecond
# apart are not all delivered.)
xdotool key ctrl+p ctrl+period
steps=1000
keys=()
for ((i = 0; i < steps / 2; i++)); do keys+=(ctrl+f ctrl+b); done
xdotool key --delay 4 "${keys[@]}"

covers_screen() {
    local x y w h
    read -r x y w h < <(pel_geometry "$PEL_WINDOW")
    ((x <= 0 && y <= 0 && x + w >= PEL_SCREEN_W && y + h >= PEL_SCREEN_H))
}
xdotool key ctrl+backslash
pel_wait_for 20 covers_screen || pel_fail "Full Screen went unanswered after the flood of lines"
"$close" "$PEL_WINDOW" || pel_fail "could not send WM_DELETE_WINDOW"
pel_wait_for 20 pel_window_gone Pellorin || pel_fail "the window did not close while its output was unread"

cat <&3 >"$PEL_TMP/read"
exec 3<&-
pel_wait_for 10 pel_gone "$PEL_VIEWER" || pel_fail "the viewer still runs after its output was read"
wait "$PEL_VIEWER"
status=$?
((status == 0)) || pel_fail "the viewer ended with status $status"

# Every line is one of the two failure lines or a count of dropped ones. The lines and the
# counts add up to no more than every step and the first entry (a key that X did not
# deliver prints nothing; the relay's own tests count exactly); the lines relayed are at
# least what the unread pipe held, 64 KiB.
read -r lines dropped counts other < <(awk -v a="Complete failure in translation of 'a$long.txt'!" \
    -v b="Complete failure in translation of 'b$long.txt'!" '
    $0 == a || $0 == b { lines++; next }
    match($0, /^[^ ]+: [0-9]+ lines dropped: standard output was not read$/) { split($0, w, " "); dropped += w[2]; counts++; next }
    { other++ }
    END { print lines + 0, dropped + 0, counts + 0, other + 0 }' "$PEL_TMP/read")
((other == 0)) || pel_fail "$other lines of the output are neither failure lines nor counts: $(grep -v 'Complete failure' "$PEL_TMP/read" | head -3 | cut -c1-80)"
((counts >= 1 && dropped >= 1)) || pel_fail "no count of dropped lines in the output ($lines lines)"
total=$((lines + dropped))
((total <= steps + 1)) || pel_fail "$lines lines and $dropped dropped make $total, more than the $steps steps and one"
((lines >= 65536 / 300)) || pel_fail "only $lines lines came through"
echo "PASS: the show answered with its output unread; $lines lines relayed, $dropped dropped and counted"
