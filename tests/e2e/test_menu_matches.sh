#!/usr/bin/env bash
# KILL ME and ALL VS ALL both start a match from the single-player menu;
# Escape brings back the menu on the row that started it.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings aicount=2 menufading=0

row_level() {
    convert "$1" -crop "200x26+100+$(($2 + 2))" +repage -colorspace gray \
        -format '%[fx:int(maxima*1000)]' info:
}

# Pixels that differ between two screenshots.
shot_diff() {
    compare -metric AE "$1" "$2" null: 2>&1 || true
}

escape_match() {
    xdotool keydown Escape
    sleep 0.4
    xdotool keyup Escape
    sleep 2
}

e2e_start
sleep 2
e2e_key Return
sleep 0.5
e2e_shot menu
e2e_key Down Down Return
sleep 4
e2e_shot killme
[ "$(shot_diff "$E2E_DIR/menu.png" "$E2E_DIR/killme.png")" -gt 50000 ] || e2e_fail "no KILL ME match on show"
escape_match
e2e_running || e2e_fail "the game ended with the match"
e2e_shot after_killme
[ "$(row_level "$E2E_DIR/after_killme.png" 220)" -gt 850 ] || e2e_fail "KILL ME is not selected after the match"

e2e_key Down Return
sleep 4
e2e_shot allvsall
[ "$(shot_diff "$E2E_DIR/menu.png" "$E2E_DIR/allvsall.png")" -gt 50000 ] || e2e_fail "no ALL VS ALL match on show"
escape_match
e2e_shot after_allvsall
[ "$(row_level "$E2E_DIR/after_allvsall.png" 260)" -gt 850 ] || e2e_fail "ALL VS ALL is not selected after the match"

e2e_key Down Return
sleep 0.5
e2e_key Up Return
sleep 1
e2e_key space
e2e_wait_exit 30
e2e_expect_status 0
e2e_expect_no_message
e2e_expect_settings_lines 20
e2e_log "ok"
