#!/usr/bin/env bash
# A player whose locale writes a decimal comma: the settings file is read whole
# and EXIT writes it back byte for byte with its decimal point, and the frame
# rate is shown with a point as in the C locale. The locale is compiled into
# the test's own directory; nothing on the machine changes.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data

command -v localedef >/dev/null || e2e_fail "no localedef (package libc-bin)"
locales="$E2E_DIR/locale"
mkdir -p "$locales"
localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >"$E2E_DIR/localedef.txt" 2>&1 ||
    e2e_fail "localedef could not build de_DE.UTF-8 (package locales): $(cat "$E2E_DIR/localedef.txt")"
probe="$(env LOCPATH="$locales" LC_ALL=de_DE.UTF-8 /usr/bin/printf '%f' 4.5)"
[ "$probe" = "4,500000" ] || e2e_fail "the compiled locale does not write a decimal comma: $probe"
comma_env="LOCPATH=$locales LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8"

# The bottom row of the frame-rate text, where only a comma has pixels.
fps_sign_row() {
    convert "$E2E_LAST_SHOT" -crop 80x1+560+32 +repage -depth 8 txt:- | tail -n +2 | md5sum
}

# The text itself is there: pixels of its colour in its upper rows.
fps_text_pixels() {
    convert "$E2E_LAST_SHOT" -crop 80x7+560+25 +repage -depth 8 txt:- | grep -c '#C8C8C8' || true
}

# Starts with the settings, shoots the frame rate, leaves by EXIT.
run_and_exit() {
    E2E_ENV="$1"
    e2e_start
    sleep 3
    e2e_shot "$2"
    e2e_key Up Return
    sleep 1
    if e2e_running; then xdotool key space; fi
    e2e_wait_exit 30
    e2e_expect_status 0
    e2e_expect_no_message
}

e2e_write_settings mousesen=4.500000 name=Karel mapnum=3 aicount=7 levelmin=1 levelmax=2 \
    showfps=1 menueffects=0 immortal=0 cleaning=50
cp "$E2E_SETTINGS" "$E2E_DIR/before.tarvo"

run_and_exit "" c_locale
c_row="$(fps_sign_row)"
[ "$(fps_text_pixels)" -gt 10 ] || e2e_fail "no frame-rate text in the C locale"
cmp "$E2E_SETTINGS" "$E2E_DIR/before.tarvo" || e2e_fail "the C locale changed the settings file"

run_and_exit "$comma_env" comma_locale
cmp "$E2E_SETTINGS" "$E2E_DIR/before.tarvo" || {
    diff "$E2E_DIR/before.tarvo" "$E2E_SETTINGS" >&2 || true
    e2e_fail "the settings file came back changed"
}
[ "$(fps_text_pixels)" -gt 10 ] || e2e_fail "no frame-rate text in the comma locale"
[ "$(fps_sign_row)" = "$c_row" ] || e2e_fail "the frame rate is shown with another decimal sign"
e2e_log "ok"
