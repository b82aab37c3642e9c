#!/usr/bin/env bash
# Another client takes the display from the game. Its X connection killed
# (xkill of its window) while a message box waits: the game ends with status
# 1 and its line on standard error, and the box goes with it. Its window
# destroyed (an X protocol error at the game's next drawing) in the menu or
# in a match: the same way out, within 3 s, with no core, no crash and the
# settings file untouched. TAKEN_RUNS runs of each window case (default 3):
# the fault was a race between the library's thread and the main thread.
. "$(dirname "$0")/endings_lib.sh"
endings_setup

# setup | drive | the box's text
box_cases=(
    "no_sound_device|-|Error initialising sound system"
    "unwritable_settings|at_exit|Unable to open ini file for write!!"
)

for row in "${box_cases[@]}"; do
    IFS='|' read -r setup drive waiting <<<"$row"
    what="connection killed at '$waiting'"
    e2e_log "case: $what"
    rm -rf "${E2E_WORK:?}"/* "$E2E_SETTINGS"
    e2e_link_data
    cp "$HOME/.asoundrc" "$E2E_DIR/asoundrc.kept"
    "$setup"
    endings_waiting_box
    : >"$E2E_MESSAGES"
    endings_launch plain
    [ "$drive" = - ] || "$drive"
    e2e_wait_box
    sleep 0.3
    xkill -id "$(endings_game_window)" >/dev/null
    endings_end 30 || e2e_fail "$what: still running 3 s after"
    [ "$ENDINGS_STATUS" = 1 ] || e2e_fail "$what: status $ENDINGS_STATUS, expected 1"
    grep -q "Lost the connection to the X display" "$E2E_DIR/stderr.txt" ||
        e2e_fail "$what: no line on standard error"
    e2e_expect_message "$waiting"
    sleep 0.3
    left="$(endings_boxes_left)"
    [ -z "$left" ] || e2e_fail "$what: a box outlived the game (pid $left)"
    ! e2e_box_showing || e2e_fail "$what: the box stayed on screen"
    endings_release
    cp "$E2E_DIR/asoundrc.kept" "$HOME/.asoundrc"
    e2e_log "$what: status $ENDINGS_STATUS within $ENDINGS_TENTHS/10 s"
done

rm -rf "${E2E_WORK:?}"/* "$E2E_SETTINGS"
e2e_link_data
e2e_write_settings name=Pepa mapnum=2 aicount=3 music=0 controls=0 daynight=2
cp "$E2E_SETTINGS" "$E2E_DIR/settings.before"
for state in menu match; do
    for run in $(seq "${TAKEN_RUNS:-3}"); do
        what="window destroyed in the $state (run $run)"
        : >"$E2E_MESSAGES"
        endings_start "$state"
        "$TARVO_TESTBIN/destroy_window" "$(endings_game_window)" ||
            e2e_fail "$what: the window could not be destroyed"
        endings_end 30 || e2e_fail "$what: still running 3 s after"
        endings_expect_lost "$what"
        endings_release
        e2e_log "$what: status $ENDINGS_STATUS within $ENDINGS_TENTHS/10 s"
    done
done
e2e_log "ok"
