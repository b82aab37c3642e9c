#!/usr/bin/env bash
# Started by a launcher with standard error or output closed, the game runs as
# with them open; nothing it opens takes their number:
# - error or output closed, sound on (the defaults) and a working sound sink:
#   in the menu the descriptor is /dev/null, the menu takes keys down to EXIT,
#   status 0, and the sound was written;
# - error closed, no data anywhere, the real xmessage in a UTF-8 locale (where
#   it warns on standard error): the box shows and is answered, status 1;
# - output closed, no data and no xmessage on PATH (the text goes to standard
#   output): status 1, no hang.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/box_lib.sh"
box_setup
e2e_need_data
for place in /usr/local/share/tarvo /usr/share/tarvo; do
    [ ! -e "$place/maps/map1.jpg" ] || e2e_skip "$place holds a map"
done
locale -a 2>/dev/null | grep -qiE '^c\.utf-?8$' || e2e_skip "no C.UTF-8 locale"
ENV_BIN="$(command -v env)"
TIMEOUT_BIN="$(command -v timeout)"

with_data() {
    e2e_link_data
}

no_data() {
    :
}

stand_in_box() {
    :
}

# The real xmessage, in a locale where it writes a warning on standard error.
real_box() {
    box_real_messages
    BOX_LOCALE=(LC_ALL=C.UTF-8)
}

# PATH holds only a directory without xmessage.
no_box() {
    mkdir -p "$E2E_DIR/nothing"
    BOX_PATH="$E2E_DIR/nothing"
}

# In the menu the closed descriptor is /dev/null, not whatever the game
# opened next; then EXIT.
walk_to_exit() {
    local game target
    game="$(ps -o pid= --ppid "$E2E_PID" | tr -d ' ')"
    target="$(readlink "/proc/$game/fd/$closed")" || e2e_fail "no descriptor $closed in the game"
    [ "$target" = /dev/null ] || e2e_fail "descriptor $closed is $target, not /dev/null"
    e2e_exit_from_start
    [ -s "$E2E_WAV" ] || e2e_fail "no sound was written"
    e2e_expect_no_message
}

answer_box() {
    box_first 30
    box_answer_each click
    e2e_wait_exit 15
    e2e_expect_message "Nenalezeny zadne mapy !"
}

just_end() {
    e2e_wait_exit 20
}

# start_closed FD: starts the game as e2e_start does, with descriptor FD
# closed, the box's locale and PATH as the row chose them.
start_closed() {
    local fd="$1"
    (cd "$E2E_WORK" && exec >"$E2E_DIR/stdout.txt" 2>"$E2E_DIR/stderr.txt" &&
        eval "exec $fd>&-" &&
        exec "$TIMEOUT_BIN" 60 "$ENV_BIN" "${BOX_LOCALE[@]}" PATH="$BOX_PATH" "$TARVO_BIN") &
    E2E_PID=$!
    e2e_log "started $TARVO_BIN (pid $E2E_PID) with descriptor $fd closed"
    sleep 1
    xdotool mousemove 320 240 || true
}

# closed descriptor | data | box | what follows | status
# (the real xmessage replaces the stand-in for the rows after its own)
cases=(
    "2|with_data|stand_in_box|walk_to_exit|0"
    "1|with_data|stand_in_box|walk_to_exit|0"
    "2|no_data|real_box|answer_box|1"
    "1|no_data|no_box|just_end|1"
)

for row in "${cases[@]}"; do
    IFS='|' read -r closed data box follows status <<<"$row"
    what="descriptor $closed closed, $data, $box"
    e2e_log "case: $what"
    rm -rf "${E2E_WORK:?}"/* "$E2E_SETTINGS" "$E2E_WAV" "$E2E_DIR/box.pid"
    : >"$E2E_MESSAGES"
    BOX_LOCALE=()
    BOX_PATH="$PATH"
    "$data"
    "$box"
    start_closed "$closed"
    "$follows"
    e2e_expect_status "$status"
    e2e_log "$what: status $E2E_STATUS"
done
e2e_log "ok"
