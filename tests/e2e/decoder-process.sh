#!/usr/bin/env bash
# The viewer's decoder process, from outside: it is started once the window shows, before
# any picture; it runs with no_new_privs and a seccomp filter; killed in the middle of a
# decode, it costs that slide alone (one failure line), a new one is started, the next
# slide shows, and no zombie is left.
# Usage: decoder-process.sh VIEWER CORPUS_FILES CLOSE_HELPER
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3

show="$PEL_TMP/show"
pel_make_show "$corpus" "$show" a.jpg b.png c.jpg
mapfile -t entries < <(ls -U "$show")

pel_start_viewer "$viewer"
decoder() { pgrep -P "$PEL_VIEWER" -f '^pellorin-decoder$'; }
pel_wait_for 10 decoder >/dev/null || pel_fail "no decoder process started after the first frame"
first=$(decoder)
field() { sed -n "s/^$2:[[:space:]]*//p" "/proc/$1/status"; }
[[ "$(field "$first" NoNewPrivs)" == 1 ]] || pel_fail "the decoder process may gain privileges"
[[ "$(field "$first" Seccomp)" == 2 ]] || pel_fail "the decoder process has no seccomp filter"

right=$((PEL_X + PEL_W - 1)) bottom=$((PEL_Y + PEL_H - 1))
showing() {
    pel_shoot && pel_shows_picture "$show/$1" "$PEL_X" "$PEL_VIEW_TOP" "$right" "$bottom"
}
xdotool key ctrl+d
pel_choose_file "$show/${entries[0]}"
xdotool key ctrl+p
pel_wait_for 10 showing "${entries[0]}" || pel_fail "the first picture never showed"
xdotool key ctrl+period
[[ "$(decoder)" == "$first" ]] || pel_fail "the first picture did not go to the decoder process started early"

# Stopped, the decoder holds the next slide's request; killed, it ends in the middle of it.
kill -STOP "$first"
xdotool key ctrl+f
sleep 0.5
kill -KILL "$first"
pel_wait_for 5 pel_output_has "Complete failure in translation of '${entries[1]}'!" ||
    pel_fail "no failure line for the slide whose decoder was killed; output: $(cat -v "$PEL_OUT")"
showing "${entries[0]}" || pel_fail "the previous picture did not stay up"
xdotool key ctrl+f
pel_wait_for 10 showing "${entries[2]}" || pel_fail "the slide after the killed decode never showed"
[[ $(grep -c "Complete failure" "$PEL_OUT") == 1 ]] || pel_fail "more than one failure line: $(cat -v "$PEL_OUT")"
second=$(decoder)
[[ -n "$second" && "$second" != "$first" ]] || pel_fail "no new decoder process after the kill"
[[ ! -e /proc/$first ]] || pel_fail "the killed decoder process was left a zombie ($(field "$first" State))"

pel_quit_viewer "$close"
echo "PASS: the decoder process runs confined, and its death cost one slide"
