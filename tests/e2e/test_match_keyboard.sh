#!/usr/bin/env bash
# A KILL ME match against no opponent in the keyboard scheme: the zoom, then
# walking scrolls the map, turning and firing play, Escape fades back to the
# single-player menu and the game ends cleanly.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/match_lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings controls=0 aicount=0 autorun=0 director=0 music=0

e2e_start
sleep 2
e2e_shot menu
match_start_killme
sleep 4
e2e_shot still1
sleep 1
e2e_shot still2
moved_still="$(shot_diff "$E2E_DIR/still1.png" "$E2E_DIR/still2.png" 640x400+0+0)"
e2e_log "standing: $moved_still pixels changed"
[ "$moved_still" -lt 4000 ] || e2e_fail "the picture changes while the player stands ($moved_still)"
[ "$(shot_diff "$E2E_DIR/menu.png" "$E2E_DIR/still1.png" 640x480+0+0)" -gt 50000 ] ||
    e2e_fail "no match on show"

# A quarter turn before each try.
hold_key Left 0.5
match_walk "$E2E_DIR/still2.png" Up hold_key Left 0.5
[ "$MATCH_MOVED" -gt 20000 ] || e2e_fail "walking did not move the view ($MATCH_MOVED)"

hold_key Control_L 1
e2e_shot fired

match_escape
e2e_shot after
[ "$(shot_diff "$E2E_DIR/walked.png" "$E2E_DIR/after.png" 640x480+0+0)" -gt 50000 ] ||
    e2e_fail "Escape did not end the match"
match_leave_game
e2e_wait_exit 30
e2e_expect_status 0
e2e_expect_no_message
e2e_log "ok"
