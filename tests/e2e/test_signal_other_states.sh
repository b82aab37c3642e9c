#!/usr/bin/env bash
# Ctrl+C, SIGTERM, SIGHUP and SIGQUIT in the single-player and settings menus, the
# credits and the zoom at match start end the game promptly by that signal.
. "$(dirname "$0")/signal_lib.sh"
signal_setup
for state in single settings credits zoom; do
    signal_cases "$state" "${SIGNAL_RUNS:-1}"
done
e2e_log "ok"
