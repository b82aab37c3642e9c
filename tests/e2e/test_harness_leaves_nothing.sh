#!/usr/bin/env bash
# A test ends everything it started and removes its folder, also when it
# fails. Each script below runs with a game that fails at once, right after
# the script has its X servers (and window manager) up: it fails, and no
# process started under it and no folder of its own is left. Each window
# manager, started and ended as the window manager test does, ends with its
# session bus and every bus started on that.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/box_lib.sh"
box_setup
e2e_need_data
command -v dbus-run-session >/dev/null || e2e_skip "no dbus-run-session (package dbus)"

SCRIPTS="$(cd "$(dirname "$0")" && pwd)"
SHARED_DISPLAY="$DISPLAY"
OUTER_PATH="${PATH#"$E2E_DIR/bin:"}"
FAILING_GAME="$E2E_DIR/failing-game"
printf '#!/bin/sh\necho "the game fails at once" >&2\nexit 3\n' >"$FAILING_GAME"
chmod +x "$FAILING_GAME"
SCRIPT=""
FOLDERS_BEFORE=""
FAULTS=()

# processes_holding ENTRY: the pids of the processes whose environment holds
# ENTRY (NAME=value). A script's own mark is in the environment of everything
# it starts, also inside namespaces; a zombie's environment reads as empty.
processes_holding() {
    grep -lzxF -e "$1" /proc/[0-9]*/environ 2>/dev/null | awk -F/ '{ print $3 }' | paste -sd ' ' || true
}

script_folders() {
    find /tmp -maxdepth 1 -name "tarvo_e2e_$1.*" | sort
}

new_folders() {
    comm -13 <(printf '%s\n' "$FOLDERS_BEFORE") <(script_folders "$SCRIPT") | sed '/^$/d'
}

# end_left PID...: what was left behind, so that it harms nothing after.
end_left() {
    local pid tenths=0
    [ $# -gt 0 ] || return 0
    kill "$@" 2>/dev/null || true
    for pid in "$@"; do
        while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt 30 ]; do
            sleep 0.1
            tenths=$((tenths + 1))
        done
        kill -9 "$pid" 2>/dev/null || true
    done
}

# record_left WHAT PID...: a fault naming each process left, which then ends.
record_left() {
    local what="$1"
    shift
    [ $# -gt 0 ] || return 0
    FAULTS+=("$what left: $(ps -o pid=,args= -p "$(IFS=,; echo "$*")" | cut -c 1-110 | sed 's/^ *//' | paste -sd ';')")
    end_left "$@"
}

harness_cleanup() {
    local status=$?
    if [ -n "$SCRIPT" ]; then
        # shellcheck disable=SC2046
        end_left $(processes_holding "LEFT_MARK=$E2E_DIR/$SCRIPT")
        new_folders | xargs -r rm -rf
    fi
    box_cleanup "$status"
}
trap harness_cleanup EXIT

# run_failing SCRIPT: runs it with the failing game and records a fault for
# each thing it left. What was killed at its very end gets 3 s to go.
run_failing() {
    local status=0 out="$E2E_DIR/$1.txt" mark="LEFT_MARK=$E2E_DIR/$1" left folders tenths=0
    SCRIPT="$1"
    FOLDERS_BEFORE="$(script_folders "$SCRIPT")"
    env -u E2E_KEEP -u E2E_ENV PATH="$OUTER_PATH" DISPLAY="$SHARED_DISPLAY" "$mark" \
        TARVO_BIN="$FAILING_GAME" timeout 120 bash "$SCRIPTS/$SCRIPT.sh" >"$out" 2>&1 || status=$?
    if grep -q '^SKIP:' "$out"; then
        e2e_log "$SCRIPT: $(grep -m 1 '^SKIP:' "$out"), so only its skip was tried"
    elif [ "$status" = 0 ]; then
        FAULTS+=("$SCRIPT passed with a game that fails")
    else
        e2e_log "$SCRIPT: status $status, $(grep -m 1 -o 'FAIL:.*' "$out" || echo 'no FAIL line')"
    fi
    left="$(processes_holding "$mark")"
    while [ -n "$left" ] && [ "$tenths" -lt 30 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
        left="$(processes_holding "$mark")"
    done
    # shellcheck disable=SC2086
    record_left "$SCRIPT, failing," $left
    folders="$(new_folders)"
    if [ -n "$folders" ]; then
        FAULTS+=("$SCRIPT, failing, left its folder $(paste -sd ' ' <<<"$folders") ($(du -sh "$(head -n 1 <<<"$folders")" | cut -f 1))")
        xargs -r rm -rf <<<"$folders"
    fi
    SCRIPT=""
}

# The window manager's test (Xorg, manager, session bus), one script for each
# cleanup chained in a lib (endings_lib over display_lost_lib, display_lost_lib
# alone, the deaf display's over display_lost_lib), the server segments' own
# and the Wayland desktop's (compositor, Xwayland, session bus, remote input)
# of GNOME and of KDE.
for script in test_box_window_manager test_signal_display_lost_writing test_signal_display_lost \
    test_signal_display_deaf test_startup_server_segments test_wayland_keyboard test_wayland_kwin; do
    run_failing "$script"
done

# session_runs PROGRAM: a process of the manager's session runs it.
session_runs() {
    local pid
    for pid in $(processes_holding "HOME=$E2E_DIR/wm-home"); do
        case "$(ps -o args= -p "$pid")" in
            "$1" | "$1 "*) return 0 ;;
        esac
    done
    return 1
}

# manager | programs its session runs by the time it is ended, where installed
managers=(
    "openbox|dbus-daemon"
    "metacity|dbus-daemon /usr/libexec/at-spi-bus-launcher"
    "fluxbox|dbus-daemon"
)

for row in "${managers[@]}"; do
    IFS='|' read -r wm programs <<<"$row"
    if ! command -v "$wm" >/dev/null; then
        e2e_log "no $wm here (package $wm): not tried"
        continue
    fi
    box_start_xorg xorg-dummy.conf
    box_start_wm "$wm"
    for program in $programs; do
        [ "${program#/}" = "$program" ] || [ -x "$program" ] || continue
        tenths=0
        until session_runs "$program"; do
            [ "$tenths" -lt 100 ] || e2e_fail "$wm: no $program in its session within 10 s"
            sleep 0.1
            tenths=$((tenths + 1))
        done
    done
    ran="$(ps -o comm= -p "$(processes_holding "HOME=$E2E_DIR/wm-home" | tr ' ' ,)" | sort | paste -sd ' ')"
    box_stop_wm
    # shellcheck disable=SC2046
    record_left "$wm, ended," $(processes_holding "HOME=$E2E_DIR/wm-home")
    box_stop_xorg
    e2e_log "$wm: its session ran $ran"
done

[ ${#FAULTS[@]} -eq 0 ] || e2e_fail "$(printf '\n  %s' "${FAULTS[@]}")"
e2e_log "ok"
