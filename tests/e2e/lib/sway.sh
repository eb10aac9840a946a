# Shell helpers for the viewer on sway, headless (no outputs but a virtual one, no input
# devices; keys from wtype through the virtual-keyboard protocol). sway refuses to run as
# root, so as root sway, the viewer and wtype run as the user pellorin-test (made when
# missing), with a runtime folder of their own. Source after xvfb.sh and viewer.sh, and
# call pel_begin first.
#
#   pel_start_sway                 start sway; skip (exit 77) when it is not installed
#   pel_as_user COMMAND...         run COMMAND as sway's user, on its Wayland display only
#   pel_start_sway_viewer EXE      start a copy of EXE as sway's user (which may not reach
#                                  the checkout) and wait for its window: PEL_VIEWER (pid)
#   pel_sway_window KEY            print the viewer's window's KEY in sway's tree (JSON
#                                  values; "idle_inhibitors.application" reaches inside)
#   pel_sway_key KEYS...           press KEYS with wtype (as "-M ctrl -k backslash -m ctrl")

PEL_SWAY_USER=""
PEL_SWAY_RUN=""
PEL_SWAY_SOCK=""

# Fills PEL_USER_ENV with the words that run a command as sway's user, on its Wayland
# display only. Each word execs the next, so a command started in the background with them
# has $! as its own pid, which pel_track can end.
pel_user_env() {
    PEL_USER_ENV=()
    if [[ -n "$PEL_SWAY_USER" ]]; then
        PEL_USER_ENV=(setpriv --reuid="$PEL_SWAY_USER" --regid="$(id -g "$PEL_SWAY_USER")" --init-groups)
    fi
    PEL_USER_ENV+=(env -u DISPLAY XDG_RUNTIME_DIR="$PEL_SWAY_RUN" WAYLAND_DISPLAY="$PEL_WAYLAND"
        HOME="$PEL_SWAY_HOME" XDG_CONFIG_HOME="$PEL_SWAY_HOME/config" XDG_CACHE_HOME="$PEL_SWAY_HOME/cache"
        XDG_DATA_HOME="$PEL_SWAY_HOME/data")
}

pel_as_user() {
    pel_user_env
    "${PEL_USER_ENV[@]}" "$@"
}

pel_start_sway() {
    if ! command -v sway >/dev/null || ! command -v wtype >/dev/null; then
        echo "SKIP: sway or wtype is not installed (scripts/ensure-deps.sh installs them)"
        exit 77
    fi
    if ((EUID == 0)); then
        PEL_SWAY_USER=pellorin-test
        id "$PEL_SWAY_USER" >/dev/null 2>&1 ||
            useradd --system --no-create-home --shell /usr/sbin/nologin "$PEL_SWAY_USER" ||
            pel_fail "cannot make the user $PEL_SWAY_USER to run sway"
    fi
    # The user passes through the test's folder to a runtime folder and a home of its own.
    chmod 711 "$PEL_TMP"
    PEL_SWAY_RUN="$PEL_TMP/sway-runtime" PEL_SWAY_HOME="$PEL_TMP/sway-home"
    mkdir -m 700 "$PEL_SWAY_RUN" "$PEL_SWAY_HOME"
    if [[ -n "$PEL_SWAY_USER" ]]; then
        chown "$PEL_SWAY_USER" "$PEL_SWAY_RUN" "$PEL_SWAY_HOME"
    fi
    printf 'xwayland disable\noutput HEADLESS-1 resolution %sx%s\n' "$PEL_SCREEN_W" "$PEL_SCREEN_H" >"$PEL_TMP/sway.conf"
    chmod 644 "$PEL_TMP/sway.conf"
    PEL_WAYLAND=""
    pel_user_env
    "${PEL_USER_ENV[@]}" env -u WAYLAND_DISPLAY WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway --config "$PEL_TMP/sway.conf" >"$PEL_TMP/sway.log" 2>&1 &
    pel_track $!
    pel_wait_for 20 pel_sway_up || {
        cat "$PEL_TMP/sway.log" >&2
        pel_fail "sway did not start"
    }
}

pel_sway_up() {
    local socket
    socket=$(find "$PEL_SWAY_RUN" -maxdepth 1 -name 'wayland-*' -type s -printf '%f\n' | head -n 1)
    PEL_SWAY_SOCK=$(find "$PEL_SWAY_RUN" -maxdepth 1 -name 'sway-ipc.*.sock' -type s | head -n 1)
    [[ -n "$socket" && -n "$PEL_SWAY_SOCK" ]] || return 1
    PEL_WAYLAND=$socket
    swaymsg -s "$PEL_SWAY_SOCK" -t get_version >/dev/null
}

pel_sway_window() {
    swaymsg -s "$PEL_SWAY_SOCK" -r -t get_tree | /usr/bin/python3 -c '
import json, sys
def find(node):
    if node.get("name") == "Pellorin" and node.get("type") in ("con", "floating_con"):
        return node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = find(child)
        if found:
            return found
window = find(json.load(sys.stdin))
if window is None:
    sys.exit(1)
for key in sys.argv[1].split("."):
    window = window[key]
print(json.dumps(window))' "$1"
}

pel_sway_key() {
    pel_as_user wtype "$@"
}

pel_start_sway_viewer() {
    cp "$1" "$PEL_SWAY_HOME/pellorin" || pel_fail "cannot copy the viewer $1"
    # Under LeakSanitizer: the Wayland suppressions, in place of the X11 ones, copied too.
    local lsan=${LSAN_OPTIONS:-} here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    cp "$here/lsan-wayland.supp" "$PEL_SWAY_HOME/"
    local from="$here/lsan.supp" to="$PEL_SWAY_HOME/lsan-wayland.supp"
    lsan=${lsan//"$from"/"$to"}
    pel_user_env
    LSAN_OPTIONS=$lsan "${PEL_USER_ENV[@]}" "$PEL_SWAY_HOME/pellorin" >"$PEL_TMP/viewer.out" 2>"$PEL_TMP/viewer.err" &
    PEL_VIEWER=$!
    pel_track "$PEL_VIEWER"
    pel_wait_for 20 pel_sway_window fullscreen_mode || pel_fail "no window titled 'Pellorin' appeared on sway"
}
