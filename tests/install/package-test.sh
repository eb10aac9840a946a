#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it: lintian reports nothing, the
# software-centre entry, the desktop entry and the man page are valid, Depends covers every
# library the executable links, the executable is stripped, and the package holds exactly
# what cmake --install puts in a prefix. As root, and only where it disturbs nothing, the
# package is installed into the system with dpkg, which refreshes the icon cache, and
# removed again, leaving nothing behind.
#   package-test.sh BUILD_DIR
set -u
build=$(realpath "$1")
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate man objdump readelf ldd; do
    command -v "$tool" >/dev/null \
        || { echo "SKIP: $tool is not installed (scripts/ensure-deps.sh installs it)"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pellorin-package-test.XXXXXX")
installed_by_test=0
cleanup() {
    if [[ $installed_by_test == 1 ]]; then pel_dpkg --purge pellorin; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# dpkg fails at once while another dpkg or apt holds its lock: wait for it, ten minutes at most.
pel_dpkg() {
    local tries=300
    while ! dpkg "$@" >"$work/dpkg.log" 2>&1; do
        grep -qiE 'lock was locked|unable to lock' "$work/dpkg.log" && (( --tries > 0 )) || return 1
        sleep 2
    done
}

deb=$("$source_dir/scripts/make-package.sh" "$build" "$work") || fail "make-package.sh failed"
[[ -f "$deb" ]] || fail "no package at '$deb'"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

lintian_out=$(lintian "$deb" 2>"$work/lintian.err")
status=$?
[[ $status -eq 0 && -z "$lintian_out" ]] \
    || fail "lintian (status $status) reports: $lintian_out $(grep -v 'root privileges' "$work/lintian.err")"

root=$work/root
dpkg-deb -x "$deb" "$root"
metainfo=$root/usr/share/metainfo/com.zelkor.pellorin.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "the software-centre entry is not valid"
# It names the packaged desktop entry, and its latest release is the package's version.
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[[ -f "$root/usr/share/applications/$launchable" ]] || fail "the launchable '$launchable' is not in the package"
version=$(dpkg-deb -f "$deb" Version)
release=$(grep -o -m 1 '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[[ "$release" == "$version" ]] || fail "the latest release in the software-centre entry is $release, not $version"
entry=$root/usr/share/applications/com.zelkor.pellorin.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=/usr/bin/pellorin' "$entry" || fail "the packaged entry does not start /usr/bin/pellorin"

# The man page renders without a warning and lists every line the program prints.
man_page=$root/usr/share/man/man1/pellorin.1.gz
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=250 man --warnings -l "$man_page" 2>&1 >"$work/man.txt")
[[ -z "$warnings" ]] || fail "the man page renders with warnings: $warnings"
grep -q "Pellorin $version" "$work/man.txt" || fail "the man page does not say it is of Pellorin $version"
grep -rhoE 'printf\("[^"]*\\n"' "$source_dir/app" "$source_dir/window" "$source_dir/view" | sort -u \
    >"$work/formats.txt"
[[ -s "$work/formats.txt" ]] || fail "found none of the program's printf formats"
python3 - "$work/formats.txt" "$work/man.txt" <<'PY' || fail "the man page lacks a line the program prints"
import re, sys
page = open(sys.argv[2]).read()
for line in open(sys.argv[1]):
    text = line.strip()[len('printf("'):-len('\\n"')]
    pattern = r'\S+'.join(re.escape(piece) for piece in text.split('%s'))
    if not re.search(pattern, page):
        sys.exit(f"not in the man page: {text}")
PY

# Depends names the package of every library the executable and its decoder process link.
executable=$root/usr/lib/pellorin/pellorin
decoder=$root/usr/lib/pellorin/pellorin-decoder
depends=$(dpkg-deb -f "$deb" Depends)
for library in $(objdump -p "$executable" "$decoder" | awk '$1 == "NEEDED" {print $2}' | sort -u); do
    path=$(ldd "$executable" "$decoder" | awk -v library="$library" '$1 == library {print $3}' | head -n 1)
    [[ -n "$path" ]] || fail "$library, which the executable or the decoder links, is not found"
    owner=
    # dpkg knows a library by the path its package gave, with or without /usr in front.
    for candidate in "$path" "/usr${path#/usr}" "${path#/usr}"; do
        owner=$(dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1)
        [[ -n "$owner" ]] && break
    done
    [[ -n "$owner" ]] || fail "no package holds $path"
    [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] \
        || fail "Depends ($depends) lacks $owner, which holds $library"
done
# The JPEG XL decoder, opened with dlopen, is recommended.
recommends=$(dpkg-deb -f "$deb" Recommends)
for soname in $(grep -aoE 'libjxl(_threads)?\.so\.[0-9.]+' "$executable" | sort -u); do
    owner=$(dpkg -S "*/$soname" 2>/dev/null | grep -E "^[^:]+(:$(dpkg --print-architecture))?: " | head -n 1 | cut -d: -f1)
    [[ -n "$owner" && ", $recommends," == *", $owner,"* ]] || fail "Recommends ($recommends) lacks the package of $soname"
done
for program in "$executable" "$decoder"; do
    readelf -S "$program" | grep -qE '\.(symtab|debug_info)' && fail "$(basename "$program") is not stripped"
done

# Every entry is root's, and the package holds what cmake --install puts in a prefix: the
# same files with the same bytes, but for the stripped executable and the entry's Exec.
others=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[[ -z "$others" ]] || fail "entries not owned by root: $others"
source "$source_dir/tests/install/install-prefix.sh"
pel_install_prefix "$build"
trap 'pel_restore_manifest; cleanup' EXIT
(cd "$root" && find usr \( -type f -o -type l \) | sed 's|^usr/||' | sort) >"$work/package.list"
(cd "$PREFIX" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$work/install.list"
diff "$work/install.list" "$work/package.list" >&2 || fail "the package and cmake --install hold different files"
while IFS= read -r file; do
    case $file in
        lib/pellorin/pellorin | lib/pellorin/pellorin-decoder | share/applications/com.zelkor.pellorin.desktop) ;;
        *)
            if [[ -L "$PREFIX/$file" ]]; then
                [[ "$(readlink "$PREFIX/$file")" == "$(readlink "$root/usr/$file")" ]]
            else
                cmp -s "$PREFIX/$file" "$root/usr/$file"
            fi || fail "$file differs from the one cmake --install writes"
            ;;
    esac
done <"$work/install.list"

# Installing into the system: only as root, and not over a Pellorin that is already there.
if [[ $(id -u) != 0 ]]; then
    echo "package test passed (not root: the package was not installed into the system)"
    exit 0
fi
if dpkg-query -W -f='${Status}' pellorin 2>/dev/null | grep -q 'installed'; then
    echo "package test passed (a pellorin package is installed here: the system was left alone)"
    exit 0
fi
while IFS= read -r file; do
    if [[ -e "/usr/$file" || -L "/usr/$file" ]]; then
        echo "package test passed (/usr/$file exists: the system was left alone)"
        exit 0
    fi
done <"$work/package.list"
(cd "$root" && find usr -mindepth 1 -type d | sort) | while IFS= read -r dir; do
    [[ -d "/$dir" ]] || echo "/$dir"
done >"$work/new-dirs.list"

installed_by_test=1
pel_dpkg -i "$deb" || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
while IFS= read -r file; do
    [[ -e "/usr/$file" ]] || fail "/usr/$file is missing after dpkg -i"
done <"$work/package.list"
[[ "$(realpath /usr/bin/pellorin)" == /usr/lib/pellorin/pellorin ]] || fail "/usr/bin/pellorin does not reach the program"
cache=/usr/share/icons/hicolor/icon-theme.cache
if [[ -f "$cache" ]] && ! grep -qa pellorin "$cache"; then
    fail "the hicolor icon cache was not refreshed with the pellorin icons"
fi

pel_dpkg -r pellorin || fail "dpkg -r failed: $(cat "$work/dpkg.log")"
installed_by_test=0
while IFS= read -r file; do
    [[ -e "/usr/$file" || -L "/usr/$file" ]] && fail "/usr/$file is left after dpkg -r"
done <"$work/package.list"
while IFS= read -r dir; do
    [[ -d "$dir" ]] && fail "$dir is left after dpkg -r"
done <"$work/new-dirs.list"
if [[ -f "$cache" ]] && grep -qa pellorin "$cache"; then
    fail "the hicolor icon cache still lists pellorin after dpkg -r"
fi
echo "package test passed (installed with dpkg -i and removed with dpkg -r)"
