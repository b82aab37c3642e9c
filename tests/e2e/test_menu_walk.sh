#!/usr/bin/env bash
# The main menu wraps both ways, both sub-menus open and go back to the row
# that was selected, and EXIT runs the whole credits before the game ends
# with the 20-line settings file.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings menufading=0

# Brightest grey level 0..1000 of the text band of the row whose top is y.
row_level() {
    convert "$1" -crop "200x26+100+$(($2 + 2))" +repage -colorspace gray \
        -format '%[fx:int(maxima*1000)]' info:
}

# Of the rows at the given tops, only the first is highlighted (white).
expect_selected() {
    local shot="$E2E_DIR/$1.png" lit="$2" y level
    shift
    for y in "$@"; do
        level="$(row_level "$shot" "$y")"
        if [ "$y" = "$lit" ]; then
            [ "$level" -gt 850 ] || e2e_fail "$(basename "$shot"): row $y is not highlighted ($level)"
        else
            [ "$level" -lt 650 ] || e2e_fail "$(basename "$shot"): row $y is highlighted ($level)"
        fi
    done
}

main_rows="180 220 260 300"
step() {
    e2e_key "$1"
    sleep 0.4
    e2e_shot "$2"
}

e2e_start
sleep 2
e2e_shot start
expect_selected start 180 $main_rows

step Up up_wrap
expect_selected up_wrap 300 $main_rows
step Down down_wrap
expect_selected down_wrap 180 $main_rows
step Down down1
expect_selected down1 220 $main_rows
step Down down2
expect_selected down2 260 $main_rows

step Return settings
expect_selected settings 140 140 180 220 260 300
step Up settings_back
expect_selected settings_back 300 140 180 220 260 300
step Return after_settings
expect_selected after_settings 260 $main_rows

step Up up1
step Up up2
expect_selected up2 180 $main_rows
step Return single
expect_selected single 140 140 180 220 260 300
step Up single_back
expect_selected single_back 300 140 180 220 260 300
step Return after_single
expect_selected after_single 180 $main_rows

step Up on_exit
expect_selected on_exit 300 $main_rows
e2e_key Return
sleep 1.5
e2e_shot credits
# The credits' red title and white names are on show, and no menu row is.
[ "$(convert "$E2E_DIR/credits.png" -fx 'r>0.9 && g<0.2 && b<0.2' -format '%[fx:int(mean*w*h)]' info:)" -gt 100 ] ||
    e2e_fail "no red credits title"
e2e_running || e2e_fail "the credits ended too early"

e2e_wait_exit 30
e2e_expect_status 0
e2e_expect_no_message
e2e_expect_settings_lines 20
e2e_log "ok"
