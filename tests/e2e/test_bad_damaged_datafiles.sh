#!/usr/bin/env bash
# Datafiles damaged in the working directory: cut to half, one byte of the
# first object's size turned, and fonts.dat without its two fonts in front.
# Each damaged copy is named ("Chybny soubor <path>") and counts as a missing
# one: a whole copy in the later data place /usr/local/share/tarvo is used,
# and with none the game does what it does without the file. Shot sounds: a
# silent match; menu sounds: silent menus; fonts: "chybi fonts.dat" and no
# start (status 1, no settings written).
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/match_lib.sh"
e2e_setup
e2e_need_data
command -v dat >/dev/null || e2e_skip "no dat tool"
[ ! -e /usr/share/tarvo ] || e2e_skip "/usr/share/tarvo holds data that would stand in for a damaged file"
e2e_use_place

half() {
    local size
    size=$(stat -c %s "$1")
    truncate -s $((size / 2)) "$1"
}

# The first object's unpacked size, behind its name property, kind and
# packed size: its second byte turned makes it claim megabytes.
turn_size() {
    local name at v
    name=$(od -An -tu1 -j20 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    at=$((12 + 12 + name + 9))
    v=$(od -An -tu1 -j"$at" -N1 "$1" | tr -d ' ')
    printf "\\$(printf %03o $((v ^ 127)))" | dd of="$1" bs=1 seek="$at" conv=notrunc 2>/dev/null
}

one_font() {
    dat -d -s1 -n0 "$1" NAMES_PCX >/dev/null
}

sample_first() {
    printf 'RIFF\054\000\000\000WAVEfmt \020\000\000\000\001\000\001\000\021\053\000\000\021\053\000\000\001\000\010\000data\010\000\000\000\310\310\310\310\070\070\070\070' \
        >"$E2E_DIR/tick.wav"
    rm -f "$1"
    dat -a -t SAMP -s1 -n0 "$1" "$E2E_DIR/tick.wav" >/dev/null
    dat -a -t SAMP -s1 -n0 "$1" "$E2E_DIR/tick.wav" >/dev/null
}

# Sound off but for the shots; a match against no one, firing a second.
shots_spread() {
    e2e_write_settings music=0 sound=1 controls=0 aicount=0 autorun=0 director=0
    e2e_start
    sleep 2
    match_start_killme
    sleep 4
    hold_key Control_L 1
    match_escape
    match_leave_game
    e2e_wait_exit 30
    SPREAD="$(wav_spread "$E2E_WAV")"
}

# Sound off but for the menus; through the menus and out by EXIT.
menus_spread() {
    e2e_write_settings music=1 sound=0 menufading=0
    menu_walk_to_setting
    e2e_key Down
    e2e_take_exit
    SPREAD="$(wav_spread "$E2E_WAV")"
}

# What follows: "stops" (start-up fails), "plays" (the demo and EXIT),
# "shots" or "menus" silent or heard.
# file | damage | whole copy in the later place | what follows | messages, ';' between
cases=(
    "sfx/shoots.dat|half|no|shots silent|Chybny soubor sfx/shoots.dat"
    "sfx/shoots.dat|turn_size|no|shots silent|Chybny soubor sfx/shoots.dat"
    "sfx/shoots.dat|half|yes|shots heard|Chybny soubor sfx/shoots.dat"
    "sfx/menu.dat|half|no|menus silent|Chybny soubor sfx/menu.dat"
    "sfx/menu.dat|turn_size|yes|menus heard|Chybny soubor sfx/menu.dat"
    "gfx/view/fonts.dat|half|no|stops|Chybny soubor gfx/view/fonts.dat;chybi fonts.dat;Failed in loading GFX !;File gfx/view/fonts.dat is missing"
    "gfx/view/fonts.dat|turn_size|no|stops|Chybny soubor gfx/view/fonts.dat;chybi fonts.dat;Failed in loading GFX !;File gfx/view/fonts.dat is missing"
    "gfx/view/fonts.dat|one_font|no|stops|Chybny soubor gfx/view/fonts.dat;chybi fonts.dat;Failed in loading GFX !;File gfx/view/fonts.dat is missing"
    "gfx/view/fonts.dat|sample_first|no|stops|Chybny soubor gfx/view/fonts.dat;chybi fonts.dat;Failed in loading GFX !;File gfx/view/fonts.dat is missing"
    "gfx/view/fonts.dat|one_font|yes|plays|Chybny soubor gfx/view/fonts.dat"
)

for row in "${cases[@]}"; do
    IFS='|' read -r file damage later follows messages <<<"$row"
    e2e_log "case: $file, $damage, whole copy later: $later"
    rm -rf "${E2E_WORK:?}"/* "${E2E_PLACE:?}"/*
    e2e_link_data maps
    e2e_shadow_data gfx
    e2e_copy_data sfx
    rm -f "$E2E_WORK/$file"
    cp "$TARVO_DATA/$file" "$E2E_WORK/$file"
    "$damage" "$E2E_WORK/$file"
    if [ "$later" = yes ]; then
        mkdir -p "$(dirname "$E2E_PLACE/$file")"
        cp "$TARVO_DATA/$file" "$E2E_PLACE/$file"
    fi
    rm -f "$E2E_SETTINGS" "$E2E_WAV"
    : >"$E2E_MESSAGES"
    case "$follows" in
        stops) e2e_start; e2e_wait_exit 30 ;;
        plays) e2e_start; e2e_watch_demo_and_exit; e2e_wait_exit 30 ;;
        shots*) shots_spread ;;
        menus*) menus_spread ;;
    esac
    if [ "$follows" = stops ]; then e2e_expect_status 1; else e2e_expect_status 0; fi
    IFS=';' read -r -a wanted <<<"$messages"
    patterns=()
    for m in "${wanted[@]}"; do
        e2e_expect_message "$m"
        patterns+=(-e "$m")
    done
    others="$(grep -v -F "${patterns[@]}" "$E2E_MESSAGES" | grep -v '^[[:space:]]*$' || true)"
    [ -z "$others" ] || e2e_fail "messages beside the wanted ones: $others"
    if [ "$follows" = stops ]; then
        e2e_expect_no_settings
    else
        e2e_expect_settings_lines 20
    fi
    case "$follows" in
        *silent)
            e2e_log "spread $SPREAD"
            [ "$SPREAD" -lt 100 ] || e2e_fail "sound from a damaged datafile (spread $SPREAD)" ;;
        *heard)
            e2e_log "spread $SPREAD"
            [ "$SPREAD" -ge 1000 ] || e2e_fail "the whole copy in the later place was not heard (spread $SPREAD)" ;;
    esac
done
e2e_log "ok"
