#!/usr/bin/env bash
# Objects the game does not use, added with the dat tool after the ones it
# does, are no reason to refuse a datafile: fonts.dat with a bitmap and a
# palette after its two fonts starts the game, and menu.dat with a bitmap
# after its three samples still sounds in the menus. -n0 keeps the objects in
# the order they were added; by default dat sorts them by name.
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
e2e_log "ok"
