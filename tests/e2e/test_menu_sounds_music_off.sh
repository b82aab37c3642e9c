#!/usr/bin/env bash
# With music off the menus are silent even with sound effects on: no loop,
# no clicks, no screen sounds.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings music=0 sound=1 menufading=0

menu_sound_spread
spread="$MENU_SPREAD"
e2e_log "spread $spread"
[ "$spread" -lt 100 ] || e2e_fail "the menus sounded with music off (spread $spread)"
e2e_log "ok"
