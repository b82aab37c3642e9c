#!/usr/bin/env bash
# Under the window managers players run (Xfce's, with its compositor off and
# on, among them), on a real Xorg (dummy driver) with a 1920x1080 or
# 1024x768 desktop, every box shows above the game's fullscreen window,
# inside the picture the monitor shows (the game's 640x480 at the viewport),
# also where the manager puts it elsewhere itself, and Return typed without
# moving the pointer, or a click on OK, answers it. A missing loading
# picture: its box, then status 1. A damaged fonts.dat in the working
# directory with a whole one installed: its boxes, then the game is on top
# again, holds keyboard and pointer, draws its menu and answers keys to EXIT;
# with ~/.tarvo a directory the box there, then status 0. A manager killed
# or terminated under the menu, where the window the game shows it lies in
# the picture, and then started again: the game's picture stays on top with
# no window of the game's over it, and EXIT ends it with status 0 and the
# desktop's mode back.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/box_lib.sh"
. "$(dirname "$0")/match_lib.sh"
box_setup
e2e_need_data
[ ! -e /usr/share/tarvo ] || e2e_skip "/usr/share/tarvo holds data that would stand in for the damaged file"
command -v dbus-run-session >/dev/null || e2e_skip "no dbus-run-session (package dbus)"
e2e_use_place
box_real_messages
BOX_COVER="$TARVO_TESTBIN/box_cover"
# box_placed: the box (BOX_WID) shows above every other window, inside the
# picture shown (the mode's size at the viewport); sets PLACES ("X Y W H" of
# what shows of it with its frame, then of the box) and VIEW, else WHY.
box_placed() {
    local fx fy fw fh vx vy vw vh
    WHY=""
    PLACES="$("$BOX_COVER" "$BOX_WID" 2>"$E2E_DIR/cover.txt")" || WHY="the box is hidden: $(cat "$E2E_DIR/cover.txt")"
    VIEW="$("$BOX_VIEW")" || WHY="the viewport cannot be read"
    [ -z "$WHY" ] || return 1
    read -r fx fy fw fh _ <<<"$PLACES"
    read -r vx vy vw vh <<<"$VIEW"
    if ! box_span_in "$fx" "$fw" "$vx" "$vw" || ! box_span_in "$fy" "$fh" "$vy" "$vh"; then
        WHY="the box's frame at $fx,$fy, ${fw}x$fh, lies outside the picture shown, ${vw}x$vh at $vx,$vy"
        return 1
    fi
}

# box_seen WHAT [HOW]: the next box shows within 30 s, and within 5 s more it
# lies in sight, above every other window and in the picture shown; the
# picture at its place is the box's, and Return typed where the pointer is
# (HOW typed, the default) or a click on OK (HOW click) answers it.
box_seen() {
    local tenths=0 x y w h mean
    box_window 30 || e2e_fail "$1: no box on screen within 30 s"
    until box_placed; do
        [ "$tenths" -lt 50 ] || e2e_fail "$1: $WHY"
        sleep 0.1
        tenths=$((tenths + 1))
    done
    sleep 0.3
    read -r _ _ _ _ x y w h <<<"$PLACES"
    e2e_shot box
    mean="$(shot_brightness "$E2E_LAST_SHOT" "${w}x$h+$x+$y")"
    [ "$mean" -gt 300 ] ||
        e2e_fail "$1: the picture at the box's place is dark ($mean of 1000): the box is not what shows"
    case "${2:-typed}" in
        typed) xdotool key Return ;;
        # OK sits at the box's lower left, under the text.
        click) xdotool mousemove $((x + 16)) $((y + h - 14)) click 1 ;;
    esac
    box_expect_gone "the ${2:-typed} answer at $1"
    BOX_COUNT=$((BOX_COUNT + 1))
    e2e_log "$1: in sight after $tenths tenths of a second, at $PLACES in $VIEW, brightness $mean of 1000, answered (${2:-typed})"
}

