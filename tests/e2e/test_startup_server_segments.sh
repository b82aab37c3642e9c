#!/usr/bin/env bash
# The game in an IPC namespace of its own, its X server in another that holds
# segments under the ids the game's namespace gives out first: attaching by
# such an id, the server takes its own segment. The game still shows its menu
# and leaves by EXIT with status 0; in the server's namespace it keeps drawing
# through shared memory.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings sound=0 music=0
unshare --ipc sh -c 'echo 0 >/proc/sys/kernel/shm_next_id' 2>/dev/null ||
    e2e_skip "no IPC namespace of its own here, or its next segment id cannot be chosen"
HOST_SEGMENTS="$TARVO_TESTBIN/host_segments"
[ -x "$HOST_SEGMENTS" ] || e2e_fail "no $HOST_SEGMENTS"

SERVER_PID=""
GAME="$TARVO_BIN"
SHARED_DISPLAY="$DISPLAY"

stop_server() {
    [ -n "$SERVER_PID" ] || return 0
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=""
    export DISPLAY="$SHARED_DISPLAY"
}

segments_cleanup() {
    local status=$?
    if [ -n "$E2E_PID" ]; then
        kill "$E2E_PID" 2>/dev/null || true
        wait "$E2E_PID" 2>/dev/null || true
        E2E_PID=""
    fi
    stop_server
    e2e_cleanup "$status"
}
trap segments_cleanup EXIT

# The ids that SIZES get one by one, from 0, each followed by a space.
segment_ids() {
    local id=0 size
    for size in $1; do
        printf '%d ' "$id"
        id=$((id + 1))
    done
}

# An Xvfb in an IPC namespace of its own, made to hold segments 0, 1, ... of
# the SIZES given before it starts; it is DISPLAY from then on.
start_server() {
    local sizes="$1" dir="$E2E_DIR/server" n="" ids
    rm -rf "$dir"
    mkdir -p "$dir"
    mkfifo "$dir/display"
    # shellcheck disable=SC2086
    unshare --ipc "$HOST_SEGMENTS" $sizes -- \
        Xvfb -displayfd 3 -r -screen 0 640x480x24 -nolisten tcp 3>"$dir/display" >"$dir/out.txt" 2>&1 &
    SERVER_PID=$!
    read -r -t 30 n <"$dir/display" || true
    [ -n "$n" ] || e2e_fail "Xvfb did not start: $(cat "$dir/out.txt")"
    export DISPLAY=":$n"
    ids="$(nsenter --ipc -t "$SERVER_PID" ipcs -m | awk '$2 ~ /^[0-9]+$/ { printf "%s ", $2 }')"
    [ "$ids" = "$(segment_ids "$sizes")" ] ||
        e2e_fail "the server's namespace holds segments '$ids' for sizes '$sizes'"
}

# NAMESPACE own: the game's IPC namespace is a new one; server: the server's.
wrap_game() {
    TARVO_BIN="$E2E_DIR/tarvo-$1"
    if [ "$1" = own ]; then
        printf '#!/bin/sh\nexec unshare --ipc "%s" "$@"\n' "$GAME" >"$TARVO_BIN"
    else
        printf '#!/bin/sh\nexec nsenter --ipc -t %s "%s" "$@"\n' "$SERVER_PID" "$GAME" >"$TARVO_BIN"
    fi
    chmod +x "$TARVO_BIN"
}

# Whether the running game has a segment mapped: yes or no.
game_maps_segment() {
    local game
    game="$(cat "/proc/$E2E_PID/task/$E2E_PID/children")"
    if grep -q SYSV "/proc/${game% }/maps"; then echo yes; else echo no; fi
}

# The server's segments 0, 1, ... by their sizes (- for none), the game's IPC
# namespace and whether it draws through shared memory.
cases=(
    # name           segments         namespace  shared
    "none             -               own        no"
    "two_screens      1228800,1228800 own        no"
    "screen_and_small 1228800,4096    own        no"
    "one_screen       1228800         own        no"
    "servers_own      1228800,1228800 server     yes"
)

for row in "${cases[@]}"; do
    read -r name sizes namespace shared <<<"$row"
    sizes="${sizes//,/ }"
    [ "$sizes" != - ] || sizes=""
    e2e_log "case $name"
    : >"$E2E_MESSAGES"

    start_server "$sizes"
    wrap_game "$namespace"
    e2e_start
    sleep 2
    e2e_running || e2e_fail "$name: the game ended at start-up"
    e2e_shot "menu_$name"
    colours="$(convert "$E2E_LAST_SHOT" -format '%k' info:)"
    [ "$colours" -gt 16 ] || e2e_fail "the menu shows $colours colours: nothing was drawn"
    mapped="$(game_maps_segment)"
    [ "$mapped" = "$shared" ] || e2e_fail "shared memory in use: $mapped, expected $shared"
    e2e_key Up
    e2e_take_exit
    e2e_expect_status 0
    e2e_expect_no_message
    grep -q "X display" "$E2E_DIR/stderr.txt" && e2e_fail "an X error: $(cat "$E2E_DIR/stderr.txt")"
    stop_server
    e2e_log "ok: $name: the menu in $colours colours, shared memory: $mapped, EXIT with status 0"
done
