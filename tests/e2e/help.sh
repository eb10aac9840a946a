#!/usr/bin/env bash
# Help > View Help File opens the Help.html beside the executable in the desktop's handler
# for HTML (a fake one registered here); without that file the viewer prints where it
# looked and launches nothing.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/viewer.sh"
pel_begin
# The viewer as given (an installed launcher is a link); its help lies beside the executable.
viewer=$1 close=$3

marker="$PEL_TMP/launched"
handler="$PEL_TMP/fake-browser"
# It writes a line on each of its standard streams first: none may reach the viewer's.
printf '#!/bin/sh\necho "fake-browser output"\necho "fake-browser error" >&2\nprintf "%%s\\n" "$1" >"%s"\n' \
    "$marker" >"$handler"
chmod +x "$handler"
mkdir -p "$XDG_DATA_HOME/applications"
cat >"$XDG_DATA_HOME/applications/fake-browser.desktop" <<EOF2
[Desktop Entry]
Type=Application
Name=Fake browser
Exec=$handler %u
MimeType=text/html;
EOF2
xdg-mime default fake-browser.desktop text/html

choose_help() {
    pel_open_menu 4
    pel_wait_for 5 pel_menu_has 2 || pel_fail "the Help menu does not show two items"
    local first
    read -r first _ < <(pel_menu_rows)
    pel_click $((PEL_MENU_X + 40)) $((first + 5))
    pel_wait_for 5 pel_menu_closed || pel_fail "the Help menu stayed open"
}

pel_start_viewer "$viewer"
choose_help
pel_wait_for 10 test -s "$marker" || pel_fail "no handler was launched for Help.html"
# GIO hands a local file to the handler as a path or as a file URI.
expected="$(dirname "$(realpath "$viewer")")/Help.html"
launched=$(cat "$marker")
[[ "${launched#file://}" == "$expected" ]] || pel_fail "the handler got '$launched', not '$expected'"
! grep -q "Error finding help file" "$PEL_OUT" || pel_fail "a diagnostic for a help file that exists"
! grep -q "fake-browser" "$PEL_OUT" "$PEL_TMP/viewer.err" ||
    pel_fail "the launched handler wrote into the viewer's standard output or error"

pel_quit_viewer "$close"
rm "$marker"
# A copy of the executable with no Help.html beside it.
mkdir "$PEL_TMP/alone"
cp "$viewer" "$PEL_TMP/alone/pellorin"
pel_start_viewer "$PEL_TMP/alone/pellorin"
choose_help
pel_wait_for 10 pel_output_has "Error finding help file, '$PEL_TMP/alone/Help.html'" ||
    pel_fail "no diagnostic for the missing help file; output: $(cat "$PEL_OUT")"
[[ ! -e "$marker" ]] || pel_fail "a handler was launched though Help.html is missing"
pel_quit_viewer "$close"
echo "PASS: help launched as $expected; a missing help file reported"
