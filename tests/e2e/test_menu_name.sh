#!/usr/bin/env bash
# The settings menu: backspace past the empty name, typing raises lower case
# and refuses spaces and signs the font lacks; character, map and night
# reach the settings file after EXIT, the map held at the last one.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings name=NAME mapnum=3 character=0 daynight=1 menufading=0

e2e_start
sleep 2
e2e_key Down Down Return
sleep 0.5
e2e_key BackSpace BackSpace BackSpace BackSpace BackSpace
e2e_type 'pe pa!,9.'
e2e_shot typed
# Character 0 -> 2 -> 0 -> 1; map 3 -> 4, held; night.
e2e_key Down Left Right Right
e2e_key Down Right Right Right
e2e_key Down Right
e2e_shot changed
e2e_key Down Return
sleep 0.5
e2e_exit_from_setting
e2e_expect_settings_lines 20
last="$(tail -n 1 "$E2E_SETTINGS")"
[ "$last" = " 1 PEPA9. 4 10 1 1 2 0 0" ] || e2e_fail "game line is '$last'"
e2e_log "ok"
