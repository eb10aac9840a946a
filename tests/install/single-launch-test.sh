#!/usr/bin/env bash
# Starting the viewer while it runs brings the running window forward: the second start
# exits 0 without a window of its own, and the first still ends with 0 when closed.
#   single-launch-test.sh VIEWER   (run by with-xvfb.sh)
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib" && pwd)
source "$here/xvfb.sh"
viewer=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -n "${DISPLAY:-}" ]] || { echo "SKIP: no X display"; exit 77; }

"$viewer" >/dev/null 2>&1 &
first=$!
pel_track "$first"
window=$(pel_wait_window Pellorin 20)
[[ -n "$window" ]] || fail "the first instance opened no window"

timeout 10 "$viewer" >/dev/null 2>&1
status=$?
[[ $status -eq 0 ]] || fail "the second start ended with $status"
count=$(xdotool search --onlyvisible --name '^Pellorin$' | wc -l)
[[ $count -eq 1 ]] || fail "$count windows titled Pellorin after the second start"
kill -0 "$first" 2>/dev/null || fail "the first instance is gone"

python3 "$here/xclient.py" close "$window"
pel_wait_for 5 sh -c "! kill -0 $first" || fail "the first instance did not quit when closed"
wait "$first"
status=$?
[[ $status -eq 0 ]] || fail "the first instance ended with $status"

# Its claim is gone with it: a new start opens a window again.
"$viewer" >/dev/null 2>&1 &
again=$!
pel_track "$again"
[[ -n "$(pel_wait_window Pellorin 20)" ]] || fail "no window after the first instance ended"
echo "single launch test passed"
