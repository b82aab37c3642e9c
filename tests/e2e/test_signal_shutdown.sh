#!/usr/bin/env bash
# A signal in the moment after EXIT: sent at a random moment right after the
# key that ends the credits. In the credits it ends the game without writing
# the settings; once the game shuts down it ends it by that signal after the
# settings are written whole. Either way the status is 128 + its number, the
# settings file is the old one or the whole new one and no part-written copy
# is left beside it.
. "$(dirname "$0")/signal_lib.sh"
signal_setup
signal_settings
cp "$E2E_SETTINGS" "$E2E_DIR/settings.written"
echo " kept until the game writes the file" >>"$E2E_SETTINGS"
cp "$E2E_SETTINGS" "$E2E_DIR/settings.before"

in_credits=0
written=0
too_late=0
for run in $(seq "${SIGNAL_RUNS:-8}"); do
    name="${SIGNAL_NAMES[$((run % ${#SIGNAL_NAMES[@]}))]}"
    delay=$((RANDOM % 60))
    cp "$E2E_DIR/settings.before" "$E2E_SETTINGS"
    signal_launch "$name"
    sleep 2
    xdotool mousemove 320 240 || true
    e2e_key Up Return
    sleep 1
    xdotool key space
    sleep "$(printf '0.%03d' "$delay")"
    what="$delay ms after the credits' last key (run $run)"
    state="$(awk '{ print $3 }' "/proc/$E2E_PID/stat" 2>/dev/null || true)"
    # The game may end between the look and the signal, on a loaded machine
    # more often.
    if [ -z "$state" ] || [ "$state" = Z ] || ! signal_send "$name"; then
        e2e_wait_exit 5
        e2e_expect_status 0
        cmp -s "$E2E_SETTINGS" "$E2E_DIR/settings.written" || e2e_fail "EXIT did not write the settings"
        too_late=$((too_late + 1))
        e2e_log "SIG$name $what: the game had ended already"
        continue
    fi
    signal_wait "$name"
    # A game that had ended but was not yet reaped takes the signal as well.
    if [ "$SIGNAL_STATUS" = 0 ] && cmp -s "$E2E_SETTINGS" "$E2E_DIR/settings.written"; then
        too_late=$((too_late + 1))
        e2e_log "SIG$name $what: the game ended as the signal came"
        continue
    fi
    expected=$((128 + $(kill -l "$name")))
    [ "$SIGNAL_STATUS" = "$expected" ] ||
        e2e_fail "SIG$name $what: status $SIGNAL_STATUS, expected $expected"
    ! grep -q "Shutting down Allegro" "$E2E_DIR/stderr.txt" ||
        e2e_fail "SIG$name $what: the library's emergency shut-down ran"
    if cmp -s "$E2E_SETTINGS" "$E2E_DIR/settings.before"; then
        in_credits=$((in_credits + 1))
        outcome="in the credits, the settings as they were"
    elif cmp -s "$E2E_SETTINGS" "$E2E_DIR/settings.written"; then
        written=$((written + 1))
        outcome="at shut-down, the settings written whole"
    else
        e2e_fail "SIG$name $what: the settings file is neither the old nor the whole new one"
    fi
    [ -z "$(find "$HOME" -maxdepth 1 -name '.tarvo?*' -print -quit)" ] ||
        e2e_fail "SIG$name $what: a part-written copy of the settings was left"
    e2e_expect_no_message
    e2e_log "SIG$name $what: status $SIGNAL_STATUS, $outcome"
done
e2e_log "ended in the credits $in_credits, at shut-down $written, before the signal $too_late"
e2e_log "ok"
