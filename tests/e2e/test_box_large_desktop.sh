#!/usr/bin/env bash
# On a desktop larger than the game's 640x480 (Xorg, dummy driver, with the
# video mode extension) the monitor shows only the 640x480 at the viewport
# while the game plays. Every box lies inside that picture, wholly where it
# fits, else from its left edge, and Return typed without moving the pointer
# answers it, wherever the pointer was in the game's window (here near its
# lower right corner) when the box came: an installed game (data only in /usr/local/share/tarvo) with its
# shot sounds damaged gives "Chybny soubor ..." at start-up and goes on to the
# menu; with ~/.tarvo a directory EXIT gives "Unable to open ini file for
# write!!" and the game ends with status 0. A HOME with a long name makes the
# EXIT box wider than the picture.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/box_lib.sh"
box_setup
e2e_need_data
[ ! -e /usr/share/tarvo ] || e2e_skip "/usr/share/tarvo holds data that would stand in for the damaged file"
e2e_use_place
box_real_messages
SHORT_HOME="$HOME"

installed_damaged_sound() {
    ln -s "$TARVO_DATA/gfx" "$E2E_PLACE/gfx"
    ln -s "$TARVO_DATA/maps" "$E2E_PLACE/maps"
    mkdir "$E2E_PLACE/sfx"
    cp "$TARVO_DATA/sfx/menu.dat" "$E2E_PLACE/sfx/"
    head -c 2000 "$TARVO_DATA/sfx/shoots.dat" >"$E2E_PLACE/sfx/shoots.dat"
}

# A HOME of its own (its sound sent to a file as the usual one's), holding
# ~/.tarvo as a directory: the defaults are read, the write at EXIT fails.
home_of() {
    case "$1" in
        short) HOME="$SHORT_HOME" ;;
        long) HOME="$SHORT_HOME/$(printf 'a_home_with_a_long_name_%.0s' 1 2 3 4 5)" ;;
    esac
    mkdir -p "$HOME"
    [ -e "$HOME/.asoundrc" ] || cp "$SHORT_HOME/.asoundrc" "$HOME/"
    E2E_SETTINGS="$HOME/.tarvo"
    mkdir "$E2E_SETTINGS"
}

# box_in_view_answered WHAT: the next box shows inside the picture while the
# game's mode is set, and Return typed where the pointer is answers it.
box_in_view_answered() {
    box_window 30 || e2e_fail "$1: no box on screen within 30 s"
    [ "$(box_mode)" = 640x480 ] || e2e_skip "the game did not switch this Xorg to 640x480 ($(box_mode))"
    box_expect_in_view "$1"
    sleep 0.3
    box_answer "$BOX_WID" typed
    box_expect_gone "Return typed at $1"
    BOX_COUNT=$((BOX_COUNT + 1))
}

# In the game's window, far from its middle.
pointer_to_corner() {
    xdotool mousemove 630 470
}

to_exit() {
    box_expect_grabbed "in the menu after the box"
    pointer_to_corner
    sleep 1
    e2e_key Up Return
    sleep 1
    e2e_key space
}

# Xorg configuration | desktop | HOME
cases=(
    "xorg-dummy-1080.conf|1920x1080|short"
    "xorg-dummy-1080.conf|1920x1080|long"
    "xorg-dummy.conf|1024x768|short"
)

for row in "${cases[@]}"; do
    IFS='|' read -r conf desktop home <<<"$row"
    what="$desktop desktop, $home HOME"
    e2e_log "case: $what"
    box_start_xorg "$conf"
    [ "$(box_mode)" = "$desktop" ] || e2e_fail "Xorg started in $(box_mode), not $desktop"
    rm -rf "${E2E_WORK:?}"/* "${E2E_PLACE:?}"/* "$SHORT_HOME/.tarvo" "$SHORT_HOME"/a_home_* \
        "$E2E_DIR/box.pid"
    : >"$E2E_MESSAGES"
    installed_damaged_sound
    home_of "$home"
    BOX_COUNT=0
    E2E_START_DELAY=0 e2e_start
    pointer_to_corner
    box_in_view_answered "$what, start-up box"
    e2e_expect_message "Chybny soubor /usr/local/share/tarvo/sfx/shoots.dat"
    to_exit
    box_in_view_answered "$what, EXIT box"
    e2e_expect_message "Unable to open ini file for write!!"
    e2e_wait_exit 15
    e2e_expect_status 0
    ! grep -qF "Unable to open" "$E2E_DIR/stdout.txt" || e2e_fail "$what: the EXIT box did not end by its OK"
    box_stop_xorg
    e2e_log "$what: both boxes in sight and answered, status 0"
done
e2e_log "ok"
