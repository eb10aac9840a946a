#!/usr/bin/env bash
# The installed launcher finds the help beside the executable it links to: installs into a
# temporary prefix and runs the help check through P/bin/pellorin.
#   installed-help-test.sh BUILD_DIR   (run by with-xvfb.sh)
set -u
build=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/pellorin-install.XXXXXX")
manifest="$build/install_manifest.txt"
[[ -f "$manifest" ]] && cp "$manifest" "$prefix.manifest"
restore() {
    if [[ -f "$prefix.manifest" ]]; then mv "$prefix.manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$prefix"
}
trap restore EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install failed" >&2; exit 1; }
bash "$here/../e2e/help.sh" "$prefix/bin/pellorin"
