#!/usr/bin/env bash
# Another user's program on the viewer's socket path is never asked to come forward: a
# runtime folder that is not the user's own and private is not used (the private folder in
# /tmp serves instead), and a listener of another user in a private folder is refused with
# a line on standard error. Each time the start opens its own window.
#   single-launch-other-user-test.sh VIEWER   (run as root by with-xvfb.sh; the other user
#   is nobody, through setpriv)
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib" && pwd)
source "$here/xvfb.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -n "${DISPLAY:-}" ]] || { echo "SKIP: no X display"; exit 77; }
((EUID == 0)) && command -v setpriv >/dev/null || { echo "SKIP: needs root and setpriv"; exit 77; }

# A copy of its own, so that its socket's name (keyed by the executable's path) is this
# test's alone, also in the shared folder in /tmp.
work=$(mktemp -d "${TMPDIR:-/tmp}/pellorin-other-user.XXXXXX") || exit 1
PEL_TMP=$work
chmod 711 "$work"
cp "$1" "$work/pellorin"
viewer="$work/pellorin"
socket_name=$(python3 -c '
import sys
h = 1469598103934665603
for c in sys.argv[1].encode():
    h = ((h ^ c) * 1099511628211) % (1 << 64)
print("pellorin-%016x.socket" % h)' "$viewer")

# Listens on PATH and answers every request, printing what it was sent; with "drop", binds
# as root and listens as nobody. Execs, so that the pid of the background job it is run as
# is the listener's own, which the clean-up ends.
listen() {
    exec python3 -c '
import os, socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
if len(sys.argv) > 2:
    os.setgid(65534)
    os.setuid(65534)
server.listen(8)
print("listening", flush=True)
while True:
    client, _ = server.accept()
    client.settimeout(2)
    try:
        print(client.recv(64).decode(errors="replace"), end="", flush=True)
        client.send(b"k")
    except OSError:
        pass
    client.close()' "$@"
}

# Starts the viewer with XDG_RUNTIME_DIR=FOLDER beside a listener of nobody's on its
# socket path there: the viewer must open its window, and the listener hear nothing.
check_start() {
    local folder=$1 what=$2 log=$3
    pel_wait_for 10 grep -q listening "$log" || fail "$what: the other user's listener did not start"
    XDG_RUNTIME_DIR=$folder "$viewer" >/dev/null 2>"$work/viewer.err" &
    local viewer_pid=$!
    pel_track "$viewer_pid"
    window=$(pel_wait_window Pellorin 20)
    [[ -n "$window" ]] || fail "$what: no window (the start ended: $(kill -0 $viewer_pid 2>/dev/null || echo yes))"
    ! grep -q activate "$log" || fail "$what: the other user's listener was asked to activate"
    python3 "$here/xclient.py" close "$window"
    pel_wait_for 10 sh -c "! kill -0 $viewer_pid" || fail "$what: the viewer did not quit when closed"
    wait "$viewer_pid"
    local status=$?
    ((status == 0)) || fail "$what: the viewer ended with $status"
}

# A runtime folder open to everyone.
open_folder="$work/open"
mkdir -m 777 "$open_folder" && chmod 777 "$open_folder"
setpriv --reuid=nobody --regid=nogroup --clear-groups bash -c "$(declare -f listen); listen '$open_folder/$socket_name'" \
    >"$work/open.log" 2>&1 &
pel_track $!
check_start "$open_folder" "a runtime folder of mode 0777" "$work/open.log"

# A runtime folder of another user's, private to that user.
theirs="$work/theirs"
mkdir -m 700 "$theirs" && chown nobody:nogroup "$theirs"
setpriv --reuid=nobody --regid=nogroup --clear-groups bash -c "$(declare -f listen); listen '$theirs/$socket_name'" \
    >"$work/theirs.log" 2>&1 &
pel_track $!
check_start "$theirs" "another user's runtime folder" "$work/theirs.log"

# A private folder of ours, with another user listening on the path: refused, and said so.
ours="$work/ours"
mkdir -m 700 "$ours"
listen "$ours/$socket_name" drop >"$work/ours.log" 2>&1 &
pel_track $!
check_start "$ours" "a listener of another user in our runtime folder" "$work/ours.log"
grep -q "runs as another user" "$work/viewer.err" ||
    fail "no line on standard error about the other user's listener: $(cat "$work/viewer.err")"
echo "PASS: no other user's listener is asked; each start opened its own window"
