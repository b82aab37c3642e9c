#!/usr/bin/env bash
# A signal while a message box waits for OK, or while start-up or shut-down
# waits in a call that does not return (a FIFO as the settings file), ends the
# game by that signal within a second: the box closes with it and no further
# box opens.
# Sent to the game alone (kill) or to its process group (a terminal's Ctrl+C,
# which reaches the box too).
. "$(dirname "$0")/signal_lib.sh"
signal_setup
e2e_waiting_messages

damaged_fonts() {
    rm -f "$E2E_WORK/gfx"
    e2e_shadow_data gfx
    rm -f "$E2E_WORK/gfx/view/fonts.dat"
    head -c 1000 "$TARVO_DATA/gfx/view/fonts.dat" >"$E2E_WORK/gfx/view/fonts.dat"
    e2e_write_settings sound=0 music=0
}

# setup | what the game is doing (a box's text, or "fifo") | how far to drive it | signal | to
cases=(
    "damaged_fonts|Chybny soubor gfx/view/fonts.dat|-|TERM|game"
    "damaged_fonts|Chybny soubor gfx/view/fonts.dat|-|INT|group"
    "damaged_fonts|Chybny soubor gfx/view/fonts.dat|-|QUIT|game"
    "no_sound_device|Error initialising sound system|-|HUP|game"
    "no_sound_device|Error initialising sound system|-|INT|group"
    "unwritable_settings|Unable to open ini file for write!!|at_exit|TERM|game"
    "unwritable_settings|Unable to open ini file for write!!|at_exit|INT|group"
    "fifo_settings|fifo|-|INT|group"
    "fifo_settings|fifo|-|TERM|game"
    "fed_fifo_settings|fifo|at_exit|HUP|game"
    "fed_fifo_settings|fifo|at_exit|INT|group"
)

for row in "${cases[@]}"; do
    IFS='|' read -r setup waiting drive name to <<<"$row"
    what="at '$waiting' ($setup, sent to the $to)"
    e2e_log "case: SIG$name $what"
    rm -rf "${E2E_WORK:?}"/* "$E2E_SETTINGS" "$E2E_DIR/box.pid" "$E2E_DIR/box.close"
    e2e_link_data
    signal_settings
    rm -f "$E2E_SETTINGS"
    cp "$E2E_DIR/home/.asoundrc" "$E2E_DIR/asoundrc.kept"
    "$setup"
    : >"$E2E_MESSAGES"
    SIGNAL_GROUP=""
    [ "$to" = game ] || SIGNAL_GROUP=1
    signal_launch "$name"
    [ "$drive" = - ] || "$drive"
    if [ "$waiting" = fifo ]; then
        sleep 1.5
        e2e_running || e2e_fail "the game did not wait for the FIFO"
    else
        e2e_wait_box
        sleep 0.3
    fi
    signal_send_and_wait "$name" 10
    expected=$((128 + $(kill -l "$name")))
    [ "$SIGNAL_STATUS" = "$expected" ] ||
        e2e_fail "SIG$name $what: status $SIGNAL_STATUS, expected $expected"
    ! grep -q "Shutting down Allegro" "$E2E_DIR/stderr.txt" ||
        e2e_fail "SIG$name $what: the library's emergency shut-down ran"
    if [ "$waiting" = fifo ]; then
        e2e_expect_no_message
    else
        [ "$(wc -l <"$E2E_DIR/box.pid")" = 1 ] || e2e_fail "SIG$name $what: another box opened"
        e2e_expect_message "$waiting"
        sleep 0.2
        ! e2e_box_showing || e2e_fail "SIG$name $what: the box stayed on screen"
    fi
    case "$setup" in
        unwritable_settings) [ ! -e "$E2E_DIR/nowhere" ] || e2e_fail "something was written" ;;
        *fifo_settings) [ -p "$E2E_SETTINGS" ] || e2e_fail "the FIFO was replaced" ;;
    esac
    cp "$E2E_DIR/asoundrc.kept" "$HOME/.asoundrc"
    e2e_log "SIG$name $what: status $SIGNAL_STATUS within $SIGNAL_TENTHS/10 s"
done
e2e_log "ok"
