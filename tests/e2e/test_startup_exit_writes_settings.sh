#!/usr/bin/env bash
# A normal start with no settings file, EXIT from the main menu and the end of
# the credits: status 0, no message, and the defaults written as the 20-line file.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data

e2e_start
sleep 2
e2e_shot menu
e2e_key Down Down Down Return
sleep 1
e2e_shot credits
e2e_key space
e2e_wait_exit 30
e2e_expect_status 0
e2e_expect_no_message
e2e_expect_settings_lines 20

cat >"$E2E_DIR/expected.tarvo" <<'END'
 32 (bpp 8,15,16,24,34)
 1 (flipmode 0 , 1)
 0 (resolution 0 - 640*480, 1 - 320*240)
 1 (antialias 0, 1)
 1 (effects 0,1)
 1 (screen effects 0,1)
 1 (menu effects 1,0)
 0 (menu fading effects 1,0)
 1 (sound 0,1)
 255 (soundvolume 0..255)
 1 (music 0,1)
 255 (musicvolume 0..255)
 1 (controls 0-keyboard, 1-keboarb & mouse)
 0 (dame speed 0-normal...10-slow)
 10.000000 (mouse sen: good: 10.0)
 1 (immortal for 1 sec 0,1)
 100 (cleaning after X deads good : 100, no celaning - 0)
 0 (show fps 1,0)
 game setting
 0 NAME 1 10 1 1 1 0 0
END
cmp "$E2E_SETTINGS" "$E2E_DIR/expected.tarvo" || e2e_fail "the written settings differ from the defaults"
e2e_log "ok"
