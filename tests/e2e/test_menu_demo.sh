#!/usr/bin/env bash
# DEMO runs until a key; that key is not taken by the main menu, which comes
# back with DEMO still selected.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings menufading=0

row_level() {
    convert "$1" -crop "200x26+100+$(($2 + 2))" +repage -colorspace gray \
        -format '%[fx:int(maxima*1000)]' info:
}

e2e_start
sleep 2
e2e_key Down
e2e_shot menu
e2e_key Return
sleep 4
e2e_shot demo
[ "$(compare -metric AE "$E2E_DIR/menu.png" "$E2E_DIR/demo.png" null: 2>&1 || true)" -gt 50000 ] ||
    e2e_fail "no demo on show"
# Down would move the selection if the menu took it.
e2e_key Down
sleep 2.5
e2e_running || e2e_fail "the game ended with the demo"
e2e_shot after
[ "$(row_level "$E2E_DIR/after.png" 220)" -gt 850 ] || e2e_fail "DEMO is not selected after the demo"
[ "$(row_level "$E2E_DIR/after.png" 260)" -lt 650 ] || e2e_fail "the key that ended the demo moved the menu"

e2e_exit_from_demo
e2e_log "ok"
