#!/usr/bin/env bash
# Sound datafiles with too few samples or with objects that are not samples,
# with sound working (the harness's file-backed sound device). A bank the
# game cannot play from is named ("Chybny soubor <path>") and counts as a
# missing one: the shots or the menus are silent, and the game runs and ends
# normally.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
command -v dat >/dev/null || e2e_skip "no dat tool"

wavs="$E2E_DIR/wavs"
mkdir -p "$wavs"
square_wav "$wavs/square.wav"

make_dat() {    # make_dat OUT TYPE...
    local out="$1" i=0 t
    shift
    rm -f "$out"
    for t in "$@"; do
        cp "$wavs/square.wav" "$wavs/o$i.wav"
        dat -a -t "$t" -n0 -c0 "$out" "$wavs/o$i.wav" >/dev/null
        i=$((i + 1))
    done
}

# which file | object types
cases=(
    "shoots.dat|SAMP SAMP SAMP"
    "shoots.dat|SAMP SAMP SAMP SAMP DATA SAMP SAMP SAMP SAMP"
    "menu.dat|SAMP"
    "menu.dat|SAMP DATA SAMP"
)

for row in "${cases[@]}"; do
    IFS='|' read -r which types <<<"$row"
    e2e_log "case: $which of $types"
    rm -rf "$E2E_WORK"/*
    ln -s "$TARVO_DATA/maps" "$E2E_WORK/maps"
    ln -s "$TARVO_DATA/gfx" "$E2E_WORK/gfx"
    mkdir "$E2E_WORK/sfx"
    cp "$TARVO_DATA/sfx/shoots.dat" "$TARVO_DATA/sfx/menu.dat" "$E2E_WORK/sfx/"
    # shellcheck disable=SC2086
    make_dat "$E2E_WORK/sfx/$which" $types
    rm -f "$E2E_SETTINGS"
    : >"$E2E_MESSAGES"
    e2e_start
    e2e_watch_demo_and_exit
    e2e_wait_exit 30
    e2e_expect_status 0
    e2e_expect_message "Chybny soubor sfx/$which"
    if grep -q -v -e "Chybny soubor sfx/$which" -e '^[[:space:]]*$' "$E2E_MESSAGES"; then
        e2e_fail "messages beside the damaged file's"
    fi
    e2e_expect_settings_lines 20
done
e2e_log "ok"
