#!/usr/bin/env bash
# DEMO from the main menu: the computer plays on its own (the picture keeps
# changing without input), Enter ends it after a frame and does nothing else:
# the menu is back with DEMO selected, and no second demo starts.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/match_lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings menueffects=0 music=0

e2e_start
sleep 2
e2e_key Down
sleep 1
e2e_shot menu_demo
e2e_key Return
sleep 3
e2e_shot demo1
sleep 1
e2e_shot demo2
[ "$(shot_diff "$E2E_DIR/menu_demo.png" "$E2E_DIR/demo1.png" 640x480+0+0)" -gt 50000 ] ||
    e2e_fail "no demo on show"
played="$(shot_diff "$E2E_DIR/demo1.png" "$E2E_DIR/demo2.png" 640x400+0+0)"
e2e_log "demo: $played pixels changed in a second"
[ "$played" -gt 1000 ] || e2e_fail "the demo does not play ($played)"

e2e_key Return
sleep 2.5
e2e_shot back
sleep 1
e2e_shot back_later
left="$(shot_diff "$E2E_DIR/menu_demo.png" "$E2E_DIR/back_later.png" 640x480+0+0)"
e2e_log "menu after the demo: $left pixels differ from the menu before it"
[ "$left" -lt 2000 ] || e2e_fail "the main menu with DEMO selected is not back ($left)"

e2e_exit_from_demo
e2e_log "ok"
