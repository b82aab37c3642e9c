#!/usr/bin/env bash
# Which menu sound each key and each screen change plays, heard at the sound
# output. Each run gives the game a menu sound bank in which only one of the
# three samples is audible (a short square burst) and the other two are
# silence, walks the same way through the menus, a demo and a match, and
# counts the separate bursts in what was mixed.
#
# The walk and what it should sound (screen fades off, so that nothing lies
# between a sound and the Stop before a demo or match, which cuts it at once):
#   main: Escape, a           nothing
#   Down                      click 1
#   Return on DEMO            a click, cut by the Stop of the loop; the demo
#                             runs, a key ends it and the loop starts again
#   Up, Return                click 2; screen 1 (into the single-player menu)
#   Down, Right, Down, Left   clicks 3-5 (LEFT on KILL ME is silent)
#   Return on KILL ME         a screen sound, cut by the Stop of the loop; after
#                             the match the loop starts again and screen 2
#   Down, Down, Return        clicks 6-8 (BACK leaves with the click)
#   Down, Down, Return        clicks 9-10; screen 3 (into the settings)
#   Up, Return                click 11; screen 4 (the settings' BACK)
#   Down, Return              click 12; screen 5 (the credits), a key ends them
# So 12 clicks, 5 screen sounds, and the loop in three stretches: before the
# demo, between the demo and the match, and after the match.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
command -v dat >/dev/null || e2e_skip "no dat tool"

wavs="$E2E_DIR/wavs"
mkdir -p "$wavs"
# A square wave, and as long a silence.
square_wav "$wavs/loud.wav"
{
    wav8_header
    for _ in 1 2 3 4 5; do printf '\200\200\200\200\200\200\200\200\200\200\200\200\200\200\200\200\200\200\200\200'; done
} >"$wavs/quiet.wav"

# menu_bank OUT AUDIBLE: objects 0 click, 1 loop, 2 screen.
menu_bank() {
    local out="$1" audible="$2" i
    rm -f "$out"
    for i in 0 1 2; do
        if [ "$i" = "$audible" ]; then
            cp "$wavs/loud.wav" "$wavs/o$i.wav"
        else
            cp "$wavs/quiet.wav" "$wavs/o$i.wav"
        fi
        dat -a -t SAMP -n0 -c0 "$out" "$wavs/o$i.wav" >/dev/null
    done
}

# Each key goes to the screen meant once that shows; the demo and the match
# then run a while, so that their silence parts the loop's stretches.
walk() {
    e2e_start
    menu_wait_screen main title 180 $MENU_MAIN_ROWS
    e2e_key Escape a Down Return
    menu_wait_left demo
    sleep 1.5
    e2e_key space
    menu_wait_screen after_demo title 220 $MENU_MAIN_ROWS
    e2e_key Up Return
    menu_wait_screen single title 140 $MENU_SUB_ROWS
    e2e_key Down Right Down Left Return
    menu_wait_left match
    sleep 2
    hold_escape_until_menu
    menu_wait_screen after_match title 220 $MENU_SUB_ROWS
    e2e_key Down Down Return
    menu_wait_screen back title 180 $MENU_MAIN_ROWS
    e2e_key Down Down Return
    menu_wait_screen settings title 140 $MENU_SUB_ROWS
    e2e_key Up Return
    menu_wait_screen setting title 260 $MENU_MAIN_ROWS
    e2e_exit_from_setting
}

# The match reads held keys once a frame, however long a frame takes on a
# loaded machine: Escape is held until the match has gone.
hold_escape_until_menu() {
    local tenths=0
    e2e_running || e2e_fail "the game ended before Escape"
    xdotool keydown Escape
    sleep 0.4
    while e2e_shot escape; [ -n "$(menu_title_why "$E2E_LAST_SHOT")" ]; do
        [ "$tenths" -lt 200 ] || break
        sleep 0.2
        tenths=$((tenths + 2))
    done
    xdotool keyup Escape
}

# audible sample | its name | bursts expected
cases=(
    "0|click|12"
    "2|screen|5"
    "1|loop|3"
)

e2e_link_data gfx
e2e_shadow_data maps
mkdir "$E2E_WORK/sfx"
cp "$TARVO_DATA/sfx/shoots.dat" "$E2E_WORK/sfx/"
# The maps' music would sound over the menus' silence during the demo and
# the match.
for f in "$E2E_WORK"/maps/*.wav; do
    [ -e "$f" ] && e2e_remove_data "maps/$(basename "$f")"
done

for row in "${cases[@]}"; do
    IFS='|' read -r audible name expected <<<"$row"
    e2e_log "case: only the $name is audible"
    menu_bank "$E2E_WORK/sfx/menu.dat" "$audible"
    rm -f "$E2E_SETTINGS" "$E2E_WAV"
    e2e_write_settings sound=0 music=1 menufading=0 screeneffects=0 aicount=1
    walk
    [ -s "$E2E_WAV" ] || e2e_skip "no sound output was written (no sound device)"
    got="$(wav_bursts "$E2E_WAV")"
    e2e_log "$name: $got bursts"
    [ "$got" = "$expected" ] || e2e_fail "the $name sounded $got times, expected $expected"
done
e2e_log "ok"
