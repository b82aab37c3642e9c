#!/usr/bin/env bash
# Objects the game does not use, added with the dat tool after the ones it
# does, are no reason to refuse a datafile: fonts.dat with a bitmap and a
# palette after its two fonts starts the game, and menu.dat with a bitmap
# after its three samples still sounds in the menus. -n0 keeps the objects in
# the order they were added; by default dat sorts them by name. And a
# fonts.dat that dat makes from truecolour grid pictures, its ranges of 15,
# 16, 24 and 32 bits, starts the game in 8, 16 and 32 bits and its text draws.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
command -v dat >/dev/null || e2e_skip "no dat tool"

picture="$E2E_DIR/picture.bmp"
cp "$TARVO_DATA/gfx/pup/PUP1.BMP" "$picture"

# add_objects FILE TYPE...: the picture added once as each type, in order,
# each under a name of its own (an object of the same name would be replaced).
add_objects() {
    local file="$1" t
    shift
    for t in "$@"; do
        cp "$picture" "$E2E_DIR/$t.bmp"
        dat -a -t "$t" -n0 "$file" "$E2E_DIR/$t.bmp" >/dev/null
    done
}

# expect_kinds FILE KIND...: the kinds of the file's objects, in order.
expect_kinds() {
    local file="$1" listed
    shift
    listed="$(dat -l "$file" | awk '$1 == "-" { printf "%s ", $2 }')"
    [ "$listed" = "$* " ] || e2e_fail "$file holds $listed, expected $*"
}

e2e_log "case: fonts.dat with a bitmap and a palette after its fonts"
e2e_link_data maps sfx
e2e_shadow_data gfx
fonts="$E2E_WORK/gfx/view/fonts.dat"
rm -f "$fonts"
cp "$TARVO_DATA/gfx/view/fonts.dat" "$fonts"
add_objects "$fonts" BMP PAL
expect_kinds "$fonts" FONT FONT BMP PAL
rm -f "$E2E_SETTINGS"
e2e_start
e2e_watch_demo_and_exit
e2e_wait_exit 30
e2e_expect_status 0
e2e_expect_no_message
e2e_expect_settings_lines 20

e2e_log "case: menu.dat with a bitmap after its samples"
rm -rf "${E2E_WORK:?}"/*
e2e_link_data gfx maps
e2e_copy_data sfx
add_objects "$E2E_WORK/sfx/menu.dat" BMP
expect_kinds "$E2E_WORK/sfx/menu.dat" SAMP SAMP SAMP BMP
e2e_write_settings music=1 sound=0 menufading=0
menu_sound_spread
e2e_log "spread $MENU_SPREAD"
[ "$MENU_SPREAD" -gt 2000 ] || e2e_fail "the menus were silent (spread $MENU_SPREAD)"

e2e_log "case: fonts.dat made by dat from truecolour grid pictures"
# The grids are drawn from the generated mono fonts. dat makes a font range
# of the picture's own depth: 15 from a 16-bit TGA, 16, 24 and 32 from BMPs.
# Each fonts.dat holds a font of every depth, two of them in front where the
# game draws from, and every start reads them all.
rm -rf "${E2E_WORK:?}"/*
e2e_link_data maps sfx
e2e_shadow_data gfx
fonts="$E2E_WORK/gfx/view/fonts.dat"
grids="$E2E_DIR/grids"
mkdir -p "$grids"
font_grid() {
    python3 "$(dirname "$0")/font_grid.py" "$@"
}
picture() {
    if [ "$2" = 15 ]; then echo "$grids/$1$2.tga"; else echo "$grids/$1$2.bmp"; fi
}
# Pixels of the last screenshot near the mask colour, magenta.
mask_pixels() {
    convert "$E2E_LAST_SHOT" -fuzz 10% -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}
# Pixels of the HUD numbers' row in the grids' ink, light yellow to orange.
ink_pixels() {
    convert "$E2E_LAST_SHOT" -crop 640x40+0+420 +repage \
        -fx 'r>0.95 && g>0.45 && g<0.99 && b>0.12 && b<0.32' -format '%[fx:int(mean*w*h+0.5)]' info:
}
for depth in 15 16 24 32; do
    font_grid grid "$TARVO_DATA/gfx/view/fonts.dat" 0 "$depth" "$(picture hud "$depth")"
    font_grid grid "$TARVO_DATA/gfx/view/fonts.dat" 1 "$depth" "$(picture names "$depth")"
done
for depths in "16 15 24 32" "24 32 16 15"; do
    read -r hud names hud2 names2 <<<"$depths"
    rm -f "$fonts"
    dat -a -s1 -n0 -t FONT "$fonts" "$(picture hud "$hud")" "$(picture names "$names")" \
        "$(picture hud "$hud2")" "$(picture names "$names2")" >/dev/null
    expect_kinds "$fonts" FONT FONT FONT FONT
    [ "$(font_grid depths "$fonts" | tr '\n' ' ')" = "$depths " ] ||
        e2e_fail "fonts.dat's ranges are of $(font_grid depths "$fonts" | tr '\n' ' '), expected $depths"
    for bpp in 8 16 32; do
        e2e_log "fonts of $depths bits in $bpp bits"
        # The aiming line takes a random colour each frame, now and then one
        # near the mask colour: without it only the fonts can show that.
        e2e_write_settings bpp="$bpp" director=0
        e2e_start
        e2e_watch_demo_and_exit "demo_${bpp}_fonts_${hud}_${names}"
        e2e_wait_exit 30
        e2e_expect_status 0
        e2e_expect_no_message
        # The glyphs' ground is the mask colour and must never show. From 16
        # bits up the HUD numbers keep the fonts' own ink (in 8 bits the
        # glyphs take the text's colour; the mono fonts never have this ink).
        magenta="$(mask_pixels)"
        [ "$magenta" = 0 ] || e2e_fail "$magenta pixels of the mask colour were drawn"
        if [ "$bpp" != 8 ]; then
            ink="$(ink_pixels)"
            [ "$ink" -gt 100 ] || e2e_fail "the HUD numbers are not in the fonts' ink ($ink pixels)"
        fi
    done
done
e2e_log "ok"
