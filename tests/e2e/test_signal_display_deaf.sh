#!/usr/bin/env bash
# The X server no longer reading what the game writes, as one on its way out
# (a display in front of the real one goes deaf): the game's next write fails
# and the game ends as when the server has gone, with status 1 (or by a
# hang-up sent right after), within 3 s, no core, no message and the settings
# file untouched; never by SIGPIPE. From the library's start on, and in each
# state. Then the box the game starts has SIGPIPE at its default action, as
# any program a shell starts.
. "$(dirname "$0")/display_lost_lib.sh"
[ -x "$TARVO_TESTBIN/deaf_display" ] || e2e_fail "no $TARVO_TESTBIN/deaf_display"
deaf_pid=""
deaf_display=""

deaf_end() {
    [ -n "$deaf_pid" ] || return 0
    kill "$deaf_pid" 2>/dev/null || true
    wait "$deaf_pid" 2>/dev/null || true
    deaf_pid=""
}

deaf_cleanup() {
    local status="${1:-$?}"
    deaf_end
    display_lost_cleanup "$status"
}

# deaf_start [setup]: the deaf display in front of the test's X server.
deaf_start() {
    mkfifo "$E2E_DIR/deaf.fifo"
    "$TARVO_TESTBIN/deaf_display" 3 "$@" 3>"$E2E_DIR/deaf.fifo" >"$E2E_DIR/deaf.log" &
    deaf_pid=$!
    read -r deaf_display <"$E2E_DIR/deaf.fifo" || e2e_fail "the deaf display did not start"
    rm -f "$E2E_DIR/deaf.fifo"
}

# Waits at most 3 s for the display to say it has gone deaf.
deaf_wait() {
    local tenths=0
    until grep -qx deaf "$E2E_DIR/deaf.log"; do
        [ "$tenths" -lt 30 ] || e2e_fail "the display did not go deaf"
        sleep 0.1
        tenths=$((tenths + 1))
    done
}

deaf_judge() {
    local what="$1" how="$2"
    display_lost_wait
    deaf_end
    display_lost_judge "$how"
    [ -z "$LOST_FAULT" ] || e2e_fail "$what: $LOST_FAULT"
    e2e_log "$what: status $LOST_STATUS within $LOST_TENTHS/10 s"
}

display_lost_setup
trap deaf_cleanup EXIT

# Deaf from the game's first request on: the library's start writes on the
# game's own thread, before any other thread of it runs.
deaf_start setup
DISPLAY=":$deaf_display" display_lost_reach start
deaf_judge "the X server deaf from the set-up on" deaf

for state in menu match pause demo; do
    for how in deaf deaf+hup; do
        deaf_start
        DISPLAY=":$deaf_display" display_lost_reach "$state"
        kill -s USR1 "$deaf_pid"
        deaf_wait
        [ "$how" = deaf ] || kill -s HUP "$E2E_PID" 2>/dev/null || true
        deaf_judge "the X server deaf ($how) in the $state" "$how"
    done
done

cat >"$E2E_DIR/bin/xmessage" <<EOF
#!/bin/sh
for last; do :; done
printf '%s\n' "\$last" >>"$E2E_MESSAGES"
sed -n 's/^SigIgn:[[:space:]]*//p' /proc/\$\$/status >"$E2E_DIR/box.ignored"
exit 0
EOF
rm -f "$E2E_SETTINGS"
unwritable_settings
e2e_start
at_exit
e2e_wait_exit 30
[ -s "$E2E_DIR/box.ignored" ] || e2e_fail "no box at the failed settings write"
ignored="$(cat "$E2E_DIR/box.ignored")"
(((0x$ignored >> ($(kill -l PIPE) - 1)) & 1)) && e2e_fail "the box ignores SIGPIPE (SigIgn $ignored)"
e2e_log "the box's ignored signals: $ignored"
e2e_log "ok"
