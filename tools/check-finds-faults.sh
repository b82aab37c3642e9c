#!/bin/sh
# The data check must notice a broken tree: each case copies the good tree,
# breaks one thing and expects the check to fail.
# Usage: check-finds-faults.sh DATACHECK MANIFEST DATA_DIR SCRATCH_DIR
set -e
datacheck=$1
manifest=$2
data=$3
scratch=$4
failed=0

expect_fault() {  # description, command that breaks the copy
    rm -rf "$scratch"
    cp -r "$data" "$scratch"
    (cd "$scratch" && eval "$2")
    if "$datacheck" "$manifest" "$scratch" >/dev/null 2>&1; then
        echo "not noticed: $1"
        failed=1
    fi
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
rm -rf "$scratch"
exit $failed
