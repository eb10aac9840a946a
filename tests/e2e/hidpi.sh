#!/usr/bin/env bash
# At a desktop scale of 2 (GDK_SCALE=2) the window covers twice the device pixels each way,
# the picture keeps its natural size in units (every picture pixel a sharp 2 x 2 block),
# and the caption is drawn at device resolution: its glyph edges fall at both parities of
# device columns, which a caption drawn at scale 1 and doubled never does.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3

show="$PEL_TMP/show"
mkdir "$show" && cp "$corpus/ok-png-hopper_idat_after_image_end-pillow.png" "$show/hopper.png" ||
    pel_fail "cannot make the show folder"

export GDK_SCALE=2
pel_start_viewer "$viewer"
[[ "$PEL_X $PEL_Y $PEL_W $PEL_H" == "100 100 502 402" ]] ||
    pel_fail "content area at $PEL_X,$PEL_Y, ${PEL_W}x$PEL_H; expected 100,100, 502x402"
right=$((PEL_X + PEL_W - 1)) bottom=$((PEL_Y + PEL_H - 1))
pel_open_chooser || pel_fail "Ctrl+D did not open the chooser"
pel_choose_file "$show/hopper.png"

# The caption lies at the bottom right, its baseline 20 device pixels above the bottom edge.
caption_top=$((bottom - 40))
caption_shown() {
    pel_shoot && (($(pel_brightest $((right - 120)) "$caption_top" 100 40) >= 220))
}
# The picture's box, from what is not black in the view: its columns in the top half of the
# view, its rows left of the caption.
trimmed() {   # width height left top of the view: "WIDTH HEIGHT LEFT TOP" of the non-black part
    convert "$PEL_SHOT" -crop "${1}x${2}+${3}+${4}" +repage -bordercolor black -border 1 -trim \
        -format "%w %h %[fx:page.x - 1 + $3] %[fx:page.y - 1 + $4]" info:
}
picture_shown() {
    caption_shown || return 1
    read -r pw _ px _ < <(trimmed "$PEL_W" $(((bottom - PEL_VIEW_TOP) / 2)) "$PEL_X" "$PEL_VIEW_TOP")
    read -r _ ph _ py < <(trimmed $((PEL_W / 2)) $((bottom - PEL_VIEW_TOP)) "$PEL_X" "$PEL_VIEW_TOP")
    [[ "$pw $ph" == "256 256" ]]
}
pel_send_until 2 10 picture_shown xdotool key ctrl+p ||
    pel_fail "the 128 x 128 picture never covered 256 x 256 device pixels (it covers ${pw:-?} x ${ph:-?})"

shown="$PEL_TMP/shots/picture.png" half="$PEL_TMP/shots/half.png" blocks="$PEL_TMP/shots/blocks.png"
convert "$PEL_SHOT" -crop "256x256+${px}+${py}" +repage "$shown"
convert "$shown" -sample 50% "$half" && convert "$half" -sample 200% "$blocks"
blocky=$(compare -metric AE "$shown" "$blocks" null: 2>&1)
[[ "$blocky" == 0 ]] || pel_fail "$blocky device pixels of the picture differ from its 2 x 2 blocks"
off=$(compare -metric AE -fuzz 10% "$half" "$show/hopper.png" null: 2>&1)
((${off%%.*} <= 16)) || pel_fail "$off picture pixels differ from the file's"

# Columns where the grey level changes in the caption's rows, by parity of the column.
read -r even odd < <(convert "$PEL_SHOT" -crop "200x40+$((right - 200))+${caption_top}" +repage \
    -colorspace gray -depth 8 txt:- | awk -v left=$((right - 200)) '
        NR > 1 {
            split($1, at, /[,:]/); x = at[1]; y = at[2]
            v = $0; sub(/.*gray\(/, "", v); sub(/[,)].*/, "", v)
            if (x > 0 && v != last[y]) edges[(left + x) % 2]++
            last[y] = v
        }
        END { print edges[0] + 0, edges[1] + 0 }')
((even > 10 && odd > 10)) ||
    pel_fail "the caption has glyph edges at $even even and $odd odd device columns: drawn at scale 1 and doubled"
pel_quit_viewer "$close"
echo "PASS: at scale 2 the picture covers 256x256 device pixels in 2x2 blocks; caption edges at $even even, $odd odd columns"
