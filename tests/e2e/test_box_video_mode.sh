#!/usr/bin/env bash
# On an X server with the video mode extension (Xorg, dummy driver, desktop
# 1024x768) the game plays in 640x480, and every way it ends but SIGKILL gives
# the desktop its mode back: EXIT, a failed start, a signal at a box, while
# start-up blocks (before and after the screen is set), at a blocking write
# at EXIT and in the menu.
. "$(dirname "$0")/signal_lib.sh"
. "$(dirname "$0")/box_lib.sh"
box_setup
e2e_need_data
box_start_xorg
[ "$(box_mode)" = 1024x768 ] || e2e_fail "Xorg started in $(box_mode), not 1024x768"

damaged_fonts() {
    e2e_shadow_data gfx
    e2e_link_data maps sfx
    rm -f "$E2E_WORK/gfx/view/fonts.dat"
    head -c 1000 "$TARVO_DATA/gfx/view/fonts.dat" >"$E2E_WORK/gfx/view/fonts.dat"
    e2e_write_settings sound=0 music=0
}

no_loading_picture() {
    e2e_shadow_data gfx
    e2e_link_data maps sfx
    e2e_remove_data gfx/other/loading.bmp
    e2e_write_settings sound=0 music=0
}

plain() {
    e2e_link_data
    e2e_write_settings sound=0 music=0
}

# Nobody writes it: start-up blocks in reading it.
fifo_settings() {
    e2e_link_data
    mkfifo "$E2E_SETTINGS"
}

# The loading picture a FIFO nobody writes: loading blocks in opening it,
# with the screen set.
fifo_loading_picture() {
    e2e_shadow_data gfx
    e2e_link_data maps sfx
    e2e_remove_data gfx/other/loading.bmp
    mkfifo "$E2E_WORK/gfx/other/loading.bmp"
    e2e_write_settings sound=0 music=0
}

# Fed once, so start-up reads it (as empty) and the write at EXIT then waits
# for a reader that never comes.
fed_fifo_settings() {
    e2e_link_data
    mkfifo "$E2E_SETTINGS"
    (: >"$E2E_SETTINGS") &
}

# What the game is in when it is ended: a waiting box (its text), "blocked"
# (in a call that does not return) or "menu".
in_state() {
    case "$1" in
        blocked) sleep 1; e2e_running || e2e_fail "the game did not block" ;;
        menu) sleep 2; xdotool mousemove 320 240 ;;
        *) e2e_wait_box; sleep 0.3; e2e_expect_message "$1" ;;
    esac
}

# The ending: a signal, "exit" (EXIT taken in the menu) or "close" (the box
# answered; the game then ends by itself).
end_game() {
    case "$1" in
        exit) e2e_key Up; e2e_take_exit; SIGNAL_STATUS=$E2E_STATUS ;;
        close) touch "$E2E_DIR/box.close"; e2e_wait_exit 15; SIGNAL_STATUS=$E2E_STATUS ;;
        *) signal_send_and_wait "$1" 30 ;;
    esac
}

# setup | how far to drive it | what it is in | mode then | ending | status
cases=(
    "plain|-|menu|640x480|exit|0"
    "no_loading_picture|-|Chybi soubor : gfx/other/loading.bmp|640x480|close|1"
    "damaged_fonts|-|Chybny soubor gfx/view/fonts.dat|640x480|TERM|143"
    "damaged_fonts|-|Chybny soubor gfx/view/fonts.dat|640x480|INT|130"
    "damaged_fonts|-|Chybny soubor gfx/view/fonts.dat|640x480|HUP|129"
    "damaged_fonts|-|Chybny soubor gfx/view/fonts.dat|640x480|QUIT|131"
    "fifo_settings|-|blocked|1024x768|INT|130"
    "fifo_loading_picture|-|blocked|640x480|TERM|143"
    "fifo_loading_picture|-|blocked|640x480|QUIT|131"
    "fed_fifo_settings|at_exit|blocked|640x480|HUP|129"
    "fed_fifo_settings|at_exit|blocked|640x480|TERM|143"
    "plain|-|menu|640x480|TERM|143"
    "plain|-|menu|640x480|INT|130"
)

switched=""
for row in "${cases[@]}"; do
    IFS='|' read -r setup drive state during ending status <<<"$row"
    what="$ending in '$state' ($setup)"
    e2e_log "case: $what"
    rm -rf "${E2E_WORK:?}"/* "$E2E_SETTINGS" "$E2E_DIR/box.pid" "$E2E_DIR/box.close"
    : >"$E2E_MESSAGES"
    e2e_waiting_messages
    "$setup"
    signal_launch "$ending"
    [ "$drive" = - ] || "$drive"
    in_state "$state"
    if [ -z "$switched" ] && [ "$during" = 640x480 ]; then
        [ "$(box_mode)" = 640x480 ] || e2e_skip "the game did not switch this Xorg to 640x480 ($(box_mode))"
        switched=1
    fi
    box_expect_mode "$during" "$what, before the end"
    end_game "$ending"
    [ "$SIGNAL_STATUS" = "$status" ] || e2e_fail "$what: status $SIGNAL_STATUS, expected $status"
    box_expect_mode 1024x768 "$what, after the end"
    e2e_log "$what: status $SIGNAL_STATUS, the desktop back at 1024x768"
done
e2e_log "ok"
