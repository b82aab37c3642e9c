# Endings in setups unlike a player's desktop: a parent that ignores SIGTERM,
# no /proc, a pid namespace, the game as pid 1 of one, its X connection or
# window taken away, the X server lost while the settings are written.
#
# endings_launch HOW starts the game, as signal_launch does (the four leave
# signals at their default action, leading a process group of its own, with
# E2E_ENV added to its environment), in one of these setups:
#   plain        as a shell starts it
#   ignore_term  under a parent that ignores SIGTERM, which the game and its
#                boxes inherit
#   no_proc      in a mount namespace with an empty file system over /proc
#   pidns        in a pid namespace of its own but the outer /proc, as pid 2:
#                its pid 1 (a shell) outlives the game until endings_release,
#                since the end of a namespace's pid 1 would take the box with it
#   pid1         as pid 1 of a pid namespace with its own /proc, as a
#                container's entry program
# It sets ENDINGS_GAME, the game's pid as seen from outside.
# endings_end LIMIT_TENTHS then waits for the game's end and sets
# ENDINGS_STATUS as its parent saw it (for pid1, the status of unshare, which
# hands on the child's) and ENDINGS_TENTHS.

. "$(dirname "${BASH_SOURCE[0]}")/display_lost_lib.sh"

ENDINGS_HOW=""
ENDINGS_GAME=""

endings_cleanup() {
    local status="${1:-$?}"
    endings_release
    display_lost_cleanup "$status"
}

endings_setup() {
    signal_setup
    trap endings_cleanup EXIT
}

# endings_children PID: the pids of the process's children.
endings_children() {
    cat "/proc/$1/task/"*/children 2>/dev/null || true
}

# endings_find_game ROOT: the pid of ROOT or the descendant of it that runs
# the game, empty while there is none.
endings_find_game() {
    local program pid
    program="$(readlink -f "$TARVO_BIN")"
    if [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$program" ]; then
        echo "$1"
        return
    fi
    for pid in $(endings_children "$1"); do
        endings_find_game "$pid"
    done
}

endings_launch() {
    local how="$1" tries=0 wrap=()
    ENDINGS_HOW="$how"
    ENDINGS_GAME=""
    rm -f "$E2E_DIR/game.status" "$E2E_DIR/release"
    local signals=(env --default-signal=INT,TERM,HUP,QUIT)
    # shellcheck disable=SC2016
    case "$how" in
        plain) ;;
        ignore_term) signals=(env --default-signal=INT,HUP,QUIT --ignore-signal=TERM) ;;
        no_proc) wrap=(unshare --mount --propagation private
                       sh -c 'mount -t tmpfs -o size=16k none /proc && exec "$@"' sh) ;;
        pidns) wrap=(unshare --pid --fork
                     sh -c '"$@"; echo $? >"$E2E_DIR/game.status"
                            while [ ! -e "$E2E_DIR/release" ]; do sleep 0.1; done' sh) ;;
        pid1) wrap=(unshare --mount --pid --fork --mount-proc) ;;
        *) e2e_fail "no way $how to start the game" ;;
    esac
    # shellcheck disable=SC2086
    (cd "$E2E_WORK" && export E2E_DIR && exec setsid "${wrap[@]}" "${signals[@]}" ${E2E_ENV:-} \
        "$TARVO_BIN" >"$E2E_DIR/stdout.txt" 2>"$E2E_DIR/stderr.txt") &
    E2E_PID=$!
    while [ -z "$ENDINGS_GAME" ]; do
        ENDINGS_GAME="$(endings_find_game "$E2E_PID")"
        tries=$((tries + 1))
        [ "$tries" -lt 5000 ] || e2e_fail "the game did not start ($how)"
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended before it started ($how)"
    done
}

# endings_send NAME TO: the signal to the game alone (game) or to its whole
# process group (group), as a terminal's Ctrl+C.
endings_send() {
    local group
    case "$2" in
        game) kill -s "$1" "$ENDINGS_GAME" ;;
        group) group="$(awk '{ print $5 }' "/proc/$ENDINGS_GAME/stat")"
               kill -s "$1" -- "-$group" ;;
        *) e2e_fail "no receiver $2" ;;
    esac
}

