#!/usr/bin/env bash
# The installed launcher finds the help beside the executable it links to: installs into a
# temporary prefix and runs the help check through P/bin/pellorin.
#   installed-help-test.sh BUILD_DIR CLOSE_HELPER   (run by with-xvfb.sh)
set -u
build=$1 close=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/install-prefix.sh"
pel_install_prefix "$build"
bash "$here/../e2e/help.sh" "$PREFIX/bin/pellorin" "" "$close"
