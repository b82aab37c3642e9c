#!/usr/bin/env bash
# Without the loading picture start-up ends at once with its message and status 1.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_shadow_data gfx
e2e_link_data maps sfx
e2e_remove_data gfx/other/loading.bmp
e2e_write_settings sound=0 music=0

e2e_start
e2e_wait_exit 20
e2e_expect_status 1
e2e_expect_message "Chybi soubor : gfx/other/loading.bmp"
e2e_log "ok"
