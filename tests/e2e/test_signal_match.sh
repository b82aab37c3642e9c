#!/usr/bin/env bash
# Ctrl+C, SIGTERM, SIGHUP and SIGQUIT in a KILL ME match end the game promptly by that signal,
# several times each (a signal at a bad moment is a race).
. "$(dirname "$0")/signal_lib.sh"
signal_setup
signal_cases match "${SIGNAL_RUNS:-3}"
e2e_log "ok"
