#!/bin/sh
# Renders the sample pictures that ship beside the viewer, so a newcomer can press Play
# and see a show at once. Deterministic: the same pictures on every machine.
# Their names carry no numbers: the show plays them in the order the folder lists them,
# which is not the order of their names.
#   scripts/make-samples.sh OUT_DIR
set -eu
out=$1
mkdir -p "$out"
tmp="$out.tmp"
rm -rf "$tmp" && mkdir -p "$tmp"

convert -size 960x640 -seed 11 plasma:steelblue-lightcyan -blur 0x2 \
    -fill white -stroke none -draw "circle 760,150 820,150" \
    -fill '#2d4b2d' -draw "polygon 0,640 0,470 240,380 470,470 700,360 960,450 960,640" \
    -quality 90 "$tmp/hills.jpg"
convert -size 800x600 -seed 5 plasma:orange-purple -swirl 140 -quality 88 "$tmp/sunset-swirl.jpg"
convert -size 640x640 radial-gradient:gold-darkred \
    -fill none -stroke white -strokewidth 6 -draw "circle 320,320 320,120" "$tmp/rings.png"
convert -size 720x480 gradient:'#101850'-black -fill '#ffffe0' -draw "circle 60,50 62,50" -draw "circle 150,120 151,120" -draw "circle 230,40 233,40" -draw "circle 320,90 321,90" -draw "circle 410,30 412,30" -draw "circle 500,140 501,140" -draw "circle 590,60 592,60" -draw "circle 660,110 661,110" -draw "circle 90,200 91,200" -draw "circle 280,180 282,180" -draw "circle 470,210 471,210" -draw "circle 620,230 623,230" \
    -fill '#f0f0c0' -draw "circle 560,330 600,330" -fill '#101850' -draw "circle 580,320 612,320" \
    "$tmp/night.webp"
convert -size 600x400 pattern:checkerboard -scale 400% -crop 600x400+0+0 +repage \
    -fill '#c04040' -draw "roundrectangle 150,100 450,300 30,30" "$tmp/tiles.gif"

rm -rf "$out" && mv "$tmp" "$out"
