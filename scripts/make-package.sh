#!/usr/bin/env bash
# Builds the Debian package of Pellorin from a build tree: the build's install staged under
# /usr, the executable stripped, Depends computed by dpkg-shlibdeps from the libraries the
# executable links, the control file from data/debian/control.in, and the archive owned by
# root with its times clamped to the changelog's date, so the same build gives the same bytes.
#   scripts/make-package.sh BUILD_DIR [OUT_DIR]   writes OUT_DIR (BUILD_DIR by default)/
#                                                 pellorin_VERSION_ARCH.deb and prints its path
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
out=$(realpath "${2:-$build}")
fail() { echo "make-package: $*" >&2; exit 1; }
for tool in dpkg-deb dpkg-shlibdeps dpkg-parsechangelog strip; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/ensure-deps.sh installs it)"
done
[[ -x "$build/bin/pellorin" ]] || fail "$build has no viewer: build it first"

changelog=$here/data/debian/changelog
version=$(dpkg-parsechangelog -l "$changelog" -SVersion)
program_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ "$version" == "$program_version" ]] \
    || fail "the changelog's latest version $version is not the program's version $program_version"
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$changelog" -STimestamp)

work=$(mktemp -d "${TMPDIR:-/tmp}/pellorin-package.XXXXXX")
# cmake --install rewrites the build's records of an install, which make uninstall reads:
# they are kept aside and put back.
records=()
for record in install_manifest.txt install_directories.txt; do
    if [[ -f "$build/$record" ]]; then cp "$build/$record" "$work/$record"; records+=("$record"); fi
done
restore() {
    rm -f "$build/install_manifest.txt" "$build/install_directories.txt"
    for record in "${records[@]}"; do mv "$work/$record" "$build/$record"; done
    rm -rf "$work"
}
trap restore EXIT

# Staged as dpkg-shlibdeps expects a package's files: in debian/PACKAGE beside debian/control,
# under the folder that holds DEBIAN.
umask 022
stage=$work/debian/pellorin
mkdir -p -m 0755 "$stage/DEBIAN"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
executable=$stage/usr/lib/pellorin/pellorin
decoder=$stage/usr/lib/pellorin/pellorin-decoder
[[ -x "$decoder" ]] || fail "$build has no decoder process (pellorin-decoder): build it first"
strip --remove-section=.comment --remove-section=.note "$executable" "$decoder"

printf 'Source: pellorin\n\nPackage: pellorin\nArchitecture: any\n' > "$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "${executable#"$work/"}" "${decoder#"$work/"}" | sed -n 's/^shlibs:Depends=//p')
[[ -n "$depends" ]] || fail "dpkg-shlibdeps found no dependencies of $executable"
# The JPEG XL decoder is opened with dlopen at run time, which dpkg-shlibdeps cannot see: the
# package that holds it is recommended, beside the picture loaders.
architecture=$(dpkg --print-architecture)
recommends=$({ grep -aoE 'libjxl(_threads)?\.so\.[0-9.]+' "$executable" || true; } | sort -u | while read -r soname; do
    { dpkg -S "*/$soname" 2>/dev/null || true; } | { grep -E "^[^:]+(:$architecture)?: " || true; } | cut -d: -f1
done | sort -u | sed 's/$/, /' | tr -d '\n')

control=$(<"$here/data/debian/control.in")
control=${control//@VERSION@/$version}
control=${control//@ARCHITECTURE@/$architecture}
control=${control//@MAINTAINER@/$(dpkg-parsechangelog -l "$changelog" -SMaintainer)}
control=${control//@INSTALLED_SIZE@/$(du -sk "$stage" | cut -f1)}
control=${control//@DEPENDS@/$depends}
control=${control//@RECOMMENDS@/$recommends}
printf '%s\n' "$control" > "$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"

find "$stage" -newermt "@$SOURCE_DATE_EPOCH" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
package=$out/pellorin_${version}_$architecture.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
echo "$package"
