#!/usr/bin/env bash
# Datafiles damaged in the working directory: cut to half, one byte of the
# first object's size turned, and fonts.dat without its two fonts in front.
# Each is named ("Chybny soubor <path>"); a damaged shot sound bank or font
# file then ends start-up as a missing one does (status 0, no settings
# written), a damaged menu sound bank leaves the menus silent and the game
# runs and ends normally.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
command -v dat >/dev/null || e2e_skip "no dat tool"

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

# file | damage | what follows: "stops" (start-up fails) or "plays" | messages, ';' between
cases=(
    "sfx/shoots.dat|half|stops|Chybny soubor sfx/shoots.dat;Chybi soubor shoots.dat"
    "sfx/shoots.dat|turn_size|stops|Chybny soubor sfx/shoots.dat;Chybi soubor shoots.dat"
    "sfx/menu.dat|half|plays|Chybny soubor sfx/menu.dat"
    "sfx/menu.dat|turn_size|plays|Chybny soubor sfx/menu.dat"
    "gfx/view/fonts.dat|half|stops|Chybny soubor gfx/view/fonts.dat;File gfx/view/fonts.dat is missing"
    "gfx/view/fonts.dat|turn_size|stops|Chybny soubor gfx/view/fonts.dat;File gfx/view/fonts.dat is missing"
    "gfx/view/fonts.dat|one_font|stops|Chybny soubor gfx/view/fonts.dat;File gfx/view/fonts.dat is missing"
    "gfx/view/fonts.dat|sample_first|stops|Chybny soubor gfx/view/fonts.dat;File gfx/view/fonts.dat is missing"
)

for row in "${cases[@]}"; do
    IFS='|' read -r file damage follows messages <<<"$row"
    e2e_log "case: $file, $damage"
    rm -rf "${E2E_WORK:?}"/*
    e2e_link_data maps
    e2e_shadow_data gfx
    e2e_copy_data sfx
    rm -f "$E2E_WORK/$file"
    cp "$TARVO_DATA/$file" "$E2E_WORK/$file"
    "$damage" "$E2E_WORK/$file"
    rm -f "$E2E_SETTINGS"
    : >"$E2E_MESSAGES"
    e2e_start
    if [ "$follows" = plays ]; then
        e2e_watch_demo_and_exit
    fi
    e2e_wait_exit 30
    e2e_expect_status 0
    IFS=';' read -r -a wanted <<<"$messages"
    for m in "${wanted[@]}"; do
        e2e_expect_message "$m"
    done
    if [ "$follows" = plays ]; then
        e2e_expect_settings_lines 20
    else
        e2e_expect_no_settings
    fi
done
e2e_log "ok"
