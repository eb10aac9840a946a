#!/bin/sh
# Makes the benchmarks' pictures and directories in DIR (default build/bench-pictures), with
# ImageMagick: photo-like JPEGs of 1, 12 and 24 megapixels, baseline and progressive; 12 MP
# PNGs, RGB and RGBA; a 12 MP WebP; the 12 MP JPEG and PNG tagged with Adobe RGB; a 12 MP
# AVIF, a 10-bit HEIF and a tiled HEIC (from the picture corpus); and directories of 1,000
# and 100,000 empty entries.
# What already exists is kept, so a second run costs nothing.
#
#   bench/generate-pictures.sh [DIR]
set -eu

dir=${1:-build/bench-pictures}
mkdir -p "$dir"
command -v convert >/dev/null || { echo "generate-pictures.sh: ImageMagick's convert is missing" >&2; exit 1; }
command -v heif-enc >/dev/null || { echo "generate-pictures.sh: libheif's heif-enc is missing" >&2; exit 1; }

# make NAME FORMAT ARGS...: convert ARGS... into DIR/NAME written as FORMAT (PNG24, JPEG,
# ...), through a temporary name so that an interrupted run leaves no half picture behind.
make() {
    target=$1
    format=$2
    shift 2
    [ -s "$dir/$target" ] && return 0
    echo "generating $dir/$target" >&2
    convert "$@" "$format:$dir/part-$target"
    mv "$dir/part-$target" "$dir/$target"
}

# A smooth fractal, slightly blurred, with a fine grain as a sensor leaves: the JPEGs come
# out at about 0.3 bytes per pixel, as camera photographs at quality 90 do. The 12 MP
# source is kept as the RGB PNG; the others are removed once their JPEGs exist.
for size in 1mp:1152x864 12mp:4000x3000 24mp:6000x4000; do
    stem=${size%%:*}
    source=$stem-source.png
    [ "$stem" = 12mp ] && source=12mp-rgb.png
    if [ ! -s "$dir/$stem.jpg" ] || [ ! -s "$dir/$stem-progressive.jpg" ] || [ "$stem" = 12mp ]; then
        make "$source" PNG24 -size "${size#*:}" -seed 1 plasma:fractal -blur 0x1 -attenuate 0.4 +noise Gaussian
    fi
    make "$stem.jpg" JPEG "$dir/$source" -quality 90 -sampling-factor 2x2 -interlace none
    make "$stem-progressive.jpg" JPEG "$dir/$source" -quality 90 -sampling-factor 2x2 -interlace JPEG
    [ "$stem" = 12mp ] || rm -f "$dir/$source"
done
make 12mp-rgba.png PNG32 "$dir/12mp-rgb.png" \( -size 4000x3000 gradient:white-black \) \
    -alpha off -compose CopyOpacity -composite
make 12mp.webp WEBP "$dir/12mp-rgb.png" -quality 90

# The 12 MP JPEG and PNG tagged with a wide-gamut profile, and the phone formats: a 12 MP
# AVIF, a 10-bit HEIF of 4240x2832, and a real tiled 4032x3024 HEIC photo of the corpus.
adobe=/usr/share/color/icc/colord/AdobeRGB1998.icc
make 12mp-adobe.jpg JPEG "$dir/12mp-rgb.png" -quality 90 -sampling-factor 2x2 -interlace none -profile "$adobe"
make 12mp-adobe.png PNG24 "$dir/12mp-rgb.png" -profile "$adobe"
make 12mp.avif AVIF "$dir/12mp-rgb.png" -quality 80
if [ ! -s "$dir/4240x2832-10bit.heif" ]; then
    # ImageMagick writes HEIF at 8 bits whatever the depth: libheif's encoder makes 10.
    echo "generating $dir/4240x2832-10bit.heif" >&2
    convert -size 4240x2832 -seed 1 plasma:fractal -blur 0x1 -depth 16 "PNG48:$dir/part-10bit.png"
    heif-enc -b 10 -q 90 "$dir/part-10bit.png" -o "$dir/part-10bit.heif" >/dev/null
    mv "$dir/part-10bit.heif" "$dir/4240x2832-10bit.heif"
    rm -f "$dir/part-10bit.png"
fi
corpus=${PELLORIN_CORPUS:-$(cd "$(dirname "$0")/.." && pwd)/tests/corpus}
[ -s "$dir/4032x3024-tiled.heic" ] || cp "$corpus/files/ok-heif-large-photo-4032x3024-pug-pilheif.heic" \
    "$dir/4032x3024-tiled.heic"

# Directories of empty entries, named as a camera names its files.
for count in 1000 100000; do
    entries="$dir/entries-$count"
    [ -d "$entries" ] && [ "$(ls -U "$entries" | wc -l)" -eq "$count" ] && continue
    echo "generating $entries" >&2
    rm -rf "$entries"
    mkdir -p "$entries"
    (cd "$entries" && seq -f "IMG_%06g.JPG" 1 "$count" | xargs touch)
done
