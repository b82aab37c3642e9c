#!/usr/bin/env bash
# The name erased in the settings menu: EXIT writes the default name in its
# place, and the next start reads every value of the game line as it was.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings sound=0 music=0 name=PEPA character=2 mapnum=2 aicount=7 autorun=0 \
    daynight=2 levelmin=1 levelmax=3

e2e_start
sleep 2
e2e_key Down Down Return
sleep 0.5
e2e_key BackSpace BackSpace BackSpace BackSpace BackSpace
e2e_shot erased
e2e_key Up Return
sleep 0.5
e2e_exit_from_setting
last="$(tail -n 1 "$E2E_SETTINGS")"
[ "$last" = " 2 NAME 2 7 0 1 2 1 3" ] || e2e_fail "game line is '$last'"
cp "$E2E_SETTINGS" "$E2E_DIR/first.tarvo"

# Into the settings menu and back, so the values it shows are the ones read.
e2e_start
sleep 2
e2e_key Down Down Return
sleep 0.5
e2e_shot read_back
e2e_key Up Return
sleep 0.5
e2e_exit_from_setting
cmp "$E2E_SETTINGS" "$E2E_DIR/first.tarvo" || e2e_fail "the next start read other values: '$(tail -n 1 "$E2E_SETTINGS")'"
e2e_log "ok"
