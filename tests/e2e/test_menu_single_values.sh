#!/usr/bin/env bash
# The opponent count and the level range changed in the single-player menu
# reach the settings file after EXIT; the count stops at 19.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings aicount=17 levelmin=0 levelmax=0 menufading=0

e2e_start
sleep 2
e2e_key Return
sleep 0.5
# 17 -> 19, held there, then one back: 18.
e2e_key Right Right Right Left
# 1-1 -> 1-2 -> 1-3 -> 1-4 -> 2-4, then back to 1-4.
e2e_key Down Right Right Right Right Left
e2e_shot single
e2e_key Down Down Down Return
sleep 0.5
e2e_key Up Return
sleep 1
e2e_key space
e2e_wait_exit 30
e2e_expect_status 0
e2e_expect_no_message
e2e_expect_settings_lines 20
last="$(tail -n 1 "$E2E_SETTINGS")"
[ "$last" = " 0 NAME 1 18 1 1 1 0 3" ] || e2e_fail "game line is '$last'"
e2e_log "ok"
