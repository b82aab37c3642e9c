#!/usr/bin/env bash
# A signal at a waiting message box, or while start-up or EXIT waits on a
# FIFO as the settings file, where the setup is unlike a shell's: a parent
# that ignores SIGTERM (the box inherits that), no /proc, a pid namespace
# without its own /proc, the game as pid 1 of a pid namespace (where the
# kernel drops a signal the game raises at itself). The game ends by the
# signal within 2 s and no box outlives it.
. "$(dirname "$0")/endings_lib.sh"
endings_setup

# how the game is started | setup | what it waits at: its box's text, or fifo | drive | signal | to
cases=(
    "ignore_term|no_sound_device|Error initialising sound system|-|INT|group"
    "ignore_term|no_sound_device|Error initialising sound system|-|INT|game"
    "ignore_term|unwritable_settings|Unable to open ini file for write!!|at_exit|INT|group"
    "no_proc|no_sound_device|Error initialising sound system|-|TERM|game"
    "no_proc|no_sound_device|Error initialising sound system|-|INT|group"
    "pidns|no_sound_device|Error initialising sound system|-|TERM|game"
    "pidns|unwritable_settings|Unable to open ini file for write!!|at_exit|HUP|game"
    "pid1|no_sound_device|Error initialising sound system|-|TERM|game"
    "pid1|fifo_settings|fifo|-|TERM|game"
    "pid1|fed_fifo_settings|fifo|at_exit|TERM|game"
)

for row in "${cases[@]}"; do
    IFS='|' read -r how setup waiting drive name to <<<"$row"
    what="SIG$name to the $to at '$waiting' ($setup, started $how)"
    e2e_log "case: $what"
    rm -rf "${E2E_WORK:?}"/* "$E2E_SETTINGS"
    e2e_link_data
    cp "$E2E_DIR/home/.asoundrc" "$E2E_DIR/asoundrc.kept"
    "$setup"
    endings_waiting_box
    : >"$E2E_MESSAGES"
    endings_launch "$how"
    if [ "$drive" != - ]; then
        "$drive"
    fi
    if [ "$waiting" = fifo ]; then
        sleep 1.5
        endings_game_alive || e2e_fail "$what: the game did not wait for the FIFO"
    else
        e2e_wait_box
        sleep 0.3
    fi
    endings_send "$name" "$to"
    endings_end 20 || e2e_fail "$what: still running 2 s after the signal"
    expected=$((128 + $(kill -l "$name")))
    [ "$ENDINGS_STATUS" = "$expected" ] ||
        e2e_fail "$what: status $ENDINGS_STATUS, expected $expected"
    ! grep -q "Shutting down Allegro" "$E2E_DIR/stderr.txt" ||
        e2e_fail "$what: the library's emergency shut-down ran"
    sleep 0.3
    left="$(endings_boxes_left)"
    [ -z "$left" ] || e2e_fail "$what: a box outlived the game (pid $left)"
    if [ "$waiting" = fifo ]; then
        e2e_expect_no_message
        [ -p "$E2E_SETTINGS" ] || e2e_fail "$what: the FIFO was replaced"
    else
        [ "$(wc -l <"$E2E_DIR/box.pid")" = 1 ] || e2e_fail "$what: another box opened"
        e2e_expect_message "$waiting"
        # The stand-in's own pid means something here only outside a pid namespace.
        if [ "${how#pid}" = "$how" ] && e2e_box_showing; then
            e2e_fail "$what: the box stayed on screen"
        fi
    fi
    endings_release
    cp "$E2E_DIR/asoundrc.kept" "$HOME/.asoundrc"
    e2e_log "$what: status $ENDINGS_STATUS within $ENDINGS_TENTHS/10 s"
done
e2e_log "ok"