# The game's desktop-sized window is the topmost one again, the game holds
# keyboard and pointer, and its picture is drawn.
game_on_top() {
    local top view vx vy vw vh mean
    top="$("$BOX_COVER" top)" || e2e_fail "$1: nothing on screen"
    [ "$top" = "0 0 ${DESKTOP/x/ } 1" ] || e2e_fail "$1: the topmost window is not the game's but $top"
    box_expect_grabbed "$1"
    view="$("$BOX_VIEW")" || e2e_fail "$1: the viewport cannot be read"
    read -r vx vy vw vh <<<"$view"
    e2e_shot game
    mean="$(shot_brightness "$E2E_LAST_SHOT" "${vw}x$vh+$vx+$vy")"
    [ "$mean" -gt 20 ] || e2e_fail "$1: the picture is black ($mean of 1000)"
    e2e_log "$1: the game on top, holding its input, its picture drawn ($mean of 1000)"
}

fresh_game() {
    rm -rf "${E2E_WORK:?}"/* "${E2E_PLACE:?}"/* "$E2E_SETTINGS" "$E2E_DIR/box.pid"
    : >"$E2E_MESSAGES"
    BOX_COUNT=0
}

no_loading_picture() {
    local what="$1, missing loading picture" bpp="$2"
    fresh_game
    e2e_shadow_data gfx
    e2e_link_data maps sfx
    e2e_remove_data gfx/other/loading.bmp
    e2e_write_settings sound=0 music=0 bpp="$bpp"
    E2E_START_DELAY=0 e2e_start
    box_seen "$what"
    e2e_expect_message "Chybi soubor : gfx/other/loading.bmp"
    e2e_wait_exit 15
    e2e_expect_status 1
}

damaged_fonts_then_exit() {
    local what="$1, damaged fonts" how="$2"
    fresh_game
    box_damaged_fonts_data
    E2E_START_DELAY=0 e2e_start
    box_seen "$what, first box"
    while box_window 3; do
        box_seen "$what, box $((BOX_COUNT + 1))"
    done
    e2e_expect_message "Chybny soubor gfx/view/fonts.dat"
    sleep 2
    game_on_top "$what, after the boxes"
    e2e_key Up Return
    sleep 1
    e2e_key space
    box_seen "$what, EXIT box" "$how"
    e2e_expect_message "Unable to open ini file for write!!"
    e2e_wait_exit 15
    e2e_expect_status 0
    ! grep -qF "Unable to open" "$E2E_DIR/stdout.txt" || e2e_fail "$what: the EXIT box did not end by its OK"
}

# managed_place: where the window the game shows its manager lies, "X Y W H",
# or nothing while it is not viewable.
managed_place() {
    local wid
    wid="$(xdotool search --name '^Tarvo - Linux' 2>/dev/null | head -n 1)" || true
    [ -n "$wid" ] || return 0
    xwininfo -id "$wid" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } /Map State: IsViewable/ { seen = 1 }
        END { if (seen) print x, y, w, h }'
}

# wm_pid: the manager itself, inside the session bus it was started in.
wm_pid() {
    ps -o pid=,comm= --ppid "$BOX_WM_PID" | awk -v n="$1" '$2 == substr(n, 1, 15) { print $1 }'
}

# in_view PLACE VIEW: what shows of PLACE ("X Y W H") in VIEW, as "X Y W H";
# false where nothing does.
in_view() {
    local x y w h vx vy vw vh left top right bottom
    read -r x y w h <<<"$1"
    read -r vx vy vw vh <<<"$2"
    left=$((x > vx ? x : vx))
    top=$((y > vy ? y : vy))
    right=$((x + w < vx + vw ? x + w : vx + vw))
    bottom=$((y + h < vy + vh ? y + h : vy + vh))
    [ "$left" -lt "$right" ] && [ "$top" -lt "$bottom" ] || return 1
    echo "$left $top $((right - left)) $((bottom - top))"
}

# The picture at PLACE ("X Y W H") is the game's, not a black block.
picture_at() {
    local what="$1" x y w h mean
    read -r x y w h <<<"$2"
    e2e_shot "$3"
    mean="$(shot_brightness "$E2E_LAST_SHOT" "${w}x$h+$x+$y")"
    [ "$mean" -gt 20 ] || e2e_fail "$what: the picture at $x,$y, ${w}x$h, is black ($mean of 1000)"
}

# The manager ended by a signal under the game's menu, then one started again:
# the game's picture stays on top, with no window of the game's over it
# where the manager's one lay in it, and EXIT still ends the game.
manager_ends_under_menu() {
    local what="$1, $3 ended under the menu" wm="$2" signal="$3" place="" tenths=0 view shown
    fresh_game
    e2e_link_data
    e2e_write_settings sound=0 music=0
    E2E_START_DELAY=0 e2e_start
    until [ -n "$place" ]; do
        [ "$tenths" -lt 300 ] || e2e_fail "$what: the game showed its manager no window"
        sleep 0.1
        tenths=$((tenths + 1))
        place="$(managed_place)"
    done
    sleep 2
    view="$("$BOX_VIEW")" || e2e_fail "$what: the viewport cannot be read"
    shown="$(in_view "$place" "$view")" ||
        e2e_fail "$what: $wm put the game's window at $place, outside the picture $view"
    game_on_top "$what, before"
    picture_at "$what, before" "$shown" before
    kill -s "$signal" "$(wm_pid "$wm")"
    tenths=0
    while box_wm_running; do
        [ "$tenths" -lt 100 ] || e2e_fail "$what: $wm still runs 10 s after SIG$signal"
        sleep 0.1
        tenths=$((tenths + 1))
    done
    sleep 1
    game_on_top "$what, after"
    picture_at "$what, after" "$shown" after
    box_stop_wm
    # shellcheck disable=SC2086
    box_start_wm "$wm" "" $options
    sleep 2
    game_on_top "$what, $wm started again"
    e2e_key Up Return
    sleep 1
    e2e_key space
    e2e_wait_exit 15
    e2e_expect_status 0
    box_expect_mode "$DESKTOP" "$what, after EXIT"
    e2e_log "$what: the game on top, no block at $shown (of its window at $place), EXIT 0"
}

# window manager and its options | desktop | where it puts every xmessage
# itself (fluxbox only) | how the EXIT box is answered | colour depth at the
# missing picture | the signal that ends the manager under the menu, where
# the window the game shows it lies in the picture
cases=(
    "openbox|1920x1080||typed|32|"
    "metacity|1920x1080||click|16|KILL"
    "fluxbox|1920x1080||typed|8|"
    "fluxbox|1920x1080|1200 700|click|32|"
    "openbox|1024x768||click|16|TERM"
    "xfwm4 --compositor=off|1024x768||typed|32|KILL"
    "xfwm4 --compositor=on|1920x1080||click|16|"
)

for row in "${cases[@]}"; do
    IFS='|' read -r manager DESKTOP placed how bpp ending <<<"$row"
    read -r wm options <<<"$manager"
    if ! command -v "$wm" >/dev/null; then
        e2e_log "no $wm here (package $wm): not tried"
        continue
    fi
    what="$manager on $DESKTOP${placed:+, placing boxes at $placed}"
    case "$DESKTOP" in
        1920x1080) box_start_xorg xorg-dummy-1080.conf ;;
        1024x768) box_start_xorg xorg-dummy.conf ;;
    esac
    [ "$(box_mode)" = "$DESKTOP" ] || e2e_fail "Xorg started in $(box_mode), not $DESKTOP"
    # shellcheck disable=SC2086
    box_start_wm "$wm" "$placed" $options
    no_loading_picture "$what" "$bpp"
    damaged_fonts_then_exit "$what" "$how"
    [ -z "$ending" ] || manager_ends_under_menu "$what" "$wm" "$ending"
    box_stop_wm
    box_stop_xorg
    e2e_log "$what: every box in sight and answered"
done
e2e_log "ok"
