# Shell helpers for tests on a private X display. Source this file, then call
# pel_start_display [openbox]; every process started here (and any given to pel_track)
# is killed by its pid when the shell exits, and the temporary directory is removed.
#
#   pel_start_display [openbox]    Xvfb on a free display (1024x768x24, or PEL_SCREEN),
#                                  optionally with openbox; exports DISPLAY and a private
#                                  desktop environment (XDG_* dirs in a temporary folder,
#                                  GSETTINGS_BACKEND=memory, NO_AT_BRIDGE=1, no D-Bus).
#                                  With PEL_HEADS ("1920x1080 1280x1024", say) the display
#                                  is instead a Xephyr nested in that Xvfb, whose monitors
#                                  are those heads side by side, left to right, at the top
#                                  edge (Xinerama; GDK 3 sees one monitor per RandR output,
#                                  and Xvfb has only one, so RandR is off)
#   pel_track PID                  kill PID too at exit
#   pel_wait_window NAME [SECONDS] print the id of the visible window titled exactly NAME
#   pel_geometry ID                print "X Y WIDTH HEIGHT" of a window's client area
#   pel_screenshot FILE            save the whole screen as PNG
#   pel_pixel FILE X Y             print the pixel of a screenshot as RRGGBB
#   pel_wait_for SECONDS COMMAND...  run COMMAND every 0.1 s until it succeeds
#   pel_send_until TRIES SECONDS CHECK INPUT...
#                                  run INPUT (an xdotool command, say), then wait SECONDS for
#                                  the command CHECK to succeed; send INPUT again while it
#                                  does not, TRIES times in all. A busy desktop can drop an
#                                  input (a Wayland compositor refuses a grab that comes
#                                  after the key's release), and nothing tells it did.
#   pel_close ID                   ask the window to close, as a window manager's close
#                                  button does (xdotool's windowclose destroys it instead)
#   pel_set_clipboard TEXT         own the clipboard with TEXT (paste a path into the file
#                                  chooser with ctrl+v: typing races its completion)

PEL_PIDS=()
PEL_TMP=""

pel_cleanup() {
    local i
    for ((i = ${#PEL_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PEL_PIDS[i]}" 2>/dev/null
    done
    for ((i = ${#PEL_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${PEL_PIDS[i]}" 2>/dev/null
    done
    PEL_PIDS=()
    if [[ -n "$PEL_TMP" ]]; then
        rm -rf "$PEL_TMP"
        PEL_TMP=""
    fi
}
trap pel_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

pel_track() {
    PEL_PIDS+=("$1")
}

pel_wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    while ((tries-- > 0)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

pel_send_until() {
    local tries=$1 seconds=$2 check=$3
    shift 3
    while ((tries-- > 0)); do
        "$@" >/dev/null 2>&1
        pel_wait_for "$seconds" "$check" && return 0
    done
    return 1
}

# Starts an X server given as a command line that takes -displayfd, and waits for it:
# PEL_SERVER is its display number. NAME labels its log.
pel_start_server() {
    local name=$1
    shift
    "$@" -displayfd 3 -nolisten tcp -noreset 3>"$PEL_TMP/$name.display" >"$PEL_TMP/$name.log" 2>&1 &
    pel_track $!
    local tries=100
    while [[ ! -s "$PEL_TMP/$name.display" ]] && ((tries-- > 0)); do
        sleep 0.1
    done
    PEL_SERVER=$(head -n 1 "$PEL_TMP/$name.display")
    if [[ -z "$PEL_SERVER" ]]; then
        echo "pel_start_display: $name did not start:" >&2
        cat "$PEL_TMP/$name.log" >&2
        return 1
    fi
}

pel_start_display() {
    local wm=${1:-}
    PEL_TMP=$(mktemp -d "${TMPDIR:-/tmp}/pellorin-x.XXXXXX") || return 1
    if [[ -n "${PEL_HEADS:-}" ]]; then
        # The host screen is large enough for Xephyr's window of each head.
        local size width=0 height=0 screens=()
        for size in $PEL_HEADS; do
            screens+=(-screen "$size")
            width=$((width + ${size%x*}))
            ((${size#*x} > height)) && height=${size#*x}
        done
        pel_start_server Xvfb Xvfb -screen 0 "$((width + 64))x$((height + 64))x24" || return 1
        pel_start_server Xephyr env DISPLAY=":$PEL_SERVER" Xephyr "${screens[@]}" +xinerama -extension RANDR ||
            return 1
    else
        pel_start_server Xvfb Xvfb -screen 0 "${PEL_SCREEN:-1024x768x24}" || return 1
    fi
    export DISPLAY=":$PEL_SERVER"

    mkdir -p "$PEL_TMP/config" "$PEL_TMP/data" "$PEL_TMP/cache" "$PEL_TMP/runtime"
    chmod 700 "$PEL_TMP/runtime"
    export XDG_CONFIG_HOME="$PEL_TMP/config" XDG_DATA_HOME="$PEL_TMP/data"
    export XDG_CACHE_HOME="$PEL_TMP/cache" XDG_RUNTIME_DIR="$PEL_TMP/runtime"
    export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 GTK_A11Y=none
    export GIO_USE_VFS=local GIO_USE_VOLUME_MONITOR=unix
    export DBUS_SESSION_BUS_ADDRESS="disabled:"
    unset WAYLAND_DISPLAY GDK_BACKEND XDG_CURRENT_DESKTOP

    if [[ "$wm" == openbox ]]; then
        openbox --sm-disable >"$PEL_TMP/openbox.log" 2>&1 &
        pel_track $!
        if ! pel_wait_for 10 sh -c 'xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
            echo "pel_start_display: openbox did not start:" >&2
            cat "$PEL_TMP/openbox.log" >&2
            return 1
        fi
    elif [[ -n "$wm" ]]; then
        echo "pel_start_display: unknown window manager '$wm'" >&2
        return 1
    fi
}

pel_wait_window() {
    local name=$1 seconds=${2:-10}
    timeout "$seconds" xdotool search --sync --onlyvisible --name "^${name}\$" 2>/dev/null | head -n 1
}

pel_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $4 }
        /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 }
        /Height:/ { h = $2 }
        END { print x, y, w, h }'
}

pel_close() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/xclient.py" close "$1"
}

pel_set_clipboard() {
    # -quiet keeps xclip in the foreground, so that its pid is the one to kill.
    printf '%s' "$1" | xclip -quiet -selection clipboard >/dev/null 2>&1 &
    pel_track $!
    pel_wait_for 5 sh -c '[ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]' sh "$1"
}

pel_screenshot() {
    import -window root "$1"
}

pel_pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n 1 | grep -o '#[0-9A-Fa-f]\{6\}' | tr -d '#'
}
