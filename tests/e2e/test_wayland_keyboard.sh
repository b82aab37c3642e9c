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

# foot, a Wayland terminal, takes what is typed into a file: once it shows a
# letter typed, it holds the keyboard.
TYPED="$E2E_DIR/wayland/typed.txt"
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
            wayland_client foot foot -e sh -c "exec cat >'$TYPED'"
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

# The aiming line's angle now, in the game's picture.
aim_angle() {
    local w
    w="$(wayland_game_window)"
    import -window "$w" -crop 640x400+0+0 +repage "$E2E_DIR/aim_a.png"
    sleep 0.1
    import -window "$w" -crop 640x400+0+0 +repage "$E2E_DIR/aim_b.png"
    python3 "$AIM" "$E2E_DIR/aim_a.png" "$E2E_DIR/aim_b.png" ||
        e2e_fail "the aiming line cannot be found"
}

# turns_with_mouse SIDE DX: 24 motions of 100 pixels (mouse steps of DX),
# 2400 in all, wider than the screen; each turns the soldier to that side
# (clockwise to the right) by some tens of degrees.
turns_with_mouse() {
    local side="$1" dx="$2" before after turn i
    before="$(aim_angle)"
    for i in $(seq 1 24); do
        wayland_move "$dx" 0 $((100 / ${dx#-})) 0.008
        sleep 0.3
        after="$(aim_angle)"
        turn="$(awk -v a="$before" -v b="$after" 'BEGIN { t = b - a; while (t > 180) t -= 360; while (t <= -180) t += 360; printf "%d", t }')"
        case "$side" in
            right) [ "$turn" -le -15 ] && [ "$turn" -ge -170 ] ||
                e2e_fail "motion $i to the right ($((i * 100)) pixels) turned the soldier by $turn degrees" ;;
            left) [ "$turn" -ge 15 ] && [ "$turn" -le 170 ] ||
                e2e_fail "motion $i to the left ($((i * 100)) pixels) turned the soldier by $turn degrees" ;;
        esac
        before="$after"
    done
    e2e_log "24 motions of 100 pixels to the $side turned the soldier each time"
}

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
    angle="$(aim_angle)"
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
