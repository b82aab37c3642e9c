# The cases of the Wayland tests, on the desktop wayland_lib.sh starts: the
# game started with nothing, a Wayland terminal or an X program holding the
# keyboard, its boxes, and the mouse's turns in a match. Sourced after
# wayland_lib.sh, once wayland_start has run.
LIBRARY_WINDOW="Tarvo - Linux - port of 0.70"
AIM="$(dirname "$0")/aim_line.py"

fresh_game() {
    e2e_expect_no_autorepeat
    rm -rf "${E2E_WORK:?}"/* "${E2E_PLACE:?}"/* "$E2E_SETTINGS" "$E2E_DIR/box.pid"
    : >"$E2E_MESSAGES"
    BOX_COUNT=0
}

# The game's picture now into $E2E_DIR/NAME.png (its top CROP, default the
# whole of it).
game_shot() {
    import -window "$(wayland_game_window)" -crop "${2:-640x480}+0+0" +repage "$E2E_DIR/$1.png"
}

# The game's picture is the topmost window, as large as the desktop, and
# drawn (the compositor scales the game's 640x480 to the whole output).
game_on_top() {
    local tenths=0 top="" mean=0
    until case "$top" in *"(has no name): ()  1920x1080+0+0"*) true ;; *) false ;; esac; do
        [ "$tenths" -lt 50 ] || e2e_fail "$1: the topmost window is not the game's: $top"
        sleep 0.1
        tenths=$((tenths + 1))
        top="$(xwininfo -root -children | sed -n '/children:$/{n;p;q}')"
    done
    until [ "$mean" -gt 20 ]; do
        [ "$tenths" -lt 150 ] || e2e_fail "$1: the game's picture is black ($mean of 1000)"
        sleep 0.1
        tenths=$((tenths + 1))
        game_shot top
        mean="$(shot_brightness "$E2E_DIR/top.png" 640x480+0+0)"
    done
}

no_game_window() {
    ! xwininfo -root -tree | grep -F -e "$LIBRARY_WINDOW" >/dev/null ||
        e2e_fail "$1: the game's window is still there"
    [ -z "$(wayland_game_window)" ] || e2e_fail "$1: the game's fullscreen window is still there"
}

# A Wayland terminal takes what is typed into a file: once it shows a letter
# typed, it holds the keyboard. foot dies on KDE's virtual output.
TYPED="$E2E_DIR/wayland/typed.txt"
wayland_terminal() {
    case "$WAYLAND_COMPOSITOR" in
        gnome) wayland_client foot foot -e sh -c "exec cat >'$TYPED'" ;;
        kwin)
            printf '#!/bin/sh\nexec cat >"%s"\n' "$TYPED" >"$E2E_DIR/wayland/typist.sh"
            chmod +x "$E2E_DIR/wayland/typist.sh"
            wayland_client weston-terminal weston-terminal --shell="$E2E_DIR/wayland/typist.sh"
            ;;
    esac
}
terminal_has_keyboard() {
    local letter="$1" tries=0
    until grep -qx "$letter" "$TYPED" 2>/dev/null; do
        [ "$tries" -lt 30 ] || e2e_fail "the terminal does not get the keyboard"
        wayland_key "$letter" Return
        sleep 0.3
        tries=$((tries + 1))
    done
}

# Before the game starts: nothing, a Wayland terminal or an X program holds
# the keyboard.
hold_keyboard() {
    case "$1" in
        nothing) ;;
        terminal)
            wayland_terminal
            terminal_has_keyboard a
            ;;
        xlogo)
            wayland_client xlogo xlogo
            wayland_wait_active xlogo
            ;;
    esac
}

# ... and has it again after the game.
keyboard_back() {
    case "$1" in
        terminal) terminal_has_keyboard b ;;
        xlogo) wayland_wait_active xlogo ;;
    esac
}

menus_to_exit() {
    local holder="$1" last
    fresh_game
    e2e_link_data
    e2e_write_settings sound=0 music=0 name=NAME
    hold_keyboard "$holder"
    e2e_start
    sleep 2
    game_on_top "$holder"
    e2e_key Down Down Return
    sleep 0.5
    e2e_key BackSpace BackSpace BackSpace BackSpace
    e2e_type pepa
    e2e_key Down Down Down Down Return
    sleep 0.5
    e2e_exit_from_setting
    last="$(tail -n 1 "$E2E_SETTINGS")"
    [ "$last" = " 0 PEPA 1 10 1 1 1 0 0" ] || e2e_fail "$holder: the game line is '$last'"
    no_game_window "$holder"
    keyboard_back "$holder"
    wayland_end_clients
    e2e_log "the keyboard held by $holder before: menus, name and EXIT reached"
}

# Waits for the next box, answers it with Return typed through the
# compositor, which gives the box its keyboard. Nothing else of the desktop
# holds the keyboard to hand it back to after the box.
box_answered_by_return() {
    box_window 30 || e2e_fail "$1: no box on screen within 30 s"
    sleep 0.5
    wayland_key Return
    box_expect_gone "Return typed at $1"
    BOX_COUNT=$((BOX_COUNT + 1))
}

no_loading_picture() {
    fresh_game
    e2e_shadow_data gfx
    e2e_link_data maps sfx
    e2e_remove_data gfx/other/loading.bmp
    e2e_write_settings sound=0 music=0
    E2E_START_DELAY=0 e2e_start
    box_answered_by_return "the missing loading picture"
    e2e_expect_message "Chybi soubor : gfx/other/loading.bmp"
    e2e_wait_exit 15
    e2e_expect_status 1
    no_game_window "after the missing loading picture"
}

damaged_fonts_then_exit() {
    fresh_game
    box_damaged_fonts_data
    E2E_START_DELAY=0 e2e_start
    box_answered_by_return "the damaged fonts, first box"
    while box_window 3; do
        box_answered_by_return "the damaged fonts, box $((BOX_COUNT + 1))"
    done
    e2e_expect_message "Chybny soubor gfx/view/fonts.dat"
    sleep 2
    game_on_top "after the boxes"
    e2e_key Up Return
    sleep 1
    e2e_key space
    box_answered_by_return "the EXIT box"
    e2e_expect_message "Unable to open ini file for write!!"
    e2e_wait_exit 15
    e2e_expect_status 0
}

# The aiming line's angle now, in the game's picture; fails where the line
# is not what differs between two pictures a tenth of a second apart.
aim_angle() {
    local w
    w="$(wayland_game_window)"
    import -window "$w" -crop 640x400+0+0 +repage "$E2E_DIR/aim_a.png"
    sleep 0.1
    import -window "$w" -crop 640x400+0+0 +repage "$E2E_DIR/aim_b.png"
    python3 "$AIM" "$E2E_DIR/aim_a.png" "$E2E_DIR/aim_b.png"
}

# The aiming line's angle once the soldier has stopped turning: two readings
# in a row agree. On a loaded machine the game takes motions late and its
# pictures may come late, so a line not seen is looked for again. Fails,
# saying why on standard error, after some 20 tries.
settled_angle() {
    local now="" next="" tries=0
    while :; do
        if next="$(aim_angle)"; then
            if [ -n "$now" ] &&
                awk -v a="$now" -v b="$next" 'BEGIN { d = b - a; if (d < 0) d = -d; exit !(d < 3 || d > 357) }'; then
                break
            fi
            now="$next"
        else
            cp "$E2E_DIR/aim_a.png" "$E2E_DIR/unseen_a.png"
            cp "$E2E_DIR/aim_b.png" "$E2E_DIR/unseen_b.png"
            now=""
        fi
        if [ "$tries" -ge 20 ]; then
            echo "the aiming line cannot be found, or the soldier does not stop turning (last readings ${now:-none}, ${next:-none})" >&2
            return 1
        fi
        tries=$((tries + 1))
        sleep 0.2
    done
    echo "$next"
}

# turns_with_mouse SIDE DX [GROUPS]: GROUPS (24) motions of 100 pixels (mouse
# steps of DX), 2400 in all, wider than the screen; each turns the soldier to
# that side (clockwise to the right) by some tens of degrees.
turns_with_mouse() {
    local side="$1" dx="$2" groups="${3:-24}" before after turn i turns=""
    before="$(settled_angle)" || e2e_fail "before the motions to the $side"
    for i in $(seq 1 "$groups"); do
        wayland_move "$dx" 0 $((100 / ${dx#-})) 0.008
        after="$(settled_angle)" || e2e_fail "after motion $i to the $side"
        turn="$(awk -v a="$before" -v b="$after" 'BEGIN { t = b - a; while (t > 180) t -= 360; while (t <= -180) t += 360; printf "%d", t }')"
        case "$side" in
            right) [ "$turn" -le -15 ] && [ "$turn" -ge -170 ] ||
                e2e_fail "motion $i to the right ($((i * 100)) pixels) turned the soldier by $turn degrees" ;;
            left) [ "$turn" -ge 15 ] && [ "$turn" -le 170 ] ||
                e2e_fail "motion $i to the left ($((i * 100)) pixels) turned the soldier by $turn degrees" ;;
        esac
        before="$after"
        turns="$turns $turn"
    done
    e2e_log "$groups motions of 100 pixels to the $side turned the soldier each time (by$turns degrees)"
}

