#!/usr/bin/env bash
# HEIF and AVIF, which the viewer only identifies, show in the real viewer: decoded in the
# decoder process, the picture lights the black view's centre, with no failure line.
# (ImageMagick gives these formats' samples as YCbCr, so no pixel is compared with it.)
# Usage: decoder-formats.sh VIEWER CORPUS_FILES CLOSE_HELPER
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 corpus=$2 close=$3

for original in ok-heif-rgb-8bit-128-pilheif.heif ok-avif-sdr-srgb-colors-avif.avif; do
    # The picture, and a JPEG after it.
    show="$PEL_TMP/show-${original##*.}" shown="a.${original##*.}"
    mkdir "$show" && cp "$corpus/$original" "$show/$shown" && cp "$corpus/ok-jpeg-hat-wuffs-wuffs.jpeg" "$show/b.jpg" ||
        pel_fail "cannot copy $original from $corpus"
    pel_start_viewer "$viewer"
    middle_x=$((PEL_X + PEL_W / 2 - 4)) middle_y=$(((PEL_VIEW_TOP + PEL_Y + PEL_H) / 2 - 4))
    showing() {
        pel_shoot && (($(pel_brightest "$middle_x" "$middle_y" 8 8) > 40))
    }
    showing && pel_fail "the view is lit before $original is chosen"
    xdotool key ctrl+d
    pel_choose_file "$show/$shown"
    xdotool key ctrl+p
    pel_wait_for 10 showing || pel_fail "$original never showed; output: $(cat -v "$PEL_OUT")"
    pgrep -P "$PEL_VIEWER" -f '^pellorin-decoder$' >/dev/null || pel_fail "no decoder process decoded $original"
    ! grep -q "Complete failure" "$PEL_OUT" || pel_fail "a failure line for $original: $(cat -v "$PEL_OUT")"
    pel_quit_viewer "$close"
done
echo "PASS: HEIF and AVIF show through the decoder process"
