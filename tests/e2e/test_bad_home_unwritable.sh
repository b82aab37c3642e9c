#!/usr/bin/env bash
# A HOME whose settings file cannot be written at exit: the settings file is a
# link into a directory that does not exist, so reading finds nothing (the
# defaults) and writing fails. EXIT shows "Unable to open ini file for write!!",
# the rest of shut-down goes on, and the status is 0.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
ln -s "$E2E_DIR/no/such/dir/.tarvo" "$E2E_SETTINGS"

e2e_start
e2e_exit_from_start
e2e_expect_status 0
e2e_expect_message "Unable to open ini file for write!!"
[ -L "$E2E_SETTINGS" ] || e2e_fail "the settings link was replaced"
e2e_log "ok"
