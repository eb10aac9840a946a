#!/usr/bin/env bash
# Runs a command on a private Xvfb display, optionally under openbox, and tears the display
# down afterwards: with-xvfb.sh [--wm openbox] COMMAND [ARGS...]. The window manager can
# also come from PELLORIN_TEST_WM (for test registrations that share one command line).
# Without Xvfb installed the command runs with no display (GTK tests then skip).
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb.sh"

wm=${PELLORIN_TEST_WM:-}
if [[ "${1:-}" == --wm ]]; then
    wm=$2
    shift 2
fi
if [[ $# -eq 0 ]]; then
    echo "usage: with-xvfb.sh [--wm openbox] COMMAND [ARGS...]" >&2
    exit 2
fi

# Under LeakSanitizer, what the desktop libraries keep for the process's life is no leak.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp"

if ! command -v Xvfb >/dev/null; then
    unset DISPLAY
    "$@"
    exit $?
fi
pel_start_display "$wm" || exit 1
"$@" &
child=$!
pel_track "$child"
wait "$child"
status=$?
exit "$status"
