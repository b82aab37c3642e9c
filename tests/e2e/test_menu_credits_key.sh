#!/usr/bin/env bash
# A key pressed during the credits ends them after the frame that sees it.
# At the slowest game speed the whole credits last 13.6 s (136 frames of
# 100 ms), so a game that ignored the key would still be running long after
# the few seconds it is given here to end.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings gamespeed=10 screeneffects=0 menufading=0

now_ms() {
    date +%s%3N
}

e2e_start
sleep 2
e2e_key Up
xdotool key Return
credits_start="$(now_ms)"
sleep 1.5
e2e_shot credits
[ "$(convert "$E2E_DIR/credits.png" -fx 'r>0.9 && g<0.2 && b<0.2' -format '%[fx:int(mean*w*h)]' info:)" -gt 100 ] ||
    e2e_fail "no red credits title"
e2e_running || e2e_fail "the credits ended before the key"

xdotool key space
pressed="$(now_ms)"
e2e_wait_exit 5
ended="$(now_ms)"
e2e_log "credits shown for $((pressed - credits_start)) ms, ended $((ended - pressed)) ms after the key"
e2e_expect_status 0
e2e_expect_no_message
e2e_expect_settings_lines 20
e2e_log "ok"
