#!/usr/bin/env bash
# The X server ending under the game (a logout), alone or beside a hang-up to
# the game, in each state: the game ends by itself at once, with status 1 (or
# by the hang-up), no core, no hang and the settings file untouched.
# LOST_RUNS runs of each case (default 1); the fault was a race.
. "$(dirname "$0")/display_lost_lib.sh"
display_lost_setup
for state in start menu match pause demo; do
    for how in term kill term+hup kill+hup; do
        for run in $(seq "${LOST_RUNS:-1}"); do
            display_lost_run "$state" "$how"
            [ -z "$LOST_FAULT" ] || e2e_fail "X server ended ($how) in the $state (run $run): $LOST_FAULT"
            e2e_log "X server ended ($how) in the $state, run $run: status $LOST_STATUS within $LOST_TENTHS/10 s"
        done
    done
done
e2e_log "ok"
