#!/usr/bin/env bash
# With music on (sound effects off) the menus sound: the loop, the clicks of
# the keys and the screen sound of a screen change reach the sound output.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings music=1 sound=0 menufading=0

# Spread (largest minus smallest sample) of the wav the sound output wrote,
# 0..65535: silence is one constant level, whatever the sample format.
wav_spread() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pos = data.find(b"data")
fmt = data.find(b"fmt ")
if pos < 0 or fmt < 0:
    print(0)
    sys.exit()
bits = struct.unpack_from("<H", data, fmt + 22)[0]
body = data[pos + 8:]
if bits == 8:
    values = [b * 256 for b in body]
else:
    body = body[: len(body) // 2 * 2]
    values = struct.unpack("<%dh" % (len(body) // 2), body)
print(max(values) - min(values) if values else 0)
PY
}

e2e_start
sleep 2
e2e_key Down Up Down Down Return
sleep 0.5
e2e_key Up Return
sleep 0.5
e2e_key Down Return
sleep 1
e2e_key space
e2e_wait_exit 30
e2e_expect_status 0
e2e_expect_no_message
[ -s "$E2E_WAV" ] || e2e_skip "no sound output was written (no sound device)"
spread="$(wav_spread "$E2E_WAV")"
e2e_log "spread $spread"
[ "$spread" -gt 2000 ] || e2e_fail "the menus were silent (spread $spread)"
e2e_log "ok"
