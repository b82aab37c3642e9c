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

# Walk: the start point is random and may face a wall or a map edge where
# the camera stands still, so turn with the mouse and try again a few times.
moved=0
before="$E2E_DIR/start.png"
for attempt in 1 2 3 4 5; do
    [ "$attempt" = 1 ] || { xdotool mousemove_relative -- 150 0; sleep 0.5; }
    hold_key w 1.5
    sleep 0.3
    e2e_shot walked
    moved="$(shot_diff "$before" "$E2E_DIR/walked.png" 640x400+0+0)"
    e2e_log "walking, attempt $attempt: $moved pixels changed"
    [ "$moved" -gt 20000 ] && break
    cp "$E2E_DIR/walked.png" "$E2E_DIR/walked_before.png"
    before="$E2E_DIR/walked_before.png"
done
[ "$moved" -gt 20000 ] || e2e_fail "W did not walk ($moved)"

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
