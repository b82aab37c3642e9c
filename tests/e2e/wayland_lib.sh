# A Wayland desktop: GNOME's compositor or KDE's (WAYLAND_COMPOSITOR gnome,
# the default, or kwin), headless, showing X programs through Xwayland and
# managing their windows, with keys and the mouse sent through its own
# virtual devices, as a player's keyboard and mouse reach it. Key repeat is
# off in the compositor's own settings, which Xwayland takes at the first
# key. Sourced after lib.sh (and box_lib.sh where boxes are answered);
# wayland_setup stands for e2e_setup or box_setup.
#
# wayland_setup        e2e_setup (box_setup), skips where the desktop cannot run
# wayland_start        the compositor of the test's own, in a session bus, an
#                      XDG_RUNTIME_DIR and a process group of its own; from
#                      then on DISPLAY, XAUTHORITY, WAYLAND_DISPLAY,
#                      XDG_RUNTIME_DIR and DBUS_SESSION_BUS_ADDRESS name it,
#                      and e2e_key, e2e_type and hold_key type through it
# wayland_key KEY...   taps keys through the compositor (xdotool types into
#                      the X server, around the compositor's keyboard focus)
# wayland_move DX DY COUNT PAUSE  relative mouse motions, as a mouse sends them
# wayland_place X Y    the pointer to X,Y of the output (KDE's only)
# wayland_button CODE 1|0  an evdev mouse button (272 the left) down or up
# wayland_client NAME CMD...  another program of the desktop, ended with it
#                      or by wayland_end_clients
# wayland_focus_is_x WINDOW  the compositor's active X window is WINDOW
# wayland_game_window  prints the game's fullscreen window, once it shows

WAYLAND_PID=""
WAYLAND_INPUT_PID=""
WAYLAND_CLIENTS=()
WAYLAND_PYTHON=/usr/bin/python3
WAYLAND_COMPOSITOR="${WAYLAND_COMPOSITOR:-gnome}"

wayland_cleanup() {
    local status=$?
    if declare -F box_end_game >/dev/null; then
        box_end_game
    fi
    wayland_end_clients
    if [ -n "$WAYLAND_INPUT_PID" ]; then
        exec {WAYLAND_IN}>&- 2>/dev/null || true
        kill "$WAYLAND_INPUT_PID" 2>/dev/null || true
        wait "$WAYLAND_INPUT_PID" 2>/dev/null || true
    fi
    [ -z "$WAYLAND_PID" ] || e2e_end_group "$WAYLAND_PID"
    if declare -F box_cleanup >/dev/null; then box_cleanup "$status"; else e2e_cleanup "$status"; fi
}

wayland_need_gnome() {
    command -v mutter >/dev/null || e2e_skip "no mutter (package mutter)"
    "$WAYLAND_PYTHON" -c 'import dbus' 2>/dev/null || e2e_skip "no python3-dbus"
}

wayland_need_kwin() {
    [ -x /usr/bin/kwin_wayland ] || e2e_skip "no kwin_wayland (package kwin-wayland)"
    [ -x "$TARVO_TESTBIN/kwin_input" ] ||
        e2e_skip "no kwin_input (packages plasma-wayland-protocols, libwayland-bin, libwayland-dev)"
}

wayland_need() {
    local p
    for p in Xwayland dbus-run-session unshare xprop xwininfo; do
        command -v "$p" >/dev/null || e2e_skip "no $p (packages xwayland, dbus, x11-utils)"
    done
    "wayland_need_$WAYLAND_COMPOSITOR"
    [ "$(id -u)" = 0 ] || e2e_skip "the compositor's X socket directory needs root here"
    unshare -m --propagation private true 2>/dev/null || e2e_skip "no private mount namespace here"
}

