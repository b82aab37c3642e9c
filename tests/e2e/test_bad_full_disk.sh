#!/usr/bin/env bash
# Leaving by EXIT on a full disk (every write to a file fails, as with a spent
# quota): the old settings file stays byte for byte, no temporary file is left
# beside it, the failure is shown, and shut-down goes on to status 0.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings name=Pepa mapnum=2 aicount=7 sound=0 music=0
cp "$E2E_SETTINGS" "$E2E_DIR/settings.before"

# The stand-in lifts the limit before it records the message.
cat >"$E2E_DIR/bin/xmessage" <<EOF2
#!/bin/bash
ulimit -S -f unlimited
for last; do :; done
printf '%s\n' "\$last" >>"$E2E_MESSAGES"
EOF2

# The game's own output goes through a pipe, which the limit does not touch.
# No shell stays between the test and the game's timeout: ending a shell that
# waits on a pipeline would leave the game running.
(cd "$E2E_WORK" && exec bash -c 'trap "" XFSZ; ulimit -S -f 0; exec timeout 120 "$0"' "$TARVO_BIN" \
    > >(cat >"$E2E_DIR/stdout.txt") 2>&1) &
E2E_PID=$!
sleep 1
xdotool mousemove 320 240
e2e_exit_from_start
e2e_expect_status 0
e2e_expect_message "Unable to open ini file for write!!"
e2e_expect_message "File too large"
cmp "$E2E_SETTINGS" "$E2E_DIR/settings.before" || e2e_fail "the settings file changed"
leftover="$(find "$HOME" -maxdepth 1 -name '.tarvo?*' -print)"
[ -z "$leftover" ] || e2e_fail "left beside the settings file: $leftover"
e2e_log "ok"
