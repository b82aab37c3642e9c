#!/usr/bin/env bash
# Damaged settings files at start-up, one game run per row. A file whose colour
# depth cannot be set ends start-up with the video message and status 1 and is
# left as it was; the others start normally and EXIT writes a whole file back,
# with the defaults for every value the file did not give.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data

longname="$(printf 'x%.0s' $(seq 500))"

# label | how the file is made | expected status | message (empty: none) |
# the file written at EXIT, as e2e_write_settings arguments (empty: any whole file)
cases=(
    "empty file|: |0||defaults"
    "garbage|printf '\\001\\002\\377 garbage\\n(((\\n'|0||defaults"
    "cut after the sound line|e2e_write_settings bpp=16 flipmode=0 sound=0 music=0 && sed -i 9q \"\$E2E_SETTINGS\"|0||defaults bpp=16 flipmode=0 sound=0"
    "long first line|printf ' %s\\n' \"\$(printf '7%.0s' \$(seq 5000))\"|1|Nepodarilo se nastavit rozliseni|"
    "500-character name|e2e_write_settings name=$longname|0||"
    "values out of range|e2e_write_settings character=9 aicount=77 levelmin=8 levelmax=-4 mapnum=999 gamespeed=-500|0||"
    "mouse divisor not a number|e2e_write_settings mousesen=nan|0||"
)

for row in "${cases[@]}"; do
    IFS='|' read -r label make status message written <<<"$row"
    e2e_log "case: $label"
    rm -f "$E2E_SETTINGS"
    if [[ "$make" == e2e_write_settings* ]]; then
        eval "$make"
    else
        eval "$make" >"$E2E_SETTINGS"
    fi
    cp "$E2E_SETTINGS" "$E2E_DIR/before.tarvo"
    : >"$E2E_MESSAGES"
    e2e_start
    if [ "$status" = 0 ]; then
        sleep 2
        e2e_key Up Return
        sleep 1
        # At the fastest game speed the credits may already be over.
        if e2e_running; then xdotool key space; fi
    fi
    e2e_wait_exit 30
    e2e_expect_status "$status"
    if [ -n "$message" ]; then
        e2e_expect_message "$message"
        cmp -s "$E2E_SETTINGS" "$E2E_DIR/before.tarvo" || e2e_fail "$label: the settings file was changed"
    elif [ -n "$written" ]; then
        e2e_expect_no_message
        read -r -a overrides <<<"${written#defaults}"
        E2E_SETTINGS="$E2E_DIR/expected.tarvo" e2e_write_settings "${overrides[@]}"
        cmp "$E2E_SETTINGS" "$E2E_DIR/expected.tarvo" || e2e_fail "$label: the file written is not the one expected"
    else
        e2e_expect_no_message
        e2e_expect_settings_lines 20
        name="$(tail -1 "$E2E_SETTINGS" | awk '{print $2}')"
        [ "${#name}" -le 50 ] || e2e_fail "$label: a name of ${#name} characters was written"
    fi
done
e2e_log "ok"
