#!/usr/bin/env bash
# A colour depth the display cannot be set to ends start-up with the video
# message, status 1 and no settings written back.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data maps
e2e_write_settings bpp=12 sound=0 music=0
cp "$E2E_SETTINGS" "$E2E_DIR/settings.before"

e2e_start
e2e_wait_exit 20
e2e_expect_status 1
e2e_expect_message "Nepodarilo se nastavit rozliseni 640*480*12 !!!
 Spustte setup a vyberte jinou barevnou hloubku"
cmp -s "$E2E_SETTINGS" "$E2E_DIR/settings.before" || e2e_fail "the settings file was changed"
e2e_log "ok"
