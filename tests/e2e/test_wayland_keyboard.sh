#!/usr/bin/env bash
# On a Wayland desktop (GNOME's compositor, headless, X programs through
# Xwayland), with keys and the mouse sent through the compositor's own
# virtual devices, the game has the keyboard however it was started: with
# nothing holding the keyboard before (from a launcher), with a Wayland
# terminal holding it, with an X program's window holding it. In each the
# keys rename the player in the settings menu and leave by EXIT (status 0,
# the name saved); then no window of the game is left, and what held the
# keyboard before has it again. The picture is the desktop-sized window on
# top of every other. A missing loading picture: its box answered by Return,
# status 1. A damaged fonts.dat with the whole data installed: its boxes
# answered, then the keys reach the menu again, and the EXIT box. A match
# with the keyboard-and-mouse scheme: the mouse turns the soldier on and on
# to either side, well past the width of the screen, the left button fires,
# P pauses and Enter goes on, Escape ends the match.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/box_lib.sh"
. "$(dirname "$0")/match_lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
wayland_setup
e2e_need_data
[ ! -e /usr/share/tarvo ] || e2e_skip "/usr/share/tarvo holds data that would stand in for the damaged file"
command -v foot >/dev/null || e2e_skip "no foot (package foot)"
command -v xlogo >/dev/null || e2e_skip "no xlogo (package x11-apps)"
e2e_use_place
box_real_messages
wayland_start
. "$(dirname "$0")/wayland_cases.sh"

# While the match runs, each frame draws the aiming line in a new colour;
# paused, none is drawn.
paused_and_on() {
    local paused angle
    e2e_key p
    sleep 0.5
    game_shot paused_a 640x400
    sleep 0.5
    game_shot paused_b 640x400
    paused="$(shot_diff "$E2E_DIR/paused_a.png" "$E2E_DIR/paused_b.png" 640x400+0+0)"
    [ "$paused" -eq 0 ] || e2e_fail "P did not pause the match ($paused pixels changed)"
    # The pause reads Enter held, every tenth of a second.
    hold_key Return 0.4
    sleep 1
    angle="$(settled_angle)" || e2e_fail "after the pause"
    e2e_log "paused, and on again aiming at $angle degrees"
}

match_by_mouse() {
    local fired
    fresh_game
    e2e_link_data
    e2e_write_settings sound=0 music=0 controls=1 aicount=0 autorun=0 director=1
    E2E_TIMEOUT=300 e2e_start
    sleep 2
    match_start_killme
    sleep 5
    game_on_top "the match"
    turns_with_mouse right 5
    turns_with_mouse left -5
    paused_and_on
    game_shot before_fire
    wayland_button 272 1
    sleep 0.6
    wayland_button 272 0
    sleep 0.3
    game_shot fired
    fired="$(shot_diff "$E2E_DIR/before_fire.png" "$E2E_DIR/fired.png" 400x75+0+405)"
    [ "$fired" -gt 0 ] || e2e_fail "the left button did not fire"
    e2e_log "the left button fired ($fired pixels of the ammunition changed)"
    match_escape
    match_leave_game
    e2e_wait_exit 30
    e2e_expect_status 0
}

for holder in nothing terminal xlogo; do
    menus_to_exit "$holder"
done
no_loading_picture
damaged_fonts_then_exit
match_by_mouse
e2e_log "ok"
