#!/usr/bin/env bash
# In an IPC namespace of its own (a container's default) the X server cannot
# reach the game's shared memory: the game still shows its menu and leaves by
# EXIT with status 0.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
unshare --ipc true 2>/dev/null || e2e_skip "no IPC namespace of its own here"
e2e_write_settings sound=0 music=0

real="$TARVO_BIN"
TARVO_BIN="$E2E_DIR/tarvo-unshared"
printf '#!/bin/sh\nexec unshare --ipc "%s" "$@"\n' "$real" >"$TARVO_BIN"
chmod +x "$TARVO_BIN"

e2e_start
sleep 2
e2e_shot menu
colours="$(convert "$E2E_LAST_SHOT" -format '%k' info:)"
[ "$colours" -gt 16 ] || e2e_fail "the menu shows $colours colours: nothing was drawn"
e2e_key Up
e2e_take_exit
e2e_expect_status 0
e2e_expect_no_message
grep -q "X display" "$E2E_DIR/stderr.txt" && e2e_fail "an X error: $(cat "$E2E_DIR/stderr.txt")"
e2e_log "ok: the menu in $colours colours, EXIT with status 0"
