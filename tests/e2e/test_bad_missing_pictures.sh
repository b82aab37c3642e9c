#!/usr/bin/env bash
# One picture missing from the data at start-up, one game run per row: the
# loader's message, then "Failed in loading GFX !" naming the file (the menu
# picture has a message of its own), status 1 so that whoever started the game
# sees it did not start, and no settings file written.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
for place in /usr/local/share/tarvo /usr/share/tarvo; do
    [ ! -e "$place/gfx" ] || e2e_skip "$place holds data that would stand in for the missing file"
done

# removed file | name shown in the message | then shown
cases=(
    "gfx/font/K.BMP|K.BMP|Failed in loading GFX !"
    "gfx/view/V3.bmp|V3.bmp|Failed in loading GFX !"
    "gfx/deads/DEAD23.BMP|DEAD23.BMP|Failed in loading GFX !"
    "gfx/other/menu.jpg|Missing file gfx/other/menu.jpg|"
)

for row in "${cases[@]}"; do
    IFS='|' read -r file shown then <<<"$row"
    e2e_log "case: $file missing"
    rm -rf "$E2E_WORK"/*
    ln -s "$TARVO_DATA/maps" "$E2E_WORK/maps"
    ln -s "$TARVO_DATA/sfx" "$E2E_WORK/sfx"
    e2e_shadow_data gfx
    e2e_remove_data "$file"
    rm -f "$E2E_SETTINGS"
    : >"$E2E_MESSAGES"
    e2e_start
    e2e_wait_exit 30
    e2e_expect_status 1
    [ -z "$then" ] || e2e_expect_message "$then"
    e2e_expect_message "$shown"
    e2e_expect_no_settings
done
e2e_log "ok"
