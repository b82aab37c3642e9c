#!/usr/bin/env bash
# The real game built with the sanitizers, under Xvfb: the main menu, a KILL ME
# match, the demo, then EXIT and the credits. Fails on any sanitizer report,
# any message, or an exit status other than 0.
#   TARVO_BIN=<sanitized tarvo> TARVO_DATA=<data tree> DISPLAY=:N soak/run_game.sh
. "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings aicount=5 menufading=0

reports="$E2E_DIR/sanitizer"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan:suppressions=$(cd "$(dirname "$0")" && pwd)/ubsan.supp"
E2E_TIMEOUT=240
E2E_START_DELAY=4

hold_escape() {
    xdotool keydown Escape
    sleep 0.6
    xdotool keyup Escape
    sleep 3
}

e2e_start
e2e_key Return
sleep 1
e2e_key Down Down Return
sleep 8
e2e_running || e2e_fail "the game ended in the match"
e2e_shot match
hold_escape
e2e_key Down Down Return
sleep 1
e2e_key Down Return
sleep 8
e2e_running || e2e_fail "the game ended in the demo"
e2e_shot demo
e2e_key Down
sleep 3
e2e_key Down Down Return
sleep 2
e2e_key space
e2e_wait_exit 60
if ls "$reports"/* >/dev/null 2>&1; then
    cat "$reports"/* >&2
    e2e_fail "sanitizer report"
fi
e2e_expect_status 0
e2e_expect_no_message
e2e_expect_settings_lines 20
e2e_log "ok"
