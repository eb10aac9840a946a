#!/usr/bin/env bash
# The viewer loads none of the codec libraries that only the decoder process uses, nor what
# they bring: libheif, libavif and libde265 are not among its needed libraries (libjxl is
# opened on first use), while the decoder process beside it needs libheif and libde265.
# Usage: viewer-libraries-test.sh VIEWER DECODER (the viewer is started without a display,
# so it loads its libraries and ends)
set -u
viewer=$1 decoder=$2
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
heavy='^lib(heif|avif|de265|jxl|jxl_threads|dav1d|aom|rav1e|SvtAv1Dec|x265)\.so'
status=0
if found=$(needed "$viewer" | grep -E "$heavy"); then
    echo "the viewer needs $(echo $found)" >&2
    status=1
fi
if found=$(env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files "$viewer" 2>&1 >/dev/null |
    sed -n 's/.*file=\([^ ]*\) .*needed by.*/\1/p' |
    grep -E "$heavy"); then
    echo "the viewer loads $(echo $found) at start" >&2
    status=1
fi
needed "$decoder" | grep -q '^libheif\.so' || { echo "the decoder process does not need libheif: this check sees nothing" >&2; status=1; }
exit $status
