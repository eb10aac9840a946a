#!/usr/bin/env bash
# Full screen keeps the session awake through its D-Bus services: on a private session bus
# a mock of each service in turn (the freedesktop screen saver, GNOME's session manager,
# the desktop portal) is asked for an idle inhibition when the window enters full screen,
# and gets it back, by the same cookie or request, when the window leaves full screen and
# when it closes in full screen. A cookie that comes only after the window left full screen
# is given back as soon as it comes.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
viewer=$1 close=$3

# dbusmock is Debian's python3-dbusmock, for Debian's own python.
python=/usr/bin/python3
if ! command -v dbus-daemon >/dev/null || ! "$python" -c 'import dbusmock' 2>/dev/null; then
    echo "SKIP: dbus-daemon or python3-dbusmock is missing (scripts/ensure-deps.sh installs them)"
    exit 77
fi

# A bus of the test's own, which starts no services on demand.
pel_start_bus() {
    local dir=$1
    mkdir -p "$dir/services"
    cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$dir/bus</listen>
  <servicedir>$dir/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile >"$dir/bus.log" 2>&1 &
    pel_track $!
    pel_wait_for 10 test -S "$dir/bus" || pel_fail "the private session bus did not start: $(cat "$dir/bus.log")"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus"
}

# Full screen or not, as the window's size on the screen tells; Ctrl+\ is sent again when
# a busy desktop dropped it.
full_screen_is() {
    local w h
    read -r _ _ w h < <(pel_geometry "$PEL_WINDOW")
    if [[ $1 == on ]]; then
        ((w >= PEL_SCREEN_W && h >= PEL_SCREEN_H))
    else
        ((w < PEL_SCREEN_W))
    fi
}
toggle_full_screen() {
    local want=$1
    for _ in 1 2 3; do
        xdotool key ctrl+backslash
        pel_wait_for 5 full_screen_is "$want" && return
    done
    pel_fail "Ctrl+\\ did not turn full screen $want"
}

logged() {
    grep -qF -- "$2" "$1"
}

# A private bus with the mock of a template (and its JSON parameters) on it: its calls
# are logged to $log, in a folder of its own named DIR.
start_mock() {   # dir, template, parameters
    local dir="$PEL_TMP/$1"
    log="$dir/calls.log"
    mkdir -p "$dir"
    pel_start_bus "$dir"
    "$python" -m dbusmock --session -t "$here/lib/mocks/$2.py" -p "$3" -l "$log" >"$dir/mock.out" 2>&1 &
    pel_track $!
    # The mock claims its name before it opens its log.
    pel_wait_for 10 test -e "$log" || pel_fail "the $2 mock did not start: $(cat "$dir/mock.out")"
}

# One service: the inhibitions and releases that its mock logs (the XID and cookies filled
# in), each matched as a fixed string.
check_service() {
    local template=$1 log
    start_mock "$template" "$template" '{}'
    pel_start_viewer "$viewer"
    local xid=$PEL_WINDOW
    ! logged "$log" " Inhibit" || pel_fail "$template: the window asked for an inhibition before full screen: $(cat "$log")"
    toggle_full_screen on
    local inhibit release
    inhibit=$(inhibit_line "$template" 1 "$xid")
    pel_wait_for 10 logged "$log" "$inhibit" || pel_fail "$template: no '$inhibit' on entering full screen; the mock logged: $(cat "$log")"
    toggle_full_screen off
    release=$(release_line "$template" 1)
    pel_wait_for 10 logged "$log" "$release" || pel_fail "$template: no '$release' on leaving full screen; the mock logged: $(cat "$log")"

    toggle_full_screen on
    inhibit=$(inhibit_line "$template" 2 "$xid")
    pel_wait_for 10 logged "$log" "$inhibit" || pel_fail "$template: no second '$inhibit'; the mock logged: $(cat "$log")"
    pel_quit_viewer "$close"
    release=$(release_line "$template" 2)
    pel_wait_for 10 logged "$log" "$release" || pel_fail "$template: no '$release' on closing in full screen; the mock logged: $(cat "$log")"
    (($(grep -c ' Inhibit' "$log") == 2)) || pel_fail "$template: the inhibitions asked were not two: $(cat "$log")"
    echo "$template: $(grep -c ' Inhibit' "$log") inhibitions asked, each given back"
}

inhibit_line() {   # template, number, window id
    case $1 in
    screensaver) echo 'Inhibit "Pellorin" "Showing pictures in full screen"' ;;
    gnome_session) echo "Inhibit \"com.zelkor.pellorin\" $3 \"Showing pictures in full screen\" 8" ;;
    portal) printf 'Inhibit "x11:%x" 8 {"reason": "Showing pictures in full screen"}\n' "$3" ;;
    esac
}

release_line() {   # template, number
    case $1 in
    screensaver) echo "UnInhibit $((100 + $2))" ;;
    gnome_session) echo "Uninhibit $((100 + $2))" ;;
    portal) echo "Closed /org/freedesktop/portal/desktop/request/1/t$2" ;;
    esac
}

for template in screensaver gnome_session portal; do
    check_service "$template"
done

# The screen saver answers three seconds late: the window has left full screen by then.
start_mock late screensaver '{"delay": 3}'
pel_start_viewer "$viewer"
toggle_full_screen on
toggle_full_screen off
pel_wait_for 10 logged "$log" "UnInhibit 101" || pel_fail "a cookie that came after leaving full screen was kept: $(cat "$log")"
pel_quit_viewer "$close"
echo "late answer: its cookie was given back"
echo "PASS: each session service's inhibition was asked in full screen and given back on leaving and on closing"
