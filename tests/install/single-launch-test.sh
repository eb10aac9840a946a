#!/usr/bin/env bash
# Starting the viewer while it runs brings the running window forward: the second start
# exits 0 without a window of its own, also while idle clients hold connections to the
# running instance, and the first still ends with 0 when closed. A socket left by an
# instance that was killed is replaced.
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

# Clients that connect and say nothing, more of them than the instance serves at once, do
# not keep a real start from finding it, nor make that start remove its socket.
sockets=("$XDG_RUNTIME_DIR"/pellorin-*.socket)
[[ ${#sockets[@]} -eq 1 && -S "${sockets[0]}" ]] || fail "no single socket in $XDG_RUNTIME_DIR: ${sockets[*]}"
ready=$(mktemp)
python3 -c '
import socket, sys, time
idle = []
for i in range(40):
    client = socket.socket(socket.AF_UNIX)
    client.settimeout(1)
    try:
        client.connect(sys.argv[1])
    except OSError:
        pass   # a full backlog: the instance takes no more
    idle.append(client)
print("connected", flush=True)
time.sleep(120)' "${sockets[0]}" >"$ready" &
pel_track $!
pel_wait_for 60 grep -q connected "$ready" || fail "the idle clients never finished connecting"
rm -f "$ready"
for start in second third; do
    timeout 10 "$viewer" >/dev/null 2>&1
    status=$?
    [[ $status -eq 0 ]] || fail "the $start start beside idle clients ended with $status"
    count=$(xdotool search --onlyvisible --name '^Pellorin$' | wc -l)
    [[ $count -eq 1 ]] || fail "$count windows titled Pellorin after the $start start beside idle clients"
done
[[ -S "${sockets[0]}" ]] || fail "the running instance's socket was removed"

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

# An instance killed outright leaves its socket behind, refusing connections: of four
# starts at once, one replaces it and opens its window, and the others find that one.
kill -KILL "$again"
wait "$again" 2>/dev/null
pel_wait_for 10 sh -c "! xdotool search --onlyvisible --name '^Pellorin\$'" || fail "the killed instance's window stayed"
[[ -S "${sockets[0]}" ]] || fail "the killed instance left no socket to replace"
starts=()
for i in 1 2 3 4; do
    "$viewer" >/dev/null 2>&1 &
    starts+=($!)
    pel_track $!
done
[[ -n "$(pel_wait_window Pellorin 20)" ]] || fail "no window after an instance was killed"
pel_wait_for 10 sh -c "[ \$(for p in ${starts[*]}; do kill -0 \$p 2>/dev/null && echo \$p; done | wc -l) -eq 1 ]" ||
    fail "the four starts did not leave exactly one running"
for pid in "${starts[@]}"; do
    kill -0 "$pid" 2>/dev/null && continue
    wait "$pid"
    status=$?
    [[ $status -eq 0 ]] || fail "a start beside the replacing one ended with $status"
done
count=$(xdotool search --onlyvisible --name '^Pellorin$' | wc -l)
[[ $count -eq 1 ]] || fail "$count windows titled Pellorin after four starts at once"
echo "single launch test passed"
