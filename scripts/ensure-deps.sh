#!/bin/sh
# Installs the Debian packages Pellorin needs to build, run and test.
# As root it installs what is missing with apt-get; otherwise it prints the
# exact command to run and fails, so nothing half-configured follows.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config ccache
libgtk-3-dev libwayland-dev libwayland-bin wayland-protocols libgdk-pixbuf-2.0-dev libturbojpeg0-dev libjpeg-dev libpng-dev libjxl-dev liblcms2-dev libheif-dev libde265-dev libavif-dev libseccomp-dev libxss-dev libxtst-dev libx11-dev libxinerama-dev
librsvg2-common webp-pixbuf-loader libavif-gdk-pixbuf heif-gdk-pixbuf
libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy cppcheck iwyu
xvfb xserver-xephyr xdotool x11-utils x11-xkb-utils xclip imagemagick libjxl-tools libheif-examples colord-data libgs-common openbox weston xdg-utils
sway wtype dbus-daemon python3-dbusmock
desktop-file-utils fonts-dejavu-core python3
dpkg-dev lintian appstream man-db groff-base binutils
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    # Another apt-get or an unattended upgrade may hold the package lock: wait for it.
    apt-get -o DPkg::Lock::Timeout=600 update -q
    # shellcheck disable=SC2086
    apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends $missing
else
    echo "Pellorin needs these Debian packages. Install them with:" >&2
    echo "  sudo apt-get install$missing" >&2
    exit 1
fi