# The compositor takes the lowest free X display and says which in its log.
# Its X socket directory must be writable by all, as on every desktop; a
# tmpfs of the compositor's own mount namespace is, whatever the machine's
# is. Clients reach the server through its abstract socket.
wayland_start_gnome() {
    local dir="$E2E_DIR/wayland" tenths=0 n="" auth
    mkdir -p "$dir/home/.config/glib-2.0/settings"
    printf '[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n' \
        >"$dir/home/.config/glib-2.0/settings/keyfile"
    # shellcheck disable=SC2016
    HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" GSETTINGS_BACKEND=keyfile \
        setsid unshare -m --propagation private sh -c '
            mount -t tmpfs -o mode=1777 tarvo-x11 /tmp/.X11-unix &&
            exec dbus-run-session -- sh -c "echo \"\$DBUS_SESSION_BUS_ADDRESS\" >\"\$0\" &&
                exec mutter --wayland --headless --virtual-monitor 1920x1080 \
                    --wayland-display=tarvo-wayland" "$0"' "$dir/bus" \
        >"$dir/mutter.log" 2>&1 </dev/null &
    WAYLAND_PID=$!
    until n="$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$dir/mutter.log")" &&
        [ -n "$n" ] && [ -s "$dir/bus" ]; do
        kill -0 "$WAYLAND_PID" 2>/dev/null || e2e_fail "the compositor ended: $(cat "$dir/mutter.log")"
        [ "$tenths" -lt 300 ] || e2e_fail "the compositor named no X display in 30 s"
        sleep 0.1
        tenths=$((tenths + 1))
    done
    auth="$(ls "$dir/runtime/".mutter-Xwaylandauth.* 2>/dev/null | head -n 1)"
    [ -n "$auth" ] || e2e_fail "the compositor wrote no X authority file"
    export DISPLAY="$n" XAUTHORITY="$auth" WAYLAND_DISPLAY=tarvo-wayland
    export XDG_RUNTIME_DIR="$dir/runtime" DBUS_SESSION_BUS_ADDRESS="$(cat "$dir/bus")"
    wayland_wait_xwayland
}

# KDE's compositor runs SCRIPT with DISPLAY naming its Xwayland. It offers
# its virtual devices only to a program a desktop file names. The packaged
# binary carries a file capability that stops it as root; a copy has none,
# and keeps the name its Qt platform plugin is loaded under.
wayland_start_kwin() {
    local dir="$E2E_DIR/wayland" tenths=0
    mkdir -p "$dir/bin" "$dir/home/.config" "$dir/data/applications"
    cp /usr/bin/kwin_wayland "$dir/bin/kwin_wayland"
    printf '[Keyboard]\nKeyRepeat=nothing\n' >"$dir/home/.config/kcminputrc"
    printf '[Desktop Entry]\nType=Application\nName=Tarvo test input\nExec=%s\nNoDisplay=true\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n' \
        "$TARVO_TESTBIN/kwin_input" >"$dir/data/applications/tarvo-kwin-input.desktop"
    printf '#!/bin/sh\nenv >"%s/session.tmp" && mv "%s/session.tmp" "%s/session.env" && exec sleep 100000\n' \
        "$dir" "$dir" "$dir" >"$dir/session.sh"
    chmod +x "$dir/session.sh"
    # shellcheck disable=SC2016
    HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" XDG_DATA_HOME="$dir/data" \
        setsid unshare -m --propagation private sh -c '
            mount -t tmpfs -o mode=1777 tarvo-x11 /tmp/.X11-unix &&
            exec dbus-run-session -- "$0/bin/kwin_wayland" --virtual --xwayland \
                --width 1920 --height 1080 --socket tarvo-wayland --no-lockscreen \
                --exit-with-session "$0/session.sh"' "$dir" \
        >"$dir/kwin.log" 2>&1 </dev/null &
    WAYLAND_PID=$!
    until [ -s "$dir/session.env" ]; do
        kill -0 "$WAYLAND_PID" 2>/dev/null || e2e_fail "the compositor ended: $(cat "$dir/kwin.log")"
        [ "$tenths" -lt 300 ] || e2e_fail "the compositor started no session in 30 s"
        sleep 0.1
        tenths=$((tenths + 1))
    done
    DISPLAY="$(sed -n 's/^DISPLAY=//p' "$dir/session.env")"
    XAUTHORITY="$(sed -n 's/^XAUTHORITY=//p' "$dir/session.env")"
    DBUS_SESSION_BUS_ADDRESS="$(sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p' "$dir/session.env")"
    export DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY=tarvo-wayland
    export XDG_RUNTIME_DIR="$dir/runtime"
    wayland_wait_xwayland
}

# Xwayland has started once the compositor, its window manager, names its
# check window on the root.
wayland_wait_xwayland() {
    local tenths=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ "$tenths" -lt 300 ] || e2e_fail "Xwayland on $DISPLAY did not start"
        sleep 0.1
        tenths=$((tenths + 1))
    done
}

wayland_start_compositor() {
    mkdir -m 700 "$E2E_DIR/wayland" "$E2E_DIR/wayland/runtime"
    "wayland_start_$WAYLAND_COMPOSITOR"
    e2e_log "the compositor (pid $WAYLAND_PID) shows X programs on $DISPLAY"
}

