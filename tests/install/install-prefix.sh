# Sourced by the install tests: pel_install_prefix BUILD_DIR installs the build into a fresh
# temporary prefix, in $PREFIX. cmake --install rewrites the build's manifest, so the one of
# a real install is kept aside for make uninstall and put back, with the prefix removed, at
# exit.
pel_install_prefix() {
    build=$1
    PREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pellorin-install.XXXXXX")
    manifest="$build/install_manifest.txt"
    [[ -f "$manifest" ]] && cp "$manifest" "$PREFIX.manifest"
    trap pel_restore_manifest EXIT
    cmake --install "$build" --prefix "$PREFIX" >/dev/null || { echo "FAIL: cmake --install failed" >&2; exit 1; }
}

pel_restore_manifest() {
    if [[ -f "$PREFIX.manifest" ]]; then mv "$PREFIX.manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$PREFIX"
}
