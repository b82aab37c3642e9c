#!/usr/bin/env bash
# Boxes shown while the game holds the keyboard and the pointer, answered by
# the player with the real xmessage: a click on OK, or Return over the box,
# with no window manager or under one that frames the box (metacity).
# The box goes within 15 s and the game goes on as after that box:
# - an installed game (data only in /usr/local/share/tarvo) started from an
#   empty directory, its shot sounds damaged: "Chybny soubor ..." at start-up,
#   then the menu, which holds the keyboard and pointer again and takes keys
#   down to EXIT (status 0);
# - ~/.tarvo a directory: "Unable to open ini file for write!!" at EXIT, then
#   the end, status 0.
# Before the EXIT box the game holds both (another client's grab is refused);
# the start-up box comes too soon after the screen is set for a loaded machine
# to see the grab reliably, so there it is the menu after the box that shows
# it. Any further box is answered the same way. A box closed by its OK leaves no text
# on standard output.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/box_lib.sh"
box_setup
e2e_need_data
[ ! -e /usr/share/tarvo ] || e2e_skip "/usr/share/tarvo holds data that would stand in for the damaged file"
e2e_use_place
box_real_messages

installed_damaged_sound() {
    ln -s "$TARVO_DATA/gfx" "$E2E_PLACE/gfx"
    ln -s "$TARVO_DATA/maps" "$E2E_PLACE/maps"
    mkdir "$E2E_PLACE/sfx"
    cp "$TARVO_DATA/sfx/menu.dat" "$E2E_PLACE/sfx/"
    head -c 2000 "$TARVO_DATA/sfx/shoots.dat" >"$E2E_PLACE/sfx/shoots.dat"
    e2e_write_settings sound=1 music=0
}

settings_directory() {
    e2e_link_data
    mkdir "$E2E_SETTINGS"
}

at_exit() {
    sleep 2
    e2e_key Up Return
    sleep 1
    e2e_key space
}

# After the start-up box: the menu has the keyboard and pointer back and
# takes keys.
menu_to_exit() {
    box_expect_grabbed "in the menu after the box"
    sleep 1
    e2e_key Up
    e2e_take_exit
}

# setup | how far to drive the game | grab seen before the box | the box |
# answer | what follows | window manager
cases=(
    "installed_damaged_sound|-|-|Chybny soubor /usr/local/share/tarvo/sfx/shoots.dat|click|menu_to_exit|-"
    "installed_damaged_sound|-|-|Chybny soubor /usr/local/share/tarvo/sfx/shoots.dat|return|menu_to_exit|-"
    "settings_directory|at_exit|grabbed|Unable to open ini file for write!!|click|e2e_wait_exit 15|-"
    "settings_directory|at_exit|grabbed|Unable to open ini file for write!!|return|e2e_wait_exit 15|-"
    "installed_damaged_sound|-|-|Chybny soubor /usr/local/share/tarvo/sfx/shoots.dat|click|menu_to_exit|metacity"
    "settings_directory|at_exit|grabbed|Unable to open ini file for write!!|click|e2e_wait_exit 15|metacity"
)

for row in "${cases[@]}"; do
    IFS='|' read -r setup drive before box answer follows wm <<<"$row"
    what="'$box' ($setup) answered by $answer"
    [ "$wm" = - ] || what="'$box' ($setup) answered by $answer under $wm"
    e2e_log "case: $what"
    [ "$wm" = - ] || box_start_wm "$wm"
    rm -rf "${E2E_WORK:?}"/* "${E2E_PLACE:?}"/* "$E2E_SETTINGS" "$E2E_DIR/box.pid"
    : >"$E2E_MESSAGES"
    "$setup"
    [ "$before" = - ] || box_watch_grab
    e2e_start
    [ "$drive" = - ] || "$drive"
    box_first 30
    [ "$before" = - ] || box_expect_grabbed_before "$what"
    box_answer_each "$answer"
    e2e_expect_message "$box"
    [ "$BOX_COUNT" -ge 1 ] || e2e_fail "$what: no box was answered"
    $follows
    e2e_expect_status 0
    ! grep -qF "$box" "$E2E_DIR/stdout.txt" || e2e_fail "$what: the box did not end by its OK"
    box_stop_wm
    e2e_log "$what: $BOX_COUNT box(es) answered, status 0"
done
e2e_log "ok"
