#!/usr/bin/env bash
# Started with no display at all: the library's failure is told on standard
# error, the status is 1, and no settings file is written or changed.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data

run_without_display() {
    E2E_STATUS=0
    (cd "$E2E_WORK" && exec env -u DISPLAY timeout 30 "$TARVO_BIN" \
        >"$E2E_DIR/stdout.txt" 2>"$E2E_DIR/stderr.txt") || E2E_STATUS=$?
    e2e_log "the game ended with status $E2E_STATUS"
    e2e_expect_status 1
    grep -q "Error initialising the game library" "$E2E_DIR/stderr.txt" ||
        e2e_fail "no error text on standard error"
    e2e_expect_no_message
}

run_without_display
e2e_expect_no_settings

e2e_write_settings name=Pepa mapnum=2
cp "$E2E_SETTINGS" "$E2E_DIR/before.tarvo"
run_without_display
cmp "$E2E_SETTINGS" "$E2E_DIR/before.tarvo" || e2e_fail "the settings file was changed"
e2e_log "ok"
