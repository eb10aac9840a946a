# Sourced by the install tests: pel_install_prefix BUILD_DIR installs the build into a fresh
# temporary prefix, in $PREFIX. cmake --install rewrites the build's records of an install
# (the manifest, and the folders it created), so those of a real install are kept aside for
# make uninstall and put back, with the prefix removed, at exit.
pel_install_prefix() {
    build=$1
    PREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pellorin-install.XXXXXX")
    manifest="$build/install_manifest.txt"
    directories="$build/install_directories.txt"
    [[ -f "$manifest" ]] && cp "$manifest" "$PREFIX.manifest"
    [[ -f "$directories" ]] && cp "$directories" "$PREFIX.directories"
    rm -f "$directories"
    trap pel_restore_manifest EXIT
    cmake --install "$build" --prefix "$PREFIX" >/dev/null || { echo "FAIL: cmake --install failed" >&2; exit 1; }
}

pel_restore_manifest() {
    if [[ -f "$PREFIX.manifest" ]]; then mv "$PREFIX.manifest" "$manifest"; else rm -f "$manifest"; fi
    if [[ -f "$PREFIX.directories" ]]; then mv "$PREFIX.directories" "$directories"; else rm -f "$directories"; fi
    rm -rf "$PREFIX"
}
