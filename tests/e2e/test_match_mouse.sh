#!/usr/bin/env bash
# The keyboard-and-mouse scheme in a KILL ME match at half size, after the
# zoom: a sideways mouse move turns the soldier, W walks, the left button
# fires (the ammunition count changes).
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/match_lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings controls=1 aicount=0 autorun=0 director=0 music=0 resolution=1

e2e_start
match_start_killme_shown
sleep 5
e2e_shot start

xdotool mousemove 420 240
sleep 0.5
e2e_shot turned
xdotool mousemove 320 240
sleep 0.3

turn_right() {
    xdotool mousemove_relative -- 150 0
    sleep 0.5
}
match_walk "$E2E_DIR/start.png" w turn_right
[ "$MATCH_MOVED" -gt 20000 ] || e2e_fail "W did not walk ($MATCH_MOVED)"

xdotool mousedown 1
sleep 0.6
xdotool mouseup 1
sleep 0.3
e2e_shot fired
hud="$(shot_diff "$E2E_DIR/walked.png" "$E2E_DIR/fired.png" 400x75+0+405)"
[ "$hud" -gt 0 ] || e2e_fail "the left button did not fire"

match_escape
match_leave_game
e2e_wait_exit 30
e2e_expect_status 0
e2e_expect_no_message
e2e_log "ok"
