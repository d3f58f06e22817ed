#!/bin/sh
# Regenerates every raster file of both programs from its SVG source.
# Builds the small Qt render tool in a temporary folder, renders, and cleans up.
# Usage: resources/art/render.sh   (from anywhere; needs cmake, ninja, qt6-base-dev, qt6-svg-dev)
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

# sized <drawing.svg> <size>...: the drawing as <drawing>-<size>.png beside it, one per size
# in pixels (platform::glyph makes an icon of them all).
sized() {
    svg=$1; shift
    for s in "$@"; do r "$svg" "${svg%.svg}-$s.png" "$s" "$s"; done
}

# Glyphs and image-list pictures, drawn on the pixel grid of their own size (the size their
# buttons show them at): at 1x, 1.5x and 2x of it, as Qt rounds the sizes. Every PNG there is a rendering: none of an old size stays.
rm -f "$res"/runner/glyphs/*.png "$res"/editor/glyphs/*.png "$res"/editor/imagelist/*.png
for svg in "$res"/runner/glyphs/*.svg "$res"/editor/glyphs/*.svg "$res"/editor/imagelist/*.svg; do
    n=$(sed -n 's/.*<svg[^>]* width="\([0-9]*\)".*/\1/p' "$svg" | head -n 1)
    [ -n "$n" ] || { echo "render.sh: no width in $svg" >&2; exit 1; }
    sized "$svg" "$n" $(((n * 3 + 1) / 2)) $((n * 2))
done

# Program icons: the sizes the desktop's icon theme installs (24 is also the 1.5x of a title
# bar's 16). The editor's 16 px icon has its own pixel-tuned drawing, the big one blurs there.
sized "$res/runner/icons/quizrunner.svg" 16 24 32 48 64 128 256
r "$art/icons/quizbuilder-16.svg" "$res/editor/icons/quizbuilder-16.png" 16 16
sized "$res/editor/icons/quizbuilder.svg" 24 32 48 64 128 256
# The editor's windows' icon: a title bar's 16 at 1x, 1.5x and 2x, and the sizes the window
# system is handed.
sized "$res/editor/icons/window.svg" 16 24 32 64 128
