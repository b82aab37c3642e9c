#!/usr/bin/env bash
# On an X server with the video mode extension (Xorg, dummy driver), a signal
# at a random moment of the first 700 ms (before, during and after the switch
# to 640x480, while pictures load) ends the game by that signal within 3 s and
# leaves the desktop at 1024x768. malloc's per-thread cache is off, so that a
# handler that allocates meets the lock more often.
. "$(dirname "$0")/signal_lib.sh"
. "$(dirname "$0")/box_lib.sh"
box_setup
e2e_need_data
box_start_xorg
[ "$(box_mode)" = 1024x768 ] || e2e_fail "Xorg started in $(box_mode), not 1024x768"
e2e_link_data
e2e_write_settings sound=0 music=0
cp "$E2E_SETTINGS" "$E2E_DIR/settings.before"
export GLIBC_TUNABLES=glibc.malloc.tcache_count=0
for run in $(seq "${SIGNAL_RUNS:-40}"); do
    name="${SIGNAL_NAMES[$((run % ${#SIGNAL_NAMES[@]}))]}"
    delay=$((RANDOM % 700))
    signal_launch "$name"
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    signal_send_and_wait "$name"
    signal_expect_end "$name" "$delay ms after the start (run $run)"
    box_expect_mode 1024x768 "SIG$name $delay ms after the start (run $run)"
done
e2e_log "ok: ${SIGNAL_RUNS:-40} runs"
