# Message boxes answered as a player answers them, and a real X server whose
# video mode the game switches. Sourced after lib.sh (or signal_lib.sh).
#
# box_real_messages    the real xmessage shows every box; its text and pid are
#                      recorded as the stand-in's are ($E2E_MESSAGES, box.pid)
# box_watch_grab       watches, from now on, for the game taking the keyboard
#                      and the pointer; box_expect_grabbed_before judges it
# box_first            BOX_WID: the window of the first box, once it shows
# box_answer_each HOW  answers it, with a click on OK (click), Return over
#                      it (return) or Return typed where the pointer is
#                      (typed), and each box after it
# box_expect_in_view   the box lies inside the picture the monitor shows
# box_start_xorg [CONF] an Xorg of the test's own, headless (dummy driver,
#                      CONF beside this file, default xorg-dummy.conf), as
#                      DISPLAY; box_mode prints the mode in use (e.g. 640x480)
# box_start_wm NAME [PLACE [OPTION...]] the window manager NAME on it, given
#                      the OPTIONs (fluxbox: putting every xmessage at PLACE,
#                      "X Y"); box_stop_wm ends it;
#                      box_wm_running is true while a manager runs

BOX_PROBE="$TARVO_TESTBIN/grab_probe"
BOX_VIEW="$TARVO_TESTBIN/view_port"
BOX_PROBE_PID=""
BOX_XORG_PID=""
BOX_WM_PID=""

# Boxes close with the game when they can; these outlive a game that hung.
box_close_all() {
    local pid
    [ -f "$E2E_DIR/box.pid" ] || return 0
    while read -r pid; do
        kill -9 "$pid" 2>/dev/null || true
    done <"$E2E_DIR/box.pid"
}

# A game that hung at a box may not end by SIGTERM: after 3 s it and its
# children (E2E_PID may be the harness's timeout) get SIGKILL, then the boxes.
box_end_game() {
    local tenths=0 pid
    [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null || return 0
    kill "$E2E_PID" 2>/dev/null || true
    while kill -0 "$E2E_PID" 2>/dev/null && [ "$tenths" -lt 30 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    kill -0 "$E2E_PID" 2>/dev/null || return 0
    for pid in $(ps -o pid= --ppid "$E2E_PID"); do
        kill -9 "$pid" 2>/dev/null || true
    done
    kill -9 "$E2E_PID" 2>/dev/null || true
}

box_cleanup() {
    local status="${1:-$?}"
    box_end_game
    [ -z "${E2E_DIR:-}" ] || box_close_all
    [ -z "$BOX_PROBE_PID" ] || kill "$BOX_PROBE_PID" 2>/dev/null || true
    box_stop_wm
    box_stop_xorg
    e2e_cleanup "$status"
}

box_setup() {
    e2e_setup
    trap box_cleanup EXIT
    [ -x "$BOX_PROBE" ] || e2e_fail "no $BOX_PROBE"
}

box_real_messages() {
    local real
    real="$(PATH="${PATH#"$E2E_DIR/bin:"}" command -v xmessage)" ||
        e2e_skip "no xmessage (package x11-utils)"
    cat >"$E2E_DIR/bin/xmessage" <<EOF
#!/bin/sh
for last; do :; done
printf '%s\n' "\$last" >>"$E2E_MESSAGES"
echo \$\$ >>"$E2E_DIR/box.pid"
exec "$real" "\$@"
EOF
}

# For at most a minute, or until both are seen held.
box_watch_grab() {
    "$BOX_PROBE" 600 &
    BOX_PROBE_PID=$!
}

# The watch started before the box must have seen the game hold the keyboard
# and the pointer by the time the box shows.
box_expect_grabbed_before() {
    local tenths=0 status=0
    while kill -0 "$BOX_PROBE_PID" 2>/dev/null && [ "$tenths" -lt 10 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    kill "$BOX_PROBE_PID" 2>/dev/null || true
    wait "$BOX_PROBE_PID" || status=$?
    BOX_PROBE_PID=""
    [ "$status" = 0 ] || e2e_fail "the game did not hold the keyboard and pointer before the box ($1)"
}

# The game holds both again within a second (after a box it first puts its
# window back on the screen).
box_expect_grabbed() {
    "$BOX_PROBE" 10 >/dev/null ||
        e2e_fail "the game does not hold the keyboard and pointer $1: $("$BOX_PROBE")"
}

# True while the xmessage of that pid runs.
box_running() {
    local state
    state="$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

# box_window [LIMIT]: waits at most LIMIT seconds (default 20) for the box
# after the BOX_COUNT answered ones to show; sets BOX_PID and BOX_WID. A
# window id may come back with the next box: a box is told by its pid.
box_window() {
    local limit="${1:-20}" tenths=0
    BOX_PID=""
    BOX_WID=""
    while :; do
        BOX_PID="$(sed -n "$((BOX_COUNT + 1))p" "$E2E_DIR/box.pid" 2>/dev/null)" || true
        if [ -n "$BOX_PID" ] && box_running "$BOX_PID"; then
            BOX_WID="$(xdotool search --onlyvisible --class xmessage 2>/dev/null | head -n 1)" || true
            [ -z "$BOX_WID" ] || return 0
        fi
        [ "$tenths" -lt $((limit * 10)) ] || return 1
        e2e_running || return 1
        sleep 0.1
        tenths=$((tenths + 1))
    done
}

# box_geometry WID: X, Y, WIDTH and HEIGHT of the window, its place on the
# screen wherever a window manager has framed it (xdotool's geometry counts
# the frame's offset twice).
box_geometry() {
    local line
    X="" Y="" WIDTH="" HEIGHT=""
    while read -r line; do
        case "$line" in
            "Absolute upper-left X:"*) X="${line##* }" ;;
            "Absolute upper-left Y:"*) Y="${line##* }" ;;
            "Width:"*) WIDTH="${line##* }" ;;
            "Height:"*) HEIGHT="${line##* }" ;;
        esac
    done < <(xwininfo -id "$1" 2>/dev/null)
    [ -n "$X" ] && [ -n "$Y" ] && [ -n "$WIDTH" ] && [ -n "$HEIGHT" ]
}

# OK sits at the box's lower left, under the text.
box_answer() {
    local wid="$1" how="$2" X Y WIDTH HEIGHT
    box_geometry "$wid" || e2e_fail "the box $wid has no geometry"
    case "$how" in
        click) xdotool mousemove $((X + 16)) $((Y + HEIGHT - 14)) click 1 ;;
        return) xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key Return ;;
        typed) xdotool key Return ;;
        *) e2e_fail "no way $how to answer a box" ;;
    esac
}

