#!/usr/bin/env bash
# Every menu screen and the credits in 32 and 8 bits, with and without menu
# fading: each screen is on show with its selected row highlighted, and the
# game ends cleanly (8-bit colour prints the texts in the small default font).
# Screenshots are kept in E2E_SHOTS_DIR when it is set.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data

row_level() {
    convert "$1" -crop "200x26+100+$(($2 + 2))" +repage -colorspace gray \
        -format '%[fx:int(maxima*1000)]' info:
}

expect_selected() {
    local shot="$E2E_DIR/$1.png" lit="$2" y level
    shift 2
    for y in "$@"; do
        level="$(row_level "$shot" "$y")"
        if [ "$y" = "$lit" ]; then
            [ "$level" -gt 850 ] || e2e_fail "$1: row $y is not highlighted ($level)"
        else
            [ "$level" -lt 700 ] || e2e_fail "$1: row $y is highlighted ($level)"
        fi
    done
}

expect_red_title() {
    local n
    n="$(convert "$E2E_DIR/$1.png" -crop 640x40+0+48 +repage -fx 'r>0.8 && g<0.3 && b<0.3' \
        -format '%[fx:int(mean*w*h)]' info:)"
    [ "$n" -gt 60 ] || e2e_fail "$1: no red title ($n)"
}

main_rows="180 220 260 300"
sub_rows="140 180 220 260 300"
for bpp in 32 8; do
    for fading in 0 1; do
        tag="${bpp}bit_fading${fading}"
        e2e_log "$tag"
        e2e_write_settings bpp="$bpp" menufading="$fading"
        e2e_start
        sleep 2
        e2e_shot "${tag}_main"
        expect_selected "${tag}_main" 180 $main_rows
        expect_red_title "${tag}_main"

        e2e_key Return
        sleep 1
        e2e_shot "${tag}_single"
        expect_selected "${tag}_single" 140 $sub_rows
        expect_red_title "${tag}_single"
        e2e_key Up Return
        sleep 1

        e2e_key Down Down Return
        sleep 1
        e2e_shot "${tag}_settings"
        expect_selected "${tag}_settings" 140 $sub_rows
        expect_red_title "${tag}_settings"
        e2e_key Up Return
        sleep 1
        e2e_shot "${tag}_back"
        expect_selected "${tag}_back" 260 $main_rows

        e2e_key Down Return
        sleep 2
        e2e_shot "${tag}_credits"
        e2e_key space
        e2e_wait_exit 30
        e2e_expect_status 0
        e2e_expect_no_message
    done
done
e2e_log "ok"