# What the harness's keys go through (E2E_INPUT).
wayland_send() {
    case "$1" in
        key) wayland_input key "$2" ;;
        type) wayland_input "type $2" ;;
        hold) wayland_input hold "$2" "$3" ;;
    esac
}

# The program that types through the compositor's virtual devices.
wayland_input_program() {
    case "$WAYLAND_COMPOSITOR" in
        gnome) exec "$WAYLAND_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/remote_input.py" ;;
        kwin) exec "$TARVO_TESTBIN/kwin_input" ;;
    esac
}

wayland_start_input() {
    local fifo="$E2E_DIR/wayland/input" tenths=0
    mkfifo -m 600 "$fifo"
    wayland_input_program <"$fifo" >"$E2E_DIR/wayland/input.txt" 2>&1 &
    WAYLAND_INPUT_PID=$!
    exec {WAYLAND_IN}>"$fifo"
    until grep -q '^ready' "$E2E_DIR/wayland/input.txt"; do
        kill -0 "$WAYLAND_INPUT_PID" 2>/dev/null ||
            e2e_fail "no remote input: $(cat "$E2E_DIR/wayland/input.txt")"
        [ "$tenths" -lt 100 ] || e2e_fail "the remote input session did not start"
        sleep 0.1
        tenths=$((tenths + 1))
    done
    # The compositor makes its virtual keyboard at the first key, and
    # Xwayland takes the compositor's key repeat with it.
    wayland_key Shift_L
    e2e_expect_no_autorepeat
    E2E_INPUT=wayland_send
}

wayland_setup() {
    if declare -F box_setup >/dev/null; then box_setup; else e2e_setup; fi
    trap wayland_cleanup EXIT
    wayland_need
}

# The compositor and its remote input; the game's keys go through it.
wayland_start() {
    wayland_start_compositor
    wayland_start_input
}

# Sends one command to the remote input and waits for its answer.
wayland_input() {
    local answers tries=0
    answers="$(grep -c -e '^done' -e '^error' "$E2E_DIR/wayland/input.txt" || true)"
    printf '%s\n' "$*" >&"$WAYLAND_IN"
    until [ "$(grep -c -e '^done' -e '^error' "$E2E_DIR/wayland/input.txt" || true)" -gt "$answers" ]; do
        kill -0 "$WAYLAND_INPUT_PID" 2>/dev/null || e2e_fail "the remote input ended"
        [ "$tries" -lt 600 ] || e2e_fail "remote input did not answer in 30 s: $*"
        sleep 0.05
        tries=$((tries + 1))
    done
    ! tail -n 1 "$E2E_DIR/wayland/input.txt" | grep '^error' >&2 || e2e_fail "remote input: $*"
}

wayland_key() {
    wayland_input key "$@"
}

wayland_move() {
    wayland_input move "$@"
}

wayland_place() {
    wayland_input place "$1" "$2"
}

wayland_button() {
    wayland_input button "$1" "$2"
}

# wayland_client NAME CMD...: started in a process group of its own.
wayland_client() {
    local name="$1"
    shift
    setsid "$@" >"$E2E_DIR/wayland/$name.txt" 2>&1 </dev/null &
    WAYLAND_CLIENTS+=("$!")
    e2e_log "$name (pid $!) runs on the desktop"
}

wayland_end_clients() {
    local pid
    for pid in "${WAYLAND_CLIENTS[@]}"; do
        e2e_end_group "$pid"
    done
    WAYLAND_CLIENTS=()
}

# The window the compositor made active, else nothing.
wayland_active_window() {
    xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'
}

# Waits at most 10 s for the active window to be one named NAME (WM_NAME).
wayland_wait_active() {
    local name="$1" tenths=0 w
    while :; do
        w="$(wayland_active_window)"
        if [ -n "$w" ] && [ "$w" != 0x0 ] && xprop -id "$w" WM_NAME 2>/dev/null | grep -qF "\"$name\""; then
            return 0
        fi
        [ "$tenths" -lt 100 ] || e2e_fail "$name is not the active window (active: ${w:-none})"
        sleep 0.1
        tenths=$((tenths + 1))
    done
}

# The game's fullscreen window: the desktop-sized one without a name.
wayland_game_window() {
    xwininfo -root -children | awk '/\(has no name\): \(\)  1920x1080\+0\+0/ { print $1; exit }'
}
