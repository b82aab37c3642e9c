#!/usr/bin/env bash
# Ctrl+C, SIGTERM and SIGHUP in the single-player and settings menus, the
# credits and the zoom at match start end the game promptly by that signal.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/match_lib.sh"
. "$(dirname "$0")/signal_lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
for state in single settings credits zoom; do
    signal_cases "$state" "${SIGNAL_RUNS:-1}"
done
e2e_log "ok"
