#!/usr/bin/env bash
# A file chosen in the real chooser (its path entered, Return) starts the show at that file,
# and the entries after it follow in the order the folder yields them.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3

show="$PEL_TMP/show"
pel_make_show "$corpus" "$show" a.jpg b.png c.jpg
mapfile -t order < <(ls -U "$show")

pel_start_viewer "$viewer"
right=$((PEL_X + PEL_W - 1)) bottom=$((PEL_Y + PEL_H - 1))
pel_open_chooser || pel_fail "Ctrl+D did not open the chooser"
pel_choose_file "$show/${order[1]}"

# Which of the three pictures the view shows, if any.
shown=""
showing_any() {
    pel_shoot
    local name
    for name in "${order[@]}"; do
        if pel_shows_picture "$show/$name" "$PEL_X" "$PEL_VIEW_TOP" "$right" "$bottom"; then
            shown=$name
            return 0
        fi
    done
    return 1
}
pel_send_until 2 10 showing_any xdotool key ctrl+p || pel_fail "no picture was shown after Play"
[[ "$shown" == "${order[1]}" ]] || pel_fail "the show started at $shown, not at the chosen ${order[1]}"
showing_next() {
    showing_any && [[ "$shown" != "${order[1]}" ]]
}
pel_wait_for 10 showing_next || pel_fail "nothing followed ${order[1]}"
[[ "$shown" == "${order[2]}" ]] || pel_fail "${order[2]} should follow ${order[1]}, not $shown"
pel_quit_viewer "$close"
echo "PASS: started at ${order[1]}, then ${order[2]}"
