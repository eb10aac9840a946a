#!/usr/bin/env bash
# Plays the sample pictures through the viewer's real interface under Xvfb and saves
# screenshots in BUILD_DIR/demo: the first slide, the next one after Forward, and full
# screen. For machines with no display.
#   scripts/demo.sh [BUILD_DIR]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build}")
out="$build/demo"
mkdir -p "$out"
export PEL_SCREEN=1280x960x24
source "$here/tests/e2e/lib/xvfb.sh"
source "$here/tests/e2e/lib/viewer.sh"
pel_start_display || exit 1
pel_begin

samples="$build/bin/Samples"
[[ -d "$samples" ]] || pel_fail "no samples in $samples: build first"
pel_start_viewer "$build/bin/pellorin"

# A window large enough for the samples, then the show.
xdotool windowsize --sync "$PEL_WINDOW" 1000 720
pel_wait_for 5 sh -c "[ \"\$(xwininfo -id $PEL_WINDOW | awk '/Width:/ {print \$2}')\" = 1000 ]"
read -r PEL_X PEL_Y PEL_W PEL_H < <(pel_geometry "$PEL_WINDOW")
mapfile -t entries < <(ls -U "$samples")
xdotool key ctrl+d
pel_choose_file "$samples/${entries[0]}"
xdotool key ctrl+p

right=$((PEL_X + PEL_W - 1)) bottom=$((PEL_Y + PEL_H - 1))
showing() {
    pel_shoot && pel_shows_picture "$1" "$PEL_X" "$PEL_VIEW_TOP" "$right" "$bottom"
}
pel_wait_for 10 showing "$samples/${entries[0]}" || pel_fail "the first sample never showed"
convert "$PEL_SHOT" -crop "${PEL_W}x${PEL_H}+${PEL_X}+${PEL_Y}" +repage "$out/01-first-slide.png"

xdotool key ctrl+f
pel_wait_for 10 showing "$samples/${entries[1]}" || pel_fail "Forward did not show the next sample"
convert "$PEL_SHOT" -crop "${PEL_W}x${PEL_H}+${PEL_X}+${PEL_Y}" +repage "$out/02-forward.png"

xdotool key ctrl+backslash
pel_wait_for 10 sh -c "xwininfo -id $PEL_WINDOW | grep -q 'Width: 1280'" || pel_fail "full screen did not come"
pel_shoot
cp "$PEL_SHOT" "$out/03-full-screen.png"
xdotool key ctrl+backslash
echo "screenshots in $out: $(ls "$out" | tr '\n' ' ')"
