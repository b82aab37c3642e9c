#!/usr/bin/env bash
# Every menu screen and the credits in 32 and 8 bits, with and without menu
# fading: each screen is on show with its selected row highlighted, and the
# game ends cleanly (8-bit colour prints the texts in the small default font).
# Screenshots are kept in E2E_SHOTS_DIR when it is set.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data

for bpp in 32 8; do
    for fading in 0 1; do
        tag="${bpp}bit_fading${fading}"
        e2e_log "$tag"
        e2e_write_settings bpp="$bpp" menufading="$fading"
        e2e_start
        menu_wait_screen "${tag}_main" title 180 $MENU_MAIN_ROWS

        e2e_key Return
        menu_wait_screen "${tag}_single" title 140 $MENU_SUB_ROWS
        e2e_key Up Return
        menu_wait_screen "${tag}_menu" title 180 $MENU_MAIN_ROWS

        e2e_key Down Down Return
        menu_wait_screen "${tag}_settings" title 140 $MENU_SUB_ROWS
        e2e_key Up Return
        menu_wait_screen "${tag}_back" - 260 $MENU_MAIN_ROWS

        e2e_key Down Return
        sleep 1
        e2e_shot "${tag}_credits"
        e2e_key_if_running space
        e2e_wait_exit 30
        e2e_expect_status 0
        e2e_expect_no_message
    done
done
e2e_log "ok"