# box_expect_gone WHAT [LIMIT]: the box answered goes within LIMIT seconds
# (default 15).
box_expect_gone() {
    local what="$1" limit="${2:-15}" tenths=0
    while box_running "$BOX_PID"; do
        [ "$tenths" -lt $((limit * 10)) ] ||
            e2e_fail "the box was still on screen $limit s after $what: it got no input"
        sleep 0.1
        tenths=$((tenths + 1))
    done
}

# box_first [LIMIT]: the first box shows within LIMIT seconds (default 20).
box_first() {
    BOX_COUNT=0
    box_window "${1:-20}" || e2e_fail "no box on screen within ${1:-20} s"
}

# box_answer_each HOW [QUIET]: answers the box on screen and each one after
# it, until none has shown for QUIET seconds (default 3) or the game ended;
# BOX_COUNT counts them.
box_answer_each() {
    local how="$1" quiet="${2:-3}"
    while [ -n "$BOX_WID" ]; do
        sleep 0.3
        box_answer "$BOX_WID" "$how"
        box_expect_gone "the $how on box $((BOX_COUNT + 1))"
        BOX_COUNT=$((BOX_COUNT + 1))
        box_window "$quiet" || BOX_WID=""
    done
}

# box_span_in START LENGTH VIEW_START VIEW_LENGTH: the span lies wholly in
# the view where it fits, else it starts where the view does.
box_span_in() {
    if [ "$2" -le "$4" ]; then
        [ "$1" -ge "$3" ] && [ $(($1 + $2)) -le $(($3 + $4)) ]
    else
        [ "$1" = "$3" ]
    fi
}

# box_expect_in_view WHAT: the box on screen (BOX_WID) lies inside what the
# monitor shows, the mode's size at the viewport: wholly where it fits, else
# from the picture's left or top edge, so that its text starts in sight.
box_expect_in_view() {
    local X Y WIDTH HEIGHT view vx vy vw vh
    view="$("$BOX_VIEW")" || e2e_fail "$1: the viewport cannot be read"
    read -r vx vy vw vh <<<"$view"
    box_geometry "$BOX_WID" || e2e_fail "$1: the box has no geometry"
    if ! box_span_in "$X" "$WIDTH" "$vx" "$vw" || ! box_span_in "$Y" "$HEIGHT" "$vy" "$vh"; then
        e2e_fail "$1: the box at $X,$Y, ${WIDTH}x$HEIGHT, lies outside the picture shown, ${vw}x$vh at $vx,$vy"
    fi
    e2e_log "$1: the box at $X,$Y, ${WIDTH}x$HEIGHT, inside the picture shown, ${vw}x$vh at $vx,$vy"
}

# The mode in use, as WIDTHxHEIGHT.
box_mode() {
    xvidtune -show 2>/dev/null | awk '{ print $3 "x" $7; exit }'
}

# box_expect_mode MODE WHAT: MODE in use within a second.
box_expect_mode() {
    local tenths=0 mode
    mode="$(box_mode)"
    while [ "$mode" != "$1" ]; do
        [ "$tenths" -lt 10 ] || e2e_fail "$2: the mode is ${mode:-unknown}, expected $1"
        sleep 0.1
        tenths=$((tenths + 1))
        mode="$(box_mode)"
    done
}

