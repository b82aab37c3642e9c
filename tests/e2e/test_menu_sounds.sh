#!/usr/bin/env bash
# With music on (sound effects off) the menus sound: the loop, the clicks of
# the keys and the screen sound of a screen change reach the sound output.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings music=1 sound=0 menufading=0

menu_sound_spread
spread="$MENU_SPREAD"
e2e_log "spread $spread"
[ "$spread" -gt 2000 ] || e2e_fail "the menus were silent (spread $spread)"
e2e_log "ok"
