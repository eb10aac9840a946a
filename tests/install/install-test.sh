#!/usr/bin/env bash
# Installs into a temporary prefix and checks what lands there: the executable with its help
# and samples in lib/pellorin, the launcher link, a valid desktop entry that starts the
# launcher by its absolute path, the software-centre entry, the icons, the man page and the
# copyright; then that make uninstall removes every file and the folders the install
# created, and no folder that was there before.
#   install-test.sh BUILD_DIR
set -u
build=$(realpath "$1")
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$source_dir/tests/install/install-prefix.sh"
pel_install_prefix "$build"
prefix=$PREFIX
entry=$prefix/share/applications/com.zelkor.pellorin.desktop
sizes=(16 32 48 64 128 256)

for f in lib/pellorin/pellorin lib/pellorin/pellorin-decoder lib/pellorin/Help.html lib/pellorin/Samples/hills.jpg \
    share/applications/com.zelkor.pellorin.desktop share/metainfo/com.zelkor.pellorin.metainfo.xml \
    share/man/man1/pellorin.1.gz share/doc/pellorin/copyright share/doc/pellorin/changelog.gz; do
    [[ -f "$prefix/$f" ]] || fail "$f is not installed"
done
[[ -x "$prefix/lib/pellorin/pellorin" && -x "$prefix/lib/pellorin/pellorin-decoder" ]] || fail "the executable or its decoder is not executable"
[[ -L "$prefix/bin/pellorin" && "$(readlink "$prefix/bin/pellorin")" == ../lib/pellorin/pellorin ]] \
    || fail "bin/pellorin is not a link to ../lib/pellorin/pellorin"
[[ "$(realpath "$prefix/bin/pellorin")" == "$(realpath "$prefix/lib/pellorin/pellorin")" ]] \
    || fail "the launcher does not reach the executable"
ls "$prefix/lib/pellorin/Samples" | grep -q '^[0-9]' && fail "a sample's name suggests an order: $(ls "$prefix/lib/pellorin/Samples")"

# The entry starts this prefix's launcher, whose bin is not on the PATH.
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -q '^MimeType=' "$entry" && fail "the desktop entry claims MIME types"
for key in Exec TryExec; do
    [[ "$(sed -n "s/^$key=//p" "$entry")" == "$prefix/bin/pellorin" ]] \
        || fail "the entry's $key is not $prefix/bin/pellorin: $(grep "^$key=" "$entry")"
done

# The icons are the ones drawn from the identity resources at build time (whose pixels the
# resource tests compare with the resources'), and the installed executable carries them.
for size in "${sizes[@]}"; do
    icon=share/icons/hicolor/${size}x$size/apps/pellorin.png
    cmp -s "$build/$icon" "$prefix/$icon" || fail "the $size pixel icon differs from the one drawn from the resources"
    [[ "$(identify -format '%wx%h' "$prefix/$icon")" == "${size}x$size" ]] || fail "the $size pixel icon has another size"
done
"$build/bin/pellorin-resources" "$prefix/lib/pellorin/pellorin" | grep -q '^ICON 101 BEOS:L:STD_ICON 1024$' \
    || fail "the installed executable lacks its icon resource"

uninstall() { make -s -C "$source_dir" uninstall BUILD="$build" >/dev/null || fail "make uninstall failed"; }

# Uninstalling removes every file and folder the install wrote.
uninstall
left=$(find "$prefix" -mindepth 1)
[[ -z "$left" ]] || fail "left after uninstalling: $left"

# Folders that were there before stay, empty or not, and so do the folders holding a file of
# someone else's; a second install over the first forgets none of the folders the first made.
mkdir -p "$prefix/share/applications" "$prefix/share/icons/hicolor/48x48/apps"
echo other >"$prefix/share/icons/hicolor/48x48/apps/other.png"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "the second cmake --install failed"
uninstall
left=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
expected="./share ./share/applications ./share/icons ./share/icons/hicolor ./share/icons/hicolor/48x48 \
./share/icons/hicolor/48x48/apps ./share/icons/hicolor/48x48/apps/other.png "
[[ "$left" == "$expected" ]] || fail "after uninstalling, the prefix holds: $left (expected: $expected)"
echo "install test passed"
