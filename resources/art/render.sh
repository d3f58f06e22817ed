#!/bin/sh
# Regenerates every raster file of both programs from its SVG source.
# Builds the small Qt render tool in a temporary folder, renders, and cleans up.
# Usage: resources/art/render.sh   (from anywhere; needs cmake, ninja, qt6-base-dev, qt6-svg-dev,
# and jpegtran from libjpeg-turbo-progs)
set -eu

art=$(cd "$(dirname "$0")" && pwd)
res=$(dirname "$art")
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT

cmake -S "$art/render" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
export QT_QPA_PLATFORM=offscreen

r() { "$build/render" "$@"; }

# Runner pictures. The splash window treats pure black as see-through, so its pictures avoid it.
pr="$art/pictures/runner"; or="$res/runner/pictures"
mkdir -p "$or"
r "$pr/main.svg"    "$or/main.jpg"    1728 2304
r "$pr/splash1.svg" "$or/splash1.jpg" 170 232 --no-black
r "$pr/splash2.svg" "$or/splash2.jpg" 170 232 --no-black
r "$pr/splash3.svg" "$or/splash3.jpg" 280 220 --no-black
r "$pr/splash4.svg" "$or/splash4.jpg" 170 232 --no-black
r "$pr/splash5.svg" "$or/splash5.jpg" 170 232 --no-black
r "$pr/splash6.svg" "$or/splash6.jpg" 280 189 --no-black

# Editor pictures.
pe="$art/pictures/editor"; oe="$res/editor/pictures"
mkdir -p "$oe"
r "$pe/background.svg" "$oe/background.jpg" 2304 1728
r "$pe/question.svg"   "$oe/question.jpg"   500 398
r "$pe/owl.svg"        "$oe/owl.jpg"        289 425
# The part of the editor's photograph that shows in its window at the design size (897 x 562,
# with a column and a row to spare, in whole blocks of 16), cut from the photograph without
# decoding it again: the same pixels, of which the editor decodes only these at start.
jpegtran -copy none -crop 912x576+0+0 -outfile "$oe/background-top-left.jpg" "$oe/background.jpg"

# Program icons in the usual sizes; the SVG next to them is the source.
# The editor's 16 px icon has its own pixel-tuned drawing, the big one blurs at that size.
for s in 16 32 48 64 128 256; do
    r "$res/runner/icons/quizrunner.svg" "$res/runner/icons/quizrunner-$s.png" $s $s
done
r "$art/icons/quizbuilder-16.svg" "$res/editor/icons/quizbuilder-16.png" 16 16
for s in 32 48 64 128 256; do
    r "$res/editor/icons/quizbuilder.svg" "$res/editor/icons/quizbuilder-$s.png" $s $s
done
r "$res/editor/icons/window.svg" "$res/editor/icons/window-32.png" 32 32
