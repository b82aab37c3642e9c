# Ctrl+C, termination and hang-up reaching the game in one of its states.
# signal_cases STATE RUNS: each of SIGINT, SIGTERM and SIGHUP, RUNS times,
# sent to the game in STATE (menu, match, pause, demo, single, settings,
# credits, zoom). Every run must end
# within 3 s by that very signal (status 128 + its number, so no abort and no
# segmentation fault), with no core, no message, the library's emergency
# shut-down unused and the settings file byte for byte as it was.

. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/match_lib.sh"

SIGNAL_LIMIT_TENTHS=30

# The game itself in the background, with the three signals at their default
# action: a background job of a script starts with SIGINT ignored, and a game
# started so keeps ignoring it.
signal_start() {
    (cd "$E2E_WORK" && exec env --default-signal=INT,TERM,HUP "$TARVO_BIN" \
        >"$E2E_DIR/stdout.txt" 2>"$E2E_DIR/stderr.txt") &
    E2E_PID=$!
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

# Sends the signal and waits for the end; sets SIGNAL_STATUS and SIGNAL_TENTHS.
signal_send_and_wait() {
    local name="$1" tenths=0
    kill -s "$name" "$E2E_PID"
    while kill -0 "$E2E_PID" 2>/dev/null; do
        if [ "$tenths" -ge "$SIGNAL_LIMIT_TENTHS" ]; then
            kill -9 "$E2E_PID" 2>/dev/null || true
            wait "$E2E_PID" 2>/dev/null || true
            E2E_PID=""
            e2e_fail "still running 3 s after SIG$name"
        fi
        sleep 0.1
        tenths=$((tenths + 1))
    done
    SIGNAL_TENTHS=$tenths
    SIGNAL_STATUS=0
    wait "$E2E_PID" || SIGNAL_STATUS=$?
    E2E_PID=""
}

# The harness and the data, for the scripts that run signal_cases.
signal_setup() {
    e2e_setup
    e2e_need_data
    e2e_link_data
}

signal_cases() {
    local state="$1" runs="$2" name number run expected
    e2e_write_settings name=Pepa mapnum=2 aicount=3 music=0 controls=0 daynight=2
    cp "$E2E_SETTINGS" "$E2E_DIR/settings.before"
    for name in INT TERM HUP; do
        number="$(kill -l "$name")"
        expected=$((128 + number))
        for run in $(seq "$runs"); do
            signal_start
            signal_reach "$state"
            signal_send_and_wait "$name"
            [ "$SIGNAL_STATUS" = "$expected" ] ||
                e2e_fail "SIG$name in the $state (run $run): status $SIGNAL_STATUS, expected $expected"
            ! grep -q "Shutting down Allegro" "$E2E_DIR/stderr.txt" ||
                e2e_fail "SIG$name in the $state (run $run): the library's emergency shut-down ran"
            cmp -s "$E2E_SETTINGS" "$E2E_DIR/settings.before" ||
                e2e_fail "SIG$name in the $state (run $run): the settings file changed"
            [ -z "$(find "$E2E_WORK" "$HOME" -maxdepth 1 -name 'core*' -print -quit)" ] ||
                e2e_fail "SIG$name in the $state (run $run): a core was left"
            e2e_expect_no_message
            e2e_log "SIG$name in the $state, run $run: status $SIGNAL_STATUS within $SIGNAL_TENTHS/10 s"
        done
    done
}
