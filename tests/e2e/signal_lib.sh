# Ctrl+C, termination, hang-up and quit reaching the game in one of its states.
# signal_cases STATE RUNS: each of SIGINT, SIGTERM, SIGHUP and SIGQUIT, RUNS
# times, sent to the game in STATE (menu, match, pause, demo, single,
# settings, credits, zoom). Every run must end
# within 3 s by that very signal (status 128 + its number, so no abort and no
# segmentation fault), with no core, no message, the library's emergency
# shut-down unused and the settings file byte for byte as it was.
# SIGQUIT runs have no core allowed (ulimit -c 0): its own default action
# leaves one where the limits let it, as Ctrl+\ means to.

. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/match_lib.sh"

SIGNAL_LIMIT_TENTHS=30
SIGNAL_NAMES=(INT TERM HUP QUIT)

# signal_launch NAME: the game itself in the background, with the four signals
# at their default action (a background job of a script starts with SIGINT and
# SIGQUIT ignored, and a game started so keeps ignoring them). Returns as soon
# as the game's own program runs, so that a signal sent then reaches the game,
# not the shell on its way there. With SIGNAL_GROUP set the game leads a
# process group of its own, which a terminal's Ctrl+C reaches as a whole.
signal_launch() {
    local name="$1" program tries=0 lead=()
    program="$(readlink -f "$TARVO_BIN")"
    [ -z "${SIGNAL_GROUP:-}" ] || lead=(setsid)
    (if [ "$name" = QUIT ]; then ulimit -c 0; fi
     cd "$E2E_WORK" && exec "${lead[@]}" env --default-signal=INT,TERM,HUP,QUIT "$TARVO_BIN" \
        >"$E2E_DIR/stdout.txt" 2>"$E2E_DIR/stderr.txt") &
    E2E_PID=$!
    while [ "$(readlink "/proc/$E2E_PID/exe" 2>/dev/null)" != "$program" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 5000 ] || e2e_fail "the game did not start"
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended before it started"
    done
}

# signal_start NAME: the game started and in its main menu.
signal_start() {
    signal_launch "$1"
    sleep 1.5
    xdotool mousemove 320 240 || true
}

signal_reach() {
    case "$1" in
        menu) sleep 0.5 ;;
        match) match_start_killme; sleep 2 ;;
        pause) match_start_killme; sleep 2; e2e_key p; sleep 0.5 ;;
        demo) e2e_key Down Return; sleep 2 ;;
        single) e2e_key Return; sleep 0.5 ;;
        settings) e2e_key Down Down Return; sleep 0.5 ;;
        credits) e2e_key Up Return; sleep 0.5 ;;
        zoom) match_start_killme; sleep 0.1 ;;
        *) e2e_fail "no state $1" ;;
    esac
    e2e_running || e2e_fail "the game ended before the signal ($1)"
}

# Sends the signal; false when the game had already ended.
signal_send() {
    local name="$1"
    if [ -n "${SIGNAL_GROUP:-}" ]; then
        kill -s "$name" -- "-$E2E_PID" 2>/dev/null
    else
        kill -s "$name" "$E2E_PID" 2>/dev/null
    fi
}

# Waits for the end of a game that has been sent the signal.
signal_wait() {
    local name="$1" limit="${2:-$SIGNAL_LIMIT_TENTHS}"
    e2e_wait_gone "$limit" || e2e_fail "still running $limit/10 s after SIG$name"
    SIGNAL_TENTHS=$E2E_GONE_TENTHS
    SIGNAL_STATUS=$E2E_GONE_STATUS
}

# signal_send_and_wait NAME [LIMIT_TENTHS]: sends the signal to the game (to
# its whole process group with SIGNAL_GROUP set) and waits for the end; sets
# SIGNAL_STATUS and SIGNAL_TENTHS.
signal_send_and_wait() {
    signal_send "$1" || e2e_fail "the game had ended before SIG$1"
    signal_wait "$@"
}

# Settings that bring a box or a call that waits, for the scripts that end
# the game there.
no_sound_device() {
    e2e_no_sound_device
    e2e_write_settings sound=1 music=0
}

# The settings file a link into a directory that does not exist: read as
# missing, and its write fails at EXIT.
unwritable_settings() {
    ln -s "$E2E_DIR/nowhere/tarvo" "$E2E_SETTINGS"
}

fifo_settings() {
    mkfifo "$E2E_SETTINGS"
}

# A FIFO that a writer feeds once, so that start-up reads it (as empty) and
# the write at EXIT then waits for a reader that never comes.
fed_fifo_settings() {
    mkfifo "$E2E_SETTINGS"
    (: >"$E2E_SETTINGS") &
}

# From the main menu just started: EXIT, the credits cut short.
at_exit() {
    sleep 2
    xdotool mousemove 320 240 || true
    e2e_key Up Return
    sleep 1
    e2e_key space
}

# The harness and the data, for the scripts that run signal_cases.
signal_setup() {
    e2e_setup
    e2e_need_data
    e2e_link_data
}

# signal_expect_end NAME WHAT: the game ended by SIGNAME, with no emergency
# shut-down, no core and the settings file as it was (settings.before).
signal_expect_end() {
    local name="$1" what="$2" expected
    expected=$((128 + $(kill -l "$name")))
    [ "$SIGNAL_STATUS" = "$expected" ] ||
        e2e_fail "SIG$name $what: status $SIGNAL_STATUS, expected $expected"
    ! grep -q "Shutting down Allegro" "$E2E_DIR/stderr.txt" ||
        e2e_fail "SIG$name $what: the library's emergency shut-down ran"
    cmp -s "$E2E_SETTINGS" "$E2E_DIR/settings.before" ||
        e2e_fail "SIG$name $what: the settings file changed"
    [ -z "$(find "$E2E_WORK" "$HOME" -maxdepth 1 -name 'core*' -print -quit)" ] ||
        e2e_fail "SIG$name $what: a core was left"
}

signal_settings() {
    e2e_write_settings name=Pepa mapnum=2 aicount=3 music=0 controls=0 daynight=2
    cp "$E2E_SETTINGS" "$E2E_DIR/settings.before"
}

signal_cases() {
    local state="$1" runs="$2" name run
    signal_settings
    for name in "${SIGNAL_NAMES[@]}"; do
        for run in $(seq "$runs"); do
            signal_start "$name"
            signal_reach "$state"
            signal_send_and_wait "$name"
            signal_expect_end "$name" "in the $state (run $run)"
            e2e_expect_no_message
            e2e_log "SIG$name in the $state, run $run: status $SIGNAL_STATUS within $SIGNAL_TENTHS/10 s"
        done
    done
}
