#!/usr/bin/env bash
# Installs into a temporary prefix and checks what lands there: the executable with its help
# and samples in lib/pellorin, the launcher link, a valid desktop entry and the icons.
#   install-test.sh BUILD_DIR
set -u
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/install-prefix.sh"
pel_install_prefix "$build"
prefix=$PREFIX

for f in lib/pellorin/pellorin lib/pellorin/Help.html lib/pellorin/Samples/01-hills.jpg \
    share/applications/pellorin.desktop share/icons/hicolor/16x16/apps/pellorin.png \
    share/icons/hicolor/32x32/apps/pellorin.png; do
    [[ -f "$prefix/$f" ]] || fail "$f is not installed"
done
[[ -x "$prefix/lib/pellorin/pellorin" ]] || fail "the executable is not executable"
[[ -L "$prefix/bin/pellorin" && "$(readlink "$prefix/bin/pellorin")" == ../lib/pellorin/pellorin ]] \
    || fail "bin/pellorin is not a link to ../lib/pellorin/pellorin"
[[ "$(realpath "$prefix/bin/pellorin")" == "$(realpath "$prefix/lib/pellorin/pellorin")" ]] \
    || fail "the launcher does not reach the executable"

desktop-file-validate "$prefix/share/applications/pellorin.desktop" || fail "the desktop entry is not valid"
grep -q '^MimeType=' "$prefix/share/applications/pellorin.desktop" && fail "the desktop entry claims MIME types"

# The icons are the ones drawn from the identity resources at build time (whose pixels the
# resource tests compare with the resources'), and the installed executable carries them.
for size in 16x16 32x32; do
    cmp -s "$build/share/icons/hicolor/$size/apps/pellorin.png" "$prefix/share/icons/hicolor/$size/apps/pellorin.png" \
        || fail "the $size icon differs from the one drawn from the resources"
    [[ "$(identify -format '%wx%h' "$prefix/share/icons/hicolor/$size/apps/pellorin.png")" == "$size" ]] \
        || fail "the $size icon has another size"
done
"$build/bin/pellorin-resources" "$prefix/lib/pellorin/pellorin" | grep -q '^ICON 101 BEOS:L:STD_ICON 1024$' \
    || fail "the installed executable lacks its icon resource"

# Uninstalling removes exactly what the install wrote.
xargs -d '\n' rm -f < "$manifest"
left=$(find "$prefix" -type f -o -type l)
[[ -z "$left" ]] || fail "left after uninstalling: $left"
echo "install test passed"
