# The X server going away under the game, as at a logout.
# display_lost_run STATE HOW: starts an X server of the run's own and the game
# on it, brings the game to STATE (start: a random moment of its first two
# seconds; menu, match, pause, demo) and ends that server:
#   term, kill          SIGTERM or SIGKILL to the X server
#   term+hup, kill+hup  the same, then at once a SIGHUP to the game
# A sound run ends within 3 s with status 1, or 129 when the hang-up was among
# its ways out: the game ends by whichever it met first. No core, no message,
# the settings file byte for byte as it was.
# Sets LOST_STATUS, LOST_TENTHS (tenths of a second from the X server's end to
# the game's) and LOST_FAULT (empty for a sound run).

. "$(dirname "${BASH_SOURCE[0]}")/signal_lib.sh"
. "$TARVO_SRC/scripts/deps.sh"

LOST_LIMIT_TENTHS=30
tarvo_xvfb_pid=""

# Waits for the run's X server to end. After SIGKILL it leaves its lock and
# socket behind; they go only while the lock still names that server.
display_lost_reap_x() {
    local n="${DISPLAY#:}" owner=""
    [ -n "$tarvo_xvfb_pid" ] || return 0
    wait "$tarvo_xvfb_pid" 2>/dev/null || true
    [ ! -f "/tmp/.X$n-lock" ] || read -r owner <"/tmp/.X$n-lock"
    if [ "$owner" = "$tarvo_xvfb_pid" ]; then
        rm -f "/tmp/.X11-unix/X$n" "/tmp/.X$n-lock"
    fi
    tarvo_xvfb_pid=""
}

display_lost_cleanup() {
    local status="${1:-$?}"
    [ -z "$tarvo_xvfb_pid" ] || kill -9 "$tarvo_xvfb_pid" 2>/dev/null || true
    display_lost_reap_x
    e2e_cleanup "$status"
}

display_lost_setup() {
    signal_setup
    trap display_lost_cleanup EXIT
    e2e_write_settings name=Pepa mapnum=2 aicount=3 music=0 controls=0 daynight=2
    cp "$E2E_SETTINGS" "$E2E_DIR/settings.before"
}

display_lost_reach() {
    local delay
    (cd "$E2E_WORK" && exec env --default-signal=INT,TERM,HUP "$TARVO_BIN" \
        >"$E2E_DIR/stdout.txt" 2>"$E2E_DIR/stderr.txt") &
    E2E_PID=$!
    if [ "$1" = start ]; then
        printf -v delay '%d.%02d' $((RANDOM % 2)) $((RANDOM % 100))
        sleep "$delay"
        return
    fi
    sleep 1.5
    xdotool mousemove 320 240 || true
    signal_reach "$1"
}

display_lost_wait() {
    e2e_wait_gone "$LOST_LIMIT_TENTHS" || true
    LOST_TENTHS=$E2E_GONE_TENTHS
    LOST_STATUS=$E2E_GONE_STATUS
}

display_lost_judge() {
    local how="$1" allowed=" 1 "
    LOST_FAULT=""
    [ "${how#*+}" = hup ] && allowed=" 1 129 "
    if [ "$LOST_TENTHS" -ge "$LOST_LIMIT_TENTHS" ]; then
        LOST_FAULT="still running 3 s after the X server went away"
    elif [[ "$allowed" != *" $LOST_STATUS "* ]]; then
        LOST_FAULT="status $LOST_STATUS"
    elif [ -n "$(find "$E2E_WORK" "$HOME" -maxdepth 1 -name 'core*' -print -quit)" ]; then
        LOST_FAULT="a core was left"
    elif ! cmp -s "$E2E_SETTINGS" "$E2E_DIR/settings.before"; then
        LOST_FAULT="the settings file changed"
    elif [ -s "$E2E_MESSAGES" ]; then
        LOST_FAULT="a message was shown"
    elif [ "$LOST_STATUS" = 1 ] && ! grep -q -e "Lost the connection to the X display" \
        -e "Error initialising the game library" "$E2E_DIR/stderr.txt"; then
        LOST_FAULT="status 1 without the game's own line on standard error"
    fi
}

display_lost_run() {
    local state="$1" how="$2"
    tarvo_start_xvfb || e2e_fail "no X server of the run's own"
    e2e_expect_no_autorepeat
    display_lost_reach "$state"
    local x_signal="${how%+hup}"
    case "$x_signal" in
        term | kill) kill -s "${x_signal^^}" "$tarvo_xvfb_pid" ;;
        *) e2e_fail "no way $how to end the X server" ;;
    esac
    [ "$how" = "$x_signal" ] || kill -s HUP "$E2E_PID" 2>/dev/null || true
    display_lost_reap_x
    display_lost_wait
    display_lost_judge "$how"
}
