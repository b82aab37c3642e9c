#!/usr/bin/env bash
# On KDE's Wayland desktop (its compositor headless, X programs through
# Xwayland), with keys and the mouse sent through the compositor's own
# virtual devices, the game has the keyboard however it was started: with
# nothing, a Wayland terminal or an X program holding the keyboard before; a
# box is answered by Return. In a match with the keyboard-and-mouse scheme
# the mouse turns the soldier either way from its first motion, wherever the
# desktop's pointer lay before the game started (the output's middle or
# either edge), turned right first or left first.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/box_lib.sh"
. "$(dirname "$0")/match_lib.sh"
WAYLAND_COMPOSITOR=kwin
. "$(dirname "$0")/wayland_lib.sh"
wayland_setup
e2e_need_data
command -v weston-terminal >/dev/null || e2e_skip "no weston-terminal (package weston)"
command -v xlogo >/dev/null || e2e_skip "no xlogo (package x11-apps)"
e2e_use_place
box_real_messages
wayland_start
. "$(dirname "$0")/wayland_cases.sh"

# turned_from PLACE X FIRST: the desktop's pointer at X of the output's
# middle row before the game starts; four groups of motions to the FIRST
# side, then two to the other, each turn the soldier.
turned_from() {
    local place="$1" x="$2" first="$3" dx=5
    fresh_game
    e2e_link_data
    e2e_write_settings sound=0 music=0 controls=1 aicount=0 autorun=0 director=1
    wayland_place "$x" 540
    E2E_TIMEOUT=120 e2e_start
    sleep 2
    match_start_killme
    sleep 3
    game_on_top "the match, the pointer at the $place"
    [ "$first" = right ] || dx=-5
    turns_with_mouse "$first" "$dx" 4
    if [ "$first" = right ]; then turns_with_mouse left -5 2; else turns_with_mouse right 5 2; fi
    match_escape
    match_leave_game
    e2e_wait_exit 30
    e2e_expect_status 0
    e2e_log "the pointer at the $place, turned $first first: each way turned"
}

for holder in nothing terminal xlogo; do
    menus_to_exit "$holder"
done
no_loading_picture
# place    x     first
while read -r place x first; do
    turned_from "$place" "$x" "$first"
done <<'CASES'
middle     960   right
middle     960   left
left-edge  0     right
left-edge  0     left
right-edge 1919  right
right-edge 1919  left
CASES
e2e_log "ok"