# True while the game's process runs (not yet ended, or ended and not reaped).
endings_game_alive() {
    local state
    state="$(awk '{ print $3 }' "/proc/$ENDINGS_GAME/stat" 2>/dev/null)" || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

endings_end() {
    local limit="$1" tenths=0
    ENDINGS_STATUS=""
    while endings_game_alive; do
        if [ "$tenths" -ge "$limit" ]; then
            ENDINGS_TENTHS=$tenths
            return 1
        fi
        sleep 0.1
        tenths=$((tenths + 1))
    done
    ENDINGS_TENTHS=$tenths
    ENDINGS_GAME=""
    if [ "$ENDINGS_HOW" = pidns ]; then
        while [ ! -s "$E2E_DIR/game.status" ]; do sleep 0.05; done
        ENDINGS_STATUS="$(cat "$E2E_DIR/game.status")"
        return 0
    fi
    ENDINGS_STATUS=0
    wait "$E2E_PID" 2>/dev/null || ENDINGS_STATUS=$?
    E2E_PID=""
}

# Ends a game still running, lets the pid namespace's pid 1 end and closes
# any waiting box left behind, so that nothing of a case stays for the next.
endings_release() {
    [ -z "$ENDINGS_GAME" ] || kill -9 "$ENDINGS_GAME" 2>/dev/null || true
    ENDINGS_GAME=""
    [ -z "${E2E_DIR:-}" ] || touch "$E2E_DIR/release" "$E2E_DIR/box.close"
    if [ -n "$E2E_PID" ]; then
        wait "$E2E_PID" 2>/dev/null || true
        E2E_PID=""
    fi
}

# The waiting xmessage stand-in, deaf to SIGINT: a terminal's Ctrl+C reaches
# the whole group, and a box that ended of it by itself would hide whether
# the game closes it.
endings_waiting_box() {
    e2e_waiting_messages
    sed -i "2i trap '' INT" "$E2E_DIR/bin/xmessage"
    rm -f "$E2E_DIR/box.pid" "$E2E_DIR/box.close"
}

# The pids of the waiting boxes still running, in any namespace: processes
# running the stand-in, found by their command line.
endings_boxes_left() {
    local f args
    for f in /proc/[0-9]*/cmdline; do
        mapfile -d '' args 2>/dev/null <"$f" || continue
        [ "${args[1]:-}" != "$E2E_DIR/bin/xmessage" ] || { f="${f#/proc/}"; echo "${f%/cmdline}"; }
    done
}

# A window of the game's: the one of the game library's window class. The
# fullscreen driver draws in another window of the same client.
endings_game_window() {
    local tries=0 window=""
    while [ -z "$window" ]; do
        window="$(xdotool search --class allegro 2>/dev/null | head -n 1)" || true
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || e2e_fail "no window of the game's"
        [ -n "$window" ] || sleep 0.1
    done
    echo "$window"
}

# endings_start STATE: the game started as a shell starts it and brought to
# STATE (menu, match and the rest of signal_reach).
endings_start() {
    endings_launch plain
    sleep 1.5
    xdotool mousemove 320 240 || true
    signal_reach "$1"
}

# endings_expect_lost WHAT: after endings_end, the game took its way out for
# a lost display: status 1 and its own line naming the X display on standard
# error, not the X library's report of an error (whose handler ends the
# process with exit on whichever thread met it), no core, no message and the
# settings file as it was (settings.before).
endings_expect_lost() {
    local what="$1"
    [ "$ENDINGS_STATUS" = 1 ] || e2e_fail "$what: status $ENDINGS_STATUS, expected 1"
    grep -q "X display" "$E2E_DIR/stderr.txt" || e2e_fail "$what: no line on standard error"
    ! grep -q "X Error of failed request" "$E2E_DIR/stderr.txt" ||
        e2e_fail "$what: the X library's own error handler ended the game"
    [ -z "$(find "$E2E_WORK" "$HOME" -maxdepth 1 -name 'core*' -print -quit)" ] ||
        e2e_fail "$what: a core was left"
    cmp -s "$E2E_SETTINGS" "$E2E_DIR/settings.before" || e2e_fail "$what: the settings file changed"
    e2e_expect_no_message
}
