#!/usr/bin/env bash
# With sound on and no usable sound device start-up ends with the sound
# system's message and status 1, before the screen is opened.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data maps
e2e_no_sound_device
e2e_write_settings sound=1 music=0

e2e_start
e2e_wait_exit 20
e2e_expect_status 1
e2e_expect_message "Error initialising sound system"
e2e_log "ok"