# The server sees a /dev of its own holding only what it needs: no console,
# no device of the machine beyond null, zero and urandom. Key autorepeat off.
box_start_xorg() {
    local name="${1:-xorg-dummy.conf}" dir n="" conf
    dir="$E2E_DIR/${name%.conf}"
    conf="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$name"
    [ -f "$conf" ] || e2e_fail "no Xorg configuration $conf"
    [ "$(id -u)" = 0 ] || e2e_skip "Xorg needs root here"
    command -v Xorg >/dev/null || e2e_skip "no Xorg (package xserver-xorg-core)"
    [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
        e2e_skip "no dummy video driver (package xserver-xorg-video-dummy)"
    if ! command -v xvidtune >/dev/null || ! command -v xset >/dev/null; then
        e2e_skip "no xvidtune or xset (package x11-xserver-utils)"
    fi
    unshare -m --propagation private true 2>/dev/null || e2e_skip "no private mount namespace here"
    rm -rf "$dir"
    mkdir -p "$dir/conf.d"
    mkfifo "$dir/display"
    # shellcheck disable=SC2016
    unshare -m --propagation private sh -c '
        mount -t tmpfs -o mode=755 none /dev &&
        mknod -m 666 /dev/null c 1 3 && mknod -m 666 /dev/zero c 1 5 &&
        mknod -m 666 /dev/urandom c 1 9 &&
        exec Xorg -displayfd 3 -config "$0" -configdir "$1" -noreset -nolisten tcp -logfile "$2"' \
        "$conf" "$dir/conf.d" "$dir/Xorg.log" 3>"$dir/display" >"$dir/out.txt" 2>&1 &
    BOX_XORG_PID=$!
    read -r -t 30 n <"$dir/display" || true
    if [ -z "$n" ]; then
        grep '(EE)' "$dir/Xorg.log" "$dir/out.txt" 2>/dev/null | sed 's/^/    /' >&2 || true
        e2e_skip "Xorg did not start here"
    fi
    export DISPLAY=":$n"
    xset r off
    e2e_expect_no_autorepeat
    e2e_log "Xorg (pid $BOX_XORG_PID) on $DISPLAY, mode $(box_mode)"
}

box_stop_xorg() {
    [ -n "$BOX_XORG_PID" ] || return 0
    kill "$BOX_XORG_PID" 2>/dev/null || true
    wait "$BOX_XORG_PID" 2>/dev/null || true
    BOX_XORG_PID=""
}

# The manager runs in a session bus, a HOME ($E2E_DIR/wm-home) and a process
# group of its own, and is ready once it names its check window on the root
# window. Its own boxes are not the game's: fluxbox's wallpaper setter, which
# finds no wallpaper program here, is left out, and what it runs does not go
# through the recording xmessage.
box_start_wm() {
    local name="$1" place="${2:-}" tenths=0
    shift
    [ $# -eq 0 ] || shift
    rm -rf "$E2E_DIR/wm-home"
    mkdir -p "$E2E_DIR/wm-home" "$E2E_DIR/wm-bin"
    if [ -n "$place" ]; then
        mkdir "$E2E_DIR/wm-home/.fluxbox"
        printf '[app] (class=Xmessage)\n  [Position] (UPPERLEFT) {%s}\n[end]\n' "$place" \
            >"$E2E_DIR/wm-home/.fluxbox/apps"
    fi
    printf '#!/bin/sh\nexit 0\n' >"$E2E_DIR/wm-bin/fbsetbg"
    chmod +x "$E2E_DIR/wm-bin/fbsetbg"
    HOME="$E2E_DIR/wm-home" PATH="$E2E_DIR/wm-bin:${PATH#"$E2E_DIR/bin:"}" \
        setsid dbus-run-session -- "$name" "$@" >"$E2E_DIR/wm-$name.txt" 2>&1 &
    BOX_WM_PID=$!
    until box_wm_running; do
        [ "$tenths" -lt 100 ] || e2e_fail "$name did not start: $(cat "$E2E_DIR/wm-$name.txt")"
        sleep 0.1
        tenths=$((tenths + 1))
    done
    e2e_log "$name $* (pid $BOX_WM_PID) manages $DISPLAY"
}

# A manager runs: the root window names its check window, and that window
# exists (one killed leaves the name behind).
box_wm_running() {
    local check
    check="$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ { print $NF }')"
    [ -n "$check" ] && xwininfo -id "$check" >/dev/null 2>&1
}

# With the manager go its session bus and the accessibility buses some
# managers start on it.
box_stop_wm() {
    [ -n "$BOX_WM_PID" ] || return 0
    e2e_end_group "$BOX_WM_PID"
    BOX_WM_PID=""
}

# The working directory's fonts.dat damaged, the whole data at the later data
# place (e2e_use_place) and ~/.tarvo a directory: the game shows the boxes of
# the damaged file, plays on with the installed one, and shows a box at EXIT.
box_damaged_fonts_data() {
    e2e_shadow_data gfx
    e2e_link_data maps sfx
    rm "$E2E_WORK/gfx/view/fonts.dat"
    head -c 3000 "$TARVO_DATA/gfx/view/fonts.dat" >"$E2E_WORK/gfx/view/fonts.dat"
    ln -s "$TARVO_DATA/gfx" "$TARVO_DATA/maps" "$TARVO_DATA/sfx" "$E2E_PLACE/"
    mkdir "$E2E_SETTINGS"
}
