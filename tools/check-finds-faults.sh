#!/bin/sh
# The data check must notice a broken tree: each case copies the good tree
# and the manifest, breaks one thing and expects the check to fail, and, when
# a text is given, to say so in its report.
# Usage: check-finds-faults.sh DATACHECK MANIFEST DATA_DIR SCRATCH_DIR
set -e
datacheck=$1
manifest=$2
data=$3
scratch=$4
tools=$(cd "$(dirname "$0")" && pwd)
failed=0

expect_fault() {  # description, command that breaks the copy (MANIFEST is the manifest's copy), texts of the report
    what=$1
    break_it=$2
    shift 2
    rm -rf "$scratch" "$scratch.manifest" "$scratch.report"
    cp -r "$data" "$scratch"
    cp "$manifest" "$scratch.manifest"
    (cd "$scratch" && MANIFEST="$scratch.manifest" && eval "$break_it")
    if "$datacheck" "$scratch.manifest" "$scratch" >/dev/null 2>"$scratch.report"; then
        echo "not noticed: $what"
        failed=1
        return
    fi
    for text in "$@"; do
        if ! grep -qF "$text" "$scratch.report"; then
            echo "not reported as \"$text\": $what"
            failed=1
        fi
    done
}

# Rebuilds the in-game fonts with the HUD number font enlarged: scale_hud_font ACROSS DOWN
scale_hud_font() {
    (cd gfx/view && dat -e -o hud_numbers.pcx fonts.dat HUD_NUMBERS_PCX >/dev/null &&
        dat -e -o names.pcx fonts.dat NAMES_PCX >/dev/null &&
        python3 "$tools/scale-pcx.py" hud_numbers.pcx hud_numbers.pcx "$1" "$2" && rm fonts.dat &&
        dat -a -s1 -n0 -t FONT fonts.dat hud_numbers.pcx names.pcx >/dev/null && rm hud_numbers.pcx names.pcx)
}

# Gives a picture another size in the manifest and in the tree: resize PATH W H
resize() {
    sed -i "s|^\([a-z]* *$1\) .*|\1 $2 $3|" "$MANIFEST"
    convert "$1" -resize "$2x$3!" "BMP3:$1"
}

"$datacheck" "$manifest" "$data" >/dev/null
expect_fault "a missing corpse" "rm gfx/deads/DEAD23.BMP"
expect_fault "a file name in the wrong case" "mv gfx/anim/sr03.bmp gfx/anim/SR03.bmp"
expect_fault "a file the manifest does not name" "cp gfx/anim/s1.bmp gfx/anim/s8.bmp"
expect_fault "a picture of the wrong size" "convert gfx/sold/sold1.bmp -resize 20x20! BMP3:gfx/sold/sold1.bmp"
expect_fault "a sprite without the mask colour" "convert gfx/pup/PUP1.BMP -fill white -opaque '#ff00ff' BMP3:gfx/pup/PUP1.BMP"
expect_fault "a terrain mask with a blended colour" \
    "convert maps/map1b.pcx -fill '#808080' -draw 'rectangle 10,10,20,20' -type palette maps/map1b.pcx"
expect_fault "shot sounds in another order" \
    "cd sfx && dat -e -o rocket_launch.wav shoots.dat ROCKET_LAUNCH_WAV && dat -d -s1 -n0 shoots.dat ROCKET_LAUNCH_WAV &&
     dat -a -s1 -n0 -t SAMP shoots.dat rocket_launch.wav && rm rocket_launch.wav"
expect_fault "a datafile with an entry too few" \
    "dat -d -s1 -n0 sfx/menu.dat SCREEN_WAV >/dev/null"

# Layouts the pictures and fonts must fit.
expect_fault "frag-table rows too tall for ten of them on the screen" \
    "resize gfx/view/TOPTEN2.BMP 240 50" "rows with its header and footer leaves the screen"
expect_fault "a frag-table header that leaves no margin at the top" \
    "resize gfx/view/TOPTEN1.BMP 240 30" "rows with its header and footer leaves the screen"
expect_fault "a frag table wider than the screen" \
    "resize gfx/view/TOPTEN1.BMP 700 24" "gfx/view/TOPTEN1.BMP: the frag table is wider than the screen"
expect_fault "a frag-table row too narrow for the frags column" \
    "resize gfx/view/TOPTEN2.BMP 170 42" "the frags column lies outside the frag table's row"
expect_fault "a frag-table row too low for its line of text" \
    "resize gfx/view/TOPTEN2.BMP 240 16" "the frag table's text line does not fit in a row"
expect_fault "a small body reaching out of its frag-table row" \
    "convert gfx/sold/sold3.bmp -fill '#203040' -draw 'rectangle 12,36 28,39' BMP3:gfx/sold/sold3.bmp" \
    "gfx/sold/sold3.bmp: the small body leaves its frag-table row"
expect_fault "a HUD icon reaching below the screen" \
    "resize gfx/view/V2.bmp 40 80" "gfx/view/V2.bmp: the HUD panel picture reaches below the screen"
expect_fault "a weapon picture running into the ammunition icon" \
    "resize gfx/gun/GZBRANB3.BMP 160 60" "gfx/gun/GZBRANB3.BMP: the HUD panel picture runs into"
expect_fault "a HUD number font too wide for the panel and the 666-frags text" \
    "scale_hud_font 3 1" "a HUD number runs into" "the 666-frags text does not fit"
expect_fault "a HUD number font so tall that the numbers leave the screen" \
    "scale_hud_font 1 3" "the HUD numbers reach below the screen"
expect_fault "menu glyphs too tall for rows 40 pixels apart" \
    "sed -i 's|^\(grey *gfx/font/W.BMP\) .*|\1 0 44|' \"\$MANIFEST\"" \
    "menu rows 40 pixels apart overlap" "the menu title overlaps the settings menu's character picture"
expect_fault "a character picture too large for the settings menu" \
    "resize gfx/sold/sold2m.bmp 360 360" "gfx/sold/sold2m.bmp: the settings menu's character picture leaves the screen"
rm -rf "$scratch" "$scratch.manifest" "$scratch.report"
exit $failed
