#!/usr/bin/env bash
# The folder soak: the viewer lists a folder in its open chooser once, the chooser is
# hidden, and then FILES files come and go in that folder (a camera's upload folder beside
# a show that runs for days). Prints the viewer's resident memory before and after, and
# fails when it grew by more than LIMIT_KB (default 4096).
#   scripts/soak-chooser.sh [FILES] [BUILD_DIR]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-90000}
build=${2:-$here/build}
limit_kb=${LIMIT_KB:-4096}
source "$here/tests/e2e/lib/xvfb.sh"
source "$here/tests/e2e/lib/viewer.sh"
pel_start_display || exit 1
pel_begin

folder="$PEL_TMP/uploads"
mkdir "$folder"
touch "$folder/a.jpg" "$folder/b.jpg"
pel_start_viewer "$build/bin/pellorin"
xdotool key ctrl+d
pel_choose_folder "$folder"

resident() {
    awk '/^VmRSS/ { print $2 }' "/proc/$PEL_VIEWER/status"
}
# Memory settles once the viewer is idle; the first reading is taken after that.
sleep 5
before=$(resident)
echo "# resident memory: $before kB with the chooser hidden; now $files files come and go"
batch=1000
for ((done = 0; done < files; done += batch)); do
    (cd "$folder" && seq -f "upload-$done-%.0f.jpg" 1 "$batch" | xargs touch &&
        seq -f "upload-$done-%.0f.jpg" 1 "$batch" | xargs rm -f)
    kill -0 "$PEL_VIEWER" 2>/dev/null || pel_fail "the viewer died"
    if ((done % 10000 == 0)); then
        echo "$done $(resident)"
    fi
done
# The folder's change notices are handled on the viewer's main loop: wait until it is idle.
sleep 10
after=$(resident)
echo "# resident memory: $before kB before, $after kB after $files files came and went"
pel_quit_viewer "$build/tests/pellorin_request_close"
((after - before <= limit_kb)) || { echo "FAIL: grew by $((after - before)) kB" >&2; exit 1; }
echo "PASS: grew by $((after - before)) kB"
