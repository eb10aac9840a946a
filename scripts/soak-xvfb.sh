#!/usr/bin/env bash
# The real-time soak: the viewer plays a looping show of real pictures (the picture corpus's
# valid files, tests/corpus or PELLORIN_CORPUS, and large generated photos) under
# Xvfb for MINUTES, and its resident memory is sampled every 10 s. Prints the curve as
# "seconds kB" lines and the growth after the first five minutes.
#   scripts/soak-xvfb.sh [MINUTES] [BUILD_DIR]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-30}
build=${2:-$here/build}
source "$here/tests/e2e/lib/xvfb.sh"
source "$here/tests/e2e/lib/viewer.sh"
pel_start_display || exit 1
pel_begin

show="$PEL_TMP/show"
mkdir "$show"
for f in "${PELLORIN_CORPUS:-$here/tests/corpus}"/files/ok-*; do
    # Copies, not links: a chosen link counts as a folder, and entries are files as users have.
    [[ -f "$f" ]] && cp "$f" "$show/"
done
for i in 1 2 3; do
    convert -size 4000x3000 -seed "$i" plasma:fractal -quality 90 "$show/photo-$i.jpg"
done

pel_start_viewer "$build/bin/pellorin"
# Loop Directory: the third item of the Controls menu.
pel_open_menu 3
xdotool key Down Down Down Return
first=$(ls -U "$show" | head -n 1)
xdotool key ctrl+d
pel_choose_file "$show/$first"
xdotool key ctrl+p

echo "# seconds resident_kB ($(ls "$show" | wc -l) entries, $minutes minutes)"
start=$(date +%s)
base=0 peak=0
while (($(date +%s) - start < minutes * 60)); do
    kill -0 "$PEL_VIEWER" 2>/dev/null || pel_fail "the viewer died"
    elapsed=$(($(date +%s) - start))
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$PEL_VIEWER/status")
    echo "$elapsed $rss"
    ((elapsed >= 300 && base == 0)) && base=$rss
    ((base > 0 && rss > peak)) && peak=$rss
    sleep 10
done
failures=$(grep -c . "$PEL_OUT" || true)
echo "# after 5 minutes: $base kB; peak after that: $peak kB; $failures failure lines printed:"
sed 's/^/#   /' "$PEL_OUT"
