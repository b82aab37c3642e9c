#!/usr/bin/env bash
# The X server ending while EXIT writes the settings to a slow disk (each
# write and each fsync of the file takes 2 s): the game finishes the write
# before it ends with status 1. The settings file is then the old one or the
# whole new one, byte for byte, and no temporary file is left beside it;
# whether the file is replaced (its only link) or written in place (a second
# hard link to it) and whether the server ends during the write or the fsync.
. "$(dirname "$0")/endings_lib.sh"
endings_setup
[ -f "$TARVO_TESTBIN/slow_write.so" ] || e2e_fail "no $TARVO_TESTBIN/slow_write.so"
E2E_ENV="LD_PRELOAD=$TARVO_TESTBIN/slow_write.so SLOW_WRITE_SECONDS=2 SLOW_WRITE_MARK=$E2E_DIR/write.mark"
signal_settings
cp "$E2E_SETTINGS" "$E2E_DIR/settings.written"
echo " kept until the game writes the file" >>"$E2E_SETTINGS"
cp "$E2E_SETTINGS" "$E2E_DIR/settings.before"

replaced() {
    :
}

in_place() {
    ln "$E2E_SETTINGS" "$E2E_DIR/settings.link"
}

# Waits at most 10 s for the slow call named to begin.
wait_for_call() {
    local tenths=0
    until grep -qx "$1" "$E2E_DIR/write.mark" 2>/dev/null; do
        endings_game_alive || e2e_fail "the game ended before its $1"
        [ "$tenths" -lt 100 ] || e2e_fail "no $1 within 10 s of EXIT"
        sleep 0.1
        tenths=$((tenths + 1))
    done
}

# how the file is written | the call the X server ends in
cases=(
    "replaced|pwrite"
    "replaced|fsync"
    "in_place|pwrite"
    "in_place|fsync"
)

for row in "${cases[@]}"; do
    IFS='|' read -r place call <<<"$row"
    what="X server ended in the $call of the settings ($place)"
    e2e_log "case: $what"
    rm -f "$E2E_DIR/write.mark" "$E2E_DIR/settings.link" "$HOME"/.tarvo.??????
    cp "$E2E_DIR/settings.before" "$E2E_SETTINGS"
    "$place"
    : >"$E2E_MESSAGES"
    tarvo_start_xvfb || e2e_fail "no X server of the run's own"
    e2e_expect_no_autorepeat
    endings_launch plain
    sleep 2
    xdotool mousemove 320 240 || true
    e2e_key Up Return
    sleep 1
    e2e_key space
    wait_for_call "$call"
    kill -s TERM "$tarvo_xvfb_pid"
    display_lost_reap_x
    endings_end 100 || e2e_fail "$what: still running 10 s after"
    temp="$(find "$HOME" -maxdepth 1 -name '.tarvo.??????' -print -quit)"
    [ -z "$temp" ] || e2e_fail "$what: the temporary file $(basename "$temp") was left"
    if cmp -s "$E2E_SETTINGS" "$E2E_DIR/settings.written"; then
        kept=new
    elif cmp -s "$E2E_SETTINGS" "$E2E_DIR/settings.before"; then
        kept=old
    else
        e2e_fail "$what: the settings file is neither the old one nor the whole new one" \
            "($(wc -c <"$E2E_SETTINGS") bytes)"
    fi
    if [ "$place" = in_place ]; then
        [ "$E2E_SETTINGS" -ef "$E2E_DIR/settings.link" ] ||
            e2e_fail "$what: the settings file is no longer linked"
    fi
    [ "$ENDINGS_STATUS" = 1 ] || e2e_fail "$what: status $ENDINGS_STATUS, expected 1"
    [ -z "$(find "$E2E_WORK" "$HOME" -maxdepth 1 -name 'core*' -print -quit)" ] ||
        e2e_fail "$what: a core was left"
    endings_release
    e2e_log "$what: status $ENDINGS_STATUS within $ENDINGS_TENTHS/10 s, the $kept file"
done
e2e_log "ok"
