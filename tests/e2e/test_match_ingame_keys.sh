#!/usr/bin/env bash
# The in-game keys of a KILL ME match: F, R, F3, F5 and F6 each add their
# line; P freezes the picture until Enter is held, and a key typed during the
# pause acts once it has ended; F6 shows the dark terrain classes, F5 the
# ground again.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/match_lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings controls=0 aicount=0 autorun=0 director=0 music=0 effects=0

expect_lines() {
    local n
    n="$(shot_message_lines "$E2E_LAST_SHOT")"
    [ "$n" = "$1" ] || e2e_fail "$2: $n message lines, expected $1"
}

# The start point is random: a power-up lying there is picked at once and
# says so. Such a match is left for another.
e2e_start
match_start_killme_shown
for attempt in 1 2 3; do
    sleep 2
    e2e_shot start
    [ "$(shot_message_lines "$E2E_LAST_SHOT")" = 0 ] && break
    e2e_log "a message at the start of match $attempt: another match"
    match_escape
    menu_wait_screen single_menu title 220 $MENU_SUB_ROWS
    e2e_key Return
done
expect_lines 0 "at the start"

e2e_key f
sleep 0.5
e2e_shot director
expect_lines 1 "after F"

e2e_key p
sleep 0.5
e2e_shot paused1
e2e_key r
sleep 1
e2e_shot paused2
[ "$(shot_diff "$E2E_DIR/paused1.png" "$E2E_DIR/paused2.png" 640x480+0+0)" = 0 ] ||
    e2e_fail "the picture changed during the pause"
[ "$(shot_diff "$E2E_DIR/director.png" "$E2E_DIR/paused1.png" 640x480+0+0)" -gt 0 ] ||
    e2e_fail "no pause picture"
hold_key Return 0.5
sleep 0.5
e2e_shot resumed
expect_lines 2 "after the pause with R typed in it"
# Standing still again, the soldier walks onto no power-up.
e2e_key r
sleep 0.5
e2e_shot standing
expect_lines 3 "after R again"

e2e_key F3
sleep 0.5
e2e_shot cleaned
expect_lines 4 "after F3"
day="$(shot_brightness "$E2E_LAST_SHOT" 640x260+0+140)"

e2e_key F6
sleep 0.5
e2e_shot walkground
expect_lines 5 "after F6"
walk="$(shot_brightness "$E2E_LAST_SHOT" 640x260+0+140)"

e2e_key F5
sleep 0.5
e2e_shot ground
expect_lines 6 "after F5"
back="$(shot_brightness "$E2E_LAST_SHOT" 640x260+0+140)"
e2e_log "brightness: ground $day, walk ground $walk, ground again $back"
[ "$walk" -lt $((day / 3)) ] || e2e_fail "F6 did not show the terrain classes"
[ "$back" -gt $((day * 2 / 3)) ] || e2e_fail "F5 did not bring the ground back"

match_escape
match_leave_game
e2e_wait_exit 30
e2e_expect_status 0
e2e_expect_no_message
e2e_log "ok"
