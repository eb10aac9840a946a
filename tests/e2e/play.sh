#!/usr/bin/env bash
# A folder chosen in the real chooser plays in the order the folder yields its entries: each
# picture centred on black at its natural size with its name in white at the bottom right;
# a text file's turn is reported on standard output and leaves the picture before it up.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3

show="$PEL_TMP/show"
pel_make_show "$corpus" "$show" a.jpg b.png c.jpg
echo "no picture" >"$show/notes.txt"

pel_start_viewer "$viewer"
right=$((PEL_X + PEL_W - 1)) bottom=$((PEL_Y + PEL_H - 1))

pel_open_chooser || pel_fail "Ctrl+D did not open the chooser"
pel_choose_folder "$show"
xdotool key ctrl+p

# The caption's right end lies 10 pixels left of the view's right edge, its baseline 10
# above the bottom edge; white text leaves some nearly white pixels there.
caption_shown() {
    (($(pel_brightest $((right - 60)) $((bottom - 24)) 50 14) >= 220))
}

showing() {
    pel_shoot && pel_shows_picture "$1" "$PEL_X" "$PEL_VIEW_TOP" "$right" "$bottom"
}

previous=""
while IFS= read -r name; do
    if [[ "$name" == notes.txt ]]; then
        pel_wait_for 10 pel_output_has "Complete failure in translation of 'notes.txt'!" ||
            pel_fail "no report that notes.txt failed to translate; output: $(cat "$PEL_OUT")"
        pel_shoot
        if [[ -n "$previous" ]]; then
            pel_shows_picture "$show/$previous" "$PEL_X" "$PEL_VIEW_TOP" "$right" "$bottom" ||
                pel_fail "$previous did not stay up after notes.txt"
        else
            [[ $(pel_at $(((PEL_X + right) / 2)) $(((PEL_VIEW_TOP + bottom) / 2))) == 000000 ]] ||
                pel_fail "the view is not black after notes.txt, the first entry"
        fi
        continue
    fi
    pel_wait_for 10 showing "$show/$name" || pel_fail "$name was never shown centred at its natural size"
    caption_shown || pel_fail "no white caption at the bottom right under $name"
    previous=$name
done < <(ls -U "$show")
pel_quit_viewer "$close"
echo "PASS: played $(ls -U "$show" | tr '\n' ' ')"
