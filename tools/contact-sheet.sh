#!/bin/sh
# Contact sheets of the generated data for looking at it: every picture under
# gfx/ enlarged on a grey ground (mask colour shown as ground), and each map
# picture beside its terrain mask.
# Usage: contact-sheet.sh DATA_DIR OUT_DIR
set -e
data=$1
out=$2
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sheet() {  # name, zoom, files...
    name=$1
    zoom=$2
    shift 2
    for f in "$@"; do
        base=$(echo "$f" | sed "s|^$data/gfx/||; s|/|_|g")
        convert "$f" -transparent '#ff00ff' -filter point -resize "$zoom%" "$tmp/$base.png"
    done
    montage -label '%t' -background '#505050' -fill white -pointsize 10 -geometry '+6+6' \
        "$tmp"/*.png "$out/$name.png"
    rm -f "$tmp"/*.png
}

sheet soldiers 300 "$data"/gfx/sold/sold?.bmp "$data"/gfx/anim/*.bmp "$data"/gfx/deads/*.BMP
sheet large 100 "$data"/gfx/sold/sold?m.bmp
sheet weapons 300 "$data"/gfx/gun/GZBRAN[0-9]*.BMP "$data"/gfx/gun/FIRE*.BMP "$data"/gfx/gun/FMASK*.BMP
sheet hud 100 "$data"/gfx/gun/GZBRANB*.BMP "$data"/gfx/view/*.bmp "$data"/gfx/view/*.BMP
sheet shots 400 "$data"/gfx/shoots/*.BMP "$data"/gfx/fog/*.BMP "$data"/gfx/pup/*.BMP
sheet lights 100 "$data"/gfx/lights/*.BMP
sheet font 100 "$data"/gfx/font/*.BMP "$data"/gfx/other/*.bmp
convert "$data/gfx/other/menu.jpg" "$out/menu.png"
for jpg in "$data"/maps/map*.jpg; do
    n=$(basename "$jpg" .jpg)
    convert "$jpg" "$data/maps/${n}b.pcx" +append -resize 50% "$out/$n.png"
done
echo "contact sheets in $out"
