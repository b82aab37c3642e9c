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
# 100 samples of 8-bit mono at 11025 Hz: a square wave, and silence.
wav_header() {
    printf 'RIFF\210\000\000\000WAVEfmt \020\000\000\000\001\000\001\000'
    printf '\021\053\000\000\021\053\000\000\001\000\010\000data\144\000\000\000'
}
{
    wav_header
    for _ in 1 2 3 4 5; do printf '\310\310\310\310\310\310\310\310\310\310\070\070\070\070\070\070\070\070\070\070'; done
} >"$wavs/loud.wav"
{
    wav_header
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

# Separate stretches of sound in the wav: runs of frames away from the
# silent level, apart when at least 50 ms of silence lies between them.
wav_bursts() {
    python3 - "$1" <<'PY'
import struct, sys
from collections import Counter
data = open(sys.argv[1], "rb").read()
fmt = data.find(b"fmt ")
pos = data.find(b"data")
if fmt < 0 or pos < 0:
    print(0)
    sys.exit()
channels, rate = struct.unpack_from("<HI", data, fmt + 10)
bits = struct.unpack_from("<H", data, fmt + 22)[0]
body = data[pos + 8:]
if bits == 8:
    values = [b * 256 for b in body]
else:
    body = body[: len(body) // 2 * 2]
    values = struct.unpack("<%dh" % (len(body) // 2), body)
if not values:
    print(0)
    sys.exit()
silent = Counter(values).most_common(1)[0][0]
gap = rate // 20
bursts = 0
starts = []
quiet = gap
for i in range(0, len(values) - channels + 1, channels):
    loud = any(abs(values[i + c] - silent) > 300 for c in range(channels))
    if loud:
        if quiet >= gap:
            bursts += 1
            starts.append("%.2f" % (i / channels / rate))
        quiet = 0
    else:
        quiet += 1
sys.stderr.write("bursts start at (s of sound): %s\n" % " ".join(starts))
print(bursts)
PY
}

walk() {
    e2e_start
    sleep 2
    e2e_key Escape a Down Return
    sleep 1.5
    e2e_key space
    sleep 1
    e2e_key Up Return
    sleep 0.5
    e2e_key Down Right Down Left Return
    sleep 2
    hold_key Escape 0.4
    sleep 1.5
    e2e_key Down Down Return
    sleep 0.5
    e2e_key Down Down Return
    sleep 0.5
    e2e_key Up Return
    sleep 0.5
    e2e_key Down Return
    sleep 1
    e2e_key space
    e2e_wait_exit 30
    e2e_expect_status 0
    e2e_expect_no_message
}

hold_key() {
    e2e_running || e2e_fail "the game ended before holding $1"
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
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
