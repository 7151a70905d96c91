#!/usr/bin/env bash
# Draws the main window's icon "aaaa" (a small sheet with a header row and a picked cell) from one
# list of shapes: aaaa.png and aaaa.ico at 48x48, drawn on whole pixels, and the same design as
# a scalable aaaa.svg and a smooth 256x256 aaaa-256.png for desktop menus and software centres.
# Run it after changing the drawing; the outputs are kept beside it so a build needs no ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"

edge='#34495e'
header='#1f7a8c'
labels='#e3edf2'
grid='#b8c7d1'
pick='#f39c12'

# On the 48-pixel grid. "round FILL STROKE WIDTH X1 Y1 X2 Y2 RADIUS": a smoothed rounded outline
# through pixel centres (the sheet and its shadow). "box FILL X1 Y1 X2 Y2": the pixels from
# X1,Y1 to X2,Y2 inclusive, drawn without antialiasing at 48 so lines land on whole pixels.
shapes="
round rgba(0,0,0,0.22) none 0 5 6 45 45 4
round white $edge 2 3 4 43 43 4
box $header 6 5 40 12
box $header 4 7 42 12
box $header 5 6 5 6
box $header 41 6 41 6
box $edge 4 13 42 13
box $labels 4 14 11 41
box $grid 12 14 12 42
box $grid 23 14 23 42
box $grid 33 14 33 42
box $grid 4 21 42 21
box $grid 4 28 42 28
box $grid 4 35 42 35
box white 15 9 20 10
box white 26 9 30 10
box white 36 9 39 10
box $edge 6 17 9 18
box $edge 6 24 9 25
box $edge 6 31 9 32
box $edge 6 38 9 39
box $pick 22 20 34 29
box white 24 22 32 27
box $pick 26 24 30 25
"

# ImageMagick's drawing arguments, one a line, at `scale` times the 48-pixel grid. Its
# coordinates name pixel centres, so a pixel's area runs from its coordinate -0.5 to +0.5.
draw_arguments() {
    awk -v scale="$1" '
        function at(v) { return (v + 0.5) * scale - 0.5 }
        $1 == "round" {
            print "-fill"; print $2; print "-stroke"; print $3; print "-strokewidth"; print $4 * scale
            printf "-draw\nroundrectangle %g,%g %g,%g %g,%g\n", at($5), at($6), at($7), at($8), $9 * scale, $9 * scale
        }
        $1 == "box" && !started {
            started = 1
            if (scale == 1) print "+antialias"
            print "-stroke"; print "none"
        }
        $1 == "box" {
            print "-fill"; print $2
            if (scale == 1) printf "-draw\nrectangle %d,%d %d,%d\n", $3, $4, $5, $6
            else printf "-draw\nrectangle %g,%g %g,%g\n", $3 * scale - 0.5, $4 * scale - 0.5, ($5 + 1) * scale - 0.5, ($6 + 1) * scale - 0.5
        }' <<<"$shapes"
}

# The same shapes in SVG user units (the 48-pixel grid), where a pixel is the square from its
# coordinate to the next whole number.
svg() {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">'
    awk '
        function colour(c) {
            if (c ~ /^rgba\(/) {
                split(substr(c, 6, length(c) - 6), part, ",")
                return sprintf("fill=\"rgb(%s,%s,%s)\" fill-opacity=\"%s\"", part[1], part[2], part[3], part[4])
            }
            return "fill=\"" c "\""
        }
        $1 == "round" {
            stroke = $3 == "none" ? "" : sprintf(" stroke=\"%s\" stroke-width=\"%s\"", $3, $4)
            printf "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" %s%s/>\n",
                $5 + 0.5, $6 + 0.5, $7 - $5, $8 - $6, $9, colour($2), stroke
        }
        $1 == "box" {
            printf "  <rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" %s/>\n", $3, $4, $5 - $3 + 1, $6 - $4 + 1, colour($2)
        }' <<<"$shapes"
    echo '</svg>'
}

mapfile -t small < <(draw_arguments 1)
convert -size 48x48 xc:none "${small[@]}" -strip PNG32:aaaa.png
convert aaaa.png aaaa.ico

mapfile -t large < <(draw_arguments "$(awk 'BEGIN { print 256 / 48 }')")
convert -size 256x256 xc:none "${large[@]}" -strip PNG32:aaaa-256.png

svg >aaaa.svg
