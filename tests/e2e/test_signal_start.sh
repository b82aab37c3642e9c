#!/usr/bin/env bash
# Ctrl+C, SIGTERM, SIGHUP and SIGQUIT in the first moments, while the game
# library starts and before the game's own handlers are in place, end the game
# by that signal like at any later moment: each run sends one of the four at a
# random moment of the first 200 ms.
. "$(dirname "$0")/signal_lib.sh"
signal_setup
signal_settings
for run in $(seq "${SIGNAL_RUNS:-24}"); do
    name="${SIGNAL_NAMES[$((run % ${#SIGNAL_NAMES[@]}))]}"
    delay=$((RANDOM % 200))
    signal_launch "$name"
    sleep "$(printf '0.%03d' "$delay")"
    signal_send_and_wait "$name"
    signal_expect_end "$name" "$delay ms after the start (run $run)"
    e2e_expect_no_message
    e2e_log "SIG$name $delay ms after the start, run $run: status $SIGNAL_STATUS within $SIGNAL_TENTHS/10 s"
done
e2e_log "ok"
